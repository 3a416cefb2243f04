#pragma once
// The main window's list and totals, rebuilt from the place's ledger held in memory.

#include "ledger/LedgerRules.h"

#include <QDate>

class App;
class mainform;

// The filter selection the main window's lists hold now.
FilterSelection currentSelection(const mainform& window);

void FillFilterLists(App& app);
void FillLedgerList(App& app);
void UpdateBalancePanel(App& app);
void UpdateListPanels(App& app);
// Adds an entry's year to "年" and to the end of the year list when the list lacks it.
void RegisterEntryYear(App& app, const QDate& date);
void DeleteCheckedEntries(App& app);
// Opens the place selected in Combo4 (nothing is open when the list is empty).
void OpenShownPlace(App& app);
