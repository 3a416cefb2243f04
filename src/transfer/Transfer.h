#pragma once
// Moving money from one place to another: a 出金 entry in the place it leaves and a 入金
// entry in the place it reaches, both under the category "振替", written together or not
// at all. Each entry's note names the other place ("→ 銀行" where the money left, "← 現金"
// where it arrived); a note the user typed follows after one blank ("→ 銀行 家賃").

#include "core/Database.h"
#include "core/PlaceTable.h"
#include "core/UndoLog.h"

#include <QDate>
#include <QString>

inline const QString kTransferCategory = QStringLiteral("振替");

struct TransferRequest {
    QDate date;
    QString from, to; // place names as the user picked them
    QString amount; // as typed
    QString note; // the user's own, may be empty
};

struct TransferIds {
    qint64 source = -1, destination = -1;
};

// The two entries' notes: "→ 銀行" / "← 現金", the user's note (trimmed) after a blank.
QString transferSourceNote(const QString& destination, const QString& note);
QString transferDestinationNote(const QString& source, const QString& note);

// Why the transfer is refused, in Japanese, or empty when it can be written: no date, a
// place not chosen or not registered, the same place twice, an amount empty, unreadable,
// zero or negative, or a place whose table cannot take entries. Never throws.
QString transferRefusal(Database& db, const PlaceTable& shown, const TransferRequest& request);

// Watches what writeTransfer() will change, so that one undo takes back both entries and
// the category it may register. After it, the caller adds rowsAdded() for both IDs.
UndoCapture watchTransfer(Database& db, const TransferRequest& request);

// The transfer was refused before anything was written; the message is the user's.
class TransferRefused : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

// Writes both entries and registers "振替" as a category when it is missing, in one
// transaction. An entry for the shown place goes through its ledger, so the memory follows;
// on any failure nothing stays, in the file or in the memory. Throws TransferRefused with
// transferRefusal()'s text when it is not empty, DatabaseError when the file fails.
TransferIds writeTransfer(Database& db, PlaceTable& shown, const TransferRequest& request);
