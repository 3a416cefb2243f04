/*
 * Connects the transfer window to the ledger. OpenTransferForm finds or makes the single transfer
 * window under the main window and fills its place lists. SaveTransfer reads the window's fields
 * into a TransferRequest and writes it through writeTransfer inside an undo capture. It then
 * updates the year list, the category lists when needed, and the shown place. Every refusal or
 * file failure reaches the user through tellNotWritten, which adds that nothing was recorded.
 */
#include "transfer/TransferProcedures.h"

#include "app/App.h"
#include "app/UiSupport.h"
#include "catalog/Catalog.h"
#include "catalog/CatalogProcedures.h"
#include "core/Tables.h"
#include "ledger/LedgerProcedures.h"
#include "ledger/UndoProcedures.h"
#include "ledger/mainform.h"
#include "transfer/Transfer.h"
#include "transfer/transfer_form.h"

namespace {

void tellNotWritten(QWidget* parent, const QString& why)
{
    Ui::showMessage({ parent, why + QStringLiteral("\n振替は記帳されていません。"), QStringLiteral("振替"), QMessageBox::Ok,
                      QMessageBox::Warning });
}

} // namespace

transfer_form& OpenTransferForm(App& app)
{
    // Only direct children of the main window are searched, so a second call finds the window made
    // earlier instead of making another; since the window deletes itself on close, the next call
    // after a close makes a new one.
    transfer_form* form = app.main->findChild<transfer_form*>(QString(), Qt::FindDirectChildrenOnly);
    if (!form) {
        form = new transfer_form(app);
        QStringList places;
        if (Database* db = app.state.dbOrNull()) {
            try {
                places = placeNames(*db);
            } catch (const DatabaseError& error) {
                tellNotWritten(app.main.get(), QStringLiteral("場所の一覧を読めませんでした。\n") + error.message());
            }
        }
        form->fillPlaces(places);
    }
    form->show();
    form->raise();
    form->activateWindow();
    return *form;
}

bool SaveTransfer(App& app, transfer_form& form)
{
    Database* db = app.state.dbOrNull();
    if (!db) {
        tellNotWritten(&form, QStringLiteral("家計簿のファイルが開かれていません。\n") + app.state.connectionError());
        return false;
    }
    TransferRequest request;
    request.date = form.date();
    request.from = form.fromCombo->currentText();
    request.to = form.toCombo->currentText();
    request.amount = form.amountBox->text();
    request.note = form.noteBox->text();

    // Read before writing, because after writeTransfer "振替" is always registered and it could no
    // longer be told whether this transfer added it.
    bool categoryKnown = true;
    try {
        categoryKnown = categoryNames(*db).contains(kTransferCategory);
        // The capture is made before writeTransfer so that it sees the state before the change;
        // the rowsAdded calls come after, since the two IDs exist only once the write has
        // succeeded.
        UndoCapture capture = watchTransfer(*db, request);
        const TransferIds ids = writeTransfer(*db, app.state.place, request);
        capture.rowsAdded(catalogName(request.from), { ids.source });
        capture.rowsAdded(catalogName(request.to), { ids.destination });
        RecordChange(app, capture);
    } catch (const TransferRefused& refusal) {
        tellNotWritten(&form, refusal.message());
        return false;
    } catch (const DatabaseError& error) {
        tellNotWritten(&form, QStringLiteral("振替を記帳できませんでした。\n") + error.message());
        return false;
    }
    RegisterEntryYear(app, request.date);
    // The category lists are refilled only when this transfer registered "振替" for the first time.
    if (!categoryKnown) {
        // The list is rebuilt once, below.
        const ListClicksHeld held(*app.main);
        FillCategoryLists(app);
    }
    RefreshShownPlace(app);
    return true;
}
