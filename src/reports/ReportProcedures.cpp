/*
 * Connects start-up and the menus to the summary window and the export dialog. BuildYearSummary
 * sums the open place (or an empty entry list when none is open) over the category list's names
 * and writes the result into the window held in app.summary. ShowYearSummary runs it, brings the
 * window forward and turns any exception into a warning box; ShowYearEndSettlement then swaps
 * three captions. ExportTable refuses the ledger file itself before handing over to exportTable,
 * and ShowExportDialog keeps one out_set in app.outSet and shows it again while it lives.
 */
#include "reports/ReportProcedures.h"

#include "app/App.h"
#include "core/Clock.h"
#include "core/TextRules.h"
#include "core/Twips.h"
#include "app/UiSupport.h"
#include "ledger/mainform.h"
#include "reports/YearSummary.h"
#include "reports/out_set.h"
#include "reports/syukei.h"

#include <QHeaderView>

namespace {

// The category list's names after "全費目", in list order.
QStringList summaryCategories(const App& app)
{
    QStringList names;
    // Without a main window the list is empty, so the summary gets no category rows.
    if (!app.main)
        return names;
    const QComboBox* list = app.main->Combo3;
    for (int i = 1; i < list->count(); ++i)
        names << list->itemText(i);
    return names;
}

void fillSummaryWindow(syukei& window, const YearSummary& summary)
{
    QTreeWidget* list = window.ListView1;
    list->clear();
    list->setColumnCount(int(summary.headers.size()));
    list->setHeaderLabels(summary.headers);

    // Widths are shares of the list's width: 費目 W/12.5, 初月 W/15, months W/14, 終月 W/16.
    const double width = Twips::fromPixels(list->width());
    const int last = int(summary.headers.size()) - 1;
    for (int column = 0; column <= last; ++column) {
        // Column 1 is tested before the last one, so a 14-column header gives 12.5, 15, eleven
        // columns of 14, then 16. A 10095-twip list gives 807.6 twips for 費目 and 673 twips for 初月,
        // which the tests read as 54 and 45 px.
        const double divisor = column == 0 ? 12.5 : column == 1 ? 15 : column == last ? 16 : 14;
        list->setColumnWidth(column, Twips::toPixels(width / divisor));
    }

    QList<QTreeWidgetItem*> items;
    items.reserve(summary.rows.size());
    for (const QStringList& row : summary.rows)
        items << new QTreeWidgetItem(row);
    list->addTopLevelItems(items);

    const QString yen = QStringLiteral("円");
    window.Label5->setText(numberText(summary.income) + yen);
    window.Label3->setText(numberText(summary.expense) + yen);
    const double balance = summary.balance();
    window.Label6->setText(numberText(balance) + yen);
    // Only a positive balance gets the first color; zero and negative balances get the second,
    // which the tests read as red.
    Ui::setForeground(window.Label6, balance > 0 ? Ui::vbColor(0x00000000) : Ui::vbColor(0x000000FF));
}

} // namespace

void BuildYearSummary(App& app)
{
    // On the first call the window is created and stored in app.summary before its Form_Load runs,
    // and this call returns without filling the window itself.
    if (!app.summary) {
        auto* window = new syukei(app);
        app.summary = window;
        window->Form_Load();
        return;
    }
    const QDate today = Clock::today();
    const QStringList categories = summaryCategories(app);
    // A place that could not be opened counts as one without entries.
    const YearSummary summary = app.state.place.isOpen() ? computeYearSummary(today, categories, app.state.place)
                                                          : computeYearSummary(today, categories, QList<LedgerEntry>());
    fillSummaryWindow(*app.summary, summary);
}

void ShowYearSummary(App& app)
{
    // If building throws, the window is not shown and the user sees the warning instead.
    try {
        BuildYearSummary(app);
        if (app.summary) {
            app.summary->show();
            app.summary->raise();
            app.summary->activateWindow();
        }
    } catch (const std::exception& error) {
        Ui::showMessage({ app.main.get(), QStringLiteral("集計を表示できませんでした。\n%1").arg(QString::fromLocal8Bit(error.what())),
                          QStringLiteral("集計"), QMessageBox::Ok, QMessageBox::Warning });
    }
}

void ShowYearEndSettlement(App& app)
{
    ShowYearSummary(app);
    // If ShowYearSummary left no window, there is nothing to retitle; otherwise the captions
    // change after the window is already visible.
    if (!app.summary)
        return;
    app.summary->setWindowTitle(QStringLiteral("年度末収支決算"));
    app.summary->Label1->setText(QStringLiteral("年度末収支結果"));
    app.summary->Label9->setText(QStringLiteral("昨年度月別収支結果"));
}

ExportResult ExportTable(App& app, const QString& tableName, int kind, const QString& path)
{
    // Any exception, from the path comparison or from the export, becomes a failed result carrying
    // its text.
    try {
        // Also when the connection is closed: the file may still hold the user's book.
        if (isSameFile(path, app.state.databasePath()))
            return { false, ledgerFileRefusal(path) };
        return exportTable(app.state.dbOrNull(), app.state.place, tableName, kind, path);
    } catch (const std::exception& error) {
        return { false, QStringLiteral("出力できませんでした。\n%1").arg(QString::fromLocal8Bit(error.what())) };
    }
}

void ShowExportDialog(App& app)
{
    try {
        // app.outSet reads as null once the dialog has been deleted, so a closed dialog is built
        // anew; a living one is only shown and raised.
        if (!app.outSet)
            app.outSet = new out_set(app);
        app.outSet->show();
        app.outSet->raise();
        app.outSet->activateWindow();
    } catch (const std::exception& error) {
        Ui::showMessage({ app.main.get(), QStringLiteral("出力選択を表示できませんでした。\n%1").arg(QString::fromLocal8Bit(error.what())),
                          QStringLiteral("出力選択"), QMessageBox::Ok, QMessageBox::Warning });
    }
}
