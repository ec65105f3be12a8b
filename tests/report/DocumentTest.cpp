/*
 * Checks the report document as the window uses it. Compose hands back a refusal, with title and
 * text, instead of showing a message itself. Print lays out on its own sheet and leaves the layout
 * of the last composition alone. Each refusal case sets its harness up to fail and returns the
 * text the user should be told. The scripted message box proves nothing is shown until ShowRefusal
 * is called.
 */
#include <gtest/gtest.h>

#include <QPrinter>
#include <functional>

#include "RecordingSurface.h"
#include "ReportFixture.h"
#include "report/PictureSurface.h"
#include "report/ReportComposer.h"
#include "report/ReportDocument.h"

namespace {

const QString ReportTitle = QStringLiteral("Horolan Report");

struct RefusedCase {
    const char* name;
    std::function<QString(ReportHarness&)> setUp;  // gives the text the user is to be told
};

TEST(Document, GivesItsRefusalsBackForTheWindowToShow) {
    const std::vector<RefusedCase> cases = {
        {"no project chosen",
         [](ReportHarness& h) {
             h.Choose({});
             return QStringLiteral("No projects selected");
         }},
        {"no room for the dates",
         [](ReportHarness& h) {
             // A right margin of 5000 leaves the date column no room, which the composer refuses.
             h.Choices.RightMargin = 5000;
             return ReportComposer::NoRoomText();
         }},
        {"the store failing", [](ReportHarness& h) { return ReportComposer::FailedText(h.CloseStore()); }},
    };
    for (const RefusedCase& c : cases) {
        // Each case gets a fresh harness, since a case may close the store or change the choices.
        ReportHarness h;
        h.OpenStandard();
        const QString told = c.setUp(h);
        PictureSurface picture(h.Document().MeasuringPrinter());
        const std::optional<ReportRefusal> refusal = h.Document().Compose(picture);
        ASSERT_TRUE(refusal.has_value()) << c.name;
        EXPECT_EQ(refusal->Text, told) << c.name;
        EXPECT_EQ(refusal->Title, ReportTitle) << c.name;
        // Composing told the user nothing; the window does, as it shows any refusal.
        EXPECT_TRUE(h.Script.Calls().empty()) << c.name;
        // The expectation is queued before ShowRefusal, so the script can match the one message
        // box ShowRefusal then shows.
        h.Script.ExpectMsgBox(told, ReportTitle, MsgIcon::Exclamation, MsgButtons::OK);
        ShowRefusal(h.Script, *refusal);
    }
}

TEST(Document, KeepsTheLayoutOfItsCompositionWhilePrintingLeavesItAlone) {
    ReportHarness h;
    h.OpenStandard();
    ReportDocument& document = h.Document();
    PictureSurface picture(document.MeasuringPrinter());
    ASSERT_FALSE(document.Compose(picture).has_value());
    const ReportLayout composed = document.Layout();
    EXPECT_EQ(composed.PageHeight, document.MeasuringSurface().Height());
    EXPECT_EQ(composed.PageWidth, document.MeasuringSurface().Width());
    // Margins and the time column come back unscaled on the measuring surface, so they equal the
    // choices.
    EXPECT_EQ(composed.ScaledLeftMargin, h.Choices.LeftMargin);
    EXPECT_EQ(composed.ScaledTimeColumn, h.Choices.TimeColumn);
    ASSERT_GT(composed.LineHeight, 0);

    // A print on a sheet of its own, in another font, measures there and keeps nothing.
    h.Choices.ReportFontSize = 20;
    // Printing on a tall recording surface in a larger font must run to the end of the document,
    // logged as enddoc, and leave the composed layout untouched.
    RecordingSurface printer(11906, 30000);
    ASSERT_FALSE(document.Print(printer).has_value());
    EXPECT_TRUE(printer.Log.contains(QStringLiteral("enddoc")));
    EXPECT_EQ(document.Layout().LineHeight, composed.LineHeight);
    EXPECT_EQ(document.Layout().PageHeight, composed.PageHeight);

    // The next composition is the document's layout.
    picture.Cls();
    // Cls empties the picture before it is composed into again.
    ASSERT_FALSE(document.Compose(picture).has_value());
    // The font size of 20 set before printing now takes effect, so lines grow taller.
    EXPECT_GT(document.Layout().LineHeight, composed.LineHeight);
}

}  // namespace
