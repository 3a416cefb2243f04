#include "entry/EntryProcedures.h"

#include "catalog/CatalogProcedures.h"
#include "app/App.h"
#include "app/Main.h"
#include "core/TextRules.h"
#include "app/UiSupport.h"
#include "entry/EntryRules.h"
#include "entry/calendar.h"
#include "entry/input_data.h"
#include "ledger/LedgerProcedures.h"
#include "ledger/UndoProcedures.h"
#include "ledger/mainform.h"

#include <cmath>
#include <optional>

namespace {

QStringList mainCategories(const App& app)
{
    QStringList entries;
    const QComboBox* list = app.main->Combo3;
    for (int i = 0; i < list->count(); ++i)
        entries << list->itemText(i);
    return entries;
}

QString amountBoxText(double amount)
{
    // An empty (null) amount shows as an empty box, as 0 does: both store 0 again.
    if (std::isnan(amount) || amount == 0)
        return QString();
    // Plain decimals, never an exponent the typed-amount rule would refuse on the next save.
    const QString text = numberText(amount);
    if (!text.contains(QLatin1Char('E')))
        return text;
    QString plain = QString::number(amount, 'f', 15);
    if (plain.contains(QLatin1Char('.'))) {
        while (plain.endsWith(QLatin1Char('0')))
            plain.chop(1);
        if (plain.endsWith(QLatin1Char('.')))
            plain.chop(1);
    }
    return plain;
}

void tellNotSaved(QWidget* parent, const QString& why)
{
    Ui::showMessage({ parent, why + QStringLiteral("\n入力した内容は保存されていません。"), QStringLiteral("エラー"),
                      QMessageBox::Ok, QMessageBox::Warning });
}

// Exact comparison with the main window's list (which begins with "全費目", so that text
// is never registered).
void registerCategory(App& app, const QString& category)
{
    if (!mainCategories(app).contains(category, Qt::CaseSensitive))
        AddCategory(app, category);
}

// The new entry's place is not open: the file was busy or missing at start-up, or the
// place could not be read. Tries the file again rather than advising to add a place, which
// is right only when the ledger really has none. True when the shown place is open now.
bool openPlaceToSaveInto(App& app, QWidget* editor)
{
    if (!app.state.isConnected()) {
        if (!ConnectAgain(app)) {
            tellNotSaved(editor, QStringLiteral("家計簿のファイルを開けないため、保存できませんでした。\n") + app.state.connectionError());
            return false;
        }
        // The lists now show the ledger; the entry goes only where the user has seen it go.
        const QString shown = app.main->Combo4->currentText();
        if (!shown.isEmpty() && app.state.place.isOpen()) {
            tellNotSaved(editor, QStringLiteral("家計簿のファイルを開き直しました。保存先の場所「%1」を確かめてから、"
                                                "もう一度保存してください。")
                                     .arg(shown));
            return false;
        }
    }
    const QString shown = app.main->Combo4->currentText();
    if (shown.isEmpty()) {
        // An empty list may also be a list that could not be read: ask the file itself.
        try {
            if (!placeNames(app.state.db()).isEmpty()) {
                FillPlaceLists(app);
                tellNotSaved(editor, QStringLiteral("場所の一覧を読み直しました。保存先の場所「%1」を確かめてから、もう一度保存してください。")
                                         .arg(app.main->Combo4->currentText()));
                return false;
            }
        } catch (const DatabaseError& error) {
            tellNotSaved(editor, QStringLiteral("場所の一覧を読めないため、保存できませんでした。\n") + error.message());
            return false;
        }
        tellNotSaved(editor, QStringLiteral("保存先の場所がありません。場所を追加してから保存してください。"));
        return false;
    }
    if (!app.state.place.isOpen()) {
        if (!OpenPlaceTable(app.state, shown)) {
            QString why = QStringLiteral("場所「%1」のデータを開けないため、保存できませんでした。").arg(shown);
            if (!app.state.placeError.isEmpty())
                why += QLatin1Char('\n') + app.state.placeError;
            tellNotSaved(editor, why);
            return false;
        }
    }
    return true;
}

} // namespace

int EntryEditorMode(const App& app)
{
    const double mode = leadingNumber(app.main->Combo2->property("Tag").toString());
    if (mode == kNewEntry)
        return kNewEntry;
    if (mode == kExistingEntry)
        return kExistingEntry;
    return -1;
}

void SetEntryEditorMode(App& app, int mode)
{
    app.main->Combo2->setProperty("Tag", QString::number(mode));
}

input_data& LoadEntryEditor(App& app)
{
    if (!app.inputData)
        app.inputData = new input_data(app);
    return *app.inputData;
}

