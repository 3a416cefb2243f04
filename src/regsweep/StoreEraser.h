#pragma once
// Erases Orlaby's whole preference store: every group and key of the INI store "ldg"
// (organization and application "ldg", per user), then its file and its folder when that
// is left empty. Needs QtCore only, so that regsweep shares nothing with Orlaby but the
// store's name; Orlaby's own tests include it to prove their defaults come back.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QString>

namespace StoreEraser {
inline const QString kStoreName = QStringLiteral("ldg");

// Nothing stored is not an error: the erasure then ends quietly.
inline void eraseWholeStore()
{
    QString fileName;
    {
        // Cleared through QSettings first, so that any copy Qt keeps of the file in this
        // process forgets the keys too.
        QSettings store(QSettings::IniFormat, QSettings::UserScope, kStoreName, kStoreName);
        fileName = store.fileName();
        store.clear();
        store.sync();
    }
    QFile::remove(fileName);
    // The folder goes only when nothing else is in it (rmdir refuses a folder with files).
    QDir parent = QFileInfo(fileName).dir();
    if (parent.dirName() == kStoreName && parent.cdUp())
        parent.rmdir(kStoreName);
}
}
