#include "ledger/LedgerProcedures.h"

#include "catalog/CatalogProcedures.h"
#include "app/App.h"
#include "core/Clock.h"
#include "core/TextRules.h"
#include "core/Tables.h"
#include "app/UiSupport.h"
#include "ledger/LedgerListModel.h"
#include "ledger/UndoProcedures.h"
#include "ledger/mainform.h"

#include <QSignalBlocker>

FilterSelection currentSelection(const mainform& window)
{
    FilterSelection selection;
    if (window.Combo1->currentIndex() > 0)
        selection.year = window.Combo1->currentText();
    if (window.Combo2->currentIndex() > 0)
        selection.month = int(leadingNumber(window.Combo2->currentText()));
    if (window.Combo5->currentIndex() > 0)
        selection.day = int(leadingNumber(window.Combo5->currentText()));
    selection.category = trimBlanks(window.Combo3->currentText());
    return selection;
}

void FillFilterLists(App& app)
{
    mainform& window = *app.main;
    const QDate today = Clock::today();
    const QString thisYear = QStringLiteral("%1").arg(today.year(), 4, 10, QLatin1Char('0'));
    {
        const QSignalBlocker blockYears(window.Combo1);
        window.Combo1->addItem(kNone);
        bool thisYearListed = false;
        if (Database* db = app.state.dbOrNull()) {
            try {
                for (const QString& year : yearTexts(*db)) {
                    window.Combo1->addItem(year);
                    if (leadingNumber(year) == today.year())
                        thisYearListed = true;
                }
            } catch (const DatabaseError&) {
                // An unreadable "年" leaves "none" and this year, as designed.
            }
        }
        if (!thisYearListed) {
            window.Combo1->addItem(thisYear);
            if (Database* db = app.state.dbOrNull()) {
                try {
                    AddYear(*db, today.year());
                } catch (const DatabaseError&) {
                    // The year is offered all the same; the record is owed and goes with
                    // the next change the user stores.
                    app.state.oweYearRecord(today.year());
                }
            }
        }
        window.Combo1->setCurrentIndex(window.Combo1->count() - 1);
    }
    {
        const QSignalBlocker blockMonths(window.Combo2);
        window.Combo2->addItem(kNone);
        for (int month = 1; month <= 12; ++month)
            window.Combo2->addItem(QStringLiteral("%1月").arg(month));
        window.Combo2->setCurrentIndex(today.month());
    }
    {
        const QSignalBlocker blockDays(window.Combo5);
        window.Combo5->addItem(kNone);
        for (int day = 1; day <= 31; ++day)
            window.Combo5->addItem(QStringLiteral("%1日").arg(day));
        window.Combo5->setCurrentIndex(today.day());
    }
    FillCategoryLists(app);
    FillPlaceLists(app);
}

void FillLedgerList(App& app)
{
    mainform& window = *app.main;
    PlaceTable& place = app.state.place;
    if (!place.isOpen()) {
        window.listModel->clear();
        return;
    }
    FilterResult result = filterPlaceTable(place, currentSelection(window));
    if (!result.taxToNormalise.isEmpty() && place.isWritable()) {
        try {
            place.normalizeTaxFlags(app.state.db(), result.taxToNormalise);
        } catch (const DatabaseError&) {
            // Only the stored flag stays unnormalised; the list shows 不適用 either way. The
            // memory keeps the old flags, so the next listing tries again.
        }
    }
    window.listModel->setRows(&place, std::move(result.rows));
}

void UpdateBalancePanel(App& app)
{
    const PanelTotals totals = app.state.place.isOpen() ? tableTotals(app.state.place) : PanelTotals {};
    const auto texts = totals.texts();
    for (int i = 0; i < 3; ++i)
        app.main->setPanelText(i + 1, texts[size_t(i)]);
}

void UpdateListPanels(App& app)
{
    const LedgerListModel& model = *app.main->listModel;
    const PanelTotals totals = model.table() ? rowTotals(*model.table(), model.rows()) : PanelTotals {};
    const auto texts = totals.texts();
    for (int i = 0; i < 3; ++i)
        app.main->setPanelText(i + 4, texts[size_t(i)]);
}

void RefreshShownPlace(App& app)
{
    FillLedgerList(app);
    UpdateBalancePanel(app);
    UpdateListPanels(app);
}

ListClicksHeld::ListClicksHeld(mainform& window)
    : m_window(window)
    , m_wasReady(window.isReady())
{
    m_window.setReady(false);
}

ListClicksHeld::~ListClicksHeld()
{
    m_window.setReady(m_wasReady);
}

void ReloadMainWindow(App& app)
{
    mainform& window = *app.main;
    const QString shownPlace = window.Combo4->currentText();
    {
        const ListClicksHeld held(window);
        window.Combo1->clear();
        window.Combo2->clear();
        window.Combo5->clear();
        FillFilterLists(app);
        const int shown = shownPlace.isEmpty() ? -1 : window.Combo4->findText(shownPlace);
        if (shown >= 0)
            window.Combo4->setCurrentIndex(shown);
    }
    OpenShownPlace(app);
    RefreshShownPlace(app);
}

namespace {

// Reads the shown place again, so that the list shows what the file holds; when even that
// fails the memory stays as it was (it follows only committed writes).
void rereadShownPlace(App& app)
{
    PlaceTable& place = app.state.place;
    try {
        PlaceTable fresh;
        fresh.open(app.state.db(), place.name());
        place = std::move(fresh);
    } catch (const DatabaseError&) {
        // Kept as it was: every change in memory was committed to the file.
    }
}

} // namespace

void DeleteCheckedEntries(App& app)
{
    const QList<qint64> ids = app.main->listModel->checkedIds();
    if (!ids.isEmpty() && app.state.place.isOpen()) {
        try {
            UndoCapture capture = watchDeletedEntries(app.state.db(), app.state.place.name(), ids);
            app.state.place.removeIds(app.state.db(), QSet<qint64>(ids.begin(), ids.end()));
            RecordChange(app, capture);
        } catch (const DatabaseError& error) {
            Ui::showMessage({ app.main.get(), QStringLiteral("チェックされた項目を削除できませんでした。\n") + error.message(),
                              QStringLiteral("エラー"), QMessageBox::Ok, QMessageBox::Warning });
            rereadShownPlace(app);
        }
    }
    RefreshShownPlace(app);
}

void OpenShownPlace(App& app)
{
    const QString name = app.main->Combo4->currentText();
    if (app.main->Combo4->currentIndex() < 0) {
        app.state.place.close();
        return;
    }
    if (app.state.isConnected() && !OpenPlaceTable(app.state, name)) {
        // Told each time the place is opened: an empty list and 0円 would otherwise look
        // like a place without entries.
        Ui::showMessage({ app.main.get(),
                          QStringLiteral("場所「%1」を読めません。この場所のデータは表示されず、この場所には何も書き込みません。\n%2")
                              .arg(name, app.state.placeError),
                          QStringLiteral("エラー"), QMessageBox::Ok, QMessageBox::Warning });
    }
}

void RegisterEntryYear(App& app, const QDate& date)
{
    if (!date.isValid())
        return;
    const QString year = QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
    QComboBox* years = app.main->Combo1;
    for (int i = 0; i < years->count(); ++i) {
        if (years->itemText(i) == year)
            return;
    }
    if (Database* db = app.state.dbOrNull()) {
        try {
            AddYear(*db, date.year());
        } catch (const DatabaseError&) {
            // The entry is stored; only the year list of the next start lacks the year, and
            // the entry stays listed under "none".
        }
    }
    years->addItem(year);
}
