/*
 * Checks PlainNumberText, which puts a blank where a sign would go for zero and positive numbers.
 * Also checks FormatNumber with patterns of "#", "0", "." and "%", and RoundHalfEven.
 */
#include <gtest/gtest.h>

#include "core/NumberFormat.h"

TEST(NumberFormat, PlainFormHasALeadingBlankUnlessNegative) {
    EXPECT_EQ(PlainNumberText(3), QStringLiteral(" 3"));
    EXPECT_EQ(PlainNumberText(0), QStringLiteral(" 0"));
    EXPECT_EQ(PlainNumberText(14), QStringLiteral(" 14"));
    EXPECT_EQ(PlainNumberText(-3), QStringLiteral("-3"));
    EXPECT_EQ(PlainNumberText(100000), QStringLiteral(" 100000"));
}

// A "#" digit shows only when needed, so 0 with "#" gives empty text. A "0" digit pads with zeros,
// and "%" scales by 100. Halves are rounded to even: 2.5 gives 2 and 3.5 gives 4.
TEST(NumberFormat, Patterns) {
    const struct {
        double value;
        const char* pattern;
        const char* text;
    } cases[] = {
        {3, "#", "3"},
        {0, "#", ""},
        {12345, "#", "12345"},
        {0, "#0", "0"},
        {7, "#0", "7"},
        {123, "#0", "123"},
        {5, "00", "05"},
        {0, "00", "00"},
        {59, "00", "59"},
        {5, "0#", "05"},
        {45, "0#", "45"},
        {7, "#00", "07"},
        {2026, "0000", "2026"},
        {7, "0000", "0007"},
        {2.5, "#0.00", "2.50"},
        {0.125, "#0.00", "0.12"},
        {0.375, "#0.00", "0.38"},
        {1234.5, "#0.00", "1234.50"},
        {0.45, "#0%", "45%"},
        {0, "#0%", "0%"},
        {1.255, "#0%", "126%"},
        {-2.5, "#0.00", "-2.50"},
        {-7, "#0", "-7"},
        {2.5, "#", "2"},
        {3.5, "#", "4"},
        {0.5, "#0", "0"},
        {1.5, "#0", "2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatNumber(c.value, QString::fromLatin1(c.pattern)).toStdString(), c.text)
            << c.value << " with " << c.pattern;
    }
}

// Only an exact half goes to the even neighbour. 2.5000001 lies above the half and gives 3, and
// -2.5 gives -2.
TEST(NumberFormat, RoundingGoesToTheEvenNeighbourOnExactHalves) {
    EXPECT_EQ(RoundHalfEven(0.5), 0);
    EXPECT_EQ(RoundHalfEven(1.5), 2);
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(-2.5), -2);
    EXPECT_EQ(RoundHalfEven(2.5000001), 3);
    EXPECT_EQ(RoundHalfEven(-1.6), -2);
}
