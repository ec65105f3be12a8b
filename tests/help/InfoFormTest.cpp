#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSysInfo>

#include "ScriptedDialogs.h"
#include "help/InfoForm.h"
#include "help/PictureBox.h"
#include "help/VersionInfo.h"
#include "help/frmSplash.h"
#include "kit/AppState.h"

namespace {

// A line measured at 100 twips a character, so the cuts can be worked out by hand.
qint32 HundredEach(const QString& text) {
    return static_cast<qint32>(text.size()) * 100;
}

VersionInfo SampleInfo() {
    VersionInfo info;
    info.ProductName = QStringLiteral("Horolan");
    info.Comments = QStringLiteral("A project logging and time keeping application");
    info.FileDescription = QStringLiteral("A 64 bit Application for Linux");
    info.Major = 1;
    info.Minor = 0;
    info.Revision = 0;
    info.ProgramFolder = QStringLiteral("/opt/horolan");
    info.ProgramFileName = QStringLiteral("horolan");
    info.CompanyName = QStringLiteral("the Horolan project");
    info.CreditLines = {QStringLiteral("First"), QStringLiteral("Second"), QStringLiteral("Third")};
    info.LegalCopyright = QStringLiteral("Provided as it is.");
    info.LegalTrademarks = QStringLiteral("Marks belong to their owners.");
    return info;
}

QStringList PrintedTexts(const InfoForm& form) {
    QStringList texts;
    for (const PictureBox::PrintedText& item : form.InfoData->Printed()) {
        texts << item.Text;
    }
    return texts;
}

// The width of a text on the form's picture in the given font.
qint32 WidthIn(InfoForm& form, const QFont& font, const QString& text) {
    PictureBox& box = *form.InfoData;
    const QFont kept = box.CurrentFont();
    box.SetFontName(font.family());
    box.SetFontSize(font.pointSizeF());
    box.SetFontBold(font.bold());
    box.SetFontItalic(font.italic());
    const qint32 width = box.TextWidth(text);
    box.SetFontName(kept.family());
    box.SetFontSize(kept.pointSizeF());
    box.SetFontBold(kept.bold());
    box.SetFontItalic(kept.italic());
    return width;
}

QFont Arial(double points, bool bold) {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

}  // namespace

TEST(InfoForm, AdjustLengthShortensAsTheWindowDoes) {
    const struct {
        const char* line;
        bool bLeft;
        qint32 width;
        const char* expected;
    } cases[] = {
        {"Horolan", true, 700, "Horolan"},      // fits exactly
        {"Horolan", false, 900, "Horolan"},     // fits with room
        {"abcdefghij", true, 800, "abcd...."},  // cut at the end: 8 left, 4 more off, four dots
        {"abcdefghij", false, 800, "...ghij"},  // cut at the start: 8 left, 4 more off, three dots
        {"abcdefghij", true, 600, "ab...."},    // exactly six left still gets the dots
        {"abcdefghij", false, 600, "...ij"},    //
        {"abcdefghij", true, 500, "abcde"},     // under six left: no dots
        {"abcdefghij", false, 500, "fghij"},    //
        {"abcdefghij", true, -100, ""},         // no room at all: the empty text, no endless loop
        {"/home/me/bin/horolan", false, 1200, ".../horolan"},  // a folder loses its beginning
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AdjustedLine(QString::fromUtf8(c.line), c.bLeft, c.width, HundredEach),
                  QString::fromUtf8(c.expected))
            << c.line << " " << c.bLeft << " " << c.width;
    }
}

