// Makes the shipped ledger from its schema script, and only when no file is there: a
// rebuild must never replace the user's book. Writes to a temporary name first, so a
// failed run leaves no half-made ledger behind.

#include "core/Tables.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: mkldg <ldg.sql> <ldg.mdb>\n");
        return 2;
    }
    const QString script = QString::fromLocal8Bit(argv[1]);
    const QString target = QString::fromLocal8Bit(argv[2]);
    if (QFile::exists(target))
        return 0;
    QFile file(script);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "mkldg: cannot read %s\n", argv[1]);
        return 1;
    }
    const QString temporary = target + QStringLiteral(".new");
    QFile::remove(temporary);
    try {
        createDatabaseFromScript(temporary, QString::fromUtf8(file.readAll()));
    } catch (const DatabaseError& error) {
        QFile::remove(temporary);
        std::fprintf(stderr, "mkldg: %s\n", error.what());
        return 1;
    }
    if (!QFile::rename(temporary, target)) {
        QFile::remove(temporary);
        std::fprintf(stderr, "mkldg: cannot create %s\n", argv[2]);
        return 1;
    }
    return 0;
}
