#pragma once
// 編集 → 元に戻す and やり直し: the run's undo log applied to the file, then the shown
// place's memory, the lists and the open windows brought in line with it.

#include "core/UndoLog.h"

class App;

// Keeps the change the capture watched, when the unit that made it has committed. With a
// mark, the changes recorded since undoCount() was `mark` become part of it. Then writes the
// year record the run owes (RunState::owedYearRecord), quietly, as the file takes writes.
void RecordChange(App& app, UndoCapture& capture);
void RecordChange(App& app, UndoCapture& capture, size_t mark);

// A refusal (the file changed since) or a failure is told; nothing is then written.
void UndoLastChange(App& app);
void RedoLastChange(App& app);
// The menu items' texts and greying, from the log.
void UpdateUndoMenu(App& app);