TEST(InfoForm, DrawsItsLinesInOrderWithTheirFontsCentred) {
    InfoForm form(SampleInfo());
    form.Form_Activate();
    EXPECT_EQ(PrintedTexts(form),
              (QStringList{"Horolan", "A project logging and time keeping application",
                           "/opt/horolan/horolan  Version 1.0.0", "A 64 bit Application for Linux",
                           "Developed by the Horolan project", "First", "Second", "Third",
                           "Provided as it is.", " ", "Marks belong to their owners."}));
    const auto& printed = form.InfoData->Printed();
    ASSERT_EQ(printed.size(), 11u);
    const int width = form.InfoData->ScaleWidth();
    const int margin = qRound(width * 0.025);
    EXPECT_EQ(form.InfoWidth, width - 2 * margin);
    int lastY = -1;
    for (size_t i = 0; i < printed.size(); ++i) {
        SCOPED_TRACE(i);
        const PictureBox::PrintedText& item = printed[i];
        const bool name = i == 0;
        const bool credit = i >= 5 && i <= 7;
        EXPECT_EQ(item.Font.family(), QStringLiteral("Arial"));
        EXPECT_DOUBLE_EQ(item.Font.pointSizeF(), name ? 10.0 : 8.0);
        EXPECT_EQ(item.Font.bold(), name);
        EXPECT_EQ(item.Font.italic(), credit);
        EXPECT_EQ(item.Colour, name ? QColor(255, 0, 0) : QColor(0, 0, 0));
        // Centred in the usable width, which starts one margin in.
        const int lineWidth = WidthIn(form, item.Font, item.Text);
        EXPECT_LE(std::abs(2 * (item.X - margin) + lineWidth - form.InfoWidth), 2);
        // One line below the other.
        EXPECT_GT(item.Y, lastY);
        lastY = item.Y;
    }
    EXPECT_EQ(printed[0].Y, 0);
}

TEST(InfoForm, ShortensEachLineInTheFontInForceBeforeItsOwn) {
    VersionInfo info = SampleInfo();
    info.ProductName = QStringLiteral("Horolan the time logger ").repeated(8);
    info.Comments = QStringLiteral("A project logging and time keeping application ").repeated(4);
    InfoForm form(info);
    form.Form_Activate();
    const auto& printed = form.InfoData->Printed();
    ASSERT_GE(printed.size(), 2u);
    const auto measured = [&](const QFont& font) {
        return [&form, font](const QString& text) { return WidthIn(form, font, text); };
    };
    // The name is cut as the body font measures it, then drawn in bold 10 points.
    const QString name = AdjustedLine(info.ProductName, true, form.InfoWidth, measured(Arial(8, false)));
    EXPECT_EQ(printed[0].Text, name);
    EXPECT_NE(name, AdjustedLine(info.ProductName, true, form.InfoWidth, measured(Arial(10, true))));
    EXPECT_TRUE(name.endsWith(QStringLiteral("....")));
    // The comments are cut while the name's bold 10 points is still in force.
    EXPECT_EQ(printed[1].Text, AdjustedLine(info.Comments, true, form.InfoWidth, measured(Arial(10, true))));
    EXPECT_NE(printed[1].Text, AdjustedLine(info.Comments, true, form.InfoWidth, measured(Arial(8, false))));
}

TEST(InfoForm, ALongProgramFolderIsShownFromItsEnd) {
    VersionInfo info = SampleInfo();
    info.ProgramFolder = QStringLiteral("/home/someone/a folder with a long name").repeated(6);
    InfoForm form(info);
    form.Form_Activate();
    const PictureBox::PrintedText& line = form.InfoData->Printed().at(2);
    EXPECT_TRUE(line.Text.startsWith(QStringLiteral("...")));
    EXPECT_TRUE(line.Text.endsWith(QStringLiteral("long name/horolan  Version 1.0.0")));
    EXPECT_LE(WidthIn(form, line.Font, line.Text), form.InfoWidth);
}

TEST(InfoForm, DrawsAgainOnAClearedPictureAtEachActivation) {
    InfoForm form(SampleInfo());
    form.show();
    const QStringList first = PrintedTexts(form);
    ASSERT_EQ(first.size(), 11);
    form.Form_Activate();
    form.Form_Activate();
    EXPECT_EQ(PrintedTexts(form), first);
}

