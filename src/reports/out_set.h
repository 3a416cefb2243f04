#pragma once
// The export dialog: which table to write (the recurring items or a place) and where.

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

#include <functional>

class App;

class out_set : public QWidget {
    Q_OBJECT
public:
    explicit out_set(App& app);

    QLabel* Label1;
    QListWidget* List1;
    QLabel* Label3;
    QPlainTextEdit* Text1;
    QFrame* Frame1;
    QLabel* Label2;
    QComboBox* Combo1;
    QLabel* Label5;
    QLabel* Label4;
    QLineEdit* Text2;
    QPushButton* Command3;
    QPushButton* Command1;
    QPushButton* Command2;

    // The save-file chooser behind "参照": given the dialog, a caption, the folder or file
    // to start from and the filter, it returns the chosen path, or nothing when cancelled.
    // The platform's dialog unless a test puts its own here.
    using FileChooser = std::function<QString(QWidget* parent, const QString& caption, const QString& start, const QString& filter)>;
    FileChooser CommonDialog1;

    // The save dialog's filter: "CSV形式 (*.csv)|*.csv|テキスト形式(*.txt)|*.txt" in Qt's form.
    static QString saveFilter();

    void Form_Load();
    void List1_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();

private:
    App& m_app;
};
