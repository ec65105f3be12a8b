/*
 * Tests of ReportComposer, which lays out the billing report on a RecordingSurface. The surface
 * records each drawn text (position, value, font), each rule, and a log of commands such as "text
 * …", "newpage", "line …" and "enddoc". Each test opens a fixture through ReportHarness and
 * adjusts h.Choices (projects, margins, columns, description lines). It builds the composer on a
 * printer surface and passes Print_Report either that surface or a stacked preview surface. It
 * then checks positions in twips, page breaks and totals. Refusals are read from
 * composer.Refusal() and shown through ShowRefusal against the scripted message boxes.
 */
#include <gtest/gtest.h>

#include <map>

#include "ManyProjects.h"
#include "RecordingSurface.h"
#include "ReportFixture.h"
#include "db/StoreError.h"
#include "report/ReportComposer.h"

namespace {

const QLocale English(QLocale::English, QLocale::UnitedStates);  // short date 3/2/26

// One expected text. Bold and Underline default to false, so plain entries give only X, Y and
// value.
struct Drawn {
    qint32 X;
    qint32 Y;
    QString Value;
    bool Bold = false;
    bool Underline = false;
};

// The count is asserted first, so the loop never indexes past either list; on a mismatch the whole
// surface log is printed.
void ExpectTexts(const RecordingSurface& surface, const std::vector<Drawn>& expected) {
    ASSERT_EQ(surface.Texts.size(), expected.size()) << surface.Log.join(u'\n').toStdString();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const RecordingSurface::Text& got = surface.Texts[i];
        const Drawn& want = expected[i];
        EXPECT_EQ(got.Value.toStdString(), want.Value.toStdString()) << "item " << i;
        EXPECT_EQ(got.X, want.X) << want.Value.toStdString();
        EXPECT_EQ(got.Y, want.Y) << want.Value.toStdString();
        EXPECT_EQ(got.Font.Bold, want.Bold) << want.Value.toStdString();
        EXPECT_EQ(got.Font.Underline, want.Underline) << want.Value.toStdString();
    }
}

// The standard description as the composer wraps it, in three pieces. The first six words are
// followed by a space, the next five stand between spaces, and the rest follow a space.
QStringList MemoLines() {
    const QStringList words = ReportHarness::Words();
    return {words.mid(0, 6).join(u' ') + u' ', u' ' + words.mid(6, 5).join(u' ') + u' ',
            u' ' + words.mid(11).join(u' ')};
}

// Arial 10 on the recording surface: a character 100 twips, a line 200. CharWidth = 6500 / 66
// rounded = 98; LineHeight = 220. A4 11906 x 16838 with margins of 1440: the usable width 9026
// centres headings on 5953; the description block is 6500 - 1440 - 196 = 4864 wide (48
// characters); the elapsed times end at 11906 - 1440.
TEST(Composer, LaysOutASmallReportOnThePrinterAsComputedByHand) {
    ReportHarness h;
    h.OpenStandard();
    RecordingSurface printer;
    ReportComposer composer(h.State, h.Choices, printer, English);
    // The composer measures on the printer and, here, draws on it too.
    ASSERT_TRUE(composer.Print_Report(printer));

    const QStringList memo = MemoLines();
    // Headings are centred on 5953 by half their width, and times end at 10466. The 14-character
    // title starts at 5953 − 700 = 5253. The 32-character period line starts at 5953 − 1600 =
    // 4353. "Page 1" starts at 10466 − 600 = 9866, and "1:30" at 10466 − 400 = 10066. Lines step
    // by 220. The first date stands on the description's last line (3420), and the next entry
    // comes two lines later (3860). The last entry's time is underlined.
    ExpectTexts(printer, {
                             {5253, 1440, "Horolan Report", true},
                             {5753, 1660, "from", true},
                             {5253, 1880, "/data/acme.mdb", true},
                             {4353, 2320, "For the period 3/1/26 to 3/31/26", true},
                             {9866, 2320, "Page 1", true},
                             {1440, 2760, "Alpha Project for Acme", true},
                             {1440, 2980, memo[0]},
                             {1440, 3200, memo[1]},
                             {1440, 3420, memo[2]},
                             {6500, 3420, "3/2/26  09:00 to 10:30"},
                             {10066, 3420, "1:30"},
                             {6500, 3860, "3/5/26  14:00 to 14:30"},
                             {10066, 3860, "0:31", false, true},
                             {6500, 4300, "Total for project", true},
                             {10066, 4300, "2:01", true, true},
                             {1440, 4740, "Total for billing period", true},
                             {10066, 4740, "2:01", true, true},
                         });
    // Exactly one "enddoc", and nothing is drawn after it.
    EXPECT_EQ(printer.Log.count(QStringLiteral("enddoc")), 1);
    EXPECT_EQ(printer.Log.last(), QStringLiteral("enddoc"));
    EXPECT_EQ(composer.Layout().CharWidth, 98);
    EXPECT_EQ(composer.Layout().LineHeight, 220);
}

