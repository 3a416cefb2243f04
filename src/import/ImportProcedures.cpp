/*
 * Runs the import window's steps. A chosen file is checked for size and emptiness, and its bytes
 * are kept on the form. It is then decoded and cut into records, and a mapping is picked between a
 * fresh guess and the place's remembered one. RereadStatement turns the form's records into rows
 * by the form's mapping and category, marks rows the place already holds, and leaves any reason to
 * refuse in form.mappingRefusal. Loading, redecoding and applying a remembered mapping each call
 * it after changing the form. ImportStatement checks that refusal, writes the ticked rows under
 * one undo capture, refreshes the main window and remembers the mapping for the place.
 */
#include "import/ImportProcedures.h"

#include "app/App.h"
#include "app/UiSupport.h"
#include "catalog/Catalog.h"
#include "catalog/CatalogProcedures.h"
#include "core/SettingsStore.h"
#include "core/Tables.h"
#include "entry/EntryRules.h"
#include "import/import_form.h"
#include "ledger/LedgerProcedures.h"
#include "ledger/UndoProcedures.h"
#include "ledger/mainform.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QSignalBlocker>

namespace {

// A statement of a million lines is some 60 megabytes. Anything larger is not one, and its
// text and records, several times its size in memory, would take what the ledger needs.
constexpr qint64 kLargestStatement = qint64(64) << 20;

// Every message in this file goes through this one box with the import title, shown as a warning
// unless the caller passes another icon.
void tell(QWidget* parent, const QString& text, QMessageBox::Icon icon = QMessageBox::Warning)
{
    Ui::showMessage({ parent, text, QStringLiteral("取り込み"), QMessageBox::Ok, icon });
}

// Whatever catalogName makes of the combo's text; RereadStatement skips the duplicate check when
// this comes out empty.
QString chosenPlace(const import_form& form) { return catalogName(form.placeCombo->currentText()); }

// An empty choice becomes kUnfilled, so rows read without a category of their own still get a
// category value.
QString chosenCategory(const import_form& form)
{
    const QString category = catalogName(form.categoryCombo->currentText());
    return category.isEmpty() ? kUnfilled : category;
}

// The records of the window's file in this encoding, or in the one found.
QList<CsvRecord> recordsIn(const import_form& form, std::optional<StatementEncoding> encoding)
{
    // With no encoding given, the one detectEncoding found when the file was loaded is used.
    return parseCsv(decodeStatement(form.fileBytes, encoding.value_or(form.detected)));
}

// How many rows a mapping reads from the first records: enough to tell a statement's shape.
size_t rowsRead(const QList<CsvRecord>& records, const ColumnMapping& mapping)
{
    // Only the first 500 records are read, so comparing two mappings on a large file stays cheap.
    // A mapping with any problem counts as reading 0 rows, so it loses to any mapping that reads
    // at least one.
    constexpr qsizetype kJudged = 500;
    if (!mappingProblem(mapping).isEmpty())
        return 0;
    return readStatementRows(records.size() > kJudged ? records.first(kJudged) : records, mapping, kUnfilled).rows.size();
}

} // namespace

// For example, if tableNameKey gave "ab", the key would be "mapping_6162", the hex of its UTF-8
// bytes.
QString importMappingKey(const QString& place)
{
    // Keys hold ASCII only; a place is named as SQLite tells its tables apart.
    return QStringLiteral("mapping_") + QString::fromLatin1(tableNameKey(catalogName(place)).toUtf8().toHex());
}

std::optional<ColumnMapping> rememberedMapping(const QString& place)
{
    // No stored text gives nothing. A stored text goes through mappingFromText, which skips parts
    // it cannot read, so a damaged value still yields a mapping.
    const std::optional<QString> text = SettingsStore::value(kImportSection, importMappingKey(place));
    if (!text)
        return std::nullopt;
    return mappingFromText(*text);
}

