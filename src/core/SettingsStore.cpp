#include "core/SettingsStore.h"

#include <QSettings>

namespace {
QSettings store()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QString::fromLatin1(SettingsStore::kApplication),
                     QString::fromLatin1(SettingsStore::kApplication));
}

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

void SettingsStore::write(const QString& section, const QString& key, const QString& text)
{
    QSettings settings = store();
    settings.setValue(groupedKey(section, key), text);
    settings.sync();
}
