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
// The list and the six totals of the shown place, rebuilt.
void RefreshShownPlace(App& app);
// The main window filled from the file again, as at start-up: every filter list, then the
// place it showed when the file still has it (else the first) opened and shown, once.
void ReloadMainWindow(App& app);

// For its life the main window is as while starting: a refilled list's click only selects,
// neither opening the shown place nor listing it. For a caller that refills several lists
// and then opens and lists once.
class ListClicksHeld {
public:
    explicit ListClicksHeld(mainform& window);
    ~ListClicksHeld();
    ListClicksHeld(const ListClicksHeld&) = delete;
    ListClicksHeld& operator=(const ListClicksHeld&) = delete;

private:
    mainform& m_window;
    bool m_wasReady;
};

// Adds an entry's year to "年" and to the end of the year list when the list lacks it.
void RegisterEntryYear(App& app, const QDate& date);
void DeleteCheckedEntries(App& app);
// Opens the place selected in Combo4 (nothing is open when the list is empty).
void OpenShownPlace(App& app);