// The preview's picture is laid out at the printer's size, measured on the printer, so its texts
// stand where the printed ones do; the zoom only scales the painting.
TEST(Composer, LaysOutTheSameReportOnThePreviewAsOnThePrinter) {
    ReportHarness h;
    h.OpenStandard();
    RecordingSurface printer;
    RecordingSurface paper;
    // A 100 × 100 preview sheet, far from A4. Positions still match the paper because layout uses
    // the printer's measurements.
    RecordingSurface preview(100, 100);
    preview.StacksSheets = true;
    // A reference print on its own A4 paper surface.
    ASSERT_TRUE(ReportComposer(h.State, h.Choices, paper, English).Print_Report(paper));
    ReportComposer composer(h.State, h.Choices, printer, English);
    ASSERT_TRUE(composer.Print_Report(preview));

    ASSERT_EQ(preview.Texts.size(), paper.Texts.size());
    for (std::size_t i = 0; i < paper.Texts.size(); ++i) {
        EXPECT_EQ(preview.Texts[i].Value, paper.Texts[i].Value);
        EXPECT_EQ(preview.Texts[i].X, paper.Texts[i].X) << paper.Texts[i].Value.toStdString();
        EXPECT_EQ(preview.Texts[i].Y, paper.Texts[i].Y) << paper.Texts[i].Value.toStdString();
        EXPECT_EQ(preview.Texts[i].Font, paper.Texts[i].Font) << paper.Texts[i].Value.toStdString();
    }
    EXPECT_EQ(preview.Texts.front().Font.Size, 10.0);
    // The picture takes the printer's sheet as its own.
    EXPECT_TRUE(preview.Log.contains(QStringLiteral("height 16838")));
    EXPECT_TRUE(preview.Log.contains(QStringLiteral("width 11906")));
    // Drawing went only to the preview; the printer was just measured.
    EXPECT_TRUE(printer.Texts.empty());
    EXPECT_EQ(composer.Layout().LineHeight, 220);
    EXPECT_EQ(composer.Layout().CharWidth, 98);
}

// A sheet 4000 twips high with margins of 720 at top and bottom: the page bottom is 3280, and a
// third entry at 3140 would end below it.
void OpenThreeShortSessions(ReportHarness& h) {
    // Three 20-minute sessions on 10, 11 and 12 March, with no descriptions.
    h.OpenWith([&h](FixtureBuilder& f) {
        h.Acme = f.AddClient(QStringLiteral("Acme"));
        h.Alpha = f.AddProject(QStringLiteral("Alpha"), h.Acme);
        for (const int day : {10, 11, 12}) {
            f.AddSession(h.Alpha, At(3, day, 9, 0), At(3, day, 9, 20));
        }
    });
    h.Choose({h.Alpha});
    h.Choices.TopMargin = 720;
    h.Choices.BottomMargin = 720;
}