import_form& OpenImportWindow(App& app)
{
    // Only direct children of the main window are searched, so an open import window is reused and
    // its lists are filled only when it is first made.
    import_form* form = app.main->findChild<import_form*>(QString(), Qt::FindDirectChildrenOnly);
    if (!form) {
        form = new import_form(app);
        QStringList places, categories;
        // With no database, or when the lists cannot be read, the window still opens, with the
        // lists left empty.
        if (Database* db = app.state.dbOrNull()) {
            try {
                places = placeNames(*db);
                categories = categoryNames(*db);
            } catch (const DatabaseError& error) {
                tell(app.main.get(), QStringLiteral("場所と費目の一覧を読めませんでした。\n") + error.message());
            }
        }
        // The combos emit no change signals while they are filled and their first choice is set.
        const QSignalBlocker blockPlace(form->placeCombo);
        form->placeCombo->addItems(places);
        // The place the main window shows is the likely one.
        const int shown = app.state.place.isOpen() ? form->placeCombo->findText(app.state.place.name()) : -1;
        // When the shown place is not in the list, the first place is chosen; with no places,
        // nothing is chosen (-1).
        form->placeCombo->setCurrentIndex(shown >= 0 ? shown : (places.isEmpty() ? -1 : 0));
        const QSignalBlocker blockCategory(form->categoryCombo);
        form->categoryCombo->addItems(categories);
        form->categoryCombo->setCurrentText(kUnfilled);
    }
    form->show();
    form->raise();
    form->activateWindow();
    return *form;
}

