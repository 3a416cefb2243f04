/*
 * Builds the transfer dialog by hand, placing each control at a fixed position given in twips, and
 * handles its two working buttons. The date button drops down a calendar that writes back through
 * setDate. Ｏ．Ｋ． hands the window to SaveTransfer and closes it only when the transfer was written.
 * The dialog is modeless, has the main window as its parent and is deleted when closed, so
 * OpenTransferForm makes a fresh one after each close.
 */
#include "transfer/transfer_form.h"

#include "app/App.h"
#include "app/UiSupport.h"
#include "core/Clock.h"
#include "core/TextRules.h"
#include "core/Twips.h"
#include "ledger/mainform.h"
#include "transfer/TransferProcedures.h"

namespace {

const QColor kWindowColor = Ui::vbColor(0x00FFC0C0);
const QColor kTextColor = Ui::vbColor(0x00004000);

// Labels take the window's background and the dark text colour, so that they sit on the dialog
// without a box of their own.
QLabel* makeLabel(QWidget* parent, const char* name, const QString& caption)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    Ui::setBackground(label, kWindowColor);
    Ui::setForeground(label, kTextColor);
    return label;
}

QComboBox* makeCombo(QWidget* parent, const char* name)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    return combo;
}

QLineEdit* makeBox(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

} // namespace

transfer_form::transfer_form(App& app)
    : QDialog(app.main.get(), Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_app(app)
{
    setObjectName(QStringLiteral("transfer_form"));
    // Closing after a save or a cancel destroys the window, which is why OpenTransferForm looks
    // for it again each time.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(QStringLiteral("振替"));
    setFont(Ui::designFont(9));
    Ui::setBackground(this, kWindowColor);
    // The size is given in twips and converted to pixels, as is each control's place in
    // buildControls.
    setFixedSize(Twips::toPixels(6345), Twips::toPixels(1695));
    buildControls();
    // Called after buildControls because setDate writes into dateButton, which does not exist
    // before.
    setDate(Clock::today());
}

transfer_form::~transfer_form() = default;

void transfer_form::buildControls()
{
    dateLabel = makeLabel(this, "dateLabel", QStringLiteral("日付"));
    Ui::place(dateLabel, 120, 120, 360, 180);
    dateButton = Ui::button(this, "dateButton", QString(), 360, 360, 1335, 255);
    fromLabel = makeLabel(this, "fromLabel", QStringLiteral("振替元"));
    Ui::place(fromLabel, 2160, 120, 720, 180);
    fromCombo = makeCombo(this, "fromCombo");
    Ui::place(fromCombo, 2400, 360, 1695, 300);
    toLabel = makeLabel(this, "toLabel", QStringLiteral("振替先"));
    Ui::place(toLabel, 4200, 120, 720, 180);
    toCombo = makeCombo(this, "toCombo");
    Ui::place(toCombo, 4440, 360, 1695, 300);
    amountLabel = makeLabel(this, "amountLabel", QStringLiteral("金額"));
    Ui::place(amountLabel, 120, 720, 360, 180);
    amountBox = makeBox(this, "amountBox");
    Ui::place(amountBox, 360, 960, 1575, 270);
    noteLabel = makeLabel(this, "noteLabel", QStringLiteral("摘要"));
    Ui::place(noteLabel, 2160, 720, 360, 180);
    noteBox = makeBox(this, "noteBox");
    Ui::place(noteBox, 2400, 960, 3735, 270);
    okButton = Ui::button(this, "okButton", QStringLiteral("Ｏ．Ｋ．"), 4080, 1320, 1095, 255);
    okButton->setDefault(true);
    cancelButton = Ui::button(this, "cancelButton", QStringLiteral("キャンセル"), 5160, 1320, 1095, 255);

    // Tab moves through the fields in screen order and ends on the two buttons; each step links
    // one widget to the one after it.
    QWidget* order[] = { dateButton, fromCombo, toCombo, amountBox, noteBox, okButton, cancelButton };
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    Ui::keepWholeTexts(this);

    connect(dateButton, &QPushButton::clicked, this, &transfer_form::dateButton_Click);
    connect(okButton, &QPushButton::clicked, this, &transfer_form::okButton_Click);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void transfer_form::setDate(const QDate& date)
{
    m_date = date;
    dateButton->setText(entryDateText(date));
}

void transfer_form::fillPlaces(const QStringList& places)
{
    fromCombo->clear();
    fromCombo->addItems(places);
    toCombo->clear();
    toCombo->addItems(places);
    fromCombo->setCurrentIndex(places.isEmpty() ? -1 : 0);
    // The destination starts on the second place so that the two lists do not start equal: for
    // {現金, 銀行}, from is index 0 (現金) and to is index 1 (銀行). With one place both show it, and with
    // none both are empty at -1.
    toCombo->setCurrentIndex(places.size() > 1 ? 1 : places.isEmpty() ? -1 : 0);
}

void transfer_form::dateButton_Click()
{
    // A second click while the calendar is open closes it instead of opening another; m_calendar
    // is a QPointer, so it becomes null once the closed popup is deleted.
    if (m_calendar) {
        m_calendar->close();
        return;
    }
    auto* picker = new QCalendarWidget(this);
    picker->setObjectName(QStringLiteral("calendarPopup"));
    // As a Popup it closes on a click outside, and WA_DeleteOnClose then deletes it, which clears
    // m_calendar.
    picker->setWindowFlags(Qt::Popup);
    picker->setAttribute(Qt::WA_DeleteOnClose);
    Ui::setUpJapaneseCalendar(picker);
    picker->setFixedSize(Twips::toPixels(2400), Twips::toPixels(2235));
    // When the form has no valid date, the calendar opens on today.
    picker->setSelectedDate(m_date.isValid() ? m_date : Clock::today());
    // A click on a day (or Enter) chooses it and closes the calendar.
    connect(picker, &QCalendarWidget::clicked, this, [this, picker](const QDate& date) {
        setDate(date);
        picker->close();
    });
    connect(picker, &QCalendarWidget::activated, this, [this, picker](const QDate& date) {
        setDate(date);
        picker->close();
    });
    // Placed just below the date button in global coordinates, since a popup is a top-level
    // window.
    picker->move(dateButton->mapToGlobal(QPoint(0, dateButton->height())));
    m_calendar = picker;
    picker->show();
}

void transfer_form::okButton_Click()
{
    // SaveTransfer tells refusals and file failures itself and returns false, which keeps the
    // window open; this catch handles any other exception that comes out of it.
    try {
        if (SaveTransfer(m_app, *this))
            close();
    } catch (const std::exception& error) {
        Ui::showMessage({ this, QStringLiteral("振替を記帳できませんでした。（%1）").arg(QString::fromUtf8(error.what())),
                          QStringLiteral("エラー"), QMessageBox::Ok, QMessageBox::Warning });
    }
}