TEST(Composer, StartsAPageWithItsHeadingAndNumberWhenAnEntryPassesTheBottom) {
    ReportHarness h;
    OpenThreeShortSessions(h);
    RecordingSurface printer(11906, 4000);
    ReportComposer composer(h.State, h.Choices, printer, English);
    ASSERT_TRUE(composer.Print_Report(printer));

    // Page 1 holds entries at 2260 and 2700. Page 2 repeats the heading with its number but not
    // the project line, and continues at 2040. The third entry keeps the underline of a project's
    // last time.
    ExpectTexts(printer, {
                             {5253, 720, "Horolan Report", true},
                             {5753, 940, "from", true},
                             {5253, 1160, "/data/acme.mdb", true},
                             {4353, 1600, "For the period 3/1/26 to 3/31/26", true},
                             {9866, 1600, "Page 1", true},
                             {1440, 2040, "Alpha Project for Acme", true},
                             {6500, 2260, "3/10/26  09:00 to 09:20"},
                             {10066, 2260, "0:20"},
                             {6500, 2700, "3/11/26  09:00 to 09:20"},
                             {10066, 2700, "0:20"},
                             {5253, 720, "Horolan Report", true},
                             {5753, 940, "from", true},
                             {5253, 1160, "/data/acme.mdb", true},
                             {4353, 1600, "For the period 3/1/26 to 3/31/26", true},
                             {9866, 1600, "Page 2", true},
                             {6500, 2040, "3/12/26  09:00 to 09:20"},
                             {10066, 2040, "0:20", false, true},
                             {6500, 2480, "Total for project", true},
                             {10066, 2480, "1:00", true, true},
                             {1440, 2920, "Total for billing period", true},
                             {10066, 2920, "1:00", true, true},
                         });
    const qsizetype newPage = printer.Log.indexOf(QStringLiteral("newpage"));
    ASSERT_GE(newPage, 0);
    EXPECT_EQ(printer.Log.count(QStringLiteral("newpage")), 1);
    // The new page comes right after the second entry's time, before the third entry is drawn.
    EXPECT_TRUE(printer.Log[newPage - 1].contains(QStringLiteral("'0:20'")));
}

// Whatever the sheet's height, the period's total stands on a page with the project's total and the
// last entry, never alone: from the least height whose page holds the three below its heading (margins
// of 720, a heading of six lines, the entry and both totals five lines of 220: 3860) through several
// pages' worth.
TEST(Composer, ThePeriodsTotalKeepsTheLastEntryAndTheProjectsTotalOnItsPage) {
    // 151 sheet heights in 20-twip steps, so every break position among the last lines is tried.
    for (qint32 sheet = 3860; sheet <= 6860; sheet += 20) {
        ReportHarness h;
        OpenThreeShortSessions(h);
        RecordingSurface printer(11906, sheet);
        ReportComposer composer(h.State, h.Choices, printer, English);
        ASSERT_TRUE(composer.Print_Report(printer)) << sheet;
        // Each "text" log entry matches the next element of Texts in order. pageOf maps each value
        // to the page it was last drawn on, so repeated headings keep their latest page.
        int page = 0;
        std::map<QString, int> pageOf;
        std::size_t text = 0;
        for (const QString& entry : printer.Log) {
            if (entry == QStringLiteral("newpage")) {
                ++page;
            } else if (entry.startsWith(QStringLiteral("text "))) {
                pageOf[printer.Texts.at(text++).Value] = page;
            }
        }
        const int totalPage = pageOf.at(QStringLiteral("Total for billing period"));
        EXPECT_EQ(pageOf.at(QStringLiteral("Total for project")), totalPage) << "a sheet of " << sheet;
        EXPECT_EQ(pageOf.at(QStringLiteral("3/12/26  09:00 to 09:20")), totalPage) << "a sheet of " << sheet;
    }
}

