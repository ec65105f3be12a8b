#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "ReportFixture.h"
#include "report/ReportComposer.h"
#include "report/ReportPrintJob.h"
#include "report/ReportPrinter.h"

namespace {

const QString ReportTitle = QStringLiteral("Horolan Report");

QStringList FilesIn(const TempFolder& folder) {
    return QDir(folder.Path()).entryList({QStringLiteral("*.pdf*"), QStringLiteral("*.part")}, QDir::Files);
}

TEST(Print, WithNoPrinterTheReportIsWrittenToThePdfFileNamed) {
    ReportHarness h;
    h.OpenStandard();
    ASSERT_TRUE(h.Printer.PrintsToPdf());
    const QString path = h.Path(QStringLiteral("march"));
    h.Script.ExpectSaveFile(path);
    EXPECT_TRUE(PrintReportJob(h.State, h.Script, h.Printer));
    const DialogCall& call = h.Script.Calls().back();
    EXPECT_EQ(call.Setup.Filter, QStringLiteral("PDF(*.pdf)|*.pdf"));
    EXPECT_TRUE(call.Setup.ConfirmOverwrite);

    QFile pdf(path + QStringLiteral(".pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_TRUE(bytes.contains("/Type /Page"));
    EXPECT_EQ(FilesIn(h.Folder), QStringList{QStringLiteral("march.pdf")});
}

TEST(Print, CancellingThePdfNameWritesNothing) {
    ReportHarness h;
    h.OpenStandard();
    h.Script.ExpectSaveFile(std::nullopt);
    EXPECT_FALSE(PrintReportJob(h.State, h.Script, h.Printer));
    EXPECT_TRUE(FilesIn(h.Folder).isEmpty());
}

TEST(Print, AFailedReportLeavesNoPartialPdfAndTheEarlierFileAsItWas) {
    ReportHarness h;
    h.OpenStandard();
    const QString path = h.Path(QStringLiteral("march.pdf"));
    {
        QFile earlier(path);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
    }
    // The report fails part-way once the store is gone.
    const QString reason = h.CloseStore();
    h.Script.ExpectSaveFile(path);
    h.Script.ExpectMsgBox(ReportComposer::FailedText(reason), ReportTitle, MsgIcon::Exclamation,
                          MsgButtons::OK);
    EXPECT_FALSE(PrintReportJob(h.State, h.Script, h.Printer));
    EXPECT_EQ(FilesIn(h.Folder), QStringList{QStringLiteral("march.pdf")});
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("earlier"));
}

TEST(Print, APdfThatCannotBeWrittenIsToldAndNothingIsPrinted) {
    ReportHarness h;
    h.OpenStandard();
    const QString path = h.Path(QStringLiteral("no such folder/march.pdf"));
    QFile probe(path + QStringLiteral(".part"));
    ASSERT_FALSE(probe.open(QIODevice::WriteOnly));
    h.Script.ExpectSaveFile(path);
    h.Script.ExpectMsgBox(QStringLiteral("The report could not be completed: ") + path +
                              QStringLiteral(" could not be written: ") + probe.errorString(),
                          ReportTitle, MsgIcon::Exclamation, MsgButtons::OK);
    EXPECT_FALSE(PrintReportJob(h.State, h.Script, h.Printer));
}

TEST(Print, AnEmptySelectionIsRefusedBeforeAnythingIsAsked) {
    ReportHarness h;
    h.OpenStandard();
    h.Choose({});
    h.Script.ExpectMsgBox(QStringLiteral("No projects selected"), ReportTitle, MsgIcon::Exclamation,
                          MsgButtons::OK);
    EXPECT_FALSE(PrintReportJob(h.State, h.Script, h.Printer));
}

TEST(Print, ThePrinterChoiceFallsBackToPdfWithoutPrinters) {
    ReportPrinter none([] { return QStringList(); });
    EXPECT_EQ(none.Choices(), QStringList{ReportPrinter::PdfChoice()});
    EXPECT_TRUE(none.PrintsToPdf());
    none.Select(QStringLiteral("Gone"));
    EXPECT_TRUE(none.PrintsToPdf());

    ReportPrinter two([] { return QStringList{QStringLiteral("Office"), QStringLiteral("Lab")}; });
    EXPECT_EQ(two.Choices(),
              (QStringList{QStringLiteral("Office"), QStringLiteral("Lab"), ReportPrinter::PdfChoice()}));
    EXPECT_FALSE(two.PrintsToPdf());
    two.Select(QStringLiteral("Lab"));
    EXPECT_EQ(two.Current(), QStringLiteral("Lab"));
    two.Select(ReportPrinter::PdfChoice());
    EXPECT_TRUE(two.PrintsToPdf());
}

}  // namespace
