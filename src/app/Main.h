#pragma once
// Start-up and the end of the program.

#include <QString>

#include <memory>

class App;

// Starts the program over the ledger in appDir: the ledger's lock, splash, connection, the
// main window's lists, the first place, the due recurring items, the list and totals, the
// main window, and on the fiscal year's first day the year-end summary. Failures do not
// stop it, with one exception: when another running Orlaby holds the ledger, the user is
// told, nothing is written or shown, and it returns null, for the program to end.
std::unique_ptr<App> Main(const QString& appDir);

// When the run has no connection (the file was busy at start-up, say), tries to open it
// again and, when that works, does what start-up could not: the lists, the shown place,
// the day's backup, the due recurring items and the totals. True when connected. Tells
// nothing but a backup that cannot be written: the caller names the action that needed the file.
bool ConnectAgain(App& app);

// Closes the connection and ends the program at once.
void CloseAndEnd(App& app);
