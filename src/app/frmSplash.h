#pragma once
// The picture shown while the program opens its ledger.

#include <QLabel>
#include <QWidget>

class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);

    QLabel* Image1;

    // The drawn picture: 371 × 171 pixels.
    static QPixmap picture();
};
