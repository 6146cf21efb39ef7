/*
 * Integer spin box that accepts any signed run of digits while typing. validate returns
 * Intermediate for an incomplete or out-of-range text, so the keystroke stays. valueFromText
 * clamps to the bounds, and fixup writes that value back on leaving.
 */
#include "count_spin_edit.h"

#include <QLineEdit>
#include <QRegularExpression>

#include <algorithm>

namespace dravik {

CountSpinEdit::CountSpinEdit(QWidget* parent) : QSpinBox(parent)
{
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
}

int CountSpinEdit::TypedValue() const { return valueFromText(lineEdit()->text()); }

QValidator::State CountSpinEdit::validate(QString& input, int&) const
{
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]*$"));
    if (!integer.match(input).hasMatch())
        return QValidator::Invalid;
    bool ok = false;
    const int v = input.toInt(&ok);
    return ok && v >= minimum() && v <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
}

int CountSpinEdit::valueFromText(const QString& text) const
{
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok);
    // An empty text, a lone sign or a number too long for qlonglong reads as 0 brought into range;
    // with a minimum of 1 that is 1.
    if (!ok)
        return std::clamp(0, minimum(), maximum());
    return static_cast<int>(std::clamp<qlonglong>(v, minimum(), maximum()));
}

void CountSpinEdit::fixup(QString& input) const { input = QString::number(valueFromText(input)); }

}  // namespace dravik
