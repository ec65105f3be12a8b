#include <gtest/gtest.h>

#include <QAccessibleInterface>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

#include "AccessibleTree.h"
#include "ScriptedDialogs.h"
#include "help/HelpWindow.h"
#include "help/InfoForm.h"
#include "help/PictureBox.h"
#include "help/frmSplash.h"
#include "kit/AppState.h"

// The About box, the information window and the help window are announced as windows, and every
// control in them has a name a screen reader says.
TEST(AccessibleNames, AboutInformationAndHelp) {
    AppState state;
    state.SplashMode = true;
    ScriptedDialogs script;
    frmSplash about(state, script, nullptr);
    about.show();
    ExpectEveryControlNamed(&about, "about box");
    const QColor panel = about.Panel->palette().color(QPalette::Window);
    // The buttons' focus outline stands out from the panel (3:1 for what is not text).
    for (const QPushButton* button : {about.Leave, about.Info}) {
        EXPECT_GE(ContrastRatio(button->palette().color(QPalette::Highlight).darker(125), panel), 3.0);
    }
    for (const QLabel* text : {about.Label2, about.Label3, about.Label8}) {
        EXPECT_GE(ContrastRatio(text->palette().color(QPalette::WindowText), panel), 4.5)
            << text->objectName().toStdString();
    }
    InfoForm info;
    info.show();
    ExpectEveryControlNamed(&info, "information window");
    // The painted text is read as the window's description, the picture's lines one by one.
    const QStringList lines = info.InfoData->accessibleDescription().split(u'\n');
    ASSERT_EQ(static_cast<std::size_t>(lines.size()), info.InfoData->Printed().size());
    EXPECT_EQ(lines.front(), info.InfoData->Printed().front().Text);
    EXPECT_EQ(info.accessibleDescription(), info.InfoData->accessibleDescription());
    HelpWindow help;
    help.ShowContents(QCoreApplication::applicationDirPath(), QStringLiteral("horolan.hlp"));
    help.show();
    ExpectEveryControlNamed(&help, "help window");
    // The links of the page are links, named by their text; pressed, one goes to its topic.
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&help);
    QAccessibleInterface* started = nullptr;
    int links = 0;
    for (int i = 0; i < window->childCount(); ++i) {
        QAccessibleInterface* child = window->child(i);
        if (child != nullptr && child->role() == QAccessible::Link) {
            ++links;
            if (child->text(QAccessible::Name) == QStringLiteral("Getting started")) {
                started = child;
            }
        }
    }
    EXPECT_GE(links, 20);
    ASSERT_NE(started, nullptr);
    EXPECT_EQ(window->indexOfChild(started), window->childCount() - links);
    ASSERT_NE(started->actionInterface(), nullptr);
    started->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(help.Source().fragment(), QStringLiteral("started"));
}
