#include "ledger/UndoProcedures.h"

#include "catalog/CatalogProcedures.h"
#include "app/App.h"
#include "app/UiSupport.h"
#include "ledger/LedgerProcedures.h"
#include "ledger/mainform.h"
#include "recurring/RecurringProcedures.h"
#include "recurring/RecurringTable.h"
#include "settings/setting_all.h"

namespace {

const QString kPlaceNames = QStringLiteral("場所種類");
const QString kCategoryNames = QStringLiteral("費目");

void recordCaptured(App& app, UndoCapture& capture, std::optional<size_t> mark)
{
    try {
        if (std::optional<UndoChange> change = capture.finish()) {
            if (mark)
                app.undoLog.recordWith(*mark, std::move(*change));
            else
                app.undoLog.record(std::move(*change));
        }
    } catch (const DatabaseError&) {
        // The change is stored; only the way back from it could not be read. The changes
        // before it stay undoable in their order.
    }
    UpdateUndoMenu(app);
    // The file has just taken a write, so the year record start-up could not make goes now.
    // Never at a listing: while another program holds the file, every filter click would
    // wait out the busy timeout.
    app.state.settleOwedYearRecord();
}

bool touches(const UndoEffect& effect, const QString& table)
{
    return effect.rowsNowHeld.contains(table) || effect.rowsGone.contains(table) || effect.tablesMade.contains(table)
        || effect.tablesRemoved.contains(table);
}

// The shown place follows the file row by row, never read again whole.
bool followShownPlace(App& app, const UndoEffect& effect)
{
    PlaceTable& place = app.state.place;
    if (!place.isOpen())
        return false;
    const QString name = place.name();
    if (effect.tablesRemoved.contains(name)) {
        place.close();
        return true;
    }
    if (!effect.rowsNowHeld.contains(name) && !effect.rowsGone.contains(name))
        return false;
    place.forgetIds(effect.rowsGone.value(name));
    place.putBackRows(effect.rowsNowHeld.value(name));
    return true;
}

void followWindows(App& app, const UndoEffect& effect)
{
    const bool placeChanged = followShownPlace(app, effect);
    const bool placesChanged = touches(effect, kPlaceNames) || !effect.tablesMade.isEmpty() || !effect.tablesRemoved.isEmpty();
    const bool categoriesChanged = touches(effect, kCategoryNames);
    {
        // Both lists refilled first, so that the shown place is listed once, below.
        const ListClicksHeld held(*app.main);
        if (placesChanged)
            FillPlaceLists(app);
        if (categoriesChanged)
            FillCategoryLists(app);
    }
    // The first place selected again is shown, as after adding or removing one.
    if (placesChanged)
        OpenShownPlace(app);
    if (placesChanged || placeChanged || categoriesChanged)
        RefreshShownPlace(app);
    if (setting_all* settings = app.settingAll.data()) {
        if (categoriesChanged) {
            settings->List1view();
            settings->Setting_saido();
        }
        if (placesChanged)
            settings->List2view();
        if (touches(effect, kRecurringTableName) && settings->recurringTable.isOpen()) {
            CloseRecurringTable(settings->recurringTable);
            OpenRecurringTable(app, settings->recurringTable);
            FillRecurringList(app, settings->recurringTable);
        }
    }
}

void applyFromLog(App& app, UndoDirection direction)
{
    UndoLog& log = app.undoLog;
    if (direction == UndoDirection::Back ? !log.canUndo() : !log.canRedo())
        return;
    const QString label = direction == UndoDirection::Back ? log.nextUndo().label : log.nextRedo().label;
    UndoEffect effect;
    try {
        Database& db = app.state.db();
        effect = direction == UndoDirection::Back ? log.undo(db) : log.redo(db);
    } catch (const std::exception& error) {
        // A DatabaseError's text is the user's already; anything else is detail.
        const auto* databaseError = dynamic_cast<const DatabaseError*>(&error);
        const QString why = databaseError ? databaseError->message()
                                          : QStringLiteral("家計簿のファイルは何も変えていません。（%1）").arg(QString::fromUtf8(error.what()));
        const QString what = direction == UndoDirection::Back ? QStringLiteral("「%1」を元に戻せませんでした。").arg(label)
                                                              : QStringLiteral("「%1」をやり直せませんでした。").arg(label);
        Ui::showMessage({ app.main.get(), what + QStringLiteral("\n") + why, QStringLiteral("エラー"), QMessageBox::Ok,
                          QMessageBox::Warning });
        UpdateUndoMenu(app);
        return;
    }
    try {
        followWindows(app, effect);
    } catch (const std::exception& error) {
        // The file holds the change; only the windows lag behind it until they are shown again.
        Ui::showMessage({ app.main.get(),
                          QStringLiteral("家計簿のファイルは変わりましたが、画面を新しくできませんでした。編集 → 再表示 で表示し直してください。\n（%1）")
                              .arg(QString::fromUtf8(error.what())),
                          QStringLiteral("エラー"), QMessageBox::Ok, QMessageBox::Warning });
    }
    UpdateUndoMenu(app);
}

} // namespace

void RecordChange(App& app, UndoCapture& capture) { recordCaptured(app, capture, std::nullopt); }

void RecordChange(App& app, UndoCapture& capture, size_t mark) { recordCaptured(app, capture, mark); }

void UndoLastChange(App& app) { applyFromLog(app, UndoDirection::Back); }

void RedoLastChange(App& app) { applyFromLog(app, UndoDirection::Forward); }

void UpdateUndoMenu(App& app)
{
    if (!app.main)
        return;
    app.main->undo->setText(undoMenuText(app.undoLog));
    app.main->undo->setEnabled(app.undoLog.canUndo());
    app.main->redo->setText(redoMenuText(app.undoLog));
    app.main->redo->setEnabled(app.undoLog.canRedo());
}
