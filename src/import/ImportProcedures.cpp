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

// A statement is a few megabytes; anything near this is not one, and reading it whole
// would take the memory the ledger needs.
constexpr qint64 kLargestStatement = qint64(512) << 20;

void tell(QWidget* parent, const QString& text, QMessageBox::Icon icon = QMessageBox::Warning)
{
    Ui::showMessage({ parent, text, QStringLiteral("取り込み"), QMessageBox::Ok, icon });
}

QString chosenPlace(const import_form& form) { return catalogName(form.placeCombo->currentText()); }

QString chosenCategory(const import_form& form)
{
    const QString category = catalogName(form.categoryCombo->currentText());
    return category.isEmpty() ? kUnfilled : category;
}

// Cuts the bytes by the window's encoding: the one chosen, or the one found.
void decodeRecords(import_form& form)
{
    const StatementEncoding encoding = form.mapping().encoding.value_or(form.detected);
    form.records = parseCsv(decodeStatement(form.fileBytes, encoding));
    int widest = 0;
    for (qsizetype r = 0; r < form.records.size() && r < 200; ++r)
        widest = std::max(widest, int(form.records.at(r).fields.size()));
    form.fillColumnLists(widest);
    form.showPreview();
}

// How many rows a mapping reads from the records.
size_t rowsRead(const QList<CsvRecord>& records, const ColumnMapping& mapping)
{
    if (!mappingProblem(mapping).isEmpty())
        return 0;
    return readStatementRows(records, mapping, kUnfilled).rows.size();
}

} // namespace

QString importMappingKey(const QString& place)
{
    // Keys hold ASCII only; a place is named as SQLite tells its tables apart.
    return QStringLiteral("mapping_") + QString::fromLatin1(tableNameKey(catalogName(place)).toUtf8().toHex());
}

std::optional<ColumnMapping> rememberedMapping(const QString& place)
{
    const std::optional<QString> text = SettingsStore::value(kImportSection, importMappingKey(place));
    if (!text)
        return std::nullopt;
    return mappingFromText(*text);
}

import_form& OpenImportWindow(App& app)
{
    import_form* form = app.main->findChild<import_form*>(QString(), Qt::FindDirectChildrenOnly);
    if (!form) {
        form = new import_form(app);
        QStringList places, categories;
        if (Database* db = app.state.dbOrNull()) {
            try {
                places = placeNames(*db);
                categories = categoryNames(*db);
            } catch (const DatabaseError& error) {
                tell(app.main.get(), QStringLiteral("場所と費目の一覧を読めませんでした。\n") + error.message());
            }
        }
        const QSignalBlocker blockPlace(form->placeCombo);
        form->placeCombo->addItems(places);
        // The place the main window shows is the likely one.
        const int shown = app.state.place.isOpen() ? form->placeCombo->findText(app.state.place.name()) : -1;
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
    if (file.size() > kLargestStatement) {
        tell(&form, QStringLiteral("ファイル「%1」は大きすぎます（%2 MB）。明細のファイルを選んでください。")
                        .arg(QDir::toNativeSeparators(path))
                        .arg(file.size() >> 20));
        return false;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        tell(&form, QStringLiteral("ファイル「%1」を読めませんでした。\n（%2）").arg(QDir::toNativeSeparators(path), file.errorString()));
        return false;
    }
    if (bytes.isEmpty()) {
        tell(&form, QStringLiteral("ファイル「%1」は空です。明細のファイルを選んでください。").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    form.fileBox->setText(QDir::toNativeSeparators(path));
    form.fileBytes = std::move(bytes);
    form.detected = detectEncoding(form.fileBytes);

    // The place's last mapping fits the next statement from the same bank; a statement of
    // another shape reads better by a fresh guess.
    std::optional<ColumnMapping> remembered = rememberedMapping(chosenPlace(form));
    if (remembered) {
        const QList<CsvRecord> records = parseCsv(decodeStatement(form.fileBytes, remembered->encoding.value_or(form.detected)));
        const QList<CsvRecord> detectedRecords = remembered->encoding ? parseCsv(decodeStatement(form.fileBytes, form.detected)) : records;
        if (rowsRead(detectedRecords, guessMapping(detectedRecords)) > rowsRead(records, *remembered))
            remembered.reset();
    }
    ColumnMapping encodingOnly;
    if (remembered)
        encodingOnly.encoding = remembered->encoding;
    form.showMapping(encodingOnly);
    decodeRecords(form);
    form.showMapping(remembered ? *remembered : guessMapping(form.records));
    RereadStatement(app, form);
    return true;
}

void RedecodeStatement(App& app, import_form& form)
{
    if (form.fileBytes.isNull())
        return;
    const ColumnMapping mapping = form.mapping();
    decodeRecords(form);
    form.showMapping(mapping);
    RereadStatement(app, form);
}

void ApplyRememberedMapping(App& app, import_form& form)
{
    if (const std::optional<ColumnMapping> remembered = rememberedMapping(chosenPlace(form))) {
        const bool newEncoding = remembered->encoding != form.mapping().encoding;
        form.showMapping(*remembered);
        if (newEncoding && !form.fileBytes.isNull()) {
            RedecodeStatement(app, form);
            return;
        }
    }
    RereadStatement(app, form);
}

void RereadStatement(App& app, import_form& form)
{
    form.mappingRefusal.clear();
    if (form.fileBytes.isNull()) {
        form.showReading({}, {});
        return;
    }
    const ColumnMapping mapping = form.mapping();
    form.mappingRefusal = mappingProblem(mapping);
    if (!form.mappingRefusal.isEmpty()) {
        form.showReading({}, {});
        return;
    }
    StatementReading reading = readStatementRows(form.records, mapping, chosenCategory(form));
    const QString place = chosenPlace(form);
    Database* db = app.state.dbOrNull();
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
    QSet<QString> categoriesBefore;
    try {
        for (const QString& name : categoryNames(*db))
            categoriesBefore.insert(catalogName(name));
        UndoCapture capture = watchStatementImport(*db, place, qsizetype(rows.size()));
        const QList<qint64> ids = writeStatementRows(*db, app.state.place, place, rows);
        capture.rowsAdded(place, ids);
        RecordChange(app, capture);
    } catch (const DatabaseError& error) {
        tell(&form, QStringLiteral("取り込めませんでした。何も記帳されていません。\n") + error.message());
        return false;
    }

    QSet<int> years;
    bool newCategory = false;
    for (const StatementRow& row : rows) {
        if (!years.contains(row.date.year())) {
            years.insert(row.date.year());
            RegisterEntryYear(app, row.date);
        }
        newCategory = newCategory || !categoriesBefore.contains(row.category);
    }
    if (newCategory)
        FillCategoryLists(app);
    FillLedgerList(app);
    UpdateBalancePanel(app);
    UpdateListPanels(app);

    ColumnMapping mapping = form.mapping();
    SettingsStore::write(kImportSection, importMappingKey(place), mappingText(mapping));

    QString done = QStringLiteral("%1 件を「%2」に取り込みました。").arg(rows.size()).arg(place);
    const qsizetype problems = form.problemList->topLevelItemCount();
    if (problems > 0)
        done += QStringLiteral("\n読めなかった %1 行は取り込んでいません。「読めない行」で確かめてください。").arg(problems);
    tell(&form, done, QMessageBox::Information);
    // Read again: every row just written now shows as held.
    RereadStatement(app, form);
    return true;
}
