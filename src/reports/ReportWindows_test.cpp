/*
 * Drives the summary window and the export dialog through a started App, with today fixed by
 * ScopedToday and settings kept apart by ScopedSettings. Started writes 現金 and 銀行 entries, two
 * categories and one recurring item, closes that connection, then runs Main on the directory, so
 * each test sees what start-up made of those rows. The summary tests cover start-day behaviour,
 * captions, layout, figures, refreshing a snapshot and unloading. The export tests cover the
 * dialog's design, its refusals, the browse hook, the exact bytes written and that the main
 * window's open place and totals stay as they were.
 */
#include "reports/ReportProcedures.h"

#include "catalog/Catalog.h"
#include "app/App.h"
#include "app/Main.h"
#include "core/Tables.h"
#include "core/Twips.h"
#include "ledger/LedgerListModel.h"
#include "ledger/mainform.h"
#include "reports/Export.h"
#include "reports/out_set.h"
#include "reports/syukei.h"

#include "TestSupport.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A ledger with two places and two categories, started under a fixed today.
struct Started {
    // Members are destroyed in reverse order, so app goes first, while the fixed today and the
    // ledger directory still exist.
    TestSupport::TempLedger ledger;
    TestSupport::ScopedSettings settings;
    std::optional<TestSupport::ScopedToday> today;
    std::unique_ptr<App> app;

    explicit Started(const QDate& date)
    {
        // The date is fixed before Main runs, so start-up already sees it; on 1 April that
        // start-up opens the year-end settlement.
        today.emplace(date);
        auto db = ledger.open();
        addCategory(*db, QStringLiteral("食費"));
        addCategory(*db, QStringLiteral("給料"));
        EXPECT_EQ(addPlace(*db, QStringLiteral("銀行")), AddPlaceResult::Added);
        const QString cash = QStringLiteral("現金");
        // Field 0 is the date, 1 the category, 2 the description, 3 paid out and 4 received, in
        // the order the exported rows show them.
        insertRow(*db, cash, { { 0, "2025-04-01" }, { 1, "食費" }, { 2, "昼食" }, { 3, 800 }, { 4, 0 }, { 5, 0 } });
        insertRow(*db, cash, { { 0, "2025-06-10" }, { 1, "給料" }, { 2, "六月" }, { 3, 0 }, { 4, 200 }, { 5, 0 } });
        // Dated 1 April 2026: outside the summary when today is that day, and in its last column
        // from 2 April on.
        insertRow(*db, cash, { { 0, "2026-04-01" }, { 1, "給料" }, { 2, "今日" }, { 3, 0 }, { 4, 99999 }, { 5, 0 } });
        // The quotes and the comma in the text exercise the CSV quoting checked in the export
        // test.
        insertRow(*db, QStringLiteral("銀行"), { { 0, "2026-01-05" }, { 1, "給料" }, { 2, "\"賞与\",冬" }, { 3, 0 }, { 4, 5000 }, { 5, 0 } });
        insertRow(*db, kRecurringTableName,
                  { { 1, "毎年" }, { 2, "毎月" }, { 3, 25 }, { 4, "2027-03-31" }, { 5, 5000 }, { 6, "銀行" }, { 8, "家賃" }, { 9, "" }, { 10, 0 } });
        // The writing connection is closed before Main opens the same ledger.
        db.reset();
        app = Main(ledger.dir());
        app->endProgram = [] {};
    }
    ~Started()
    {
        // The windows have no owner; they must not outlive the run they point into.
        delete app->summary.data();
        delete app->outSet.data();
    }

    mainform& main() { return *app->main; }
    // Looks the action up by object name; a missing one gives nullptr, which each test asserts
    // against.
    QAction* menuItem(const char* name) { return main().findChild<QAction*>(QString::fromLatin1(name)); }
};

QStringList rowTexts(QTreeWidget* list, int row)
{
    // The row must exist, because topLevelItem gives nullptr past the last row.
    QStringList texts;
    for (int c = 0; c < list->columnCount(); ++c)
        texts << list->topLevelItem(row)->text(c);
    return texts;
}

