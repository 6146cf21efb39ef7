#pragma once

#include <QString>

#include <optional>

// Conversions between typed or shown text and numbers. Typed numbers take a
// decimal comma or point whatever the locale; shown numbers use the system's
// decimal separator (the default QLocale).
namespace dravik {

// The value of a typed number, or nothing when the text is not a finite
// number. Only the first separator is mapped, so a thousands separator or a
// second separator makes the text unreadable.
std::optional<double> ParseDecimal(const QString& text);

// The message for a text that ParseDecimal cannot read.
QString ConversionErrorText(const QString& text);

// Shortest general form with up to 15 significant digits ("8", "7,5").
QString GeneralNumberText(double value);

// printf-style "%<width>.<decimals>f" and "%<width>d" with the system's
// decimal separator.
QString FixedText(double value, int width, int decimals);
QString IntegerText(int value, int width);

}  // namespace dravik