void ShowEntryEditor(App& app)
{
    input_data& editor = LoadEntryEditor(app);
    editor.show();
    editor.raise();
    editor.activateWindow();
}

void UnloadEntryEditor(App& app)
{
    if (input_data* editor = app.inputData.data())
        editor->close();
}

calendar& LoadCalendar(App& app)
{
    if (!app.calendarWindow)
        app.calendarWindow = new calendar(app, &LoadEntryEditor(app));
    return *app.calendarWindow;
}

void UnloadCalendar(App& app)
{
    if (calendar* window = app.calendarWindow.data())
        window->close();
}

void OpenEntryEditor(App& app, int mode, qint64 id)
{
    if (mode == kNewEntry) {
        SetEntryEditorMode(app, kNewEntry);
        return;
    }
    if (mode != kExistingEntry)
        return;
    const PlaceTable& place = app.state.place;
    if (!place.isOpen())
        return;
    const qsizetype row = place.indexOfId(id);
    if (row < 0)
        return;

    input_data& editor = LoadEntryEditor(app);
    editor.Combo1->clear();
    editor.Combo1->addItems(offeredCategories(mainCategories(app), OfferTemporary::No));
    editor.Command1->setText(shortDateText(place.date(row)));
    const QString category = place.category(row);
    const int index = editor.Combo1->findText(category, Qt::MatchExactly | Qt::MatchCaseSensitive);
    editor.Combo1->setCurrentIndex(index);
    // A category the list lacks (one posted by a recurring item, say) stays in the box, so
    // that saving the entry unchanged keeps it.
    if (index < 0)
        editor.Combo1->setEditText(category);
    const QString note = place.note(row);
    editor.Text1[0]->setText(note == kUnfilled ? QString() : note);
    editor.Text1[1]->setText(amountBoxText(place.paidOut(row)));
    editor.Text1[2]->setText(amountBoxText(place.received(row)));
    // Setting the box is no click: the amount is shown as stored.
    editor.Check1->setCheckState(place.taxFlag(row) == 1 ? Qt::Checked : Qt::Unchecked);
    editor.openedEntry = EntryRef { place.name(), id };
    SetEntryEditorMode(app, kExistingEntry);
}

bool SaveEntry(App& app)
{
    input_data* editor = app.inputData.data();
    if (!editor)
        return false;
    const int mode = EntryEditorMode(app);
    const EntryFormReading reading = readEntryForm(editor->form());
    if (!reading.values) {
        tellNotSaved(editor, reading.refusal);
        return false;
    }
    const EntryValues& values = *reading.values;
    std::optional<UndoCapture> capture;
    bool placeOpenedHere = false;
    try {
        if (mode == kNewEntry) {
            PlaceTable& place = app.state.place;
            if (!place.isOpen()) {
                if (!openPlaceToSaveInto(app, editor))
                    return false;
                placeOpenedHere = true;
            }
            capture.emplace(watchNewEntry(app.state.db(), place.name()));
            const qint64 id = place.append(app.state.db(), values);
            capture->rowsAdded(place.name(), { id });
        } else if (mode == kExistingEntry && editor->openedEntry) {
            const EntryRef entry = *editor->openedEntry;
            PlaceTable& place = app.state.place;
            capture.emplace(watchEditedEntry(app.state.db(), entry.place, entry.id));
            // The shown place may have changed since the entry was opened: the entry is
            // written where it lives, never into whatever row the shown place has now.
            const bool found = place.isOpen() && place.name() == entry.place
                ? place.update(app.state.db(), entry.id, values)
                : updateEntryInTable(app.state.db(), entry.place, entry.id, values);
            if (!found) {
                tellNotSaved(editor, QStringLiteral("修正しようとしたデータ（場所「%1」、ID %2）はもうありません。"
                                                    "削除されたか、場所ごと削除されています。")
                                         .arg(entry.place)
                                         .arg(entry.id));
                return false;
            }
        } else {
            tellNotSaved(editor, QStringLiteral("保存するデータが選ばれていません。"));
            return false;
        }
    } catch (const DatabaseError& error) {
        // The place read for this save is listed as the file holds it, without the entry;
        // after a save the editor's caller lists it with the entry.
        if (placeOpenedHere)
            RefreshShownPlace(app);
        tellNotSaved(editor, QStringLiteral("データを保存できませんでした。\n") + error.message());
        return false;
    }
    // Only a stored entry registers its category: a refused save leaves the list alone. The
    // category it registers is taken back with it.
    const size_t undoMark = app.undoLog.undoCount();
    registerCategory(app, values.category);
    if (capture)
        RecordChange(app, *capture, undoMark);
    return true;
}
