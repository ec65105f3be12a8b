#include <gtest/gtest.h>

#include "core/DirectionalText.h"

// A right-to-left name is isolated; any other name, the program's usual case, is left as it is.
TEST(DirectionalText, IsolatesANameThatHoldsRightToLeftLetters) {
    const QString isolateStart(QChar(0x2068));
    const QString isolateEnd(QChar(0x2069));
    const struct {
        QString name;
        bool isolated;
    } cases[] = {
        {QStringLiteral("Garden"), false},
        {QString(), false},
        {QStringLiteral("Straße 12 (phase 2)"), false},
        {QStringLiteral("\u05D2\u05D9\u05E0\u05D4"), true},          // Hebrew
        {QStringLiteral("\u0645\u0634\u0631\u0648\u0639 2"), true},  // Arabic, then a digit
        {QStringLiteral("Garden \u05D2\u05D9\u05E0\u05D4"), true},   // mixed
        {QStringLiteral("\u202Eevil"), true},                        // a right-to-left override
        {QString::fromUcs4(U"\U00010900 Phoenician", -1), true},     // beyond 16 bits
    };
    for (const auto& c : cases) {
        const QString expected = c.isolated ? isolateStart + c.name + isolateEnd : c.name;
        EXPECT_EQ(IsolatedName(c.name), expected) << c.name.toStdString();
    }
}
