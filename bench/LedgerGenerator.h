#pragma once
// Large ledgers for benchmarks: one place ("現金") of N entries spread over ten years
// ending today, with about twenty categories.

#include <QString>

// Makes (or reuses, when it is already there) a program folder holding such an ldg.mdb,
// under the system's temporary folder. Returns the folder.
QString largeLedgerDir(int entries);

// Writes a fresh ldg.mdb of that size at the path.
void generateLedger(const QString& path, int entries);
