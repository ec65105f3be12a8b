#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QListWidget>
#include <QTest>
#include <QTextCharFormat>

#include "AccessibleTree.h"
#include "RecordingSurface.h"
#include "ReportFixture.h"
#include "report/PageSetup.h"
#include "report/PreviewPicture.h"
#include "report/frmPreview.h"
#include "report/frmReport.h"

// Every control of the report window, the preview and Page Setup has a name a screen reader says.
TEST(AccessibleNames, TheReportWindowsAndPageSetup) {
    ReportHarness h;
    h.OpenStandard();
    frmReport report(h.Context(), h.Choices);
    report.show();
    ExpectEveryControlNamed(&report, "report window");
    // Weekends and the chosen day are red dark enough to read.
    EXPECT_GE(ContrastRatio(report.Calendar->weekdayTextFormat(Qt::Sunday).foreground().color(), Qt::white),
              4.5);
    EXPECT_GE(ContrastRatio(report.Calendar->palette().color(QPalette::Active, QPalette::Highlight),
                            report.Calendar->palette().color(QPalette::Active, QPalette::HighlightedText)),
              4.5);
    report.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&report));
    report.Calendar->setFocus();
    ASSERT_TRUE(report.Calendar->hasFocus());
    EXPECT_GE(
        ContrastRatio(report.Calendar->palette().color(QPalette::Active, QPalette::Highlight), Qt::white),
        4.5);
    report.listProject->selectAll();
    frmPreview preview(h.Context(), report.Document(), &report);
    preview.resize(900, 700);
    preview.show();
    ExpectEveryControlNamed(&preview, "preview");
    // The page in view is read by its number and its lines.
    EXPECT_EQ(preview.Preview->accessibleName(), QStringLiteral("Report page 1 of 1"));
    EXPECT_TRUE(preview.Preview->accessibleDescription().contains(QStringLiteral("Alpha")))
        << preview.Preview->accessibleDescription().toStdString();
    RecordingSurface sheet;
    PageSetup setup(h.Context(), h.Choices, sheet);
    setup.show();
    ExpectEveryControlNamed(&setup, "page setup");
}
