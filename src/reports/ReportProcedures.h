#pragma once
// The summary and the export as the windows use them.

#include "reports/Export.h"

#include <QString>

class App;

// Computes the one-year summary of the place shown and writes it into the summary window,
// loading that window first when it is not loaded (its load step does the computing).
void BuildYearSummary(App& app);
// The menu's "集計": the summary, then the window shown modeless.
void ShowYearSummary(App& app);
// The start-up's year-end display: the summary window shown, with its three captions
// replaced by "年度末収支決算", "年度末収支結果" and "昨年度月別収支結果".
void ShowYearEndSettlement(App& app);

// Writes a place (kind 0) or the recurring items (kind 1) to path. The place shown is
// written from memory; any other table is read on its own, so the main window's place
// stays open. The result carries a message for the user when nothing was written.
ExportResult ExportTable(App& app, const QString& tableName, int kind, const QString& path);
// The menu's "出力選択": the export dialog shown modeless (the loaded one when it is).
void ShowExportDialog(App& app);
