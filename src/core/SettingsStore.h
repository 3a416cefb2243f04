#pragma once
// The per-user preferences: QSettings in INI form under organization and application "ldg"
// (~/.config/ldg/ldg.ini), groups "mainform" and "setting". Every value is text. Reading
// sites read at the moment of use and apply their own default only when the key is absent.

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace SettingsStore {
inline constexpr const char* kApplication = "ldg";

// The stored text, or nothing when the key is absent (an empty value is a value).
std::optional<QString> value(const QString& section, const QString& key);
// GetSetting: the stored text, or the default when the key is absent.
QString read(const QString& section, const QString& key, const QString& defaultText = QString());
// SaveSetting. Returns false when the store could not be written (the file or its folder is
// not writable, a folder stands in its place, the disk is full): then nothing is kept on
// disk. Callers that store sizes may ignore it; they lose nothing of the user's records.
bool write(const QString& section, const QString& key, const QString& text);
// Several keys of one section written together, with one write of the file; false as above.
bool write(const QString& section, const QList<std::pair<QString, QString>>& keysAndTexts);
// The file the store lives in, to name it when it cannot be written.
QString filePath();
}

// Sections, keys and the defaults that their reading sites pass.
namespace Settings {
inline const QString kMainform = QStringLiteral("mainform");
inline const QString kSetting = QStringLiteral("setting");

// "mainform": sizes in twips, read at load and (the window size) at every resize.
inline const QString kSizeW = QStringLiteral("sizeW");
inline const QString kSizeH = QStringLiteral("sizeH");
inline const QString kListSizeH = QStringLiteral("listsizeH");
inline const QString kListSizeW = QStringLiteral("listsizeW");
inline const QString kFrameSizeW = QStringLiteral("framesizeW");
inline constexpr double kDefaultSizeW = 7215;
inline constexpr double kDefaultSizeH = 5280;
inline constexpr double kDefaultListSizeH = 3855;
inline constexpr double kDefaultListSizeW = 7095;
inline constexpr double kDefaultFrameSizeW = 7095;

// "setting".
inline const QString kOperator = QStringLiteral("operator");
inline const QString kDefaultOperator = QStringLiteral("ななし君");
inline const QString kTax = QStringLiteral("tax");
inline const QString kDefaultTaxText = QStringLiteral("5");
inline constexpr double kDefaultTax = 5;
inline const QString kStartDate = QStringLiteral("startdate");
inline const QString kDefaultStartDate = QStringLiteral("4/1");
inline const QString kAutoWms = QStringLiteral("autowms");
inline const QString kAutoSyk = QStringLiteral("autosyk");
inline const QString kDefaultSwitch = QStringLiteral("1");
inline const QString kListForm1H = QStringLiteral("list_form1H");
inline const QString kListForm1W = QStringLiteral("list_form1W");

// A stored size in twips as a window may take it: absent, not a number, not finite or not
// above zero gives the default; anything beyond the limit (the screen's room) the limit.
// A stored size of 1e9 would otherwise make a window that no screen can show, every start.
double usableSize(const std::optional<QString>& storedText, double defaultTwips, double limitTwips);
}
