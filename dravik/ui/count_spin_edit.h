#pragma once

#include <QSpinBox>

namespace dravik {

// An integer field that lets any integer be typed and brings it to the nearer
// bound when read, instead of refusing the keystroke; a text that is not an
// integer reads as 0.
class CountSpinEdit : public QSpinBox {
    Q_OBJECT
public:
    explicit CountSpinEdit(QWidget* parent = nullptr);

    int TypedValue() const;

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    int valueFromText(const QString& text) const override;
    // Leaving the field shows the value it reads as.
    void fixup(QString& input) const override;
};

}  // namespace dravik
