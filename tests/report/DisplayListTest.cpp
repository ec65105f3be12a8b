/*
 * Checks the display list that the report composer fills as it prints onto a picture surface. It
 * checks that each text and rule is filed under the page its Y falls on, that painting a window
 * draws only the items inside it, and that a text's direction does not depend on the painter's.
 * Layout is measured on a printer surface backed by a small high-resolution image. The picture
 * then holds the printed items as one tall strip of stacked pages in twips.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "ReportFixture.h"
#include "report/PictureSurface.h"
#include "report/ReportComposer.h"

namespace {

// A device with a printer's resolution to measure on, as the preview measures on the printer.
QImage MetricsDevice() {
    QImage device(16, 16, QImage::Format_RGB32);
    // 1200 dots per inch over 0.0254 metres per inch gives about 47244 dots per metre, so fonts
    // measured here get printer-sized metrics rather than screen ones.
    const int dotsPerMetre = static_cast<int>(1200 / 0.0254);
    device.setDotsPerMeterX(dotsPerMetre);
    device.setDotsPerMeterY(dotsPerMetre);
    return device;
}

// Forty sessions of a few lines each: several pages.
void OpenLongReport(ReportHarness& h) {
    h.OpenWith([&h](FixtureBuilder& f) {
        h.Acme = f.AddClient(QStringLiteral("Acme"));
        h.Alpha = f.AddProject(QStringLiteral("Alpha"), h.Acme);
        // Twenty days with two sessions each; the long memo wraps over several lines, which pushes
        // the report past one page.
        for (int day = 1; day <= 20; ++day) {
            f.AddSession(h.Alpha, At(3, day, 9, 0), At(3, day, 11, 15), ReportHarness::LongMemo());
            f.AddSession(h.Alpha, At(3, day, 13, 0), At(3, day, 13, 40), QStringLiteral("short"));
        }
    });
    h.Choose({h.Alpha});
}

TEST(DisplayList, FilesEveryItemUnderThePageItStandsOn) {
    ReportHarness h;
    OpenLongReport(h);
    QImage device = MetricsDevice();
    PictureSurface printer(device);
    PictureSurface picture(device);
    printer.SetWidth(11906);
    printer.SetHeight(16838);
    // The composer measures and lays out on the printer surface, then Print_Report draws into the
    // picture; Cls empties the picture first.
    ReportComposer composer(h.State, h.Choices, printer);
    picture.Cls();
    ASSERT_TRUE(composer.Print_Report(picture));

    const DisplayList& list = picture.List();
    ASSERT_GE(list.PageCount(), 3);
    EXPECT_EQ(list.PageHeight(), composer.Layout().PageHeight);
    // The picture is one strip of pages stacked without gaps, so its height is the page height
    // times the page count.
    EXPECT_EQ(picture.Height(), composer.Layout().PageHeight * list.PageCount());
    for (qint32 page = 0; page < list.PageCount(); ++page) {
        ASSERT_FALSE(list.PageTexts(page).empty());
        for (const DisplayList::Text& text : list.PageTexts(page)) {
            // An item on page p has its Y in [p × H, (p + 1) × H) for page height H; with H =
            // 16838, page 1 holds Y from 16838 up to 33675.
            EXPECT_GE(text.Y, page * list.PageHeight());
            EXPECT_LT(text.Y, (page + 1) * list.PageHeight());
        }
        // Each page after the first begins below a rule across the sheet.
        EXPECT_EQ(list.PageRules(page).size(), page == 0 ? 0u : 1u);
        // The title is repeated as the first text of every page, in bold.
        EXPECT_EQ(list.PageTexts(page).front().Value, QStringLiteral("Horolan Report"));
        EXPECT_TRUE(list.FontOf(list.PageTexts(page).front()).Bold);
    }
}

TEST(DisplayList, PaintsOnlyThePagesInTheExposedPart) {
    ReportHarness h;
    OpenLongReport(h);
    QImage device = MetricsDevice();
    PictureSurface printer(device);
    PictureSurface picture(device);
    printer.SetWidth(11906);
    printer.SetHeight(16838);
    ReportComposer composer(h.State, h.Choices, printer);
    ASSERT_TRUE(composer.Print_Report(picture));
    const DisplayList& list = picture.List();

    // The middle of page 2, at 96 dots to the inch.
    const double pixelsPerTwip = 96.0 / 1440.0;
    // pageTop is one page's height in pixels: with a page height of 16838 twips, 16838 × 96 / 1440
    // is 1122.5, cut to 1122.
    const int pageTop = static_cast<int>(list.PageHeight() * pixelsPerTwip);
    QImage canvas(static_cast<int>(picture.Width() * pixelsPerTwip), pageTop / 4, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    // Shifting the painter up by a page and a third puts a point a third of the way down page 2 at
    // the canvas's top edge, e.g. 1122 + 374 = 1496 pixels. The exposed rectangle is given in
    // those same shifted coordinates.
    painter.translate(0, -(pageTop + pageTop / 3));
    const QRect exposed(0, pageTop + pageTop / 3, canvas.width(), canvas.height());
    const qint64 painted = list.Paint(painter, exposed, pixelsPerTwip);
    painter.end();
    EXPECT_GT(painted, 0);
    // Paint returns how many items it drew. The window is a quarter of a page, so drawing no more
    // than half of page 2's texts plus two, for lines cut by its edges, shows that items elsewhere
    // were skipped.
    EXPECT_LE(painted, static_cast<qint64>(list.PageTexts(1).size() / 2 + 2));
    // Something black was drawn.
    bool ink = false;
    // Both loops stop at the first pixel darker than mid-grey.
    for (int y = 0; y < canvas.height() && !ink; ++y) {
        for (int x = 0; x < canvas.width() && !ink; ++x) {
            ink = qGray(canvas.pixel(x, y)) < 128;
        }
    }
    EXPECT_TRUE(ink);
}

// The preview's widget and the printer's sheet lay a text out alike, in the direction of its own first
// letter, whatever direction the device's painter starts with.
TEST(DisplayList, EachTextRunsInItsOwnDirectionOnEveryDevice) {
    const QString texts[] = {
        QStringLiteral("\u05E9\u05DC\u05D5\u05DD 123 abc"),  // Hebrew first, then digits and Latin
        QStringLiteral("abc 123 \u05E9\u05DC\u05D5\u05DD"),
    };
    for (const QString& text : texts) {
        DisplayList list;
        list.SetPageHeight(16838);
        list.AddText(0, 0, text, SurfaceFont{}, 220);
        // Paints the one text at 0.2 pixels per twip onto a fresh white image, with the painter
        // starting in the given direction.
        const auto paint = [&list](Qt::LayoutDirection start) {
            QImage image(600, 60, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.setLayoutDirection(start);
            list.Paint(painter, image.rect(), 0.2);
            EXPECT_EQ(painter.layoutDirection(), start) << "the painter is left as it was";
            return image;
        };
        const QImage fromWidget = paint(Qt::LeftToRight);
        const QImage fromPrinter = paint(Qt::RightToLeft);
        // QImage equality compares pixels, so the same text must come out identically whatever
        // direction the painter starts in.
        EXPECT_TRUE(fromWidget == fromPrinter) << text.toStdString();
        EXPECT_TRUE(fromWidget == paint(Qt::LayoutDirectionAuto)) << text.toStdString();
    }
}

}  // namespace