// A last project without sessions keeps its heading and "No sessions ..." with the period's total.
TEST(Composer, ThePeriodsTotalKeepsALastProjectWithoutSessionsOnItsPage) {
    // Beta, chosen last, has no sessions. Its heading and "No sessions" line must share the period
    // total's page.
    for (qint32 sheet = 3860; sheet <= 6860; sheet += 20) {
        ReportHarness h;
        h.OpenWith([&h](FixtureBuilder& f) {
            h.Acme = f.AddClient(QStringLiteral("Acme"));
            h.Alpha = f.AddProject(QStringLiteral("Alpha"), h.Acme);
            h.Beta = f.AddProject(QStringLiteral("Beta"), h.Acme);
            for (const int day : {10, 11, 12}) {
                f.AddSession(h.Alpha, At(3, day, 9, 0), At(3, day, 9, 20));
            }
        });
        h.Choose({h.Alpha, h.Beta});
        h.Choices.TopMargin = 720;
        h.Choices.BottomMargin = 720;
        RecordingSurface printer(11906, sheet);
        ReportComposer composer(h.State, h.Choices, printer, English);
        ASSERT_TRUE(composer.Print_Report(printer)) << sheet;
        int page = 0;
        std::map<QString, int> pageOf;
        std::size_t text = 0;
        for (const QString& entry : printer.Log) {
            if (entry == QStringLiteral("newpage")) {
                ++page;
            } else if (entry.startsWith(QStringLiteral("text "))) {
                pageOf[printer.Texts.at(text++).Value] = page;
            }
        }
        const int totalPage = pageOf.at(QStringLiteral("Total for billing period"));
        EXPECT_EQ(pageOf.at(QStringLiteral("No sessions in this period for this project")), totalPage)
            << "a sheet of " << sheet;
        EXPECT_EQ(pageOf.at(QStringLiteral("Beta Project for Acme")), totalPage) << "a sheet of " << sheet;
    }
}

TEST(Composer, OnThePreviewPagesStandOneBelowTheOtherWithARuleBetween) {
    ReportHarness h;
    OpenThreeShortSessions(h);
    RecordingSurface printer(11906, 4000);
    RecordingSurface preview;
    preview.StacksSheets = true;
    ReportComposer composer(h.State, h.Choices, printer, English);
    ASSERT_TRUE(composer.Print_Report(preview));

    // The last entry of page 1 is printed at 2700 and moves down a 200-twip line; blank lines
    // carry on to 4100, the first line past the page's top at 4000.
    EXPECT_TRUE(preview.Log.contains(QStringLiteral("height 8000")));
    ASSERT_EQ(preview.Rules.size(), 1u);
    const RecordingSurface::Rule& rule = preview.Rules.front();
    // The rule runs 10 twips in from each edge of the sheet, at the first line past page 2's top.
    EXPECT_EQ(QList<qint32>({rule.X1, rule.Y1, rule.X2, rule.Y2}), QList<qint32>({10, 4100, 11896, 4100}));
    EXPECT_EQ(rule.Colour, 0u);
    const auto pageTwo = preview.Find(QStringLiteral("Page 2"));
    ASSERT_EQ(pageTwo.size(), 1u);
    // Page 2's texts stand one sheet lower than on paper: 4000 plus the printed 1600.
    EXPECT_EQ(pageTwo[0].Y, 4000 + 1600);
    EXPECT_EQ(preview.Find(QStringLiteral("Total for project")).at(0).Y, 4000 + 2480);
    EXPECT_FALSE(preview.Log.contains(QStringLiteral("newpage")));
}

TEST(Composer, ALongDescriptionNeverLeavesAPageWithoutEntries) {
    ReportHarness h;
    // 2000 characters, far more than the allowed description lines hold.
    const QString memo = QString(QStringLiteral("word ")).repeated(400);
    h.OpenWith([&](FixtureBuilder& f) {
        h.Acme = f.AddClient(QStringLiteral("Acme"));
        h.Alpha = f.AddProject(QStringLiteral("Alpha"), h.Acme);
        f.AddSession(h.Alpha, At(3, 10, 9, 0), At(3, 10, 9, 20), memo);
        f.AddSession(h.Alpha, At(3, 11, 9, 0), At(3, 11, 9, 20), memo);
    });
    h.Choose({h.Alpha});
    h.Choices.TopMargin = 720;
    h.Choices.BottomMargin = 720;
    RecordingSurface printer(11906, 4000);
    ReportComposer composer(h.State, h.Choices, printer, English);
    ASSERT_TRUE(composer.Print_Report(printer));

    // Split the log at each new page: every page holds more than its five heading lines.
    QList<int> textsPerPage{0};
    for (const QString& entry : printer.Log) {
        if (entry == QStringLiteral("newpage")) {
            textsPerPage << 0;
        } else if (entry.startsWith(QStringLiteral("text "))) {
            ++textsPerPage.last();
        }
    }
    EXPECT_GE(textsPerPage.size(), 2);
    for (const int texts : textsPerPage) {
        EXPECT_GT(texts, 5);
    }
    // Five lines of description each, the last ending in dots.
    EXPECT_EQ(printer.Texts.size(), static_cast<std::size_t>(textsPerPage.size() * 5 + 1 + 2 * 7 + 4));
}

