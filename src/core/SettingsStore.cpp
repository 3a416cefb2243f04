/*
 * Keeps the per-user preferences as text in one INI file. Each call opens a fresh QSettings on the
 * same file and reads or writes section/key pairs. A batch write ends with one sync, and that
 * sync's status becomes the result. usableSize turns a stored size text into a positive number
 * capped at a limit.
 */
#include "core/SettingsStore.h"

#include "core/TextRules.h"

#include <QSettings>

#include <algorithm>

namespace {
QSettings store()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QString::fromLatin1(SettingsStore::kApplication),
                     QString::fromLatin1(SettingsStore::kApplication));
}

// Gives "section/key", which QSettings keeps under [section] in the INI file.
QString groupedKey(const QString& section, const QString& key)
{
    return section + QLatin1Char('/') + key;
}
}

std::optional<QString> SettingsStore::value(const QString& section, const QString& key)
{
    QSettings settings = store();
    const QVariant stored = settings.value(groupedKey(section, key));
    if (!stored.isValid())
        return std::nullopt;
    // A value that the INI reader took as a list (it held a comma) comes back as written.
    if (stored.typeId() == QMetaType::QStringList)
        return stored.toStringList().join(QLatin1Char(','));
    return stored.toString();
}

QString SettingsStore::read(const QString& section, const QString& key, const QString& defaultText)
{
    return value(section, key).value_or(defaultText);
}

bool SettingsStore::write(const QString& section, const QString& key, const QString& text)
{
    return write(section, { { key, text } });
}

bool SettingsStore::write(const QString& section, const QList<std::pair<QString, QString>>& keysAndTexts)
{
    QSettings settings = store();
    for (const auto& [key, text] : keysAndTexts)
        settings.setValue(groupedKey(section, key), text);
    // Only sync() reaches the file, and only its status tells whether it did.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

QString SettingsStore::filePath()
{
    return store().fileName();
}

// Example: "abc" fails strictNumber and keeps the default, while "1e9" passes and is then cut to
// the limit. With no stored text, the default itself is still capped.
double Settings::usableSize(const std::optional<QString>& storedText, double defaultTwips, double limitTwips)
{
    double size = defaultTwips;
    if (storedText) {
        const std::optional<double> stored = strictNumber(*storedText);
        if (stored && *stored > 0)
            size = *stored;
    }
    return std::min(size, limitTwips);
}
