#pragma once
// Large, realistic ledgers for benchmarks. Each place holds entries over ten years of dates
// ending at the clock's today (in date order, as a book kept day by day is, with a few
// entries written in late), about thirty Japanese categories, Japanese notes of varied
// length (some empty, some NULL, now and then a comma or a double quote), whole-yen amounts
// with about 3 % fractions (123.45, 0.5…), a few NULL amounts, and tax flags 0 and 1 with a
// few NULL. The same arguments on the same day always give the same file.

#include <QString>
#include <QStringList>

// The places of a generated household, in registration order; the first is "現金", the
// place the main window opens first.
QString benchPlaceName(int index);
// The categories the generator uses (and registers in "費目").
const QStringList& benchCategories();

// Writes a fresh ldg.mdb at path with `places` places of `entriesPerPlace` entries each.
void generateHousehold(const QString& path, int places, int entriesPerPlace);
// One place ("現金") of that many entries.
void generateLedger(const QString& path, int entries);

// A program folder holding such an ldg.mdb under the system's temporary folder, made once
// and reused (the folder's name holds the generator's format version, the size and today's
// date, so a ledger made by an older generator or on another day is never taken). Returns
// the folder.
QString householdLedgerDir(int places, int entriesPerPlace);
QString largeLedgerDir(int entries);
