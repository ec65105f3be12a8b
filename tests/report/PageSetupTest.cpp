#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "RecordingSurface.h"
#include "ReportFixture.h"
#include "report/PageSetup.h"
#include "report/PageSetupValues.h"

namespace V = PageSetupValues;

namespace {

const QString Title = QStringLiteral("Horolan Page Setup");
const QLocale British(QLocale::English, QLocale::UnitedKingdom);

// The window measured on an A4 recording surface: in Arial 10 a character is 98 twips on average
// and a line 220; a day's dates, "28/12/2026  23:58 to 23:59", are 2600 wide.
struct PageSetupHarness : ReportHarness {
    RecordingSurface Sheet;
    std::unique_ptr<PageSetup> Window;

    PageSetup& Open() {
        Window = std::make_unique<PageSetup>(Context(), Choices, Sheet, nullptr, British);
        return *Window;
    }
};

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

// A range's bounds are shown rounded into the range, so that the text typed back is inside it.
TEST(PageSetupValues, RangeBoundsAreShownRoundedInward) {
    EXPECT_EQ(V::LeastText(0, V::TwipsPerCm), QStringLiteral("0"));
    EXPECT_EQ(V::LeastText(1637, V::TwipsPerCm), QStringLiteral("2.89"));  // 2.887
    EXPECT_EQ(V::MostText(7278, V::TwipsPerCm), QStringLiteral("12.83"));  // 12.836
    EXPECT_EQ(V::LeastText(1440, V::TwipsPerInch), QStringLiteral("1.00"));
    EXPECT_EQ(V::MostText(1440, V::TwipsPerInch), QStringLiteral("1.00"));
    EXPECT_EQ(V::LengthFromText(V::LeastText(1637, V::TwipsPerCm), V::TwipsPerCm), 1639);
    EXPECT_EQ(V::LengthFromText(V::MostText(7278, V::TwipsPerCm), V::TwipsPerCm), 7275);
}

TEST(PageSetupValues, TheKeyFilterLetsThroughDigitsAndAFewSigns) {
    for (const QChar c : QStringLiteral("0123456789#$%'-.n\b")) {
        EXPECT_TRUE(V::AllowedCharacter(c)) << static_cast<int>(c.unicode());
    }
    for (const QChar c : QStringLiteral("aN ,+\r\x1b/e")) {
        EXPECT_FALSE(V::AllowedCharacter(c)) << static_cast<int>(c.unicode());
    }
}

TEST(PageSetup, OpensWithTheLengthsInTheUnitShownAndStoresNothingUntilTyped) {
    PageSetupHarness h;
    h.Choices.MarginUnits = 0;
    h.Choices.TopMargin = 1000;
    h.Choices.LeftMargin = 1440;
    h.Choices.DescriptionLines = 5;
    PageSetup& w = h.Open();
    EXPECT_EQ(w.windowTitle(), Title);
    EXPECT_TRUE(w.Units[0]->isChecked());
    EXPECT_EQ(w.txtTMargin->text(), QStringLiteral("1.76"));
    EXPECT_EQ(w.txtLMargin->text(), QStringLiteral("2.54"));
    EXPECT_EQ(w.txtLines->text(), QStringLiteral("5.00"));
    EXPECT_EQ(w.txtTMargin->alignment(), Qt::AlignCenter);
    // 1000 twips show as 1.76 cm, which would read back as 998: what is only shown stays as it was.
    EXPECT_EQ(h.Choices.TopMargin, 1000);
    EXPECT_EQ(h.Choices.LeftMargin, 1440);
    w.show();
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(h.Choices.TopMargin, 1000);
}

TEST(PageSetup, ChangingTheUnitChangesTheDisplayOnly) {
    PageSetupHarness h;
    h.Choices.MarginUnits = 1;
    h.Choices.LeftMargin = 1440;
    PageSetup& w = h.Open();
    EXPECT_EQ(w.txtLMargin->text(), QStringLiteral("1.00"));
    w.Units[0]->click();
    EXPECT_EQ(w.txtLMargin->text(), QStringLiteral("2.54"));
    EXPECT_EQ(h.Choices.MarginUnits, 0);
    w.show();
    w.SSCommand1->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(h.Choices.LeftMargin, 1440);
    EXPECT_EQ(h.Choices.MarginUnits, 0);
}

// Lengths that no two-decimal text gives exactly, switched from one unit to the other and back:
// the twips stored stay those set, 6500 for the time column (not 6498 and then 6494).
TEST(PageSetup, SwitchingUnitsBackAndForthStoresNothing) {
    for (const qint16 firstUnit : {qint16{0}, qint16{1}}) {
        PageSetupHarness h;
        h.Choices.MarginUnits = firstUnit;
        h.Choices.TopMargin = 1000;
        h.Choices.BottomMargin = 1001;
        h.Choices.LeftMargin = 1111;
        h.Choices.RightMargin = 999;
        h.Choices.TimeColumn = 6500;
        h.Choices.DescriptionLines = 7;
        PageSetup& w = h.Open();
        w.show();
        for (const int unit : {1 - firstUnit, int{firstUnit}, 1 - firstUnit}) {
            w.Units[unit]->click();
            EXPECT_EQ(h.Choices.TimeColumn, 6500) << "unit " << unit;
        }
        w.close();
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(h.Choices.MarginUnits, 1 - firstUnit);
        EXPECT_EQ((QList<qint16>{h.Choices.TopMargin, h.Choices.BottomMargin, h.Choices.LeftMargin,
                                 h.Choices.RightMargin, h.Choices.TimeColumn, h.Choices.DescriptionLines}),
                  (QList<qint16>{1000, 1001, 1111, 999, 6500, 7}))
            << "first unit " << firstUnit;
    }
}

TEST(PageSetup, EachBoxStoresItsFieldAsItIsTyped) {
    PageSetupHarness h;
    h.Choices.MarginUnits = 0;
    PageSetup& w = h.Open();
    w.show();
    w.txtTMargin->clear();
    QTest::keyClicks(w.txtTMargin, QStringLiteral("2.5"));
    EXPECT_EQ(h.Choices.TopMargin, 1418);
    w.txtBMargin->clear();
    EXPECT_EQ(h.Choices.BottomMargin, 0);
    w.txtLines->clear();
    QTest::keyClicks(w.txtLines, QStringLiteral("a7 x"));  // the letters and the blank are discarded
    EXPECT_EQ(w.txtLines->text(), QStringLiteral("7"));
    EXPECT_EQ(h.Choices.DescriptionLines, 7);
    QTest::keyClick(w.txtLines, Qt::Key_Return);
    QTest::keyClick(w.txtLines, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(h.Choices.TopMargin, 1418);
}

TEST(PageSetup, RefusesToCloseOnAValueThatCannotBeStored) {
    PageSetupHarness h;
    h.Choices.MarginUnits = 0;
    h.Choices.RightMargin = 1440;
    PageSetup& w = h.Open();
    w.show();
    w.txtRMargin->setText(QStringLiteral("60"));
    EXPECT_EQ(h.Choices.RightMargin, 1440);  // kept while the box holds what cannot be stored
    h.Script.ExpectMsgBox(QStringLiteral("Right Margin must be from 0 to 57.79 cm."), Title,
                          MsgIcon::Exclamation, MsgButtons::OK);
    w.SSCommand1->click();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.focusWidget(), w.txtRMargin);

    w.txtRMargin->setText(QStringLiteral("2"));
    w.txtLines->setText(QStringLiteral("99999"));
    h.Script.ExpectMsgBox(QStringLiteral("Description Lines must be from 1 to 56."), Title,
                          MsgIcon::Exclamation, MsgButtons::OK);
    w.close();
    EXPECT_TRUE(w.isVisible());
    w.txtLines->setText(QStringLiteral("3"));
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(h.Choices.RightMargin, 1134);
    EXPECT_EQ(h.Choices.DescriptionLines, 3);
}

QList<qint16> SixValues(const ReportChoices& state) {
    return {state.TopMargin,   state.BottomMargin, state.LeftMargin,
            state.RightMargin, state.TimeColumn,   state.DescriptionLines};
}

struct Unusable {
    const char* name;
    qint16 unit;                                             // 0 centimetres, 1 inches
    std::vector<std::pair<const char*, const char*>> typed;  // box and text
    const char* box;                                         // the box refused
    const char* message;
};

// With the defaults (margins of 1440, the time column at 6500, five lines) on A4: a page holds 63
// lines below its top margin, six of them the heading and one a project's line; right of the time
// column come six characters for the elapsed time and the dates.
TEST(PageSetup, RefusesValuesTheReportCannotBeLaidOutWithNamingTheBox) {
    const Unusable cases[] = {
        {"no description lines",
         0,
         {{"txtLines", "0"}},
         "txtLines",
         "Description Lines must be from 1 to 56."},
        {"fewer than none", 0, {{"txtLines", "-3"}}, "txtLines", "Description Lines must be from 1 to 56."},
        {"more than a page holds",
         0,
         {{"txtLines", "57"}},
         "txtLines",
         "Description Lines must be from 1 to 56."},
        {"no room right of the time column for the dates",
         0,
         {{"txtRMargin", "4"}},
         "txtRMargin",
         "Right Margin must be from 0 to 3.91 cm."},
        {"the time column too near the right edge",
         1,
         {{"txtCol", "5.1"}},
         "txtCol",
         "Time Column must be from 1.14 to 5.05 inches."},
        {"the time column at the left margin",
         0,
         {{"txtCol", "2.54"}},
         "txtCol",
         "Time Column must be from 2.89 to 12.83 cm."},
        {"the left margin past the time column",
         0,
         {{"txtLMargin", "12"}},
         "txtLMargin",
         "Left Margin must be from 0 to 11.11 cm."},
        {"a top margin that leaves no room for an entry",
         0,
         {{"txtTMargin", "25"}},
         "txtTMargin",
         "Top Margin must be from 0 to 22.50 cm."},
        {"a bottom margin, in inches",
         1,
         {{"txtBMargin", "9"}},
         "txtBMargin",
         "Bottom Margin must be from 0 to 8.85 inches."},
        // Neither margin nor the lines could be mended alone: the bottom margin is judged below the top.
        {"both margins and the lines too large",
         0,
         {{"txtTMargin", "16"}, {"txtBMargin", "16"}, {"txtLines", "60"}},
         "txtBMargin",
         "Bottom Margin must be from 0 to 10.59 cm."},
    };
    for (const Unusable& c : cases) {
        PageSetupHarness h;
        h.Choices.MarginUnits = c.unit;
        const QList<qint16> before = SixValues(h.Choices);
        PageSetup& w = h.Open();
        w.show();
        QStringList shown;
        for (const auto& [box, text] : c.typed) {
            auto* edit = w.findChild<QLineEdit*>(QString::fromLatin1(box));
            shown << edit->text();
            edit->setText(QString::fromLatin1(text));
        }
        h.Script.ExpectMsgBox(QString::fromLatin1(c.message), Title, MsgIcon::Exclamation, MsgButtons::OK);
        w.SSCommand1->click();
        EXPECT_TRUE(w.isVisible()) << c.name;
        EXPECT_EQ(w.focusWidget(), w.findChild<QLineEdit*>(QString::fromLatin1(c.box))) << c.name;
        EXPECT_TRUE(h.Script.Finished()) << c.name;
        // The refused description lines were never stored.
        EXPECT_GE(h.Choices.DescriptionLines, 1) << c.name;
        // The boxes set back to what they showed let the window close, with the values it opened with.
        for (std::size_t i = 0; i < c.typed.size(); ++i) {
            w.findChild<QLineEdit*>(QString::fromLatin1(c.typed[i].first))
                ->setText(shown.at(static_cast<qsizetype>(i)));
        }
        w.close();
        EXPECT_FALSE(w.isVisible()) << c.name;
        EXPECT_EQ(SixValues(h.Choices), before) << c.name;
    }
}

// A font so large that no page could hold the report leaves nothing for page setup to mend: the
// window closes, and the report says so when it is drawn. A line count of none is still refused.
TEST(PageSetup, AFontTooLargeForAnyPageDoesNotHoldTheWindowOpen) {
    PageSetupHarness h;
    h.Choices.MarginUnits = 0;
    h.Choices.ReportFontSize = 200;
    PageSetup& w = h.Open();
    w.show();
    w.txtLines->setText(QStringLiteral("0"));
    h.Script.ExpectMsgBox(QStringLiteral("Description Lines must be from 1 to 32767."), Title,
                          MsgIcon::Exclamation, MsgButtons::OK);
    w.close();
    EXPECT_TRUE(w.isVisible());
    w.txtLines->setText(QStringLiteral("9"));
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(h.Choices.DescriptionLines, 9);
}

}  // namespace
