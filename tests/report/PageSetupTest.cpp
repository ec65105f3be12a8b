#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "ReportFixture.h"
#include "report/PageSetup.h"
#include "report/PageSetupValues.h"

namespace V = PageSetupValues;

namespace {

const QString Title = QStringLiteral("Horolan Page Setup");

TEST(PageSetupValues, ConvertsBetweenTwipsAndTheUnitShown) {
    EXPECT_EQ(V::LengthText(1440, V::TwipsPerCm), QStringLiteral("2.54"));
    EXPECT_EQ(V::LengthText(1440, V::TwipsPerInch), QStringLiteral("1.00"));
    EXPECT_EQ(V::LengthText(1000, V::TwipsPerCm), QStringLiteral("1.76"));
    EXPECT_EQ(V::LengthText(0, V::TwipsPerCm), QStringLiteral("0.00"));
    const struct {
        const char* text;
        int unit;
        std::optional<qint16> twips;
    } lengths[] = {
        {"2.5", V::TwipsPerCm, 1418},      // 1417.5: half to even
        {"1.76", V::TwipsPerCm, 998},      // 997.92
        {"1.2.3", V::TwipsPerInch, 1728},  // read as 1.2
        {"", V::TwipsPerCm, 0},
        {"-", V::TwipsPerCm, 0},
        {".", V::TwipsPerCm, 0},
        {"3cm", V::TwipsPerCm, 1701},
        {"22.75", V::TwipsPerInch, 32760},
        {"22.76", V::TwipsPerInch, std::nullopt},  // 32774 twips do not fit
        {"57.80", V::TwipsPerCm, std::nullopt},
        {"-1", V::TwipsPerCm, std::nullopt},
    };
    for (const auto& c : lengths) {
        EXPECT_EQ(V::LengthFromText(QString::fromLatin1(c.text), c.unit), c.twips) << c.text;
    }
    EXPECT_EQ(V::LeadingNumber(QStringLiteral("1.2.3")), 1.2);
    EXPECT_EQ(V::LeadingNumber(QStringLiteral("#5")), 0.0);
    EXPECT_EQ(V::LinesFromText(QStringLiteral("5.00")), 5);
    EXPECT_EQ(V::LinesFromText(QStringLiteral("2.5")), 2);
    EXPECT_EQ(V::LinesFromText(QStringLiteral("40000")), std::nullopt);
}

TEST(PageSetupValues, TheKeyFilterLetsThroughDigitsAndAFewSigns) {
    for (const QChar c : QStringLiteral("0123456789#$%'-.n\b")) {
        EXPECT_TRUE(V::AllowedCharacter(c)) << static_cast<int>(c.unicode());
    }
    for (const QChar c : QStringLiteral("aN ,+\r\x1b/e")) {
        EXPECT_FALSE(V::AllowedCharacter(c)) << static_cast<int>(c.unicode());
    }
}

TEST(PageSetup, OpensWithTheLengthsInTheUnitShownAndStoresWhatTheyGive) {
    ReportHarness h;
    h.State.MarginUnits = 0;
    h.State.TopMargin = 1000;
    h.State.LeftMargin = 1440;
    h.State.DescriptionLines = 5;
    PageSetup w(h.Context());
    EXPECT_EQ(w.windowTitle(), Title);
    EXPECT_TRUE(w.Units[0]->isChecked());
    EXPECT_EQ(w.txtTMargin->text(), QStringLiteral("1.76"));
    EXPECT_EQ(w.txtLMargin->text(), QStringLiteral("2.54"));
    EXPECT_EQ(w.txtLines->text(), QStringLiteral("5.00"));
    EXPECT_EQ(w.txtTMargin->alignment(), Qt::AlignCenter);
    // 1000 twips show as 1.76 cm, which store back as 998.
    EXPECT_EQ(h.State.TopMargin, 998);
    EXPECT_EQ(h.State.LeftMargin, 1440);
}

TEST(PageSetup, ChangingTheUnitChangesTheDisplayOnly) {
    ReportHarness h;
    h.State.MarginUnits = 1;
    h.State.LeftMargin = 1440;
    PageSetup w(h.Context());
    EXPECT_EQ(w.txtLMargin->text(), QStringLiteral("1.00"));
    w.Units[0]->click();
    EXPECT_EQ(w.txtLMargin->text(), QStringLiteral("2.54"));
    EXPECT_EQ(h.State.MarginUnits, 0);
    w.show();
    w.SSCommand1->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(h.State.LeftMargin, 1440);
    EXPECT_EQ(h.State.MarginUnits, 0);
}

TEST(PageSetup, EachBoxStoresItsFieldAsItIsTyped) {
    ReportHarness h;
    h.State.MarginUnits = 0;
    PageSetup w(h.Context());
    w.show();
    w.txtTMargin->clear();
    QTest::keyClicks(w.txtTMargin, QStringLiteral("2.5"));
    EXPECT_EQ(h.State.TopMargin, 1418);
    w.txtBMargin->clear();
    EXPECT_EQ(h.State.BottomMargin, 0);
    w.txtLines->clear();
    QTest::keyClicks(w.txtLines, QStringLiteral("a7 x"));  // the letters and the blank are discarded
    EXPECT_EQ(w.txtLines->text(), QStringLiteral("7"));
    EXPECT_EQ(h.State.DescriptionLines, 7);
    QTest::keyClick(w.txtLines, Qt::Key_Return);
    QTest::keyClick(w.txtLines, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(h.State.TopMargin, 1418);
}

TEST(PageSetup, RefusesToCloseOnAValueThatCannotBeStored) {
    ReportHarness h;
    h.State.MarginUnits = 0;
    h.State.RightMargin = 1440;
    PageSetup w(h.Context());
    w.show();
    w.txtRMargin->setText(QStringLiteral("60"));
    EXPECT_EQ(h.State.RightMargin, 1440);  // kept while the box holds what cannot be stored
    h.Script.ExpectMsgBox(QStringLiteral("Right Margin must be from 0 to 57.79 cm."), Title,
                          MsgIcon::Exclamation, MsgButtons::OK);
    w.SSCommand1->click();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.focusWidget(), w.txtRMargin);

    w.txtRMargin->setText(QStringLiteral("2"));
    w.txtLines->setText(QStringLiteral("99999"));
    h.Script.ExpectMsgBox(QStringLiteral("Description Lines must be a number from -32768 to 32767."), Title,
                          MsgIcon::Exclamation, MsgButtons::OK);
    w.close();
    EXPECT_TRUE(w.isVisible());
    w.txtLines->setText(QStringLiteral("3"));
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(h.State.RightMargin, 1134);
    EXPECT_EQ(h.State.DescriptionLines, 3);
}

}  // namespace
