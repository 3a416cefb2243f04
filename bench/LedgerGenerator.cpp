#include "LedgerGenerator.h"

#include "catalog/Catalog.h"
#include "core/Clock.h"
#include "core/Tables.h"

#include <QDir>
#include <QFile>

#include <random>

#ifndef ORLABY_SCHEMA
#error "ORLABY_SCHEMA must name data/ldg.sql"
#endif

void generateLedger(const QString& path, int entries)
{
    QFile schema(QStringLiteral(ORLABY_SCHEMA));
    if (!schema.open(QIODevice::ReadOnly))
        throw DatabaseError(QStringLiteral("cannot read ldg.sql"));
    QFile::remove(path);
    createDatabaseFromScript(path, QString::fromUtf8(schema.readAll()));
    Database db(path);

    static const char* const categories[] = { "食費", "外食", "日用品", "交通費", "通信費", "水道光熱費", "家賃", "医療費",
                                              "衣服", "趣味", "交際費", "教育", "保険", "税金", "給料", "賞与",
                                              "雑収入", "書籍", "旅行", "臨時" };
    Transaction transaction(db);
    for (const char* category : categories)
        addCategory(db, QString::fromUtf8(category));
    const QDate last = Clock::today();
    const QDate first = last.addYears(-10);
    for (int year = first.year(); year <= last.year(); ++year)
        AddYear(db, year);

    Statement insert(db, QStringLiteral("INSERT INTO \"現金\" (\"日付\", \"費目\", \"摘要\", \"出金\", \"入金\", \"税金\") VALUES (?1, ?2, ?3, ?4, ?5, ?6)"));
    std::mt19937 random(20261212);
    const qint64 span = first.daysTo(last);
    for (int i = 0; i < entries; ++i) {
        // Ordered by date, as a book kept day by day is.
        const QDate date = first.addDays(span * i / std::max(1, entries - 1));
        const int category = int(random() % 20);
        const bool income = category >= 14 && category <= 16;
        insert.reset();
        insert.bind(1, date.toString(Qt::ISODate));
        insert.bind(2, QString::fromUtf8(categories[category]));
        insert.bind(3, QStringLiteral("摘要%1").arg(i % 997));
        insert.bind(4, income ? 0 : qint64(random() % 20000 + 1));
        insert.bind(5, income ? qint64(random() % 300000 + 1) : 0);
        insert.bind(6, qint64(random() % 2));
        insert.step();
    }
    transaction.commit();
}

QString largeLedgerDir(int entries)
{
    const QString dir = QDir::temp().filePath(QStringLiteral("orlaby-bench-%1-%2").arg(entries).arg(Clock::today().toString(Qt::ISODate)));
    QDir().mkpath(dir);
    const QString path = QDir(dir).filePath(QStringLiteral("ldg.mdb"));
    if (!QFile::exists(path)) {
        const QString partial = path + QStringLiteral(".new");
        generateLedger(partial, entries);
        QFile::rename(partial, path);
    }
    return dir;
}