// Descriptions of several lines, each line ended by a break, that a sheet with a small bottom
// margin cannot hold many of.
struct DeepCase {
    // bottomMargin is in twips, descriptionLines is the choice's limit, memoLines is the number of
    // lines each memo has, and sessions is how many are added.
    const char* name;
    qint16 bottomMargin;
    qint16 descriptionLines;
    int memoLines;
    const char* lineBreak;
    int sessions;
};

// Numbered lines joined by the given break, with no break after the last.
QString DeepMemo(int lines, const char* lineBreak) {
    QStringList parts;
    for (int i = 1; i <= lines; ++i) {
        parts << QStringLiteral("step %1 of the work").arg(i);
    }
    return parts.join(QString::fromLatin1(lineBreak));
}

TEST(Composer, NoTextEndsBelowTheBottomMarginAndTheTotalsCountWhatIsPrinted) {
    const DeepCase cases[] = {
        {"a small bottom margin and twelve-line descriptions", 200, 40, 12, "\r\n", 30},
        {"no bottom margin and descriptions deeper than a page", 0, 100, 90, "\r\n", 3},
        {"line feeds alone, the usual margins", 1440, 5, 3, "\n", 60},
    };
    // The A4 height of the default recording surface.
    constexpr qint32 Sheet = 16838;
    constexpr qint32 TextDepth = 200;  // a 10-point line on the recording surface
    for (const DeepCase& c : cases) {
        // Both runs measure on the printer; one draws on it and the other on a stacked preview.
        for (const bool isPrinting : {true, false}) {
            const std::string name = std::string(c.name) + (isPrinting ? " (printer)" : " (preview)");
            ReportHarness h;
            qint64 minutes = 0;
            h.OpenWith([&](FixtureBuilder& f) {
                h.Acme = f.AddClient(QStringLiteral("Acme"));
                h.Alpha = f.AddProject(QStringLiteral("Alpha"), h.Acme);
                for (int i = 0; i < c.sessions; ++i) {
                    // Days cycle through 1–28, and every 28 sessions move an hour later; i = 30 is
                    // 3 March at 09:00. Lengths of 10 + i minutes make each time distinct. Thirty
                    // sessions total 10 + … + 39 = 735 minutes, shown as 12:15.
                    const DateTime on = At(3, 1 + i % 28, 8 + i / 28);
                    f.AddSession(h.Alpha, on, on + 60 * (10 + i), DeepMemo(c.memoLines, c.lineBreak));
                    minutes += 10 + i;
                }
            });
            h.Choose({h.Alpha});
            h.Choices.BottomMargin = c.bottomMargin;
            h.Choices.DescriptionLines = c.descriptionLines;
            RecordingSurface printer;
            RecordingSurface preview;
            preview.StacksSheets = true;
            RecordingSurface& surface = isPrinting ? printer : preview;
            ReportComposer composer(h.State, h.Choices, printer, English);
            ASSERT_TRUE(composer.Print_Report(surface)) << name;

            // Pages are parted by a new page on the printer and by a rule on the preview, where
            // page p begins p sheets down.
            int page = 0;
            std::size_t text = 0;
            for (const QString& entry : surface.Log) {
                if (entry == QStringLiteral("newpage") || entry.startsWith(QStringLiteral("line "))) {
                    ++page;
                } else if (entry.startsWith(QStringLiteral("text "))) {
                    const RecordingSurface::Text& drawn = surface.Texts.at(text++);
                    // On the preview, page p starts p sheets down, so subtracting the offset gives
                    // the position within its own sheet.
                    const qint32 top = drawn.Y - (isPrinting ? 0 : page * Sheet);
                    EXPECT_GE(top, h.Choices.TopMargin) << name << ": " << drawn.Value.toStdString();
                    // A text's bottom is its top plus the 200-twip line depth.
                    EXPECT_LE(top + TextDepth, Sheet - c.bottomMargin)
                        << name << ", page " << page + 1 << ": " << drawn.Value.toStdString();
                }
            }
            // Every case must spill onto at least a second page.
            EXPECT_GT(page, 0) << name;

            // Every session is printed with its dates and its time, and the totals add up the
            // times printed.
            qint64 printedMinutes = 0;
            int dates = 0;
            int descriptionEnds = 0;
            for (const RecordingSurface::Text& drawn : surface.Texts) {
                // Dates are texts at 6500 holding " to ". Session times are plain texts right of
                // 6500, read as h:mm. Description ends are left-margin texts ending in "...".
                if (drawn.X == 6500 && drawn.Value.contains(QStringLiteral(" to "))) {
                    ++dates;
                } else if (!drawn.Font.Bold && drawn.X > 6500) {
                    const QStringList parts = drawn.Value.split(u':');
                    printedMinutes += parts.at(0).toInt() * 60 + parts.at(1).toInt();
                } else if (drawn.X == 1440 && drawn.Value.endsWith(QStringLiteral("..."))) {
                    ++descriptionEnds;
                }
            }
            EXPECT_EQ(dates, c.sessions) << name;
            EXPECT_EQ(printedMinutes, minutes) << name;
            const QString total =
                QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
            // The total appears twice, for the project and for the period, and the first is bold.
            ASSERT_EQ(surface.Find(total).size(), 2u) << name << " " << total.toStdString();
            EXPECT_TRUE(surface.Find(total).front().Font.Bold) << name;
            // A description longer than the lines allowed, or than a page holds below its heading
            // of six lines, ends in dots.
            const int pageLines = (Sheet - 1440 - c.bottomMargin) / 220 - 6;
            const bool cut = c.memoLines > std::min<int>(c.descriptionLines, pageLines);
            EXPECT_EQ(descriptionEnds, cut ? c.sessions : 0) << name;
        }
    }
}

