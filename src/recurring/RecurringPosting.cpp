#include "recurring/RecurringPosting.h"

#include "core/Tables.h"
#include "core/UndoLog.h"
#include "recurring/RecurringDue.h"
#include "recurring/RecurringItem.h"

#include <QHash>

#include <cmath>
#include <optional>

namespace {

// Storage failures already say in Japanese what happened and what to do.
QString storageReason(const DatabaseError& error) { return error.message(); }

// A refusal of the program's own, already worded for the user.
struct Refusal {
    QString reason;
};

void recordProcessed(Database& db, qint64 rowId, const QDate& today)
{
    if (!updateRow(db, kRecurringTableName, rowId, { { RecurringColumn::LastProcessed, today } }))
        throw DatabaseError(QStringLiteral("定期収支の項目が見つかりません。"));
}

// What placeProblem() found for each place during one run, so that a large place is
// read through once however many items post into it.
using PlaceChecks = QHash<QString, QString>;

// The entry written into the shown place, for its memory to take once the unit committed.
using ShownRow = std::optional<QVariantList>;

// Inside the caller's unit: checks the place, writes the entry and records the item (today
// as its day, or its deletion). Returns the row as stored when it went into the shown place.
// Throws DatabaseError, or Refusal for a place that cannot take it.
ShownRow postInsideUnit(Database& db, PlaceTable& shown, qint64 itemRowId, const RecurringDecision& decision, const QDate& today,
                        PlaceChecks& checks)
{
    const bool intoShown = shown.isOpen() && sameTableName(shown.name(), decision.place);
    // The shown place was read whole when it was opened; another place is read here once.
    const QString key = QString::number(int(intoShown)) + tableNameKey(decision.place);
    auto checked = checks.constFind(key);
    if (checked == checks.constEnd())
        checked = checks.insert(key, placeProblem(db, shown, decision.place));
    if (!checked.value().isEmpty())
        throw Refusal { checked.value() };

    if (decision.action == RecurringDecision::Action::PostAndExpire) {
        if (!deleteRow(db, kRecurringTableName, itemRowId))
            throw DatabaseError(QStringLiteral("定期収支の項目が見つかりません。"));
    } else {
        recordProcessed(db, itemRowId, today);
    }
    const qint64 id = insertRow(db, decision.place, entryFields(decision.entry));
    if (!intoShown)
        return std::nullopt;
    return storedEntryRow(decision.entry, id);
}

// Stored: the shown place's memory takes the new row.
void followShown(PlaceTable& shown, const ShownRow& row)
{
    if (row)
        shown.putBackRows({ *row });
}

// The item as stored now, when it is still the one the stale row showed.
std::optional<TableRow> rereadItem(Database& db, const TableRow& stale)
{
    std::optional<RowValues> values = readRowValues(db, kRecurringTableName, stale.rowId);
    if (!values)
        return std::nullopt;
    TableRow fresh;
    fresh.rowId = stale.rowId;
    fresh.values = std::move(*values);
    // A row deleted and its rowid given to another item is not the item that looked due.
    if (fresh.values.value(RecurringColumn::Id) != stale.values.value(RecurringColumn::Id))
        return std::nullopt;
    return fresh;
}

enum class Outcome { Skipped, Posted, PostedAndExpired, Expired };

// One item in one unit, decided from the row as the unit reads it.
Outcome applyItem(Database& db, PlaceTable& shown, const TableRow& stale, const QDate& today, PlaceChecks& checks)
{
    ShownRow shownRow;
    Outcome outcome = Outcome::Skipped;
    {
        Transaction unit(db);
        const std::optional<TableRow> fresh = rereadItem(db, stale);
        if (!fresh) {
            unit.commit();
            return Outcome::Skipped;
        }
        const RecurringDecision decision = decideRecurring(readRecurringItem(fresh->values), today);
        switch (decision.action) {
        case RecurringDecision::Action::AlreadyProcessed:
        case RecurringDecision::Action::NothingDue:
            break;
        case RecurringDecision::Action::Refuse:
            throw Refusal { decision.reason };
        case RecurringDecision::Action::Expire:
            deleteRow(db, kRecurringTableName, fresh->rowId);
            outcome = Outcome::Expired;
            break;
        case RecurringDecision::Action::Post:
        case RecurringDecision::Action::PostAndExpire:
            shownRow = postInsideUnit(db, shown, fresh->rowId, decision, today, checks);
            outcome = decision.action == RecurringDecision::Action::Post ? Outcome::Posted : Outcome::PostedAndExpired;
            break;
        }
        unit.commit();
    }
    followShown(shown, shownRow);
    return outcome;
}

} // namespace

