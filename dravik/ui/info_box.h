#pragma once

#include <QDialog>

class QPushButton;

namespace dravik {

// "Info": title, maker, version and whom to contact.
class TFrmInfoBox : public QDialog {
    Q_OBJECT
public:
    explicit TFrmInfoBox(QWidget* parent = nullptr);

    static const QString AuthorLine;
    static const QString ContactAddress;

    QPushButton* BtnOk;

public slots:
    void BtnOkClick();
};

}  // namespace dravik
