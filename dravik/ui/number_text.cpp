/*
 * Reads typed numbers that use a decimal comma or point, and writes numbers with the default
 * locale's decimal separator and no digit grouping.
 */
#include "number_text.h"

#include "program_language.h"

#include <QLocale>

#include <cmath>

namespace dravik {
namespace {

QLocale SystemLocale()
{
    QLocale locale;
    // Shown text has no digit grouping: in a German locale 1234.5 becomes "1234,5", not "1.234,5".
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return locale;
}

}  // namespace

std::optional<double> ParseDecimal(const QString& text)
{
    const QLocale locale = SystemLocale();
    // A comma anywhere takes precedence, so "2,5" and "2.5" both read as 2.5 in any locale.
    const QChar separator = text.contains(u',') ? u',' : u'.';
    QString local = text;
    const qsizetype at = local.indexOf(separator);
    if (at >= 0)
        local.replace(at, 1, locale.decimalPoint());
    bool ok = false;
    const double value = locale.toDouble(local, &ok);
    // Infinities and NaN are refused even when the conversion itself reports success.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString ConversionErrorText(const QString& text)
{
    return Tr("'%1' is not a valid floating point value.").arg(text);
}

QString GeneralNumberText(double value) { return SystemLocale().toString(value, 'g', 15); }

QString FixedText(double value, int width, int decimals)
{
    // rightJustified pads up to width but never cuts a longer text.
    return SystemLocale().toString(value, 'f', decimals).rightJustified(width, u' ');
}

QString IntegerText(int value, int width)
{
    return QString::number(value).rightJustified(width, u' ');
}

}  // namespace dravik
