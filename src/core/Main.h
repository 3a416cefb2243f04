#pragma once
// Start-up and the end of the program.

#include <QString>

#include <memory>

class App;

// Starts the program over the ledger in appDir: splash, connection, the main window's
// lists, the first place, the due recurring items, the list and totals, the main window,
// and on the fiscal year's first day the year-end summary. Failures do not stop it.
std::unique_ptr<App> Main(const QString& appDir);

// Closes the connection and ends the program at once.
void CloseAndEnd(App& app);
