// Run under several users' locales (see ReportLocaleMain.cpp): the printed report and the export
// take the user's own date forms, and every log-off time is printed whole.

#include <gtest/gtest.h>

#include <QPrinter>
#include <map>

#include "RecordingSurface.h"
#include "ReportFixture.h"
#include "report/PictureSurface.h"
#include "report/PrinterSurface.h"
#include "report/ReportComposer.h"
#include "report/ReportExport.h"

namespace {

struct LocaleTexts {
    const char* period;     // the heading's period line
    const char* sameDay;    // 1 December 08:00 to 08:37
    const char* overnight;  // 1 December 23:00 to 2 December 01:15
    const char* exported;   // the sessions' dates in the export: the log-on and log-off dates of each
};

// What a user of each locale reads; the plain C locale stands for a machine with none set.
const std::map<QString, LocaleTexts>& Expected() {
    static const std::map<QString, LocaleTexts> texts = {
        {QStringLiteral("en_GB"),
         {"For the period 01/12/2026 to 31/12/2026", "01/12/2026  08:00 to 08:37",
          "01/12/2026  23:00 to 02/12 01:15",
          "01/12/2026, 08:00, 01/12/2026, 08:37|01/12/2026, 23:00, 02/12/2026, 01:15"}},
        {QStringLiteral("sv_SE"),
         {"For the period 2026-12-01 to 2026-12-31", "2026-12-01  08:00 to 08:37",
          "2026-12-01  23:00 to 12-02 01:15",
          "2026-12-01, 08:00, 2026-12-01, 08:37|2026-12-01, 23:00, 2026-12-02, 01:15"}},
        {QStringLiteral("C"),
         {"For the period 2026-12-01 to 2026-12-31", "2026-12-01  08:00 to 08:37",
          "2026-12-01  23:00 to 12-02 01:15",
          "2026-12-01, 08:00, 2026-12-01, 08:37|2026-12-01, 23:00, 2026-12-02, 01:15"}},
        {QStringLiteral("en_US"),
         {"For the period 12/1/26 to 12/31/26", "12/1/26  08:00 to 08:37", "12/1/26  23:00 to 12/2/26 01:15",
          "12/1/26, 08:00, 12/1/26, 08:37|12/1/26, 23:00, 12/2/26, 01:15"}},
    };
    return texts;
}

// The locale this run was told to take (HOROLAN_TEST_LOCALE, as ReportLocaleMain.cpp reads it).
QString NamedLocale() {
    return qEnvironmentVariable("HOROLAN_TEST_LOCALE", QStringLiteral("en_GB.UTF-8")).section(u'.', 0, 0);
}

// The texts of the user named, not of whatever locale the program found itself in: a report that
// kept the machine's own forms fails.
const LocaleTexts* ForThisUser() {
    const auto found = Expected().find(NamedLocale());
    return found == Expected().end() ? nullptr : &found->second;
}

void OpenDecember(ReportHarness& h) {
    h.OpenWith([&h](FixtureBuilder& f) {
        h.Acme = f.AddClient(QStringLiteral("Acme"));
        h.Alpha = f.AddProject(QStringLiteral("Alpha"), h.Acme);
        f.AddSession(h.Alpha, DateTime::FromParts(2026, 12, 1, 8, 0), DateTime::FromParts(2026, 12, 1, 8, 37),
                     QStringLiteral("Planning"));
        f.AddSession(h.Alpha, DateTime::FromParts(2026, 12, 1, 23, 0),
                     DateTime::FromParts(2026, 12, 2, 1, 15), QStringLiteral("Release"));
    });
    h.Choose({h.Alpha});
    h.Period(DateTime::FromParts(2026, 12, 1), DateTime::FromParts(2026, 12, 31));
}

// The layout of the tests' recording surface, with the default margins and time column.
TEST(ReportInTheUsersLocale, PrintsEachDateOnceADayAndEveryLogOffTimeWhole) {
    const LocaleTexts* expected = ForThisUser();
    ASSERT_NE(expected, nullptr) << "no texts for the locale " << NamedLocale().toStdString();
    ReportHarness h;
    OpenDecember(h);
    RecordingSurface printer;
    ReportComposer composer(h.State, h.Choices, printer);
    ASSERT_TRUE(composer.Print_Report(printer));
    EXPECT_EQ(printer.Find(QString::fromUtf8(expected->period)).size(), 1u);
    const auto sameDay = printer.Find(QString::fromUtf8(expected->sameDay));
    ASSERT_EQ(sameDay.size(), 1u) << printer.Log.join(u'\n').toStdString();
    EXPECT_EQ(sameDay[0].X, 6500);
    EXPECT_EQ(printer.Find(QString::fromUtf8(expected->overnight)).size(), 1u)
        << printer.Log.join(u'\n').toStdString();
}

// The same report measured in the report font on the printer, as the preview shows it.
TEST(ReportInTheUsersLocale, TheDefaultLayoutShowsASessionOfOneDayWholeInTheRealFont) {
    const LocaleTexts* expected = ForThisUser();
    ASSERT_NE(expected, nullptr);
    ReportHarness h;
    OpenDecember(h);
    const std::unique_ptr<QPrinter> device = h.Printer.NewPrinter();
    PrinterSurface printer(*device);
    PictureSurface picture(*device);
    ReportComposer composer(h.State, h.Choices, printer);
    ASSERT_TRUE(composer.Print_Report(picture));
    QStringList texts;
    for (const DisplayList::Text& text : picture.List().PageTexts(0)) {
        texts << text.Value;
    }
    EXPECT_TRUE(texts.contains(QString::fromUtf8(expected->sameDay))) << texts.join(u'|').toStdString();
}

TEST(ReportInTheUsersLocale, TheExportKeepsBothFullDates) {
    const LocaleTexts* expected = ForThisUser();
    ASSERT_NE(expected, nullptr);
    ReportHarness h;
    OpenDecember(h);
    QStringList lines;
    ReportExport::WriteLines(h.State, h.Choices, QLocale::system(),
                             [&](const QString& line) { lines << line; });
    const QStringList dates = QString::fromUtf8(expected->exported).split(u'|');
    ASSERT_GE(lines.size(), 6);
    EXPECT_EQ(lines[4], QStringLiteral(" , , Planning, ") + dates[0] + QStringLiteral(", 0:37"));
    EXPECT_EQ(lines[5], QStringLiteral(" , , Release, ") + dates[1] + QStringLiteral(", 2:15"));
}

}  // namespace
