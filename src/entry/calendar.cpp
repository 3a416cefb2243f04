#include "entry/calendar.h"

#include "app/App.h"
#include "core/Clock.h"
#include "core/TextRules.h"
#include "core/Twips.h"
#include "app/UiSupport.h"
#include "entry/EntryProcedures.h"
#include "entry/input_data.h"

#include <QCloseEvent>

calendar::calendar(App& app, QWidget* owner)
    : QWidget(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_app(app)
{
    setObjectName(QStringLiteral("calendar"));
    setAttribute(Qt::WA_DeleteOnClose);
    // No caption. An empty title would be replaced by the program's name on the way to the
    // window system; a lone blank shows as the empty caption it is.
    setWindowTitle(QStringLiteral(" "));
    setFont(Ui::designFont(9));
    setFixedSize(Twips::toPixels(2400), Twips::toPixels(2235));

    Calendar1 = new QCalendarWidget(this);
    Calendar1->setObjectName(QStringLiteral("Calendar1"));
    Ui::setUpJapaneseCalendar(Calendar1);
    Ui::place(Calendar1, 0, 0, 2385, 2220);
    connect(Calendar1, &QCalendarWidget::clicked, this, &calendar::Calendar1_DateClick);
    connect(Calendar1, &QCalendarWidget::activated, this, &calendar::Calendar1_DateClick);

    // Centred on the editor that owns it.
    if (owner)
        move(owner->frameGeometry().center() - QPoint(width() / 2, height() / 2));

    Form_Load();
}

calendar::~calendar() = default;

void calendar::Form_Load()
{
    QDate shown;
    if (m_app.inputData)
        shown = parseDateText(m_app.inputData->Command1->text());
    // A caption that names no day (an entry stored with a broken date) opens on today.
    if (!shown.isValid())
        shown = Clock::today();
    Calendar1->setSelectedDate(shown);
    Calendar1->setCurrentPage(shown.year(), shown.month());
}

void calendar::Calendar1_DateClick(const QDate& date)
{
    if (m_app.inputData)
        m_app.inputData->Command1->setText(shortDateText(date));
    UnloadCalendar(m_app);
}

void calendar::closeEvent(QCloseEvent* event)
{
    if (m_app.calendarWindow == this)
        m_app.calendarWindow = nullptr;
    event->accept();
}