QStringList headerTexts(QTreeWidget* list)
{
    QStringList texts;
    for (int c = 0; c < list->columnCount(); ++c)
        texts << list->headerItem()->text(c);
    return texts;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file becomes a marker text, so the byte comparison fails with
    // something readable.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArrayLiteral("<no file>");
}

void processDeletes()
{
    // deleteLater and delete-on-close only post DeferredDelete events; sending them here lets a
    // test see a closed window's pointer turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace

TEST(SummaryWindow, StartDayShowsTheYearEndSettlementOfTheYearBefore)
{
    Started started(QDate(2026, 4, 1)); // empty settings: on, starting 4/1
    // Start-up on the start day has already built the window, so no menu item is triggered.
    ASSERT_TRUE(started.app->summary);
    syukei& window = *started.app->summary;
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("年度末収支決算"));
    EXPECT_EQ(window.Label1->text(), QStringLiteral("年度末収支結果"));
    EXPECT_EQ(window.Label9->text(), QStringLiteral("昨年度月別収支結果"));
    // Today's 99999 is outside; a year ago today is the first column.
    EXPECT_EQ(window.Label5->text(), QStringLiteral("200円"));
    EXPECT_EQ(window.Label3->text(), QStringLiteral("800円"));
    // 200 received less 800 paid out.
    EXPECT_EQ(window.Label6->text(), QStringLiteral("-600円"));
    // Row 4 is the first category row after the four fixed rows. Its 800 paid out shows as -800 in
    // the first column, and the last column stays 0 because on the 1st it covers no days.
    EXPECT_EQ(rowTexts(window.ListView1, 4), QStringList({ "食費", "-800", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0" }));
}

TEST(SummaryWindow, NoSettlementWindowOnOtherDays)
{
    Started started(QDate(2026, 4, 2));
    // On the day after, start-up builds no summary window at all.
    EXPECT_FALSE(started.app->summary);
}

TEST(SummaryWindow, MenuItemBuildsAndShowsTheSummaryWithItsDesign)
{
    Started started(QDate(2026, 4, 2));
    QAction* item = started.menuItem("toolsyukei");
    ASSERT_TRUE(item);
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    ASSERT_TRUE(started.app->summary);
    syukei& window = *started.app->summary;
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("集計"));
    EXPECT_EQ(window.Label1->text(), QStringLiteral("今日までの一年間の集計"));
    EXPECT_EQ(window.Label9->text(), QStringLiteral("今日までの一年間の月別収支結果"));
    EXPECT_EQ(window.Label2->text(), QStringLiteral("支出合計："));
    EXPECT_EQ(window.Label4->text(), QStringLiteral("収入合計："));
    EXPECT_EQ(window.Label7->text(), QStringLiteral("収支合計："));
    EXPECT_EQ(window.size(), QSize(Twips::toPixels(10305), Twips::toPixels(3240)));
    // The list's 673-px width is what the column widths below are derived from.
    EXPECT_EQ(window.ListView1->geometry(), QRect(8, 80, 673, 129));
    EXPECT_EQ(window.Label6->pos(), QPoint(Twips::toPixels(8160), Twips::toPixels(480)));
    EXPECT_EQ(window.Label6->font().family(), QStringLiteral("IPAPGothic"));
    EXPECT_EQ(window.Label6->font().pointSizeF(), 11.25);
    EXPECT_EQ(window.Label1->palette().color(QPalette::Window), QColor(192, 192, 255));
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(192, 192, 255));

    // From 2 April: today's 99999 counts now, last year's 1 April no longer does.
    EXPECT_EQ(headerTexts(window.ListView1),
              QStringList({ "費目", "初月", "5月", "6月", "7月", "8月", "9月", "10月", "11月", "12月", "1月", "2月", "3月", "終月" }));
    // 673 px = 10095 twips: W/12.5, W/15, W/14 …, W/16.
    EXPECT_EQ(window.ListView1->columnWidth(0), 54);
    // Each share in twips is divided by 15 and rounded: 673 gives 44.9, shown as 45; 10095/14 =
    // 721.1 gives 48; 10095/16 = 630.9 gives 42.
    EXPECT_EQ(window.ListView1->columnWidth(1), 45);
    EXPECT_EQ(window.ListView1->columnWidth(2), 48);
    EXPECT_EQ(window.ListView1->columnWidth(13), 42);
    // Four fixed rows plus 食費 and 給料.
    ASSERT_EQ(window.ListView1->topLevelItemCount(), 6);
    // 200 on 2025-06-10 falls in 6月, the third column; 99999 on 1 April falls in 終月.
    EXPECT_EQ(rowTexts(window.ListView1, 0), QStringList({ "収入合計", "0", "0", "200", "0", "0", "0", "0", "0", "0", "0", "0", "0", "99999" }));
    // Shares of 100199: 99999 gives 99.8, rounded to 100%; 200 gives about 0.2, rounded to 0%.
    EXPECT_EQ(rowTexts(window.ListView1, 2), QStringList({ "収入割合", "0%", "0%", "0%", "0%", "0%", "0%", "0%", "0%", "0%", "0%", "0%", "0%", "100%" }));
    // With no expense in the year, this share row keeps a plain 0 with no percent sign.
    EXPECT_EQ(rowTexts(window.ListView1, 3), QStringList({ "支出割合", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0" }));
    EXPECT_EQ(rowTexts(window.ListView1, 5).first(), QStringLiteral("給料"));
    // 100199 = 200 + 99999; the 800 of 2025-04-01 falls a day before the start.
    EXPECT_EQ(window.Label5->text(), QStringLiteral("100199円"));
    EXPECT_EQ(window.Label3->text(), QStringLiteral("0円"));
    EXPECT_EQ(window.Label6->text(), QStringLiteral("100199円"));
    EXPECT_EQ(window.Label6->palette().color(QPalette::WindowText), QColor(0, 0, 0));

    // A snapshot: a new entry shows only when "集計" is chosen again, in the same window.
    auto db = started.ledger.open();
    // The entry goes into the app's open place, not into the window, which keeps its old figures
    // until it is rebuilt.
    started.app->state.place.append(*db, { QDate(2026, 4, 1), QStringLiteral("食費"), QStringLiteral("大物"), 200000, 0, 0 });
    EXPECT_EQ(window.Label3->text(), QStringLiteral("0円"));
    item->trigger();
    EXPECT_EQ(started.app->summary.data(), &window);
    EXPECT_EQ(window.Label3->text(), QStringLiteral("200000円"));
    // 100199 − 200000 = −99801, drawn in red.
    EXPECT_EQ(window.Label6->text(), QStringLiteral("-99801円"));
    EXPECT_EQ(window.Label6->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(window.ListView1->topLevelItemCount(), 6) << "rebuilt, not appended";

    window.close();
    processDeletes();
    EXPECT_FALSE(started.app->summary) << "closing unloads it";
}

// Entries of 0.1 and 0.2 received and 0.3 paid out: both windows say 0円.
TEST(SummaryWindow, ShowsTheSameExactFiguresAsTheStatusBar)
{
    // This test builds its own app without Started, so it deletes the window itself at the end.
    TestSupport::TempLedger ledger;
    TestSupport::ScopedSettings settings;
    TestSupport::ScopedToday today(QDate(2026, 4, 2));
    {
        auto db = ledger.open();
        const QString cash = QStringLiteral("現金");
        insertRow(*db, cash, { { 0, "2025-05-01" }, { 1, "給料" }, { 2, "" }, { 3, 0 }, { 4, 0.1 }, { 5, 0 } });
        insertRow(*db, cash, { { 0, "2025-06-01" }, { 1, "給料" }, { 2, "" }, { 3, 0 }, { 4, 0.2 }, { 5, 0 } });
        insertRow(*db, cash, { { 0, "2025-07-01" }, { 1, "食費" }, { 2, "" }, { 3, 0.3 }, { 4, 0 }, { 5, 0 } });
    }
    std::unique_ptr<App> app = Main(ledger.dir());
    app->endProgram = [] {};
    ShowYearSummary(*app);
    ASSERT_TRUE(app->summary);
    const syukei& window = *app->summary;
    EXPECT_EQ(window.Label3->text(), QStringLiteral("0.3円"));
    EXPECT_EQ(window.Label5->text(), QStringLiteral("0.3円"));
    // 0.1 + 0.2 − 0.3 comes out as exactly 0, not as a binary remainder.
    EXPECT_EQ(window.Label6->text(), QStringLiteral("0円"));
    // Status-bar panels 1 to 3 must match the window's expense, income and balance texts character
    // for character.
    EXPECT_EQ(app->main->panelText(1), window.Label3->text());
    EXPECT_EQ(app->main->panelText(2), window.Label5->text());
    EXPECT_EQ(app->main->panelText(3), window.Label6->text());
    delete app->summary.data();
}

TEST(ExportDialog, LoadsWithItsDesignAndGuidance)
{
    Started started(QDate(2026, 4, 2));
    QAction* item = started.menuItem("out");
    ASSERT_TRUE(item);
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    ASSERT_TRUE(started.app->outSet);
    out_set& dialog = *started.app->outSet;
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("出力選択"));
    EXPECT_EQ(dialog.size(), QSize(Twips::toPixels(5820), Twips::toPixels(3285)));
    EXPECT_EQ(dialog.List1->count(), 1);
    EXPECT_EQ(dialog.List1->item(0)->text(), QStringLiteral("CSV形式またはテキスト形式で（カンマ区切り）でテキストに保存"));
    EXPECT_TRUE(dialog.List1->selectedItems().isEmpty());
    QStringList tables;
    for (int i = 0; i < dialog.Combo1->count(); ++i)
        tables << dialog.Combo1->itemText(i);
    // 定期収支 comes first, then the places; index 1, the place shown, is preselected.
    EXPECT_EQ(tables, QStringList({ "定期収支", "現金", "銀行" }));
    EXPECT_EQ(dialog.Combo1->currentIndex(), 1);
    EXPECT_EQ(dialog.Text2->text(), QString());
    EXPECT_EQ(dialog.Text1->toPlainText(), QStringLiteral("形式を選んでください。"));
    const QList<std::pair<QWidget*, const char*>> captions {
        { dialog.Label1, "出力種類" }, { dialog.Label3, "関連情報" }, { dialog.Label2, "保存データ" }, { dialog.Label5, "一覧" },
        { dialog.Label4, "保存場所と保存名" }, { dialog.Command3, "参照" }, { dialog.Command1, "O．K．" }, { dialog.Command2, "キャンセル" },
    };
    for (const auto& [widget, caption] : captions) {
        SCOPED_TRACE(caption);
        const QString text = widget->property("text").toString();
        EXPECT_EQ(text, QString::fromUtf8(caption));
    }
    EXPECT_EQ(dialog.Command1->geometry(), QRect(232, 8, 73, 17));
    EXPECT_EQ(dialog.Combo1->parentWidget(), dialog.Frame1);
    // Combo1 sits inside Frame1, so its position on the dialog is the frame's offset plus its own,
    // both in twips.
    EXPECT_EQ(dialog.Combo1->mapTo(&dialog, QPoint(0, 0)), QPoint(Twips::toPixels(240 + 2760), Twips::toPixels(2400 + 480)));

    QTest::mouseClick(dialog.List1->viewport(), Qt::LeftButton, {}, dialog.List1->visualItemRect(dialog.List1->item(0)).center());
    EXPECT_TRUE(dialog.List1->item(0)->isSelected());
    // Selecting the kind replaces the guidance text.
    EXPECT_EQ(dialog.Text1->toPlainText(), QStringLiteral("csv形式で下記のパスに出力します。出力形式はヘルプを参照してください。"));

    item->trigger();
    EXPECT_EQ(started.app->outSet.data(), &dialog) << "the loaded dialog is shown again";
    // キャンセル closes the dialog, and after the deferred deletes its pointer is null.
    QTest::mouseClick(dialog.Command2, Qt::LeftButton);
    processDeletes();
    EXPECT_FALSE(started.app->outSet);
}

TEST(ExportDialog, RefusesWithoutAKindOrAPath)
{
    Started started(QDate(2026, 4, 2));
    ShowExportDialog(*started.app);
    out_set& dialog = *started.app->outSet;
    QTemporaryDir dir;
    TestSupport::MessageRecorder messages;

    // No kind chosen: nothing at all, even with a good path.
    const QString path = dir.filePath(QStringLiteral("out.csv"));
    dialog.Text2->setText(path);
    QTest::mouseClick(dialog.Command1, Qt::LeftButton);
    EXPECT_TRUE(messages.requests().isEmpty());
    // No file and no message: the click does nothing at all.
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(dialog.isVisible());

    dialog.List1->item(0)->setSelected(true);
    // An empty text, a bare file name and a Windows-style path all get the same notice, and the
    // text stays as typed.
    for (const QString& refused : { QString(), QStringLiteral("out.csv"), QStringLiteral("C:\\家計簿\\out.csv") }) {
        SCOPED_TRACE(refused.toStdString());
        dialog.Text2->setText(refused);
        const auto before = messages.requests().size();
        QTest::mouseClick(dialog.Command1, Qt::LeftButton);
        ASSERT_EQ(messages.requests().size(), before + 1);
        const Ui::MessageRequest& asked = messages.requests().last();
        EXPECT_EQ(asked.text, QStringLiteral("保存場所を指定してください。"));
        EXPECT_EQ(asked.title, QStringLiteral("注意"));
        EXPECT_EQ(asked.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        EXPECT_EQ(asked.icon, QMessageBox::NoIcon);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.Text2->text(), refused);
    }
}

TEST(ExportDialog, BrowseUsesTheSaveDialogWithBothFilters)
{
    Started started(QDate(2026, 4, 2));
    ShowExportDialog(*started.app);
    out_set& dialog = *started.app->outSet;
    QString askedFilter;
    QString answer = QStringLiteral("/home/user/家計簿.csv");
    // The save dialog is replaced by a lambda that records the filter it is given and returns
    // answer.
    dialog.CommonDialog1 = [&](QWidget* parent, const QString&, const QString&, const QString& filter) {
        EXPECT_EQ(parent, &dialog);
        askedFilter = filter;
        return answer;
    };
    QTest::mouseClick(dialog.Command3, Qt::LeftButton);
    EXPECT_EQ(askedFilter, QStringLiteral("CSV形式 (*.csv);;テキスト形式(*.txt)"));
    EXPECT_EQ(dialog.Text2->text(), QStringLiteral("/home/user/家計簿.csv"));
    // An empty answer leaves the path as it was.
    answer.clear(); // cancelled
    QTest::mouseClick(dialog.Command3, Qt::LeftButton);
    EXPECT_EQ(dialog.Text2->text(), QStringLiteral("/home/user/家計簿.csv"));
    // A throwing dialog also leaves the path unchanged, and no exception escapes the click.
    dialog.CommonDialog1 = [](QWidget*, const QString&, const QString&, const QString&) -> QString { throw std::runtime_error("no dialog"); };
    QTest::mouseClick(dialog.Command3, Qt::LeftButton);
    EXPECT_EQ(dialog.Text2->text(), QStringLiteral("/home/user/家計簿.csv"));
}

TEST(ExportDialog, ExportingAnotherTableLeavesTheMainPlaceOpen)
{
    Started started(QDate(2026, 4, 2));
    QTemporaryDir dir;
    TestSupport::MessageRecorder messages;
    // The main window's row count and status-bar texts before any export, compared after each one.
    const int listed = started.main().listModel->rowCount();
    auto panels = [&] {
        QStringList texts;
        for (int panel = 1; panel <= 6; ++panel)
            texts << started.main().panelText(panel);
        return texts;
    };
    const QStringList shownTotals = panels();
    // Panel 2 holds the income total, 200 + 99999.
    ASSERT_EQ(shownTotals.at(1), QStringLiteral("100199円"));

    // Every field is quoted and every row ends in CRLF. Dates use slashes, quotes inside a field
    // are doubled, the recurring item's three timing fields are joined by slashes and its amount
    // carries 円.
    const struct {
        const char* name;
        int comboIndex;
        QString file;
        QString contents;
    } cases[] = {
        { "another place", 2, dir.filePath(QStringLiteral("bank.csv")), "\"2026/01/05\",\"給料\",\"\"\"賞与\"\",冬\",\"0\",\"5000\",\"0\"\r\n" },
        { "the recurring items", 0, dir.filePath(QStringLiteral("teiki.txt")), "\"毎年/毎月/25\",\"2027/03/31\",\"銀行\",\"家賃\",\"\",\"5000円\"\r\n" },
        { "the place shown", 1, dir.filePath(QStringLiteral("cash.csv")),
          "\"2025/04/01\",\"食費\",\"昼食\",\"800\",\"0\",\"0\"\r\n\"2025/06/10\",\"給料\",\"六月\",\"0\",\"200\",\"0\"\r\n"
          "\"2026/04/01\",\"給料\",\"今日\",\"0\",\"99999\",\"0\"\r\n" },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        ShowExportDialog(*started.app);
        out_set& dialog = *started.app->outSet;
        dialog.List1->item(0)->setSelected(true);
        // Index 0 is 定期収支, 1 the place shown and 2 銀行.
        dialog.Combo1->setCurrentIndex(row.comboIndex);
        dialog.Text2->setText(row.file);
        QTest::mouseClick(dialog.Command1, Qt::LeftButton);
        EXPECT_TRUE(messages.requests().isEmpty());
        EXPECT_EQ(fileBytes(row.file), kExportByteOrderMark + row.contents.toUtf8()) << "UTF-8 with its byte-order mark";
        processDeletes();
        EXPECT_FALSE(started.app->outSet) << "closed after the export";

        EXPECT_TRUE(started.app->state.place.isOpen());
        EXPECT_EQ(started.app->state.place.name(), QStringLiteral("現金"));
        // Still three entries: the export neither appended nor reloaded anything.
        EXPECT_EQ(started.app->state.place.count(), 3);
        EXPECT_EQ(started.main().Combo4->currentText(), QStringLiteral("現金"));
        EXPECT_EQ(started.main().listModel->rowCount(), listed);
        EXPECT_EQ(panels(), shownTotals);
        // The main window still works on its place afterwards.
        started.main().view_Click();
        EXPECT_EQ(panels(), shownTotals);
    }
}

TEST(ExportDialog, AFileThatCannotBeWrittenIsToldAndTheDialogStays)
{
    Started started(QDate(2026, 4, 2));
    QTemporaryDir dir;
    // A plain file, so no path beneath it can be created.
    const QString notAFolder = dir.filePath(QStringLiteral("file"));
    {
        QFile file(notAFolder);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    TestSupport::MessageRecorder messages;
    ShowExportDialog(*started.app);
    out_set& dialog = *started.app->outSet;
    dialog.List1->item(0)->setSelected(true);
    const QString path = notAFolder + QStringLiteral("/out.csv");
    dialog.Text2->setText(path);
    QTest::mouseClick(dialog.Command1, Qt::LeftButton);
    ASSERT_EQ(messages.requests().size(), 1);
    EXPECT_EQ(messages.requests().first().title, QStringLiteral("出力選択"));
    // The message names the path that failed.
    EXPECT_TRUE(messages.requests().first().text.contains(path));
    EXPECT_EQ(messages.requests().first().icon, QMessageBox::Warning);
    processDeletes();
    // A failed export keeps the dialog loaded, with its choices as they were.
    ASSERT_TRUE(started.app->outSet);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.Text2->text(), path);
    EXPECT_EQ(dialog.Combo1->currentIndex(), 1);
}