TEST(InfoForm, IsAFramelessWindowOutOfTheTaskBarThatOkCloses) {
    InfoForm form(SampleInfo());
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(form.windowType(), Qt::Tool);
    EXPECT_EQ(form.size(), form.SSPanel1->size());
    EXPECT_EQ(form.SSPanel1->pos(), QPoint(0, 0));
    EXPECT_EQ(form.GetOut->text(), QStringLiteral("OK"));
    // Every line fits down the picture.
    form.Form_Activate();
    const PictureBox::PrintedText& last = form.InfoData->Printed().back();
    EXPECT_LE(last.Y + form.InfoData->TextHeight(last.Text), form.InfoData->ScaleHeight());

    form.show();
    form.GetOut->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

// The picture keeps what was drawn and paints it: the name in red, the rest in black, on white.
TEST(InfoForm, PaintsWhatWasDrawn) {
    InfoForm form(SampleInfo());
    form.show();
    const QImage image = form.InfoData->grab().toImage();
    int red = 0;
    int dark = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            red += pixel.red() > 200 && pixel.green() < 90 && pixel.blue() < 90;
            dark += pixel.red() < 90 && pixel.green() < 90 && pixel.blue() < 90;
        }
    }
    EXPECT_GT(red, 20);
    EXPECT_GT(dark, 200);
}

// The texts name the platform this build runs on, never a fixed one.
TEST(InfoForm, TheProgramsTextsNameTheRunningPlatform) {
    const VersionInfo info = VersionInfo::OfThisProgram();
    EXPECT_EQ(info.ProductName, QStringLiteral("Horolan"));
    EXPECT_EQ(info.Comments, QStringLiteral("A project logging and time keeping application"));
    EXPECT_EQ(QStringLiteral("%1.%2.%3").arg(info.Major).arg(info.Minor).arg(info.Revision),
              QStringLiteral("1.0.0"));
    EXPECT_EQ(info.ProgramFolder, QDir::toNativeSeparators(QCoreApplication::applicationDirPath()));
    EXPECT_EQ(info.ProgramFileName, QStringLiteral("help_tests"));
    EXPECT_EQ(info.CreditLines.size(), 3);
#if defined(Q_OS_LINUX)
    EXPECT_EQ(info.FileDescription, QSysInfo::WordSize == 64
                                        ? QStringLiteral("A 64 bit Application for Linux")
                                        : QStringLiteral("A 32 bit Application for Linux"));
    EXPECT_EQ(SplashPlatformLine(),
              QStringLiteral("A Project Logging and Timekeeping Application for Linux"));
    EXPECT_TRUE(info.LegalTrademarks.contains(QStringLiteral("Linux")));
#endif
    InfoForm form;
    form.Form_Activate();
    const QString all = PrintedTexts(form).join(u'\n');
    EXPECT_FALSE(all.contains(QStringLiteral("Windows 95")));
    // The program line is the real path, shortened at its start by the window's rule when the
    // folder is long (as a checkout folder may be): its end, the file and version, always shows.
    const QString programLine =
        QDir::toNativeSeparators(QCoreApplication::applicationFilePath()) + QStringLiteral("  Version 1.0.0");
    const PictureBox::PrintedText& printed = form.InfoData->Printed().at(2);
    EXPECT_EQ(printed.Text, AdjustedLine(programLine, false, form.InfoWidth, [&form](const QString& text) {
                  return WidthIn(form, Arial(8, false), text);
              }));
    EXPECT_TRUE(printed.Text.endsWith(QDir::separator() + QStringLiteral("help_tests  Version 1.0.0")))
        << printed.Text.toStdString();

    AppState state;
    ScriptedDialogs dialogs;
    frmSplash splash(state, dialogs, nullptr);
    EXPECT_EQ(splash.Label2->text(), SplashPlatformLine());
}
