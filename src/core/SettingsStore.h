#pragma once
// The per-user preferences: QSettings in INI form under organization and application "ldg"
// (~/.config/ldg/ldg.ini), groups "mainform" and "setting". Every value is text. Reading
// sites read at the moment of use and apply their own default only when the key is absent.

#include <QString>

#include <optional>

namespace SettingsStore {
inline constexpr const char* kApplication = "ldg";

// The stored text, or nothing when the key is absent (an empty value is a value).
std::optional<QString> value(const QString& section, const QString& key);
// GetSetting: the stored text, or the default when the key is absent.
QString read(const QString& section, const QString& key, const QString& defaultText = QString());
// SaveSetting.
void write(const QString& section, const QString& key, const QString& text);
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
}
