#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <QWindow>

#include "RealWindows.h"
#include "TempFolder.h"
#include "app/QtDialogs.h"
#include "help/HelpCommands.h"
#include "help/HelpWindow.h"
#include "kit/Resources.h"

namespace {

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QSet<QString> Matches(const QString& text, const QString& pattern) {
    QSet<QString> found;
    QRegularExpressionMatchIterator it = QRegularExpression(pattern).globalMatch(text);
    while (it.hasNext()) {
        found.insert(it.next().captured(1));
    }
    return found;
}

int HelpWindows() {
    int count = 0;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        count += window->objectName() == QLatin1String("HelpWindow");
    }
    return count;
}

void ClickButton(HelpWindow& help, QPushButton* button) {
    QTest::mouseClick(help.windowHandle(), Qt::LeftButton, {}, button->mapTo(&help, button->rect().center()));
}

}  // namespace

// The build puts the help file beside the program; it is the same text as the copy built in, and it
// opens at its contents, every link of it leading to a topic that exists.
TEST(Help, TheHelpFileLiesBesideTheProgramAndOpensAtItsContents) {
    InitResources();
    const QString beside = QStringLiteral(HOROLAN_PROGRAM_DIR "/") + HelpFileName;
    const QByteArray shipped = ReadAll(beside);
    ASSERT_FALSE(shipped.isEmpty()) << beside.toStdString();
    EXPECT_EQ(shipped, ReadAll(QStringLiteral(":/") + HelpFileName));

    const QString text = QString::fromUtf8(shipped);
    const QSet<QString> anchors = Matches(text, QStringLiteral("<a name=\"([^\"]+)\""));
    const QSet<QString> links = Matches(text, QStringLiteral("href=\"#([^\"]+)\""));
    EXPECT_TRUE(anchors.contains(QStringLiteral("contents")));
    for (const QString& link : links) {
        EXPECT_TRUE(anchors.contains(link)) << "no topic for the link #" << link.toStdString();
    }

    HelpWindow help;
    help.ShowContents(QStringLiteral(HOROLAN_PROGRAM_DIR), HelpFileName);
    EXPECT_EQ(help.Source().fragment(), QStringLiteral("contents"));
    EXPECT_FALSE(help.HelpBack->isEnabled());
    EXPECT_EQ(help.Source().adjusted(QUrl::RemoveFragment), QUrl::fromLocalFile(beside));
    EXPECT_TRUE(help.HelpText->toPlainText().contains(QStringLiteral("Contents")));
    EXPECT_EQ(help.windowTitle(), QStringLiteral("Horolan Help"));
}

// The program in the build folder has the help beside it; an installed one, in libexec/horolan/, finds it in
// share/horolan; with neither, the copy built in is shown.
TEST(Help, ReadsTheFileBesideTheProgramElseTheInstalledOneElseTheCopyBuiltIn) {
    const struct {
        const char* besideProgram;  // a help file of its own in libexec/horolan/
        const char* installed;      // in share/horolan/
        const char* shows;
        const char* readFrom;
    } cases[] = {
        {"A help text beside it", nullptr, "A help text beside it", "libexec/horolan/horolan.hlp"},
        {nullptr, "An installed help text", "An installed help text", "share/horolan/horolan.hlp"},
        {"A help text beside it", "An installed help text", "A help text beside it",
         "libexec/horolan/horolan.hlp"},
        {nullptr, nullptr, "Getting started", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shows);
        TempFolder folder;
        ASSERT_TRUE(QDir().mkpath(folder.File(QStringLiteral("libexec/horolan"))));
        ASSERT_TRUE(QDir().mkpath(folder.File(QStringLiteral("share/horolan"))));
        const auto write = [&](const char* place, const char* text) {
            if (text != nullptr) {
                WriteFileBytes(
                    folder.File(QString::fromUtf8(place)),
                    QByteArray("<html><body><a name=\"contents\"></a><p>") + text + "</p></body></html>");
            }
        };
        write("libexec/horolan/horolan.hlp", c.besideProgram);
        write("share/horolan/horolan.hlp", c.installed);

        HelpWindow help;
        help.ShowContents(folder.File(QStringLiteral("libexec/horolan")), HelpFileName);
        EXPECT_TRUE(help.HelpText->toPlainText().contains(QString::fromUtf8(c.shows)));
        if (c.readFrom != nullptr) {
            EXPECT_EQ(help.Source().adjusted(QUrl::RemoveFragment),
                      QUrl::fromLocalFile(folder.File(QString::fromUtf8(c.readFrom))));
        } else {
            EXPECT_EQ(help.Source().scheme(), QStringLiteral("qrc"));
        }
    }
}

