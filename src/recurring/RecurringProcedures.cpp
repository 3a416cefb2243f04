/*
 * Runs the recurring items for the program: start-up posting through applyRecurringEntries, then
 * the settings dialog's RecurringTable and the list_form1 window. Each change takes an UndoCapture
 * before the table writes, and passes it to RecordChange only after the write returns.
 * DatabaseError is caught here and shown as a warning. The warning goes under the settings dialog
 * when there is one, else under the main window, so callers see only a bool or nothing.
 */
#include "recurring/RecurringProcedures.h"

#include "app/App.h"
#include "core/Clock.h"
#include "app/UiSupport.h"
#include "ledger/UndoProcedures.h"
#include "ledger/mainform.h"
#include "recurring/list_form1.h"
#include "settings/setting_all.h"

#include <QTreeWidgetItem>

namespace {

QWidget* messageParent(App& app)
{
    if (app.settingAll)
        return app.settingAll;
    return app.main.get();
}

void tellFailure(App& app, const QString& what, const DatabaseError& error)
{
    Ui::showMessage({ messageParent(app), what + QStringLiteral("\n") + error.message(), QStringLiteral("エラー"),
                      QMessageBox::Ok, QMessageBox::Warning });
}

} // namespace

RecurringRunResult ApplyRecurringEntries(App& app)
{
    // With no database nothing is posted and a default-constructed result comes back.
    Database* db = app.state.dbOrNull();
    if (!db)
        return {}; // start-up has told the user that the file could not be opened
    return applyRecurringEntries(*db, app.state.place, Clock::today());
}

void ShowRecurringFailures(App& app, const RecurringRunResult& result)
{
    const QString text = recurringFailureMessage(result);
    if (text.isEmpty())
        return;
    Ui::showMessage({ app.main.get(), text, QStringLiteral("定期収支"), QMessageBox::Ok, QMessageBox::Warning });
}

bool OpenRecurringTable(App& app, RecurringTable& table)
{
    try {
        // open closes the table first, so after a failure it stays closed, and a later add or
        // removeIds throws instead of writing.
        table.open(app.state.db());
        return true;
    } catch (const DatabaseError& error) {
        tellFailure(app, QStringLiteral("定期収支を開けませんでした。定期収支の登録と削除はできません。"), error);
        return false;
    }
}

void CloseRecurringTable(RecurringTable& table)
{
    table.close();
}

bool AddRecurringEntry(App& app, RecurringTable& table, const RecurringItem& item)
{
    // An amount of 0 is refused with no message, no capture and no write.
    if (item.amount == 0)
        return false;
    try {
        Database& db = app.state.db();
        UndoCapture capture = watchRecurringAdded(db);
        table.add(db, item);
        RecordChange(app, capture);
        return true;
    } catch (const DatabaseError& error) {
        tellFailure(app, QStringLiteral("定期収支を登録できませんでした。"), error);
        return false;
    }
}

void FillRecurringList(App& app, const RecurringTable& table)
{
    if (!app.listForm1)
        return;
    QTreeWidget* list = app.listForm1->ListView1;
    // The list is rebuilt from scratch in the table's row order, and every row starts unticked.
    list->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(table.rows().size());
    for (const TableRow& row : table.rows()) {
        auto* item = new QTreeWidgetItem(recurringListTexts(row.values));
        // Rows are checkable so that DeleteCheckedRecurring can read the ticks back.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
        items << item;
    }
    list->addTopLevelItems(items);
}

void DeleteCheckedRecurring(App& app, RecurringTable& table)
{
    if (!app.listForm1)
        return;
    QTreeWidget* list = app.listForm1->ListView1;
    QSet<qint64> ids;
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = list->topLevelItem(row);
        // Column 6 is the hidden ID column; collecting into a set means rows sharing an ID give
        // one removal.
        if (item->checkState(0) == Qt::Checked)
            ids.insert(item->text(6).toLongLong());
    }
    // Nothing ticked means no capture and no database work.
    if (ids.isEmpty())
        return;
    try {
        Database& db = app.state.db();
        UndoCapture capture = watchRecurringRemoved(db, ids.size());
        table.removeIds(db, ids);
        RecordChange(app, capture);
    } catch (const DatabaseError& error) {
        tellFailure(app, QStringLiteral("チェックされた定期収支を削除できませんでした。何も削除していません。"), error);
    }
}
