#pragma once
// The export file: one line per record, every value in double quotes, values separated by
// commas, CR LF at the end of each line, no header, UTF-8 after a byte-order mark. A double
// quote inside a value is written twice, so that any CSV reader gets the values back as they
// were.
//
// Two kinds of table are written: a place (its entries) and the recurring items.

#include "core/Database.h"
#include "core/PlaceTable.h"
#include "core/Tables.h"
#include "ledger/LedgerRules.h"
#include "recurring/RecurringItem.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QVariantList>

enum ExportKind : qint16 {
    kExportPlace = 0,
    kExportRecurring = 1,
};

// The first bytes of every exported file: UTF-8's byte-order mark.
inline const QByteArray kExportByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");

// One line of the file from its values, CR LF included.
QByteArray exportLine(const QStringList& values);

// 日付 (yyyy/MM/dd), 費目, 摘要, 出金, 入金, 税金; an empty field gives an empty value.
QStringList placeExportValues(const LedgerEntry& entry);

// From the eleven fields of a recurring item by ordinal: 指定年/指定月/指定日, 期限年月日
// (yyyy/MM/dd), 場所, 費目, 摘要, 金額 followed by "円".
QStringList recurringExportValues(const QVariantList& fields);

// Every entry of a place, in stored order. False when the device refused a write.
bool writePlaceExport(QIODevice& out, const PlaceTable& table);
// Every entry of the named place, streamed from the file in stored order: the same bytes as
// the place written from memory. Throws DatabaseError when the place cannot be read.
bool writePlaceExport(QIODevice& out, Database& db, const QString& table);
// Every recurring item, in stored order.
bool writeRecurringExport(QIODevice& out, const QList<TableRow>& rows);

// Whether two paths name the same file (links and relative parts resolved when it exists).
bool isSameFile(const QString& path, const QString& other);

// The refusal told when the chosen file is the ledger itself.
QString ledgerFileRefusal(const QString& path);

struct ExportResult {
    bool ok = false;
    QString message; // for the user, when not ok
};

// Writes one table to path, replacing any file there only once the whole file is written
// (a failure leaves an older file as it was). `shown` is the place the main window holds:
// when it is the table asked for, its entries are written from memory; any other table is
// read from the file on its own, and `shown` is not touched. db may be null when the
// connection is closed. Kinds other than 0 and 1 write an empty file. The ledger file
// itself is never written over.
ExportResult exportTable(Database* db, const PlaceTable& shown, const QString& tableName, int kind, const QString& path);
