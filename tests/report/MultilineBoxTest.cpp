/*
 * Tests a box that wraps text into a field of a given width, prints each line on a recording
 * surface and reports its depth and the Y below its last line. Show drives one box through its
 * setup, checks that the depth told before Display matches what Display covered, and collects each
 * printed line with its top. The parameterised cases pin the wrapping rules one at a time; a
 * randomised test compares the box with a character-by-character scan; two more tests check that
 * the depth follows later changes and that Y carries on from one display to the next.
 */
#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "RecordingSurface.h"
#include "report/MultilineBox.h"

namespace {

// What one display leaves behind: the lines' texts, the Y of each line in print order, and the
// box's LastY afterwards.
struct Printed {
    QStringList Lines;
    std::vector<qint32> Tops;
    qint32 LastY;
};

// A 10-point recording surface: every character is 100 twips wide.
Printed Show(const QString& text, qint32 fieldWidth, qint16 lines, qint32 x = 300, qint32 y = 1000) {
    RecordingSurface surface;
    MultilineBox box;
    box.Destination(&surface);
    box.LineDepth(220);
    box.Lines(lines);
    box.FieldWidth(fieldWidth);
    box.x(x);
    box.Y(y);
    box.Text(text);
    // The depth told before printing is the depth printed.
    const qint32 depth = box.Depth();
    box.Display();
    // The text is streamed into the failure message so a mismatch names the input that caused it.
    EXPECT_EQ(depth, box.LastY() - y) << text.toStdString();
    Printed printed;
    // Each printed item must start at the box's x; the tops are returned so callers can check they
    // step by the line depth.
    for (const RecordingSurface::Text& item : surface.Texts) {
        EXPECT_EQ(item.X, x);
        printed.Lines << item.Value;
        printed.Tops.push_back(item.Y);
    }
    printed.LastY = box.LastY();
    return printed;
}

// The line limit may be zero or negative, and the field width zero or negative, to cover the box's
// edge cases.
struct BoxCase {
    const char* name;
    QString text;
    qint32 fieldWidth;
    qint16 lines;
    QStringList expected;
};

class MultilineBoxCases : public ::testing::TestWithParam<BoxCase> {};

// Each top steps by the line depth from Y 1000, and LastY sits one step below the last line; for
// example, three lines have tops 1000, 1220 and 1440 and LastY 1660.
TEST_P(MultilineBoxCases, PrintsTheLinesExpected) {
    const BoxCase& c = GetParam();
    const Printed printed = Show(c.text, c.fieldWidth, c.lines);
    EXPECT_EQ(printed.Lines, c.expected) << c.name;
    for (std::size_t i = 0; i < printed.Tops.size(); ++i) {
        EXPECT_EQ(printed.Tops[i], 1000 + 220 * static_cast<qint32>(i));
    }
    EXPECT_EQ(printed.LastY, 1000 + 220 * static_cast<qint32>(c.expected.size()));
}

// With 100 twips a character, the line-limit case runs like this: "aaaa bb" is 700 wide, over 600,
// so line one backs up to "aaaa ". The second line, the last allowed, starts at the blank. It is
// cut to " bb", 300 wide, so that "..." (300) still fits.
INSTANTIATE_TEST_SUITE_P(
    Cases, MultilineBoxCases,
    ::testing::Values(
        BoxCase{"fits on one line", QStringLiteral("Hello world"), 2000, 5, {QStringLiteral("Hello world")}},
        // "aa bb c" just fits 700: the line breaks after "bb " and the next one begins with the blank.
        BoxCase{"wraps at a blank",
                QStringLiteral("aa bb cccc"),
                700,
                5,
                {QStringLiteral("aa bb "), QStringLiteral(" cccc")}},
        BoxCase{"the last character is taken without a width test",
                QStringLiteral("abcdefg"),
                600,
                5,
                {QStringLiteral("abcdefg")}},
        BoxCase{"cut at the line limit with dots",
                QStringLiteral("aaaa bbbb cccc dddd eeee"),
                600,
                2,
                {QStringLiteral("aaaa "), QStringLiteral(" bb...")}},
        BoxCase{
            "a limit of 0 is one line", QStringLiteral("aaaa bbbb cccc"), 600, 0, {QStringLiteral("aaa...")}},
        BoxCase{"a limit of -3 is one line",
                QStringLiteral("aaaa bbbb cccc"),
                600,
                -3,
                {QStringLiteral("aaa...")}},
        BoxCase{"blanks only print nothing", QStringLiteral("     "), 600, 5, {}},
        BoxCase{"an empty text prints nothing", QString(), 600, 5, {}},
        BoxCase{"trailing blanks are dropped", QStringLiteral("abc     "), 600, 5, {QStringLiteral("abc")}},
        BoxCase{"carriage return and line feed break once",
                QStringLiteral("one\r\ntwo"),
                2000,
                5,
                {QStringLiteral("one "), QStringLiteral("two")}},
        BoxCase{"a lone line feed breaks too",
                QStringLiteral("one\ntwo"),
                2000,
                5,
                {QStringLiteral("one "), QStringLiteral("two")}},
        BoxCase{"a lone carriage return before one last character",
                QStringLiteral("one\rx"),
                2000,
                5,
                {QStringLiteral("one "), QStringLiteral("x")}},
        BoxCase{"a word wider than the field is broken",
                QStringLiteral("abcdefghij"),
                300,
                5,
                {QStringLiteral("abc"), QStringLiteral("def"), QStringLiteral("ghij")}},
        BoxCase{"a long word after a blank starts its own line",
                QStringLiteral("ab abcdefghij"),
                500,
                5,
                {QStringLiteral("ab "), QStringLiteral(" abcd"), QStringLiteral("efghij")}},
        BoxCase{"a field of width 0 gives a character a line",
                QStringLiteral("abc"),
                0,
                5,
                {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        BoxCase{"a negative field width too",
                QStringLiteral("abc"),
                -50,
                2,
                {QStringLiteral("a"), QStringLiteral("...")}}));

// The box's steps read one character at a time, as the description of the box gives them; the box
// itself finds each break by halving. On texts whose words fit the field, both give the same lines.
QStringList ScanCharacterByCharacter(QString text, qint32 fieldWidth, int limit, Surface& surface) {
    // Trailing blanks are dropped first, so a text of blanks or an empty text gives no lines.
    QStringList lines;
    while (!text.isEmpty() && text.endsWith(u' ')) {
        text.chop(1);
    }
    if (text.isEmpty()) {
        return lines;
    }
    // p is the 1-based position of the character being read.
    const qsizetype length = text.size();
    qsizetype p = 1;
    int n = 1;
    for (;;) {
        QString line;
        for (;;) {
            const QChar c = text[p - 1];
            // A line feed at the very start or right after a carriage return is skipped, so CR LF
            // breaks only once.
            const bool skip = c == u'\n' && (p == 1 || text[p - 2] == u'\r');
            // A carriage return or a lone line feed ends the line, leaving a blank in its place.
            if (c == u'\r' || (c == u'\n' && !skip)) {
                line += u' ';
                ++p;
                break;
            }
            if (!skip) {
                line += c;
            }
            // The last character is taken without a width test, as the "abcdefg" case shows.
            if (p == length) {
                break;
            }
            // The character that pushed the line past the field is given back and read again on
            // the next line.
            if (surface.TextWidth(line) > fieldWidth) {
                line.chop(1);
                --p;
                break;
            }
            ++p;
        }
        // While text remains, the line backs up to its last blank, so a word is not split between
        // lines.
        if (p < length) {
            while (!line.isEmpty() && !line.endsWith(u' ')) {
                line.chop(1);
                --p;
            }
        }
        // On the last allowed line with text still left, characters are cut until the line and
        // "..." together fit the field.
        if (n == limit && p < length) {
            while (!line.isEmpty() &&
                   surface.TextWidth(line) > fieldWidth - surface.TextWidth(QStringLiteral("..."))) {
                line.chop(1);
            }
            line += QStringLiteral("...");
        }
        lines << line;
        ++n;
        if (n > limit || p >= length) {
            return lines;
        }
    }
}

TEST(MultilineBox, HalvingFindsTheBreaksOfTheCharacterScan) {
    // The fixed seed makes every run check the same 300 texts.
    QRandomGenerator random(42);
    RecordingSurface reference;
    for (int round = 0; round < 300; ++round) {
        QString text;
        // Words are at most 7 characters (700 twips) and fields at least 1000, so every word fits,
        // which the scan needs to match the box.
        const int words = random.bounded(1, 30);
        for (int w = 0; w < words; ++w) {
            text += QString(random.bounded(1, 8), QChar(u'a' + random.bounded(26)));
            const int gap = random.bounded(10);
            // Each gap is CR LF one time in ten, a double blank one time in ten, and otherwise a
            // single blank.
            text += gap == 0 ? QStringLiteral("\r\n") : gap == 1 ? QStringLiteral("  ") : QStringLiteral(" ");
        }
        const qint32 fieldWidth = 1000 + 100 * random.bounded(20);
        const int limit = random.bounded(1, 8);
        const Printed printed = Show(text, fieldWidth, static_cast<qint16>(limit));
        QStringList expected = ScanCharacterByCharacter(text, fieldWidth, limit, reference);
        // The box prints no line made only of blanks, so such lines are removed from the scan's
        // result before comparing.
        expected.removeIf([](const QString& line) { return line.trimmed().isEmpty(); });
        EXPECT_EQ(printed.Lines, expected)
            << text.toStdString() << " width " << fieldWidth << " lines " << limit;
    }
}

// The depth is worked out anew when the text, the field, the line limit or the surface's font change.
TEST(MultilineBox, TheDepthFollowsTheTextTheFieldAndTheFont) {
    RecordingSurface surface;
    MultilineBox box;
    box.Destination(&surface);
    box.LineDepth(200);
    box.Lines(10);
    box.FieldWidth(1000);
    box.Text(QStringLiteral("aaaa bbbb cccc"));  // 1400 wide: two lines
    EXPECT_EQ(box.Depth(), 400);
    box.FieldWidth(2000);
    EXPECT_EQ(box.Depth(), 200);
    surface.SetFontSize(20);  // 2800 wide: two lines again
    EXPECT_EQ(box.Depth(), 400);
    box.Lines(1);
    EXPECT_EQ(box.Depth(), 200);
    box.Lines(10);
    // Two CR LF breaks give three lines at 200 each: 600.
    box.Text(QStringLiteral("one\r\ntwo\r\nthree"));
    EXPECT_EQ(box.Depth(), 600);
    box.Text(QStringLiteral("   "));
    // Blanks alone give no lines and a depth of 0, so displaying them leaves LastY at the Y just
    // set.
    EXPECT_EQ(box.Depth(), 0);
    box.Y(500);
    box.Display();
    EXPECT_EQ(box.LastY(), 500);
}

// The first display ends at 600, which becomes the second display's top; one more line of 200
// brings LastY to 800.
TEST(MultilineBox, TheNextDisplayContinuesBelowUnlessYIsSetAgain) {
    RecordingSurface surface;
    MultilineBox box;
    box.Destination(&surface);
    box.LineDepth(200);
    box.Lines(5);
    box.FieldWidth(5000);
    box.x(100);
    box.Y(400);
    box.Text(QStringLiteral("first"));
    box.Display();
    box.Text(QStringLiteral("second"));
    box.Display();
    ASSERT_EQ(surface.Texts.size(), 2u);
    EXPECT_EQ(surface.Texts[1].Y, 600);
    EXPECT_EQ(box.LastY(), 800);
}

}  // namespace