bool LoadStatementFile(App& app, import_form& form, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        tell(&form, QStringLiteral("ファイル「%1」を開けませんでした。ファイルの場所と読む権限を確かめてください。\n（%2）")
                        .arg(QDir::toNativeSeparators(path), file.errorString()));
        return false;
    }
    // The size is checked before readAll, so an oversized file is refused without being read. The
    // message shows whole megabytes by shifting right 20 bits: 100,000,000 bytes shows as 95 MB.
    if (file.size() > kLargestStatement) {
        tell(&form, QStringLiteral("ファイル「%1」は大きすぎます（%2 MB）。明細のファイルを選んでください。")
                        .arg(QDir::toNativeSeparators(path))
                        .arg(file.size() >> 20));
        return false;
    }
    QByteArray bytes = file.readAll();
    // A failed read can still return some bytes, so the device's error is checked instead of
    // taking the returned data.
    if (file.error() != QFileDevice::NoError) {
        tell(&form, QStringLiteral("ファイル「%1」を読めませんでした。\n（%2）").arg(QDir::toNativeSeparators(path), file.errorString()));
        return false;
    }
    // An empty file is refused here, so the other procedures can take fileBytes.isNull() as
    // meaning no file is loaded.
    if (bytes.isEmpty()) {
        tell(&form, QStringLiteral("ファイル「%1」は空です。明細のファイルを選んでください。").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    // The form changes only after every check has passed; a refused file leaves the previous
    // statement shown.
    form.fileBox->setText(QDir::toNativeSeparators(path));
    form.fileBytes = std::move(bytes);
    form.detected = detectEncoding(form.fileBytes);

    // The place's last mapping fits the next statement from the same bank; a statement of
    // another shape reads better by a fresh guess.
    QList<CsvRecord> records = recordsIn(form, std::nullopt);
    ColumnMapping mapping = guessMapping(records);
    // The guess and the remembered mapping are judged on the first records, and a tie goes to the
    // remembered one. If the remembered mapping names another encoding, the file is decoded again
    // for it, so each mapping is judged on the text it would read.
    if (const std::optional<ColumnMapping> remembered = rememberedMapping(chosenPlace(form))) {
        const bool otherEncoding = remembered->encoding && *remembered->encoding != form.detected;
        QList<CsvRecord> rememberedRecords = otherEncoding ? recordsIn(form, remembered->encoding) : records;
        if (rowsRead(records, mapping) <= rowsRead(rememberedRecords, *remembered)) {
            mapping = *remembered;
            records = std::move(rememberedRecords);
        }
    }
    form.showRecords(std::move(records), mapping);
    RereadStatement(app, form);
    return true;
}

void RedecodeStatement(App& app, import_form& form)
{
    // With no file loaded there is nothing to decode and nothing is reread.
    if (form.fileBytes.isNull())
        return;
    const ColumnMapping mapping = form.mapping();
    // The window's mapping, with the encoding just chosen, is kept while the records are cut
    // again; an unset encoding falls back to the detected one.
    form.showRecords(recordsIn(form, mapping.encoding), mapping);
    RereadStatement(app, form);
}

void ApplyRememberedMapping(App& app, import_form& form)
{
    if (const std::optional<ColumnMapping> remembered = rememberedMapping(chosenPlace(form))) {
        // Only when a file is loaded and the remembered encoding differs are the records cut again
        // with the mapping. Otherwise only the mapping shown changes.
        if (remembered->encoding != form.mapping().encoding && !form.fileBytes.isNull())
            form.showRecords(recordsIn(form, remembered->encoding), *remembered);
        else
            form.showMapping(*remembered);
    }
    RereadStatement(app, form);
}

void ApplyChosenCategory(import_form& form)
{
    // Unlike the changes above, this one does not call RereadStatement.
    form.rowModel.setDefaultCategory(chosenCategory(form));
}

void RereadStatement(App& app, import_form& form)
{
    // The refusal is cleared first and set again by whichever step fails, so ImportStatement sees
    // only the reason from the latest reading.
    form.mappingRefusal.clear();
    if (form.fileBytes.isNull()) {
        form.showReading({}, {});
        return;
    }
    const ColumnMapping mapping = form.mapping();
    form.mappingRefusal = mappingProblem(mapping);
    // An invalid mapping shows no rows and no problems, and the refusal explains why.
    if (!form.mappingRefusal.isEmpty()) {
        form.showReading({}, {});
        return;
    }
    StatementReading reading = readStatementRows(form.records, mapping, chosenCategory(form));
    const QString place = chosenPlace(form);
    Database* db = app.state.dbOrNull();
    // Without a database or a chosen place, the rows are shown with no duplicate marks.
    if (db && !place.isEmpty()) {
        try {
            markDuplicates(reading.rows, heldEntries(*db, app.state.place, place, reading.rows));
        } catch (const DatabaseError& error) {
            // Without the place's entries no duplicate can be told; nothing may be imported.
            form.mappingRefusal = QStringLiteral("場所「%1」の記録を読めないため、重複を確かめられません。\n%2").arg(place, error.message());
            form.showReading({}, {});
            return;
        }
    }
    form.showReading(std::move(reading.rows), reading.problems);
}

bool ImportStatement(App& app, import_form& form)
{
    Database* db = app.state.dbOrNull();
    if (!db) {
        tell(&form, QStringLiteral("家計簿のファイルが開かれていません。\n") + app.state.connectionError());
        return false;
    }
    if (form.fileBytes.isNull()) {
        tell(&form, QStringLiteral("取り込むファイルを選んでください。"));
        return false;
    }
    // The refusal left by the last RereadStatement blocks the import: a bad mapping, or held
    // entries that could not be read.
    if (!form.mappingRefusal.isEmpty()) {
        tell(&form, form.mappingRefusal);
        return false;
    }
    const std::vector<StatementRow> rows = form.rowModel.tickedRows();
    if (rows.empty()) {
        tell(&form, QStringLiteral("取り込む行がありません。取り込む行にチェックを付けてください。"));
        return false;
    }
    const QString place = chosenPlace(form);
    StatementWrite written;
    try {
        // The capture is made before anything is written. If writeStatementRows throws,
        // RecordChange is never reached, so no change is recorded.
        UndoCapture capture = watchStatementImport(*db, place, qsizetype(rows.size()));
        written = writeStatementRows(*db, app.state.place, place, rows);
        capture.rowsAdded(place, written.ids);
        RecordChange(app, capture);
    } catch (const DatabaseError& error) {
        tell(&form, QStringLiteral("取り込めませんでした。何も記帳されていません。\n") + error.message());
        return false;
    }

    // Each year among the rows is registered once, however many rows fall in it.
    QSet<int> years;
    for (const StatementRow& row : rows) {
        if (!years.contains(row.date.year())) {
            years.insert(row.date.year());
            RegisterEntryYear(app, row.date);
        }
    }
    if (!written.categoriesAdded.isEmpty()) {
        // The list is rebuilt once, below.
        const ListClicksHeld held(*app.main);
        FillCategoryLists(app);
    }
    RefreshShownPlace(app);

    QString done = QStringLiteral("%1 件を「%2」に取り込みました。").arg(rows.size()).arg(place);
    // The problem list holds the records the last reading could not read, so its count is the
    // number of lines left out.
    const qsizetype problems = form.problemList->topLevelItemCount();
    if (problems > 0)
        done += QStringLiteral("\n読めなかった %1 行は取り込んでいません。「読めない行」で確かめてください。").arg(problems);
    // The mapping is saved only after the rows are written. A failed save does not undo the
    // import; the user is only told to choose the columns again next time.
    if (!SettingsStore::write(kImportSection, importMappingKey(place), mappingText(form.mapping())))
        done += QStringLiteral("\n列の選び方は設定のファイル「%1」に保存できなかったため、次回は選び直してください。")
                    .arg(QDir::toNativeSeparators(SettingsStore::filePath()));
    tell(&form, done, QMessageBox::Information);
    // Read again: every row just written now shows as held.
    RereadStatement(app, form);
    return true;
}
