#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace dravik {

class CountSpinEdit;

// "Particles": particle count, initial pressure and the maximal delay between
// two time steps. The main window fills and reads the fields around exec().
class TFrmOptionsPiB : public QDialog {
    Q_OBJECT
public:
    explicit TFrmOptionsPiB(QWidget* parent = nullptr);

    QLabel* Label1;
    CountSpinEdit* SpinEdit1;
    QLabel* Label3;
    QLineEdit* MaskEdit1;
    QLabel* Label2;
    CountSpinEdit* SpinEdit2;
    QPushButton* BtnQuit;

public slots:
    void BtnQuitClick();
};

}  // namespace dravik
