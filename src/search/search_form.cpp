/*
 * Runs the search window and takes the user from a found entry to the main window.
 * searchButton_Click reads the query and searches every place, reading the main window's shown
 * table from memory. It lists the hits with each row's ID and day kept in item data, then reports
 * the counts and any unread places. A double-click hands the place, day and ID to ShowFoundEntry.
 * That function uses ShowInMainWindow to set the main window's filters with a single rebuild,
 * finds the entry's row by ID, selects it and opens it in the entry editor. ShowSearchWindow keeps
 * at most one search window as a direct child of the main window.
 */
#include "search/search_form.h"

#include "app/App.h"
#include "app/UiSupport.h"
#include "catalog/Catalog.h"
#include "core/TextRules.h"
#include "entry/EntryProcedures.h"
#include "entry/input_data.h"
#include "ledger/LedgerListModel.h"
#include "ledger/LedgerProcedures.h"
#include "ledger/LedgerRules.h"
#include "ledger/mainform.h"
#include "search/Search.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

namespace {

QString amountText(double amount)
{
    // Empty amounts are stored as NaN and shown as blank cells.
    return std::isnan(amount) ? QString() : numberText(amount);
}

void tell(QWidget* parent, const QString& text, QMessageBox::Icon icon = QMessageBox::Information)
{
    Ui::showMessage({ parent, text, QStringLiteral("検索"), QMessageBox::Ok, icon });
}

} // namespace