// Asking for help again brings the same window back, at the contents.
TEST(Help, AskedForTwiceIsOneWindowAtItsContents) {
    QtDialogs dialogs;
    ShowHelpContents(dialogs);
    HelpWindow* help = dialogs.Help();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_FALSE(help->isModal());
    QUrl topic = help->Source();
    topic.setFragment(QStringLiteral("logging"));
    help->HelpText->setSource(topic);
    help->close();

    ShowHelpContents(dialogs);
    EXPECT_EQ(dialogs.Help(), help);
    EXPECT_EQ(HelpWindows(), 1);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->Source().fragment(), QStringLiteral("contents"));
    // Back leads to the topic read before.
    ASSERT_TRUE(help->HelpBack->isEnabled());
    help->HelpBack->click();
    EXPECT_EQ(help->Source().fragment(), QStringLiteral("logging"));
}

// A modal window (the report or preview window) blocks every other window; the help keeps taking
// clicks, whether it was opened before that window or from it.
TEST(Help, TakesClicksWhileAModalWindowIsOpen) {
    for (const bool helpFirst : {true, false}) {
        SCOPED_TRACE(helpFirst);
        QtDialogs dialogs;
        QWidget modal;
        modal.setWindowModality(Qt::ApplicationModal);
        modal.resize(200, 100);
        if (helpFirst) {
            ShowHelpContents(dialogs);
            modal.show();
        } else {
            modal.show();
            ShowHelpContents(dialogs);
        }
        HelpWindow& help = *dialogs.Help();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));
        ASSERT_EQ(QGuiApplication::modalWindow(), modal.windowHandle());
        QUrl topic = help.Source();
        topic.setFragment(QStringLiteral("reports"));
        help.HelpText->setSource(topic);

        ClickButton(help, help.HelpContents);
        EXPECT_EQ(help.Source().fragment(), QStringLiteral("contents"));

        // A second modal window over the first (the About box over the report window) comes and
        // goes; the help stays usable throughout.
        {
            QWidget about;
            about.setWindowModality(Qt::ApplicationModal);
            about.show();
            help.HelpText->setSource(topic);
            ClickButton(help, help.HelpContents);
            EXPECT_EQ(help.Source().fragment(), QStringLiteral("contents"));
            help.HelpText->setSource(topic);
        }
        QCoreApplication::processEvents();
        ASSERT_EQ(QGuiApplication::modalWindow(), modal.windowHandle());
        ClickButton(help, help.HelpContents);
        EXPECT_EQ(help.Source().fragment(), QStringLiteral("contents"));

        // With no modal window left the help stands on its own again.
        modal.close();
        QCoreApplication::processEvents();
        EXPECT_EQ(help.windowHandle()->transientParent(), nullptr);
    }
}

// Closing the main window ends the program even while the help is open.
TEST(Help, DoesNotKeepTheProgramRunning) {
    QWidget main;
    main.show();
    QtDialogs dialogs;
    ShowHelpContents(dialogs);
    ASSERT_NE(dialogs.Help(), nullptr);
    const QList<QWidget*> open = VisibleWindows();
    ASSERT_EQ(open.size(), 2);
    ASSERT_TRUE(open.contains(&main) && open.contains(dialogs.Help()))
        << "only the main window and the help are open";
    EXPECT_TRUE(ProgramEndsAfter([&] { main.close(); }));
}
