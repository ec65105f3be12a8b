#pragma once

#include <QString>
#include <array>
#include <optional>

#include "report/ReportRoom.h"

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

// The six values of page setup, in the order of its boxes: four margins and the time column in
// twips, then the most lines of a description.
enum class Field { Top, Bottom, Left, Right, Column, Lines };
using Values = std::array<qint32, 6>;
constexpr qint32 MostLines = 32767;

struct Range {
    qint32 Least;
    qint32 Most;
    bool Holds(qint32 value) const { return value >= Least && value <= Most; }
    bool Empty() const { return Most < Least; }
};

// Which of the values the user typed (the others were only shown).
using Typed = std::array<bool, 6>;

// The first value the report cannot be laid out with, and the range it must lie in: every page
// holds its heading, a project's line and an entry with a whole description, the description block
// is wider than nothing, and the time column leaves room for a day's dates and times. A value is
// judged against the others as they stand where that names a range it can take, the values typed
// first; otherwise against the values before it, those after it being put aside. Nothing when
// every value can be used, or when no value could be (a sheet too small for the font): page setup
// cannot mend that.
std::optional<std::pair<Field, Range>> FirstUnusable(const Values& values, const ReportRoom& room,
                                                     const Typed& typed = {});

// A bound of a range as its box shows it, rounded into the range ("#0.00"; 0 shows as "0").
QString LeastText(qint32 twips, int twipsPerUnit);
QString MostText(qint32 twips, int twipsPerUnit);

}  // namespace PageSetupValues
