/*
 * Connects the catalog operations to the running program. Each one takes the run's App, works on
 * app.state.db(), and turns a DatabaseError into a warning over the main window instead of letting
 * it escape. A change is watched by an UndoCapture taken before it happens and handed to
 * RecordChange() only when something changed, so refused, empty or duplicate operations leave
 * nothing to undo. The Fill functions reload the main window's place and category lists, then call
 * their click handlers, so whatever depends on the current choice follows it.
 */
#include "catalog/CatalogProcedures.h"

#include "app/App.h"
#include "app/Main.h"
#include "app/UiSupport.h"
#include "core/Tables.h"
#include "ledger/UndoProcedures.h"
#include "ledger/mainform.h"

#include <QSignalBlocker>

#include <algorithm>

namespace {
void tellFailure(App& app, const QString& what, const DatabaseError& error)
{
    Ui::showMessage({ app.main.get(), what + QStringLiteral("\n") + error.message(), QStringLiteral("エラー"),
                      QMessageBox::Ok, QMessageBox::Warning });
}

void refill(QComboBox* combo, const QStringList& entries)
{
    // Signals are blocked while the list is rebuilt, so clearing and adding do not fire the
    // combo's handlers at each step; the caller runs its handler once afterwards.
    const QSignalBlocker blocker(combo);
    combo->clear();
    combo->addItems(entries);
    // An empty list selects nothing (index -1); otherwise the first entry is chosen.
    combo->setCurrentIndex(entries.isEmpty() ? -1 : 0);
}
}

AddPlaceResult AddPlace(App& app, const QString& name)
{
    ConnectAgain(app); // the file may have been busy at start-up; on failure db() says why
    try {
        Database& db = app.state.db();
        // The capture is taken before addPlace(), so it sees the file as it was before the place
        // was added.
        UndoCapture capture = watchPlaceAdded(db, catalogName(name));
        const AddPlaceResult result = addPlace(db, name);
        if (result == AddPlaceResult::Added)
            RecordChange(app, capture);
        return result;
    } catch (const DatabaseError& error) {
        tellFailure(app, QStringLiteral("場所「%1」を追加できませんでした。").arg(name), error);
        // StorageFailed has no text in addPlaceMessage(), so the caller shows no second message
        // after this warning.
        return AddPlaceResult::StorageFailed;
    }
}

void DeletePlace(App& app, const QString& name)
{
    try {
        Database& db = app.state.db();
        const QStringList tables = placeTablesNamed(db, name);
        PlaceTable& shown = app.state.place;
        // The shown place table is closed if it is among those about to be dropped, so the run
        // does not keep showing a table that no longer exists.
        if (shown.isOpen() && std::any_of(tables.cbegin(), tables.cend(), [&](const QString& table) { return sameTableName(table, shown.name()); }))
            shown.close();
        UndoCapture capture = watchPlaceRemoved(db, catalogName(name), tables);
        // The change is recorded only if at least one row was removed, so deleting an unknown name
        // leaves nothing to undo.
        if (deletePlace(db, name) > 0)
            RecordChange(app, capture);
    } catch (const DatabaseError& error) {
        tellFailure(app, QStringLiteral("場所「%1」を削除できませんでした。").arg(name), error);
    }
}

void FillPlaceLists(App& app)
{
    QStringList names;
    try {
        names = placeNames(app.state.db());
    } catch (const DatabaseError&) {
        // Without the file there is nothing to list; start-up has told the user already.
    }
    // The list is rebuilt even when it is empty, so names from a file that can no longer be read
    // do not linger.
    refill(app.main->Combo4, names);
    app.main->Combo4_Click();
}

void AddCategory(App& app, const QString& name)
{
    try {
        Database& db = app.state.db();
        UndoCapture capture = watchCategoryAdded(db, catalogName(name));
        // A name already listed needs no word: the list shows it.
        const AddCategoryResult result = addCategory(db, name);
        // An empty name is the only refusal that gets a warning here.
        if (result == AddCategoryResult::Empty)
            Ui::showMessage({ app.main.get(), QStringLiteral("費目の名前を入力してください。空白だけの名前は登録できません。"),
                              QStringLiteral("注意"), QMessageBox::Ok, QMessageBox::Warning });
        if (result == AddCategoryResult::Added)
            RecordChange(app, capture);
    } catch (const DatabaseError& error) {
        tellFailure(app, QStringLiteral("費目「%1」を追加できませんでした。").arg(name), error);
    }
}

void DeleteCategory(App& app, const QString& name)
{
    try {
        Database& db = app.state.db();
        UndoCapture capture = watchCategoryRemoved(db, catalogName(name));
        if (deleteCategory(db, name) > 0)
            RecordChange(app, capture);
    } catch (const DatabaseError& error) {
        tellFailure(app, QStringLiteral("費目「%1」を削除できませんでした。").arg(name), error);
    }
}

void FillCategoryLists(App& app)
{
    // "全費目" is always the first entry, so index 0, which refill() selects, is always this entry.
    QStringList entries { QStringLiteral("全費目") };
    try {
        entries << categoryNames(app.state.db());
    } catch (const DatabaseError&) {
        // "全費目" alone: nothing else can be offered without the file.
    }
    refill(app.main->Combo3, entries);
    app.main->Combo3_Click();
}