struct Impossible {
    const char* name;
    // Changes the choices or the surface so the layout has no room.
    std::function<void(ReportChoices&, RecordingSurface&)> setUp;
};

TEST(Composer, RefusesLayoutsThatLeaveNoRoomWithOneMessageAndDrawsNothing) {
    const std::vector<Impossible> cases = {
        {"font size read back as 0",
         [](ReportChoices&, RecordingSurface& s) { s.SizeRule = [](double) { return 0.0; }; }},
        {"time column at the left margin",
         [](ReportChoices& a, RecordingSurface&) { a.TimeColumn = a.LeftMargin; }},
        {"no room for the dates", [](ReportChoices& a, RecordingSurface&) { a.RightMargin = 5000; }},
        {"margins taller than the page",
         [](ReportChoices& a, RecordingSurface&) { a.TopMargin = a.BottomMargin = 8000; }},
    };
    for (const Impossible& c : cases) {
        ReportHarness h;
        h.OpenStandard();
        RecordingSurface printer;
        c.setUp(h.Choices, printer);
        h.Script.ExpectMsgBox(ReportComposer::NoRoomText(), QStringLiteral("Horolan Report"),
                              MsgIcon::Exclamation, MsgButtons::OK);
        ReportComposer composer(h.State, h.Choices, printer, English);
        EXPECT_FALSE(composer.Print_Report(printer)) << c.name;
        // value_or passes a default ReportRefusal when there is none, so the expected message box
        // goes unmatched instead of crashing.
        ShowRefusal(h.Script, composer.Refusal().value_or(ReportRefusal{}));
        EXPECT_TRUE(printer.Texts.empty()) << c.name;
        // A refused layout never reaches "enddoc".
        EXPECT_FALSE(printer.Log.contains(QStringLiteral("enddoc"))) << c.name;
    }
}

TEST(Composer, RefusesAnEmptySelection) {
    ReportHarness h;
    h.OpenStandard();
    h.Choose({});
    h.Script.ExpectMsgBox(QStringLiteral("No projects selected"), QStringLiteral("Horolan Report"),
                          MsgIcon::Exclamation, MsgButtons::OK);
    RecordingSurface printer;
    ReportComposer composer(h.State, h.Choices, printer, English);
    EXPECT_FALSE(composer.Print_Report(printer));
    ShowRefusal(h.Script, composer.Refusal().value_or(ReportRefusal{}));
    // An empty selection is refused before anything at all is sent to the surface.
    EXPECT_TRUE(printer.Log.isEmpty());
}

