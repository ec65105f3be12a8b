/*
 * Drives the report preview window through the user's commands and checks what it shows: the saved
 * zoom and status line on opening, the zoom cycle, the font and page-setup dialogs, printing and
 * printer choice, and how the sheet is placed and scrolled inside its frame. Each test fills a
 * small database through OpenStandard or OpenStandardAndMany and sets the choices it needs. It
 * then calls Open, which builds the report window and the preview over that window's document.
 * Dialogs are answered through the harness's Script, which must be told what to expect before the
 * command that opens them is triggered.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>
#include <cmath>
#include <limits>

#include "ReportFixture.h"
#include "report/PageSetup.h"
#include "report/PictureSurface.h"
#include "report/PreviewPicture.h"
#include "report/ReportPrinter.h"
#include "report/frmPreview.h"
#include "report/frmReport.h"

namespace {

// A report window with its preview over the standard report, the preview sized as a test wants.
struct PreviewHarness : ReportHarness {
    // Declared before Preview, so it is destroyed after it; the preview is given this window's
    // document and a pointer to this window.
    std::unique_ptr<frmReport> Report;
    std::unique_ptr<frmPreview> Preview;

    // Set Choices before calling: the tests set SavedZoom first and expect the preview to open at
    // it.
    frmPreview& Open(QSize size = QSize(900, 700)) {
        Report = std::make_unique<frmReport>(Context(), Choices);
        // Every project in the report window's list is selected before its document is handed to
        // the preview.
        Report->listProject->selectAll();
        Preview = std::make_unique<frmPreview>(Context(), Report->Document(), Report.get());
        // Sized before it is shown, so the first layout already uses the test's size.
        Preview->resize(size);
        Preview->show();
        return *Preview;
    }
    // One client and one project with `sessions` sessions, each carrying the long memo, so the
    // report runs to several pages.
    void OpenStandardAndMany(int sessions) {
        OpenWith([this, sessions](FixtureBuilder& f) {
            Acme = f.AddClient(QStringLiteral("Acme"));
            Alpha = f.AddProject(QStringLiteral("Alpha"), Acme);
            // All the inserts go through one transaction, committed once after the loop.
            Database::Transaction batch(f.Db());
            for (int i = 0; i < sessions; ++i) {
                // Days 1 to 28 of March come first, then the hour moves on each round of 28, and
                // the minute each round of 336. For example, i = 30 gives day 1 + 2 = 3, hour 8 +
                // 1 = 9, minute 0: 3 March 09:00. No two of the first 336 sessions share a start.
                const DateTime on = At(3, 1 + i % 28, 8 + (i / 28) % 12, (i / 336) % 60);
                f.AddSession(Alpha, on, on + 1800, LongMemo());
            }
            batch.Commit();
        });
    }
};

// The status panel's text, which carries the font and the scale.
QString Status(frmPreview& w) {
    return w.SSPanel1->text();
}

// The status line joins the font and the scale; focus starts on the exit button.
TEST(Preview, OpensAtTheSavedZoomWithTheStatusLine) {
    PreviewHarness h;
    h.OpenStandard();
    h.Choices.SavedZoom = 0.5f;
    frmPreview& w = h.Open();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Horolan Preview"));
    EXPECT_EQ(Status(w), QStringLiteral("Font: Arial 10pt;  Scale: 50%"));
    EXPECT_EQ(w.Zoom(), 0.5f);
    EXPECT_GT(w.Picture().List().ItemCount(), 0);
    EXPECT_EQ(w.focusWidget(), w.SSCommand1);
    EXPECT_EQ(w.SSCommand1->text(), QStringLiteral("&Exit Preview"));
}

// The preview runs as a modal window through the script. The callback records whether the report
// window was hidden while the preview was up, then closes the preview with its exit button. Once
// the command returns, the report window must be visible again.
TEST(Preview, TheReportCommandOpensItAndTheReportWindowReturnsWhenItCloses) {
    PreviewHarness h;
    h.OpenStandard();
    frmReport report(h.Context(), h.Choices);
    report.show();
    bool reportHidden = false;
    h.Script.ExpectModal(QStringLiteral("frmPreview"), [&](QWidget& preview) {
        preview.show();
        reportHidden = !report.isVisible();
        preview.findChild<QPushButton*>(QStringLiteral("SSCommand1"))->click();
    });
    Trigger(report, "mnuPreview");
    EXPECT_TRUE(reportHidden);
    EXPECT_TRUE(report.isVisible());
}

// Each button's default action is the very QAction of its menu entry, so one handler serves both.
TEST(Preview, EachToolbarButtonButZoomIsItsMenuEntrysCommand) {
    PreviewHarness h;
    h.OpenStandard();
    frmPreview& w = h.Open();
    const std::pair<const char*, const char*> buttons[] = {{"Font", "mnuFont"},
                                                           {"PageSetup", "mnuFilePageSetup"},
                                                           {"PrintSelect", "mnuPrintSelect"},
                                                           {"Print", "mnuPrintPrint"},
                                                           {"Help", "mnuHelpHelp"}};
    for (const auto& [key, entry] : buttons) {
        auto* button = w.findChild<QToolButton*>(QLatin1String(key));
        ASSERT_NE(button, nullptr) << key;
        EXPECT_EQ(button->defaultAction(), w.findChild<QAction*>(QLatin1String(entry))) << key;
    }
    auto* zoom = w.findChild<QToolButton*>(QStringLiteral("Zoom"));
    ASSERT_NE(zoom, nullptr);
    // The zoom button goes round the zooms; no menu entry does that.
    for (const QMenu* menu : w.MenuBar->findChildren<QMenu*>()) {
        EXPECT_FALSE(menu->actions().contains(zoom->defaultAction())) << menu->objectName().toStdString();
    }
    EXPECT_EQ(w.findChild<QToolButton*>(QStringLiteral("PrintSelect"))->toolTip(),
              QStringLiteral("Printer Selection"));
}

// Starting from 0.5, the cycle runs 0.75, 1.0, 0.3 and back to 0.5. Each step is also saved in the
// choices and shown at the end of the status line.
TEST(Preview, TheZoomButtonStepsRoundTheFourZooms) {
    PreviewHarness h;
    h.OpenStandard();
    h.Choices.SavedZoom = 0.5f;
    frmPreview& w = h.Open();
    const std::vector<std::pair<float, const char*>> steps = {
        {0.75f, "75%"}, {1.0f, "100%"}, {0.3f, "30%"}, {0.5f, "50%"}};
    for (const auto& [zoom, shown] : steps) {
        Trigger(w, "Zoom");
        EXPECT_EQ(w.Zoom(), zoom);
        EXPECT_EQ(h.Choices.SavedZoom, zoom);
        EXPECT_TRUE(Status(w).endsWith(QLatin1String(shown))) << Status(w).toStdString();
    }
}

// 0.6 is not in the cycle, so the zoom button leaves it as it is; a menu entry still sets its own
// zoom.
TEST(Preview, AZoomOutsideTheCycleIsKeptAndOnlyTheMenuChangesIt) {
    PreviewHarness h;
    h.OpenStandard();
    h.Choices.SavedZoom = 0.6f;
    frmPreview& w = h.Open();
    EXPECT_EQ(w.Zoom(), 0.6f);
    EXPECT_EQ(Status(w), QStringLiteral("Font: Arial 10pt;  Scale: 60%"));
    Trigger(w, "Zoom");
    EXPECT_EQ(w.Zoom(), 0.6f);
    Trigger(w, "mnuZoom75");
    EXPECT_EQ(w.Zoom(), 0.75f);
}

// Zero, a negative value, NaN, infinity and 4.5 all open at 0.5. 4.0 is kept as saved.
TEST(Preview, ABadSavedZoomIsTakenAsHalf) {
    for (const float saved : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(), 4.5f}) {
        PreviewHarness h;
        h.OpenStandard();
        h.Choices.SavedZoom = saved;
        h.Open();
        EXPECT_EQ(h.Preview->Zoom(), 0.5f) << saved;
    }
    PreviewHarness h;
    h.OpenStandard();
    h.Choices.SavedZoom = 4.0f;
    h.Open();
    EXPECT_EQ(h.Preview->Zoom(), 4.0f);
}

// At 0.3 in a 1200 by 900 window the sheet is narrower than the frame. The horizontal range
// collapses to 0..0, and the left edge is half the spare width, rounded up: a frame of 1001 and a
// sheet of 500 give (501 + 1) / 2 = 251.
TEST(Preview, ASheetSmallerThanTheFrameIsCentredWithNoHorizontalRange) {
    PreviewHarness h;
    h.OpenStandard();
    h.Choices.SavedZoom = 0.3f;
    frmPreview& w = h.Open(QSize(1200, 900));
    ASSERT_GT(w.Frame->width(), w.Preview->width());
    EXPECT_EQ(w.HScroll->minimum(), 0);
    EXPECT_EQ(w.HScroll->maximum(), 0);
    EXPECT_EQ(w.Preview->x(), (w.Frame->width() - w.Preview->width() + 1) / 2);
    // Centring survives scrolling the other way.
    w.VScroll->setValue(w.VScroll->maximum());
    EXPECT_EQ(w.Preview->x(), w.CentredLeft());
}

// Scroll units are character widths in twips. At 96 dpi a pixel is 15 twips. With a frame of 6000
// twips and a character of 120, the minimum is -600 / 120 = -5, the page step is 6000 / 120 - 1 =
// 49, and the maximum lets the sheet's right edge stop a tenth of the frame in from the frame's
// right.
TEST(Preview, ASheetLargerThanTheFrameScrollsATenthBeyondItsEdges) {
    PreviewHarness h;
    h.OpenStandard();
    h.Choices.SavedZoom = 1.0f;
    frmPreview& w = h.Open(QSize(500, 400));
    const double twipsPerPixel = 1440.0 / w.logicalDpiX();
    const double frameWidth = w.Frame->width() * twipsPerPixel;
    const double charWidth = w.CharStep();
    ASSERT_GT(charWidth, 0);
    const double pictureWidth = w.Preview->width() * twipsPerPixel;
    EXPECT_NEAR(w.HScroll->minimum(), -(frameWidth * 0.1) / charWidth, 1.0);
    EXPECT_NEAR(w.HScroll->maximum(), (pictureWidth - frameWidth * 0.9) / charWidth, 2.0);
    EXPECT_EQ(w.HScroll->singleStep(), 1);
    EXPECT_NEAR(w.HScroll->pageStep(), frameWidth / charWidth - 1, 1.0);
    EXPECT_LT(w.VScroll->minimum(), 0);
    // After a zoom the top of the report shows, the horizontal bar in the middle of its range.
    Trigger(w, "mnuZoom75");
    EXPECT_EQ(w.VScroll->value(), w.VScroll->minimum());
    EXPECT_NEAR(w.HScroll->value(), (w.HScroll->minimum() + w.HScroll->maximum()) / 2.0, 0.5);
}

// A window shrunk until its frame has no room left lays out without a negative size (the frame
// has none, the bars and the exit button stay at the window's edges), and grown again it shows the
// report as before: the same frame, scroll ranges and steps.
TEST(Preview, AFrameWithNoRoomLeftKeepsEverySizeAtZeroOrMore) {
    PreviewHarness h;
    h.OpenStandard();
    frmPreview& w = h.Open();
    const auto scrolling = [&w] {
        return QList<int>{w.HScroll->minimum(), w.HScroll->maximum(), w.HScroll->pageStep(),
                          w.VScroll->minimum(), w.VScroll->maximum(), w.VScroll->pageStep()};
    };
    const QList<int> before = scrolling();
    const QSize frameBefore = w.Frame->size();

    // Far smaller than the window's own chrome: the frame's height collapses to 0 and the vertical
    // page step to its floor of 1.
    w.resize(40, 30);
    EXPECT_EQ(w.Frame->height(), 0);
    EXPECT_EQ(w.VScroll->pageStep(), 1);
    for (const QWidget* control :
         {static_cast<QWidget*>(w.Frame), static_cast<QWidget*>(w.HScroll), static_cast<QWidget*>(w.VScroll),
          static_cast<QWidget*>(w.SSCommand1), static_cast<QWidget*>(w.SSPanel1)}) {
        EXPECT_GE(control->x(), 0) << control->objectName().toStdString();
        EXPECT_GE(control->y(), 0) << control->objectName().toStdString();
    }
    // The exit button stays in the window's bottom corner, where the user finds it.
    EXPECT_EQ(w.SSCommand1->geometry().bottom(), w.height() - 1);

    // Back at the first size, the frame, ranges and steps must match the first layout exactly.
    w.resize(900, 700);
    EXPECT_EQ(w.Frame->size(), frameBefore);
    EXPECT_EQ(scrolling(), before);
}

// The scripted font dialog answers Arial 16.4. It must have been opened showing the current 10pt,
// and 16 is what the choices keep. A bigger font means more pages and a longer vertical range.
TEST(Preview, ALargerFontAddsPagesAndTheLastOneCanBeReached) {
    PreviewHarness h;
    h.OpenStandardAndMany(60);
    h.Choices.SavedZoom = 0.5f;
    frmPreview& w = h.Open();
    const qint32 pagesBefore = w.Picture().List().PageCount();
    const int rangeBefore = w.VScroll->maximum();
    h.Script.ExpectFont(FontChoice{QStringLiteral("Arial"), 16.4});
    Trigger(w, "mnuFont");
    EXPECT_EQ(h.Script.Calls().back().Font.Size, 10.0);
    EXPECT_EQ(h.Choices.ReportFontSize, 16);
    EXPECT_EQ(Status(w), QStringLiteral("Font: Arial 16pt;  Scale: 50%"));
    EXPECT_GT(w.Picture().List().PageCount(), pagesBefore);
    EXPECT_GT(w.VScroll->maximum(), rangeBefore);
    // The end of the range shows the last page's foot with a tenth of the frame below it.
    w.VScroll->setValue(w.VScroll->maximum());
    // Gap between the sheet's foot and the frame's bottom edge at the end of the range. The bound
    // allows a tenth of the frame, plus a fiftieth of the sheet and 2 pixels for rounding to whole
    // scroll units.
    const int below = w.Frame->height() - (w.Preview->y() + w.Preview->height());
    EXPECT_GE(below, 0);
    EXPECT_LE(below, w.Frame->height() / 10 + w.Preview->height() / 50 + 2);
}

// A null answer stands for Cancel; the font name and size stay as they were.
TEST(Preview, CancellingTheFontDialogKeepsTheFont) {
    PreviewHarness h;
    h.OpenStandard();
    frmPreview& w = h.Open();
    h.Script.ExpectFont(std::nullopt);
    Trigger(w, "Font");
    EXPECT_EQ(h.Choices.ReportFontSize, 10);
    EXPECT_EQ(h.Choices.ReportFontName, QStringLiteral("Arial"));
}

// The character and line steps are taken before printing to a PDF, and must be unchanged after it.
// The same bar value must also put the sheet at the same height again.
TEST(Preview, PrintingLeavesThePreviewsScrollStepsAlone) {
    PreviewHarness h;
    h.OpenStandardAndMany(40);
    h.Choices.SavedZoom = 0.5f;
    frmPreview& w = h.Open();
    const qint16 charWidth = w.CharStep();
    const qint16 lineHeight = w.LineStep();
    w.VScroll->setValue(12);
    const int placeBefore = w.Preview->y();
    // Two values that place the sheet differently, so the equality after printing means something.
    w.VScroll->setValue(10);
    ASSERT_NE(w.Preview->y(), placeBefore);

    const QString path = h.Path(QStringLiteral("printed.pdf"));
    h.Script.ExpectSaveFile(path);
    Trigger(w, "mnuPrintPrint");
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(w.CharStep(), charWidth);
    EXPECT_EQ(w.LineStep(), lineHeight);
    w.VScroll->setValue(12);
    EXPECT_EQ(w.Preview->y(), placeBefore);
}

// The frame is grabbed at value 5, at the end, and at 5 again. The first two must differ and the
// first and last must match pixel for pixel.
TEST(Preview, ThePaintedPageIsTheSameAfterScrollingAwayAndBack) {
    PreviewHarness h;
    h.OpenStandardAndMany(40);
    h.Choices.SavedZoom = 0.75f;
    frmPreview& w = h.Open();
    w.VScroll->setValue(5);
    const QImage before = w.Frame->grab().toImage();
    w.VScroll->setValue(w.VScroll->maximum());
    const QImage away = w.Frame->grab().toImage();
    w.VScroll->setValue(5);
    const QImage after = w.Frame->grab().toImage();
    EXPECT_NE(before, away);
    EXPECT_EQ(before, after);
}

// A dark palette is applied before the preview is built. The test expects a white corner and more
// than 50 near-black pixels (grey under 64) in the sheet's top quarter.
TEST(Preview, TheSheetIsWhiteWithBlackTextWhateverTheTheme) {
    PreviewHarness h;
    h.OpenStandard();
    const QPalette kept = QApplication::palette();
    QPalette dark = kept;
    dark.setColor(QPalette::Window, Qt::black);
    dark.setColor(QPalette::Base, Qt::black);
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Text, Qt::white);
    QApplication::setPalette(dark);
    frmPreview& w = h.Open();
    const QImage sheet = w.Preview->grab(QRect(0, 0, w.Preview->width(), w.Preview->height() / 4)).toImage();
    // The application palette is put back right after the grab, so later tests build their windows
    // under it.
    QApplication::setPalette(kept);
    EXPECT_EQ(sheet.pixelColor(2, 2), QColor(Qt::white));
    int dark_pixels = 0;
    for (int y = 0; y < sheet.height(); ++y) {
        for (int x = 0; x < sheet.width(); ++x) {
            dark_pixels += qGray(sheet.pixel(x, y)) < 64 ? 1 : 0;
        }
    }
    EXPECT_GT(dark_pixels, 50);
}

// Angle delta (0, -120) is one notch toward the user, sent straight to the frame. The bar's value
// must rise.
TEST(Preview, TheMouseWheelScrollsDown) {
    PreviewHarness h;
    h.OpenStandardAndMany(40);
    frmPreview& w = h.Open();
    const int before = w.VScroll->value();
    QWheelEvent wheel(QPointF(50, 50), w.Frame->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w.Frame, &wheel);
    EXPECT_GT(w.VScroll->value(), before);
}

// The first text on page 0 sits at the top margin. Unit button 1 with a margin of 2 stores 2880,
// that is 1440 per unit. The preview must render again at that new top.
TEST(Preview, PageSetupIsFollowedByANewRendering) {
    PreviewHarness h;
    h.OpenStandard();
    frmPreview& w = h.Open();
    const qint32 firstTop = w.Picture().List().PageTexts(0).front().Y;
    h.Script.ExpectModal(QStringLiteral("PageSetup"), [](QWidget& window) {
        auto& setup = static_cast<PageSetup&>(window);
        setup.Units[1]->click();
        setup.txtTMargin->setText(QStringLiteral("2"));
        setup.close();
    });
    Trigger(w, "PageSetup");
    EXPECT_EQ(h.Choices.TopMargin, 2880);
    EXPECT_EQ(w.Picture().List().PageTexts(0).front().Y, 2880);
    EXPECT_NE(firstTop, 2880);
}

// The harness's printer lists no printers, so the only choice offered, and the one preset, is the
// PDF choice. The preview still holds a rendered report afterwards.
TEST(Preview, SelectPrinterOffersOnlyPdfWithoutPrinters) {
    PreviewHarness h;
    h.OpenStandard();
    frmPreview& w = h.Open();
    h.Script.ExpectPrinter(ReportPrinter::PdfChoice());
    Trigger(w, "mnuPrintSelect");
    const DialogCall& call = h.Script.Calls().back();
    EXPECT_EQ(call.Choices, QStringList{ReportPrinter::PdfChoice()});
    EXPECT_EQ(call.Text, ReportPrinter::PdfChoice());
    EXPECT_TRUE(h.Printer.PrintsToPdf());
    EXPECT_GT(w.Picture().List().ItemCount(), 0);
}

// The same help check as the report window's, shared through the fixture.
TEST(Preview, HelpOpensTheHelpAndAboutTheAboutBox) {
    PreviewHarness h;
    h.OpenStandard();
    frmPreview& w = h.Open();
    ExpectHelpCommandsOpenHelpAndAbout(h, w);
}

}  // namespace
