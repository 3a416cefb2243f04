#pragma once
// The entry editor's plain rules: what an entry's boxes become when it is stored, the
// consumption tax applied in the paid-out box, and the write of an entry that belongs to a
// place other than the one shown.

#include "core/Database.h"
#include "core/PlaceTable.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

inline const QString kUnfilled = QStringLiteral("未記入");
inline const QString kTemporaryCategory = QStringLiteral("臨時");

// What the editor's boxes hold, exactly as typed.
struct EntryForm {
    QString dateText; // the date button's caption
    QString category;
    QString note;
    QString paidOut;
    QString received;
    bool taxApplied = false;
};

// The entry a form stores: an empty category or note becomes "未記入", and each amount is
// read by the typed-amount rule ("１，２８０" → 1280, "12円" → 12, empty → 0). The date is
// invalid when the caption names no day; storing such an entry is refused.
// No values when an amount cannot be read; the refusal then names the box and the text.
struct EntryFormReading {
    std::optional<EntryValues> values;
    QString refusal;
};
EntryFormReading readEntryForm(const EntryForm& form);

// The categories the editor offers, in the main window's order, without "全費目". When
// the main window lists nothing but "全費目", a new entry is offered "臨時".
enum class OfferTemporary { No, WhenNoneListed };
QStringList offeredCategories(const QStringList& mainCategories, OfferTemporary offer);

// The amount of the paid-out box after a click on the tax box: times (tax / 100 + 1) when
// the box became checked, divided by it when unchecked, rounded to a whole number with
// halves away from zero. The box and the stored "tax" text (absent: 5) are read by the
// typed-amount rule, as a save and the settings dialog read them (an empty rate is 0).
// Nothing when the amount is unreadable or not greater than 0, the setting is unreadable,
// the result is larger than an amount may be typed, or the box is in its third state.
std::optional<QString> taxedAmountText(QStringView amountText, Qt::CheckState state,
                                       const std::optional<QString>& taxSetting);

// An entry opened in the editor: the place it belongs to and its ID there.
struct EntryRef {
    QString place;
    qint64 id = 0;
};

// Writes the entry with this ID in the named place table, found again by its ID. False
// when the table or the entry no longer exists (nothing is written then). Throws
// DatabaseError when the write fails or the date is invalid; the file is left as it was.
bool updateEntryInTable(Database& db, const QString& table, qint64 id, const EntryValues& values);