void PostRecurringEntry(Database& db, PlaceTable& shown, qint64 itemRowId, const RecurringDecision& decision, const QDate& today)
{
    ShownRow shownRow;
    try {
        Transaction unit(db);
        PlaceChecks checks;
        shownRow = postInsideUnit(db, shown, itemRowId, decision, today, checks);
        unit.commit();
    } catch (const Refusal& refusal) {
        throw DatabaseError(refusal.reason);
    }
    followShown(shown, shownRow);
}

RecurringRunResult applyRecurringRows(Database& db, PlaceTable& shown, const QList<TableRow>& rows, const QDate& today)
{
    RecurringRunResult result;
    // After the file was found busy, every later item would wait out the busy timeout in
    // turn; they are listed with the same reason instead and posted at the next start.
    QString busyReason;
    PlaceChecks checks;
    for (const TableRow& row : rows) {
        const StoredRecurringItem stored = readRecurringItem(row.values);
        auto fail = [&](const QString& reason) {
            result.failures.append({ stored.item.id, recurringItemDescription(stored.item), reason });
        };
        // The stale row only says whether the item is worth a unit; what the unit does is
        // decided again from the row it reads.
        const RecurringDecision looks = decideRecurring(stored, today);
        if (looks.action == RecurringDecision::Action::AlreadyProcessed || looks.action == RecurringDecision::Action::NothingDue)
            continue;
        if (!busyReason.isEmpty()) {
            fail(busyReason);
            continue;
        }
        try {
            switch (applyItem(db, shown, row, today, checks)) {
            case Outcome::Skipped:
                break;
            case Outcome::Posted:
                ++result.posted;
                break;
            case Outcome::PostedAndExpired:
                ++result.posted;
                ++result.expired;
                break;
            case Outcome::Expired:
                ++result.expired;
                break;
            }
        } catch (const Refusal& refusal) {
            fail(refusal.reason);
        } catch (const DatabaseError& error) {
            fail(storageReason(error));
            if (error.isBusy())
                busyReason = storageReason(error);
        }
    }
    return result;
}

RecurringRunResult applyRecurringEntries(Database& db, PlaceTable& shown, const QDate& today)
{
    QList<TableRow> rows;
    try {
        rows = readTable(db, kRecurringTableName);
    } catch (const DatabaseError& error) {
        RecurringRunResult result;
        result.tableError = storageReason(error);
        return result;
    }
    return applyRecurringRows(db, shown, rows, today);
}

QString recurringFailureMessage(const RecurringRunResult& result)
{
    if (result.ok())
        return QString();
    if (!result.tableError.isEmpty())
        return QStringLiteral("定期収支を読めなかったため、記帳できませんでした。処理日は変えていないので、読めるようになれば次の起動時に記帳されます。\n%1").arg(result.tableError);
    QString text = QStringLiteral("次の定期収支を記帳できませんでした。処理日は変えていないので、直せば次の起動時に記帳されます。\n");
    // A message box taller than the screen cannot be closed; the rest are counted.
    constexpr qsizetype kListed = 20;
    for (const RecurringFailure& failure : result.failures.mid(0, kListed))
        text += QStringLiteral("\n・%1\n　%2").arg(failure.item, failure.reason);
    if (result.failures.size() > kListed)
        text += QStringLiteral("\n\nほかに %1 件の定期収支も記帳できませんでした。").arg(result.failures.size() - kListed);
    return text;
}
