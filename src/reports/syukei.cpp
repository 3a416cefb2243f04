/*
 * Builds the fixed-size one-year summary window: a heading, three captioned totals, a second
 * heading and the report list, all on the same background. The constructor only lays these out.
 * The totals' value labels and the list start empty and are filled when Form_Load runs
 * BuildYearSummary, so a caller must call Form_Load after constructing the window.
 */
#include "reports/syukei.h"

#include "core/Twips.h"
#include "app/UiSupport.h"
#include "reports/ReportProcedures.h"

#include <QHeaderView>

namespace {

const QColor kBackground = Ui::vbColor(0x00FFC0C0); // red 192, green 192, blue 255

// The design gives labels their left, top and the height of one line of 11.25 point text;
// the widths reach to the next control.
QLabel* makeLabel(QWidget* parent, const char* name, const QString& caption, double left, double top, double width)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(Ui::designFont(11.25));
    Ui::setBackground(label, kBackground);
    Ui::setForeground(label, Qt::black);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Ui::place(label, left, top, width, 225);
    return label;
}

} // namespace

syukei::syukei(App& app)
    : QWidget(nullptr)
    , m_app(app)
{
    setObjectName(QStringLiteral("syukei"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("集計"));
    setFont(Ui::designFont(9));
    Ui::setBackground(this, kBackground);
    setFixedSize(Twips::toPixels(10305), Twips::toPixels(3240));

    Label1 = makeLabel(this, "Label1", QStringLiteral("今日までの一年間の集計"), 120, 120, 6000);
    Label2 = makeLabel(this, "Label2", QStringLiteral("支出合計："), 1560, 480, 1200);
    Label3 = makeLabel(this, "Label3", QString(), 2760, 480, 1380);
    Label4 = makeLabel(this, "Label4", QStringLiteral("収入合計："), 4200, 480, 1200);
    Label5 = makeLabel(this, "Label5", QString(), 5400, 480, 1500);
    Label7 = makeLabel(this, "Label7", QStringLiteral("収支合計："), 6960, 480, 1200);
    Label6 = makeLabel(this, "Label6", QString(), 8160, 480, 2025);
    // Only the three value labels get the whole-figure tip; the captions beside them are fixed
    // text.
    for (QLabel* total : { Label3, Label5, Label6 })
        Ui::showWholeFigureInTip(total);
    Label9 = makeLabel(this, "Label9", QStringLiteral("今日までの一年間の月別収支結果"), 120, 840, 6000);

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    Ui::setUpReportView(ListView1);
    // Columns cannot be dragged into a new order.
    ListView1->header()->setSectionsMovable(false);
    Ui::place(ListView1, 120, 1200, 10095, 1935);
}

void syukei::Form_Load()
{
    // The window itself is not passed; the summary is worked out from the App each time this runs.
    BuildYearSummary(m_app);
}
