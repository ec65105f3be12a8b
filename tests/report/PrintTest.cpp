/*
 * Checks the report's print job from end to end with scripted dialogs. With no printer, the report
 * goes to a PDF named through the save dialog. It is written under a .part name and renamed over
 * any earlier file. Each failure is checked for the message shown and the files left in the
 * folder: a cancelled name, a store closed mid-report, a folder standing under the name, a missing
 * folder, an empty selection. The last test checks ReportPrinter's choice list on its own, fed by
 * a function that returns printer names.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>

#ifdef __linux__
#include <sys/inotify.h>
#include <unistd.h>
#endif

#include "ReportFixture.h"
#include "report/ReportComposer.h"
#include "report/ReportFileName.h"
#include "report/ReportPrintJob.h"
#include "report/ReportPrinter.h"

namespace {

// The title of every message box the print job shows.
const QString ReportTitle = QStringLiteral("Horolan Report");

// "*.pdf*" also matches "name.pdf.part", so both finished and partial files are listed.
QStringList FilesIn(const TempFolder& folder) {
    return QDir(folder.Path()).entryList({QStringLiteral("*.pdf*"), QStringLiteral("*.part")}, QDir::Files);
}

// The dialog's answer has no extension; the file must appear as that path plus ".pdf" and be the
// only one in the folder.
TEST(Print, WithNoPrinterTheReportIsWrittenToThePdfFileNamed) {
    ReportHarness h;
    h.OpenStandard();
    ASSERT_TRUE(h.Printer.PrintsToPdf());
    const QString path = h.Path(QStringLiteral("march"));
    h.Script.ExpectSaveFile(path);
    EXPECT_TRUE(PrintReportJob(h.Document(), h.Script));
    const DialogCall& call = h.Script.Calls().back();
    EXPECT_EQ(call.Setup.Filter, QStringLiteral("PDF(*.pdf)|*.pdf"));
    EXPECT_TRUE(call.Setup.ConfirmOverwrite);
    EXPECT_EQ(call.Setup.InitialPath, ReportFileName(h.Choices, QStringLiteral("pdf")));

    QFile pdf(path + QStringLiteral(".pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_TRUE(bytes.contains("/Type /Page"));
    EXPECT_EQ(FilesIn(h.Folder), QStringList{QStringLiteral("march.pdf")});
}

// A null answer is a cancelled dialog: the job returns false and the folder stays empty.
TEST(Print, CancellingThePdfNameWritesNothing) {
    ReportHarness h;
    h.OpenStandard();
    h.Script.ExpectSaveFile(std::nullopt);
    EXPECT_FALSE(PrintReportJob(h.Document(), h.Script));
    EXPECT_TRUE(FilesIn(h.Folder).isEmpty());
}

// An earlier file with known bytes stands under the name. The store is then closed, so the report
// fails. The message must carry the store's own reason, no .part may be left, and the earlier
// file's bytes must be unchanged.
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
    EXPECT_FALSE(PrintReportJob(h.Document(), h.Script));
    EXPECT_EQ(FilesIn(h.Folder), QStringList{QStringLiteral("march.pdf")});
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("earlier"));
}

// The finished PDF is renamed over the earlier one: the folder never sees that name deleted, so at
// every moment it holds a whole PDF, the earlier one or the new one.
TEST(Print, ANewPdfReplacesTheEarlierOneWithoutItEverBeingRemoved) {
#ifdef __linux__
    ReportHarness h;
    h.OpenStandard();
    const QString path = h.Path(QStringLiteral("march.pdf"));
    {
        QFile earlier(path);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
    }
    // Non-blocking, so the read loop below ends once the queue of events is empty.
    const int watch = inotify_init1(IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    // Only deletions and moves out of the folder are recorded.
    ASSERT_GE(
        inotify_add_watch(watch, QFile::encodeName(h.Folder.Path()).constData(), IN_DELETE | IN_MOVED_FROM),
        0);
    h.Script.ExpectSaveFile(path);
    EXPECT_TRUE(PrintReportJob(h.Document(), h.Script));

    QStringList gone;  // the PDF's names deleted or moved away, in order
    alignas(inotify_event) char buffer[8192];
    // Each read may carry several events.
    for (ssize_t length; (length = read(watch, buffer, sizeof buffer)) > 0;) {
        // An event is a fixed header followed by `len` bytes of name, so the next one starts that
        // far on.
        for (char* at = buffer; at < buffer + length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            const QString name = QFile::decodeName(event->len > 0 ? event->name : "");
            if (name.startsWith(QStringLiteral("march"))) {  // not the database's own files
                gone << name;
            }
            at += sizeof(inotify_event) + event->len;
        }
    }
    close(watch);
    // Only the partial file leaves, moved onto the final name; "march.pdf" itself is never
    // reported deleted or moved away.
    EXPECT_EQ(gone.join(u',').toStdString(), "march.pdf.part");
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.readAll().startsWith("%PDF"));
    EXPECT_EQ(FilesIn(h.Folder), QStringList{QStringLiteral("march.pdf")});
#else
    GTEST_SKIP() << "watches the folder with inotify";
#endif
}

// Where the name cannot take the new file (here it is a folder), the reason is told, the partial
// file removed, and what stands under the name is left alone.
TEST(Print, APdfThatCannotBePutInPlaceIsToldWithTheReason) {
    ReportHarness h;
    h.OpenStandard();
    const QString path = h.Path(QStringLiteral("march.pdf"));
    // A folder with a child in it stands under the name, so the rename fails with EISDIR.
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/kept")));
    h.Script.ExpectSaveFile(path);
    h.Script.ExpectMsgBox(QStringLiteral("The report could not be completed: ") + path +
                              QStringLiteral(" could not be written: ") +
                              QString::fromLocal8Bit(std::strerror(EISDIR)),
                          ReportTitle, MsgIcon::Exclamation, MsgButtons::OK);
    EXPECT_FALSE(PrintReportJob(h.Document(), h.Script));
    EXPECT_TRUE(FilesIn(h.Folder).isEmpty());
    EXPECT_TRUE(QDir(path + QStringLiteral("/kept")).exists());
}

// Opening the .part file in a missing folder fails. The message must give that same error text,
// taken here from a probe that fails the same way.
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
    EXPECT_FALSE(PrintReportJob(h.Document(), h.Script));
}

// With no projects chosen, the message comes before any save dialog; none is scripted.
TEST(Print, AnEmptySelectionIsRefusedBeforeAnythingIsAsked) {
    ReportHarness h;
    h.OpenStandard();
    h.Choose({});
    h.Script.ExpectMsgBox(QStringLiteral("No projects selected"), ReportTitle, MsgIcon::Exclamation,
                          MsgButtons::OK);
    EXPECT_FALSE(PrintReportJob(h.Document(), h.Script));
}

// With no printers, the list is the PDF choice alone, and selecting an unknown name keeps PDF.
// With printers, their names come first in order and PDF last; the default is not PDF, and
// selecting a name makes it current.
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
