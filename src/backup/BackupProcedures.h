#pragma once
// The ledger's backups as the program uses them: the day's backup at start-up, and putting
// a backup back from the restore window.

#include <QString>

class App;

// The day's backup, before start-up changes anything in the file: written when the run is
// connected to a ledger and the clock's today has none yet. One that cannot be written is
// told, and the run goes on.
void BackUpLedgerForToday(App& app);

// Opens the restore window (one at a time), above the main window.
void ShowRestoreWindow(App& app);

// Backs up the ledger as it is, puts the backup at backupPath in its place (in one
// transaction of the run's connection, under the run's lock) and shows it in every window:
// the other windows are closed, the main window's lists, place, list and totals are
// filled again. Tells the user what happened. Returns whether the ledger was replaced.
bool RestoreFromBackup(App& app, const QString& backupPath);