TEST(Composer, TellsAStoreFailureAndStops) {
    ReportHarness h;
    h.OpenStandard();
    // CloseStore returns the store's failure text, which FailedText wraps into the expected
    // message.
    const QString reason = h.CloseStore();
    ASSERT_FALSE(reason.isEmpty());
    h.Script.ExpectMsgBox(ReportComposer::FailedText(reason), QStringLiteral("Horolan Report"),
                          MsgIcon::Exclamation, MsgButtons::OK);
    RecordingSurface printer;
    ReportComposer composer(h.State, h.Choices, printer, English);
    EXPECT_FALSE(composer.Print_Report(printer));
    ShowRefusal(h.Script, composer.Refusal().value_or(ReportRefusal{}));
    EXPECT_FALSE(printer.Log.contains(QStringLiteral("enddoc")));
}

TEST(Composer, ShowsProjectsWithoutSessionsAndUnloggedSessions) {
    ReportHarness h;
    h.OpenWith([&h](FixtureBuilder& f) {
        // Client 999 was never added.
        h.Alpha = f.AddProject(QStringLiteral("Alpha"), 999);  // its client is missing
        h.Beta = f.AddProject(QStringLiteral("Beta"), 999);
        // No log-off time: the date line ends after " to ", and the time counts 0:00.
        f.AddSession(h.Alpha, At(3, 31, 23, 0));  // never logged off, on the period's last day
    });
    h.Choose({h.Alpha, h.Beta});
    RecordingSurface printer;
    ReportComposer composer(h.State, h.Choices, printer, English);
    ASSERT_TRUE(composer.Print_Report(printer));
    EXPECT_EQ(printer.Find(QStringLiteral("Alpha Project for No Client")).size(), 1u);
    EXPECT_EQ(printer.Find(QStringLiteral("3/31/26  23:00 to ")).size(), 1u);
    EXPECT_EQ(printer.Find(QStringLiteral("No sessions in this period for this project")).size(), 1u);
    const auto totals = printer.Find(QStringLiteral("0:00"));
    // Only three "0:00" texts appear, so Beta's "No sessions" line is printed without a total of
    // its own.
    ASSERT_EQ(totals.size(), 3u);  // the session, Alpha's total and the period's
    // The session's time is underlined as its project's last entry.
    EXPECT_TRUE(totals[0].Font.Underline);
}

TEST(Composer, PrintsManyChosenProjectsInTheOrderChosenEachWithOnlyItsOwnSessionsInLogOnOrder) {
    ReportHarness h;
    const ManyProjects many(h);
    QStringList expected;
    QSet<QString> memos;
    // The expected order is each chosen project's heading, then its memos, or the "No sessions"
    // line when it has none.
    for (const ManyProjects::Chosen& project : many.Report) {
        expected << project.Title + QStringLiteral(" Project for Acme");
        expected << project.Memos;
        if (project.Memos.isEmpty()) {
            expected << QStringLiteral("No sessions in this period for this project");
        }
        memos.unite(QSet<QString>(project.Memos.begin(), project.Memos.end()));
    }
    RecordingSurface printer;
    ReportComposer composer(h.State, h.Choices, printer, English);
    ASSERT_TRUE(composer.Print_Report(printer));
    QStringList printed;
    for (const RecordingSurface::Text& text : printer.Texts) {
        const QString value = text.Value.trimmed();
        // Values are trimmed because wrapped lines carry spaces at their ends. The filter keeps
        // headings, "No sessions" lines, and texts shaped like the fixture's memos (starting with
        // 's' and at most four characters, or starting with "quiet").
        if (value.endsWith(QStringLiteral(" Project for Acme")) ||
            value.startsWith(QStringLiteral("No sessions")) ||
            (value.startsWith(u's') && value.size() <= 4) || value.startsWith(QStringLiteral("quiet"))) {
            printed << value;
        }
    }
    // Both lists are compared as one joined string, so a failure prints them whole.
    EXPECT_EQ(printed.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
}

}  // namespace
