#pragma once
// The recurring items as the program runs them: the start-up posting, and the table the
// settings dialog holds open, with the list window that shows it.

#include "recurring/RecurringPosting.h"
#include "recurring/RecurringTable.h"

class App;

// Start-up: posts every item that has fallen due into its place; the main window's place
// stays open and, when it received an entry, shows it. Returns what could not be posted.
RecurringRunResult ApplyRecurringEntries(App& app);
// After the main window is shown: one message listing the items not posted, if any.
void ShowRecurringFailures(App& app, const RecurringRunResult& result);

// Opens the dialog's table; tells the user and returns false when it cannot be read.
bool OpenRecurringTable(App& app, RecurringTable& table);
void CloseRecurringTable(RecurringTable& table);
// Stores the item (amount 0 adds nothing); a storage failure is told and gives false.
bool AddRecurringEntry(App& app, RecurringTable& table, const RecurringItem& item);
// Rebuilds the rows of the list window, when there is one, from the table.
void FillRecurringList(App& app, const RecurringTable& table);
// Deletes the items whose rows are ticked in the list window, in one transaction.
void DeleteCheckedRecurring(App& app, RecurringTable& table);