search_form::search_form(App& app, QWidget* parent)
    : QDialog(parent)
    , m_app(app)
{
    setObjectName(QStringLiteral("search_form"));
    setWindowTitle(QStringLiteral("検索"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(Ui::designFont());

    searchText = new QLineEdit(this);
    searchText->setObjectName(QStringLiteral("searchText"));
    searchText->setPlaceholderText(QStringLiteral("費目・摘要の一部、または金額"));
    searchButton = new QPushButton(QStringLiteral("検索"), this);
    searchButton->setObjectName(QStringLiteral("searchButton"));
    // Without autoDefault the dialog does not press this button on Enter, so Enter in searchText
    // runs the search once, through returnPressed.
    searchButton->setAutoDefault(false);

    resultList = new QTreeWidget(this);
    resultList->setObjectName(QStringLiteral("resultList"));
    resultList->setRootIsDecorated(false);
    resultList->setUniformRowHeights(true);
    resultList->setSelectionMode(QAbstractItemView::SingleSelection);
    resultList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    resultList->setHeaderLabels({ QStringLiteral("場所"), QStringLiteral("日付"), QStringLiteral("費目"), QStringLiteral("摘要"),
                                  QStringLiteral("出金"), QStringLiteral("入金") });
    resultList->headerItem()->setTextAlignment(PaidOutColumn, Qt::AlignRight | Qt::AlignVCenter);
    resultList->headerItem()->setTextAlignment(ReceivedColumn, Qt::AlignRight | Qt::AlignVCenter);
    resultList->header()->setStretchLastSection(false);
    // The note takes what the window's width leaves.
    resultList->header()->setSectionResizeMode(NoteColumn, QHeaderView::Stretch);
    resultList->setColumnWidth(PlaceColumn, 90);
    resultList->setColumnWidth(DateColumn, 95);
    resultList->setColumnWidth(CategoryColumn, 90);
    resultList->setColumnWidth(NoteColumn, 200);
    resultList->setColumnWidth(PaidOutColumn, 85);
    resultList->setColumnWidth(ReceivedColumn, 85);

    countLabel = new QLabel(this);
    countLabel->setObjectName(QStringLiteral("countLabel"));

    auto* top = new QHBoxLayout;
    top->addWidget(searchText, 1);
    top->addWidget(searchButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(resultList, 1);
    layout->addWidget(countLabel);

    connect(searchText, &QLineEdit::returnPressed, this, &search_form::searchButton_Click);
    connect(searchButton, &QPushButton::clicked, this, &search_form::searchButton_Click);
    connect(resultList, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { resultList_DblClick(item); });

    resize(700, 420);
}

void search_form::searchButton_Click()
{
    const SearchQuery query = makeSearchQuery(searchText->text());
    if (query.isEmpty()) {
        tell(this, QStringLiteral("探す文字か金額を入力してください。"));
        return;
    }
    // A null database means the ledger is not open; the connection's error is added to the
    // message.
    Database* db = m_app.state.dbOrNull();
    if (!db) {
        tell(this, QStringLiteral("家計簿が開かれていないため、検索できません。\n%1").arg(m_app.state.connectionError()),
             QMessageBox::Warning);
        return;
    }
    SearchResult result;
    // The wait cursor is restored on both the failing and the successful path.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // Passing the main window's shown table lets that place be read from memory rather than
        // from the file.
        result = searchPlaces(*db, placeNames(*db), &m_app.state.place, query, kShownLimit);
    } catch (const std::exception& error) {
        QApplication::restoreOverrideCursor();
        tell(this, QStringLiteral("検索できませんでした。家計簿を読めません。しばらくしてからもう一度お試しください。\n（%1）")
                       .arg(QString::fromUtf8(error.what())),
             QMessageBox::Warning);
        return;
    }

    resultList->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(result.hits.size()));
    for (const SearchHit& hit : result.hits) {
        auto* item = new QTreeWidgetItem;
        // A day of kNoDay gives an invalid date and an empty date cell.
        const QDate date = hit.day == PlaceTable::kNoDay ? QDate() : QDate::fromJulianDay(hit.day);
        item->setText(PlaceColumn, hit.place);
        // The ID and day are kept in item data because the cells hold only display text;
        // resultList_DblClick reads them back.
        item->setData(PlaceColumn, kIdRole, hit.id);
        item->setText(DateColumn, date.isValid() ? shortDateText(date) : QString());
        item->setData(DateColumn, kDayRole, hit.day);
        item->setText(CategoryColumn, hit.category);
        item->setText(NoteColumn, hit.note);
        item->setText(PaidOutColumn, amountText(hit.paidOut));
        item->setText(ReceivedColumn, amountText(hit.received));
        item->setTextAlignment(PaidOutColumn, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(ReceivedColumn, Qt::AlignRight | Qt::AlignVCenter);
        items.append(item);
    }
    // Items are added in one call after being built, in the newest-first order of the hits.
    resultList->addTopLevelItems(items);
    QApplication::restoreOverrideCursor();

    QString count = result.total == 0 ? QStringLiteral("見つかりませんでした。") : QStringLiteral("%1 件見つかりました。").arg(result.total);
    // Extra text appears only when hits were cut off: with a total of 250 and 100 hits, it says
    // 100 are shown and 150 more exist.
    if (result.total > qsizetype(result.hits.size()))
        count += QStringLiteral("新しい順に %1 件を表示しています（ほかに %2 件あります。言葉を足して絞り込んでください）。")
                     .arg(result.hits.size())
                     .arg(result.total - qsizetype(result.hits.size()));
    // Unread places are named on their own line, joined with 、.
    if (!result.unreadPlaces.isEmpty())
        count += QStringLiteral("\n読めなかった場所があり、その場所は探していません：%1").arg(result.unreadPlaces.join(QStringLiteral("、")));
    countLabel->setText(count);
}

void search_form::resultList_DblClick(QTreeWidgetItem* item)
{
    if (!item)
        return;
    // The place comes from the cell's text, and the day and ID from the data stored when the row
    // was built.
    ShowFoundEntry(m_app, item->text(PlaceColumn), item->data(DateColumn, kDayRole).toLongLong(),
                   item->data(PlaceColumn, kIdRole).toLongLong());
}

bool ShowInMainWindow(App& app, const MainWindowFilters& filters)
{
    mainform& window = *app.main;
    // Stays true unless a category was asked for and no item matched it.
    bool categoryFound = true;
    {
        // Set together, the list is rebuilt once below rather than once for each.
        const QSignalBlocker blockPlace(window.Combo4);
        const QSignalBlocker blockYear(window.Combo1);
        const QSignalBlocker blockMonth(window.Combo2);
        const QSignalBlocker blockDay(window.Combo5);
        const QSignalBlocker blockCategory(window.Combo3);
        // An empty or unknown place leaves the place combo as it was.
        if (!filters.place.isEmpty()) {
            const int place = window.Combo4->findText(filters.place);
            if (place >= 0)
                window.Combo4->setCurrentIndex(place);
        }
        if (filters.year) {
            int year = 0;
            // Index 0 is the fallback; a year of 0, or one that no item's leading number equals,
            // selects it.
            for (int i = 1; *filters.year != 0 && i < window.Combo1->count(); ++i) {
                if (leadingNumber(window.Combo1->itemText(i)) == *filters.year) {
                    year = i;
                    break;
                }
            }
            window.Combo1->setCurrentIndex(year);
        }
        // The month number is used as the index directly, so 0 selects the first item.
        if (filters.month)
            window.Combo2->setCurrentIndex(*filters.month);
        // The day filter is always reset to its first item.
        window.Combo5->setCurrentIndex(0);
        if (filters.category) {
            categoryFound = false;
            for (int i = 0; i < window.Combo3->count(); ++i) {
                // Items are compared with their blanks trimmed.
                if (trimBlanks(window.Combo3->itemText(i)) == *filters.category) {
                    window.Combo3->setCurrentIndex(i);
                    categoryFound = true;
                    break;
                }
            }
        }
    }
    // Runs after the blockers end. The shown table is reopened only when the requested place
    // differs from the open one, and the refresh below always runs once for all the changes.
    if (!filters.place.isEmpty() && (!app.state.place.isOpen() || app.state.place.name() != filters.place))
        OpenShownPlace(app);
    RefreshShownPlace(app);
    return categoryFound;
}

void ShowSearchWindow(App& app)
{
    // Only a direct child of the main window counts; because the window deletes itself on close, a
    // closed one is not found and a new one is made.
    auto* window = app.main->findChild<search_form*>(QString(), Qt::FindDirectChildrenOnly);
    if (!window)
        window = new search_form(app, app.main.get());
    window->show();
    window->raise();
    window->activateWindow();
    window->searchText->setFocus();
}

bool ShowFoundEntry(App& app, const QString& place, qint64 julianDay, qint64 id)
{
    mainform& window = *app.main;
    const int placeIndex = window.Combo4->findText(place);
    if (placeIndex < 0) {
        tell(&window, QStringLiteral("場所「%1」は見つかりません。削除されたかもしれません。もう一度検索してください。").arg(place),
             QMessageBox::Warning);
        return false;
    }
    const QDate date = julianDay == PlaceTable::kNoDay ? QDate() : QDate::fromJulianDay(julianDay);
    try {
        // A year the list does not offer, or no date at all: every year, so the row shows.
        ShowInMainWindow(app, { place, date.isValid() ? date.year() : 0, date.isValid() ? date.month() : 0, kAllCategories });

        const LedgerListModel& model = *window.listModel;
        const PlaceTable* table = model.table();
        int listRow = -1;
        if (table) {
            // Looks through the filtered list for the ID; rows() holds table row numbers, so each
            // one is mapped to its ID.
            for (size_t i = 0; i < model.rows().size(); ++i) {
                if (table->id(model.rows()[i]) == id) {
                    listRow = int(i);
                    break;
                }
            }
        }
        // No table, or an entry no longer in the list after filtering, ends here with a message.
        if (listRow < 0) {
            tell(&window, QStringLiteral("このデータは見つかりません。削除されたか、変更されたかもしれません。もう一度検索してください。"),
                 QMessageBox::Warning);
            return false;
        }
        const QModelIndex index = model.index(listRow, 0);
        window.ListView1->setCurrentIndex(index);
        window.ListView1->scrollTo(index);
        // The row is selected and scrolled to first; then the entry is opened by ID as an existing
        // one and the editor is shown.
        OpenEntryEditor(app, kExistingEntry, id);
        ShowEntryEditor(app);
        if (app.inputData)
            app.inputData->Check1->setProperty("Tag", QStringLiteral("1"));
        return true;
    } catch (const std::exception& error) {
        tell(&window, QStringLiteral("データを開けませんでした。\n（%1）").arg(QString::fromUtf8(error.what())), QMessageBox::Warning);
        return false;
    }
}
