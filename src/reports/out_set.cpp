/*
 * Builds the export dialog at fixed design positions, fills its choices, and on O．K． hands the
 * chosen table, its kind and the typed path to ExportTable. The constructor lays out and connects
 * every control, then calls Form_Load, which fills Combo1 with the recurring table followed by the
 * main window's places. Selecting the list's one item updates the guidance text, and 参照 asks
 * CommonDialog1 for a path. O．K． writes only when that item is selected and the path holds a '/'.
 * The widget deletes itself when closed, so a successful O．K． and キャンセル both end its life.
 */
#include "reports/out_set.h"

#include "app/App.h"
#include "core/Twips.h"
#include "app/UiSupport.h"
#include "ledger/mainform.h"
#include "reports/Export.h"
#include "reports/ReportProcedures.h"

#include <QFileDialog>

namespace {

// Places the label at left and top in the layout's design units, then sizes it to fit its caption.
QLabel* makeLabel(QWidget* parent, const char* name, const QString& caption, double left, double top)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    Ui::placeAt(label, left, top);
    label->adjustSize();
    return label;
}

// The default chooser; QFileDialog returns an empty string when the user cancels, which
// Command3_Click treats as no choice.
QString platformSaveDialog(QWidget* parent, const QString& caption, const QString& start, const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, caption, start, filter);
}

} // namespace

QString out_set::saveFilter()
{
    return QStringLiteral("CSV形式 (*.csv);;テキスト形式(*.txt)");
}

out_set::out_set(App& app)
    : QWidget(nullptr)
    , CommonDialog1(platformSaveDialog)
    , m_app(app)
{
    setObjectName(QStringLiteral("out_set"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("出力選択"));
    setFont(Ui::designFont(9));
    setFixedSize(Twips::toPixels(5820), Twips::toPixels(3285));

    Command1 = Ui::button(this, "Command1", QStringLiteral("O．K．"), 3480, 120, 1095, 255);
    Command2 = Ui::button(this, "Command2", QStringLiteral("キャンセル"), 4560, 120, 1095, 255);
    Label1 = makeLabel(this, "Label1", QStringLiteral("出力種類"), 240, 240);
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->addItem(QStringLiteral("CSV形式またはテキスト形式で（カンマ区切り）でテキストに保存"));
    Ui::place(List1, 240, 480, 5415, 780);
    Label3 = makeLabel(this, "Label3", QStringLiteral("関連情報"), 240, 1320);
    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true); // guidance only
    Ui::place(Text1, 240, 1560, 5415, 735);

    // The frame only groups; its caption is not drawn, the controls start at its top edge.
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setAccessibleName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::NoFrame);
    Ui::place(Frame1, 240, 2400, 5415, 855);
    Label4 = makeLabel(Frame1, "Label4", QStringLiteral("保存場所と保存名"), 0, 120);
    Text2 = new QLineEdit(Frame1);
    Text2->setObjectName(QStringLiteral("Text2"));
    Ui::place(Text2, 1560, 120, 2895, 270);
    Command3 = Ui::button(Frame1, "Command3", QStringLiteral("参照"), 4560, 120, 735, 255);
    Label2 = makeLabel(Frame1, "Label2", QStringLiteral("保存データ"), 1800, 480);
    Combo1 = new QComboBox(Frame1);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Ui::place(Combo1, 2760, 480, 1695, 300);
    Label5 = makeLabel(Frame1, "Label5", QStringLiteral("一覧"), 4560, 480);

    connect(List1, &QListWidget::itemSelectionChanged, this, &out_set::List1_Click);
    connect(Command1, &QPushButton::clicked, this, &out_set::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &out_set::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &out_set::Command3_Click);
    Ui::keepWholeTexts(this);

    // Runs last, after every control exists, because it fills Combo1, Text1 and Text2.
    Form_Load();
}

void out_set::Form_Load()
{
    // Index 0 is always the recurring table, so Command1_Click can tell the export kind from the
    // index alone; places follow in the main window's order.
    Combo1->clear();
    Combo1->addItem(kRecurringTableName);
    // Without a main window only the recurring table is listed.
    if (m_app.main) {
        for (int i = 0; i < m_app.main->Combo4->count(); ++i)
            Combo1->addItem(m_app.main->Combo4->itemText(i));
    }
    // The first place; with no place nothing is chosen.
    Combo1->setCurrentIndex(Combo1->count() > 1 ? 1 : -1);
    Text2->setText(QString());
    Text1->setPlainText(QStringLiteral("形式を選んでください。"));
}

void out_set::List1_Click()
{
    // Only the first item carries guidance; deselecting it leaves the text as it was.
    QListWidgetItem* csv = List1->item(0);
    if (csv && csv->isSelected())
        Text1->setPlainText(QStringLiteral("csv形式で下記のパスに出力します。出力形式はヘルプを参照してください。"));
}

void out_set::Command3_Click()
{
    try {
        if (!CommonDialog1)
            return;
        const QString chosen = CommonDialog1(this, QStringLiteral("名前を付けて保存"), Text2->text(), saveFilter());
        // Cancelling keeps what the box held.
        if (!chosen.isEmpty())
            Text2->setText(chosen);
    } catch (...) {
        // A chooser that fails changes nothing; the user can type the path instead.
    }
}

void out_set::Command1_Click()
{
    try {
        // Index 0 is the recurring table; any other index, including -1 when nothing is chosen, is
        // treated as a place.
        const int kind = Combo1->currentIndex() == 0 ? kExportRecurring : kExportPlace;
        QListWidgetItem* csv = List1->item(0);
        // Nothing is written and no message is shown until the format item is selected.
        if (!csv || !csv->isSelected())
            return;
        const QString path = Text2->text();
        // A bare file name with no folder, such as "out.csv", is refused; a path from the chooser,
        // which Qt returns with '/' separators, passes.
        if (!path.contains(QLatin1Char('/'))) {
            Ui::showMessage({ this, QStringLiteral("保存場所を指定してください。"), QStringLiteral("注意"), QMessageBox::Ok });
            return;
        }
        const ExportResult result = ExportTable(m_app, Combo1->currentText(), kind, path);
        if (!result.ok) {
            // The choices stay on screen for another try.
            Ui::showMessage({ this, result.message, QStringLiteral("出力選択"), QMessageBox::Ok, QMessageBox::Warning });
            return;
        }
        // Closing also deletes the dialog (WA_DeleteOnClose), so nothing may touch its members
        // after this.
        close();
    } catch (const std::exception& error) {
        // The exception's text is shown after the general message so the user sees the cause.
        Ui::showMessage({ this, QStringLiteral("出力できませんでした。\n%1").arg(QString::fromLocal8Bit(error.what())),
                          QStringLiteral("出力選択"), QMessageBox::Ok, QMessageBox::Warning });
    } catch (...) {
        Ui::showMessage({ this, QStringLiteral("出力できませんでした。"), QStringLiteral("出力選択"), QMessageBox::Ok, QMessageBox::Warning });
    }
}

void out_set::Command2_Click()
{
    close();
}
