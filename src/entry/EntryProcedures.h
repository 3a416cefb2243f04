#pragma once
// Opening an entry in the editor and saving it, over the run's App. The editor and the
// calendar are loaded on first use and unloaded (closed and destroyed) by their buttons.

#include <QtGlobal>

class App;
class input_data;
class calendar;

// The mode marker kept in the main window (Combo2's "Tag").
inline constexpr int kNewEntry = 1;
inline constexpr int kExistingEntry = 0;
// The marker's numeric value; an empty marker reads as 0.
int EntryEditorMode(const App& app);
void SetEntryEditorMode(App& app, int mode);

// The editor, loaded (hidden) when it is not yet; loading runs its Form_Load.
input_data& LoadEntryEditor(App& app);
// Loads when needed, shows modeless and brings it forward.
void ShowEntryEditor(App& app);
void UnloadEntryEditor(App& app);
calendar& LoadCalendar(App& app);
void UnloadCalendar(App& app);

// mode 1: a new entry (only the marker changes; the editor's load step fills in the
// defaults). mode 0: fills the editor with the entry of the shown place that has this ID
// and remembers that entry; nothing changes when no entry has it. Other modes do nothing.
void OpenEntryEditor(App& app, int mode, qint64 id);

// Stores what the editor holds: a new entry into the place shown now, or the opened entry
// into its own place, found again by its ID. Registers a category that the main window
// does not list. Returns false when nothing was stored; the user has been told why and the
// editor keeps what was typed.
bool SaveEntry(App& app);
