#pragma once
// Where the ledger lives. A ldg.mdb beside the program is the ledger (a portable copy, the
// tests). Otherwise it is the user's own, ldg/ldg.mdb under the user's data folder
// (~/.local/share/ldg/ldg.mdb), made once from the shipped schema on the very first start.
// A ledger that has gone is never replaced by an empty one.

#include <QString>

namespace LedgerLocation {

// "<appDir>/ldg.mdb".
QString besideProgram(const QString& appDir);
// "ldg/ldg.mdb" under QStandardPaths::GenericDataLocation.
QString userLedger();
// The ledger of a program run from appDir: beside it when there is one, else the user's.
QString resolve(const QString& appDir);

// The shipped schema and content of an empty ledger (data/ldg.sql, built into the program).
QString emptyLedgerScript();

enum class FirstStart {
    NotFirst,   // the file is there, or its folder is (a ledger that has gone: told, not replaced)
    Created,    // neither was there: the folder and an empty ledger were made
    Failed,     // neither was there and they could not be made; error says why
};
struct FirstStartResult {
    FirstStart outcome = FirstStart::NotFirst;
    QString error;
};
// Makes the folder and an empty ledger at path when neither exists; touches nothing
// otherwise. The file appears whole or not at all.
FirstStartResult prepareFirstStart(const QString& path);

}
