/*
 * Builds and fills the 全体の残高 window: a four-column list with one row per place from
 * householdBalances, a bold total row, and a note under the list. refresh clears the list and
 * rebuilds it; a place that cannot be read gets 読めません in red with its problem as the tooltip, and
 * the note counts such places. Each place row keeps its name under kPlaceRole, and showPlace reads
 * that name back to choose the place in the main window's place list. ShowHousehold reuses the one
 * window under the main window and refreshes it itself only when it is already visible, because
 * otherwise showEvent does the refresh.
 */
#include "reports/household_form.h"

#include "app/App.h"
#include "app/UiSupport.h"
#include "core/Clock.h"
#include "core/TextRules.h"
#include "ledger/mainform.h"
#include "reports/Household.h"

#include <QHeaderView>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// The place's name is kept in the row: the total row and an empty name must not be taken
// for each other.
constexpr int kPlaceRole = Qt::UserRole + 1;

// Right-aligns the three amount columns and paints a balance below zero dark red, e.g. 現金 at
// -1,280.5円; only the balance column is coloured.
QTreeWidgetItem* amountRow(const QString& caption, const MoneySum& balance, const MoneySum& income, const MoneySum& expense)
{
    auto* item = new QTreeWidgetItem({ caption, yenText(balance.value()), yenText(income.value()),
                                       yenText(expense.value()) });
    for (int column = 1; column < 4; ++column)
        item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    if (balance.value() < 0)
        item->setForeground(1, QColor(0xC0, 0, 0));
    return item;
}

} // namespace

// Parented to the main window with the Qt::Window flag, so it is a top-level window of its own,
// yet findChild still finds it under the main window.
household_form::household_form(App& app)
    : QWidget(app.main.get(), Qt::Window)
    , m_app(app)
{
    setObjectName(QStringLiteral("household_form"));
    setWindowTitle(QStringLiteral("全体の残高"));
    setFont(Ui::designFont(9));

    list = new QTreeWidget(this);
    list->setObjectName(QStringLiteral("list"));
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setHeaderLabels({ QStringLiteral("場所"), QStringLiteral("残高"), QStringLiteral("今月の収入"), QStringLiteral("今月の支出") });
    for (int column = 1; column < 4; ++column)
        list->headerItem()->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    list->header()->setStretchLastSection(false);
    list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < 4; ++column)
        list->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);

    note = new QLabel(this);
    note->setObjectName(QStringLiteral("note"));
    note->setWordWrap(true);
    note->setText(QStringLiteral("場所をダブルクリックすると、メイン画面にその場所を表示します。"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list);
    layout->addWidget(note);
    resize(640, 320);

    connect(list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { showPlace(item); });
}

void household_form::refresh()
{
    // Cleared first, so when reading fails the list stays empty and only the note and the message
    // remain.
    list->clear();
    try {
        // Clock::today() decides which month counts as this month, so the fixed day in tests
        // applies here too.
        const HouseholdBalances balances = householdBalances(m_app.state.db(), m_app.state.place, Clock::today());
        for (const PlaceBalance& place : balances.places) {
            QTreeWidgetItem* item = nullptr;
            if (place.readable()) {
                item = amountRow(place.place, place.balance, place.monthIncome, place.monthExpense);
            } else {
                // An unreadable place gets only two cells, and its problem shows as the tooltip on
                // all four columns.
                item = new QTreeWidgetItem({ place.place, QStringLiteral("読めません") });
                item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
                item->setForeground(1, QColor(0xC0, 0, 0));
                for (int column = 0; column < 4; ++column)
                    item->setToolTip(column, place.problem);
            }
            // Set on unreadable rows too, so a double click still shows that place; the total row
            // never gets it.
            item->setData(0, kPlaceRole, place.place);
            list->addTopLevelItem(item);
        }
        // The total comes after every place row and is built from the sums householdBalances
        // returns, not added up from the rows above.
        QTreeWidgetItem* total = amountRow(QStringLiteral("合計"), balances.balance, balances.monthIncome, balances.monthExpense);
        QFont bold = list->font();
        bold.setBold(true);
        for (int column = 0; column < 4; ++column)
            total->setFont(column, bold);
        list->addTopLevelItem(total);

        QString text = QStringLiteral("場所をダブルクリックすると、メイン画面にその場所を表示します。");
        // The count goes on its own line before the usual hint.
        if (balances.unreadable > 0)
            text = QStringLiteral("読めない場所が %1 か所あり、合計に含めていません（理由は行にマウスを置くと表示されます）。\n").arg(balances.unreadable) + text;
        note->setText(text);
    } catch (const std::exception& error) {
        note->setText(QStringLiteral("場所の一覧を読めませんでした。"));
        Ui::showMessage({ this, QStringLiteral("場所の一覧を読めませんでした。ファイルを確かめてから、もう一度開いてください。\n（%1）")
                                    .arg(QString::fromUtf8(error.what())),
                          QStringLiteral("全体の残高"), QMessageBox::Ok, QMessageBox::Warning });
    }
}

void household_form::showPlace(QTreeWidgetItem* item)
{
    // When there is no main window, nothing is done.
    if (!item || !m_app.main)
        return;
    const QVariant place = item->data(0, kPlaceRole);
    // The total row carries no place, so a double click on it returns here without a message.
    if (!place.isValid())
        return;
    QComboBox* places = m_app.main->Combo4;
    const int index = places->findText(place.toString(), Qt::MatchExactly);
    if (index < 0) {
        Ui::showMessage({ this, QStringLiteral("場所「%1」はメイン画面の一覧にありません。再表示してから選んでください。").arg(place.toString()),
                          QStringLiteral("全体の残高"), QMessageBox::Ok, QMessageBox::Information });
        return;
    }
    // Changing the index is what switches the main window to that place, as the user's own choice
    // would.
    places->setCurrentIndex(index);
    m_app.main->raise();
    m_app.main->activateWindow();
}

void household_form::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Coming back from being minimised shows the same figures; rescanning every place
    // then would only cost time.
    if (!event->spontaneous())
        refresh();
}

void ShowHousehold(App& app)
{
    try {
        if (!app.main)
            return;
        // Searching only direct children, the window made by an earlier call is reused instead of
        // a second one being made.
        auto* window = app.main->findChild<household_form*>(QString(), Qt::FindDirectChildrenOnly);
        // A visible window gets no show event from show(), so it is refreshed here; a new or
        // hidden window refreshes in showEvent instead.
        if (!window)
            window = new household_form(app);
        else if (window->isVisible())
            window->refresh();
        window->show();
        window->raise();
        window->activateWindow();
    } catch (const std::exception& error) {
        Ui::showMessage({ app.main.get(), QStringLiteral("全体の残高を表示できませんでした。\n（%1）").arg(QString::fromUtf8(error.what())),
                          QStringLiteral("全体の残高"), QMessageBox::Ok, QMessageBox::Warning });
    }
}
