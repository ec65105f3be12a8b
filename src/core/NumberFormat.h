#pragma once

#include <QString>
#include <QStringView>

// Nearest whole number, an exact half going to the even neighbour.
qint64 RoundHalfEven(double value);

// The plain number-to-text form used in messages: one leading blank before a number that is not
// negative (" 3", "-3").
QString PlainNumberText(qint64 value);

// A number written with a digit pattern: "0" is a digit always shown, "#" a digit shown only when
// needed; an optional "." with digits after it, and an optional trailing "%" (the value is then
// taken as a fraction). "#" -> 3, "" for 0; "#0" -> 0, 12; "00" and "0#" -> 05; "#0.00" -> 2.50;
// "#0%" -> 45%. Digits are plain: no group separators, "." as the decimal point.
QString FormatNumber(double value, QStringView pattern);
