/*
 * Builds the window that lists recurring items in an eight-column tree and keeps it sized. A
 * resize event runs Form_Resize. While the Tag is "1", the list grows or shrinks by the window's
 * change since the size last stored, bounded by the window and the screen, and the new size is
 * stored. Then, unless automatic widths are off, the columns are set as fractions of the list's
 * width.
 */
#include "recurring/list_form1.h"

#include "app/App.h"
#include "core/SettingsStore.h"
#include "core/TextRules.h"
#include "core/Twips.h"
#include "app/UiSupport.h"
#include "ledger/mainform.h"

#include <QHeaderView>
#include <QResizeEvent>

#include <algorithm>
#include <limits>

namespace {
// These divide the list width, one per column; the 0 for column 6 is never divided by, since the
// ID column is given width 0 directly.
constexpr double kColumnDivisors[] = { 6.5, 7.5, 9, 9, 8.5, 6.5, 0, 10 };
constexpr int kIdColumn = 6;

// A stored size, or 0 when it is no measure (missing, no number, not above nothing): that
// dimension then stays.
double storedSize(const QString& key)
{
    return Settings::usableSize(SettingsStore::value(Settings::kSetting, key), 0, std::numeric_limits<double>::infinity());
}
}

list_form1::list_form1(App& app)
    : QWidget(app.main.get(), Qt::Window)
{
    setObjectName(QStringLiteral("list_form1"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Form2"));
    setFont(Ui::designFont(9));

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    // Starts at "0", so the list does not follow the window until setFollowsSize(true).
    ListView1->setProperty("Tag", QStringLiteral("0"));
    Ui::setUpReportView(ListView1);
    // Without a minimum of 0 the header could not make the ID column 0 wide.
    ListView1->header()->setMinimumSectionSize(0);
    resetToDesignSize();
}

void list_form1::resetToDesignSize()
{
    resize(Twips::toPixels(kDesignWidth), Twips::toPixels(kDesignHeight));
    ListView1->setGeometry(0, 0, Twips::toPixels(kDesignWidth), Twips::toPixels(kDesignHeight));
}

void list_form1::setRecurringColumns()
{
    ListView1->setColumnCount(8);
    ListView1->setHeaderLabels({ QStringLiteral("指定年月日"), QStringLiteral("期限年月日"), QStringLiteral("費目"), QStringLiteral("摘要"),
                                 QStringLiteral("場所"), QStringLiteral("金額"), QStringLiteral("ID"), QStringLiteral("percent") });
    setColumnWidthsFromList();
}

void list_form1::setColumnWidthsFromList()
{
    const double width = Twips::fromPixels(ListView1->width());
    for (int column = 0; column < 8; ++column) {
        const double divisor = kColumnDivisors[column];
        // Example: a list 6975 twips wide gives column 0 about 1073 twips and column 7 697.5
        // twips.
        ListView1->setColumnWidth(column, column == kIdColumn ? 0 : Twips::toPixels(width / divisor));
    }
}

bool list_form1::followsSize() const
{
    return ListView1->property("Tag").toString() == QLatin1String("1");
}

void list_form1::setFollowsSize(bool follows)
{
    ListView1->setProperty("Tag", follows ? QStringLiteral("1") : QStringLiteral("0"));
}

double list_form1::windowWidthTwips() const { return Twips::fromPixels(width()); }
double list_form1::windowHeightTwips() const { return Twips::fromPixels(height()); }

void list_form1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void list_form1::Form_Resize()
{
    if (followsSize()) {
        const double width = windowWidthTwips();
        const double height = windowHeightTwips();
        // A size the list cannot take (below nothing) leaves that dimension as it was; a
        // stored size no window can have had (not above nothing) is no measure either, and
        // the list never grows beyond the window or the screen.
        const QSizeF room = Ui::availableTwips(this).boundedTo(QSizeF(width, height));
        if (const double storedWidth = storedSize(Settings::kListForm1W); storedWidth > 0) {
            // Example: list 6975, window now 7275, stored 6975 gives a list of 7275 twips, then
            // capped by the room.
            const double listWidth = Twips::fromPixels(ListView1->width()) + width - storedWidth;
            if (listWidth >= 0)
                ListView1->resize(Twips::toPixels(std::min(listWidth, room.width())), ListView1->height());
        }
        if (const double storedHeight = storedSize(Settings::kListForm1H); storedHeight > 0) {
            const double listHeight = Twips::fromPixels(ListView1->height()) + height - storedHeight;
            if (listHeight >= 0)
                ListView1->resize(ListView1->width(), Twips::toPixels(std::min(listHeight, room.height())));
        }
        // Storing the current size makes the next resize measure only its own change; nothing is
        // stored while the Tag is not "1".
        SettingsStore::write(Settings::kSetting, { { Settings::kListForm1H, numberText(height) }, { Settings::kListForm1W, numberText(width) } });
    }

    // Automatic widths stay on until the user stores anything but 1.
    if (const std::optional<QString> autowms = SettingsStore::value(Settings::kSetting, Settings::kAutoWms)) {
        // A missing or non-numeric value keeps widths automatic; only a number other than 1
        // returns before the columns are set.
        const std::optional<double> on = strictNumber(*autowms);
        if (on && *on != 1)
            return;
    }
    setColumnWidthsFromList();
}
