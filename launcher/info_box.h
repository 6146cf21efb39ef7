#pragma once

#include <QDialog>

class QPlainTextEdit;

// The "Info" box: product name, version, contact and the text of "copyright.txt".
class TFrmInfoBox : public QDialog {
    Q_OBJECT

public:
    explicit TFrmInfoBox(QWidget* parent = nullptr);

    // Refills the memo from "copyright.txt"; runs at every activation of the box.
    void FormCreate();

public slots:
    void BtnOkClick();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QPlainTextEdit* Memo1;
    // Without this, closing the missing-file message would reactivate the box and show the
    // message again, forever.
    bool missingFileReported = false;
};
