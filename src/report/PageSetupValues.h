#pragma once

#include <QString>
#include <optional>

// The lengths of page setup as its boxes show them: twips turned into centimetres (567 twips each)
// or inches (1440), and typed text read back.
namespace PageSetupValues {

constexpr int TwipsPerCm = 567;
constexpr int TwipsPerInch = 1440;
constexpr qint32 LongestLength = 32767;  // twips that a length can hold

// The number a text begins with: digits with an optional sign and one decimal point, up to the
// first other character; 0 when it begins with none. "1.2.3" reads 1.2.
double LeadingNumber(const QString& text);
// A length in the unit shown, "#0.00": 1440 twips are 2.54 cm or 1.00 in.
QString LengthText(qint32 twips, int twipsPerUnit);
// The twips a box's text stands for, rounded half to even ("2.5" cm is 1418); nothing when they
// lie outside 0 to 32767.
std::optional<qint16> LengthFromText(const QString& text, int twipsPerUnit);
// The line count a box's text stands for, rounded; nothing outside a 16-bit whole number.
std::optional<qint16> LinesFromText(const QString& text);
// Whether the page setup window lets a typed character through.
bool AllowedCharacter(QChar c);

}  // namespace PageSetupValues
