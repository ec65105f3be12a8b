#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "MainWindowHarness.h"
#include "help/HelpCommands.h"
#include "help/InfoForm.h"
#include "help/PictureBox.h"
#include "help/VersionInfo.h"
#include "help/frmSplash.h"

// The About command from the report or preview window (a modal window, with the main window hidden
// behind it) and from the main window: the About box comes and goes, and the main window stays as
// it was.
TEST(About, LeavesTheMainWindowAsItWas) {
    const struct {
        bool fromMainWindow;
        bool mainVisible;
    } cases[] = {{false, false}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fromMainWindow);
        MainWindowHarness h;
        frmMain& main = h.Load();
        main.setVisible(c.mainVisible);
        QWidget reportWindow;  // stands for the report window, the owner of its About box
        bool sawAboutMode = false;
        h.Script.ExpectModal(QStringLiteral("frmSplash"), [&](QWidget& window) {
            auto& about = static_cast<frmSplash&>(window);
            sawAboutMode = h.State.SplashMode;
            EXPECT_FALSE(about.Label8->isHidden());
            EXPECT_FALSE(about.Leave->isHidden());
            EXPECT_FALSE(about.Info->isHidden());
            EXPECT_EQ(about.Info->text(), QStringLiteral("Information"));
            EXPECT_EQ(about.Label2->text(), SplashPlatformLine());
            about.Leave->click();
        });
        ShowAboutBox(main.ChildContext(), c.fromMainWindow ? static_cast<QWidget*>(&main) : &reportWindow);
        EXPECT_TRUE(sawAboutMode);
        EXPECT_FALSE(h.State.SplashMode);
        EXPECT_EQ(main.isVisible(), c.mainVisible);
    }
}

// The About box's Information button opens the information window modally, drawn at once.
TEST(About, InformationOpensTheInformationWindow) {
    MainWindowHarness h;
    frmMain& main = h.Load();
    QStringList drawn;
    h.Script.ExpectModal(QStringLiteral("frmSplash"), [&](QWidget& window) {
        auto& about = static_cast<frmSplash&>(window);
        about.Info->click();
        EXPECT_TRUE(h.State.SplashMode);
        about.Leave->click();
    });
    h.Script.ExpectModal(QStringLiteral("InfoForm"), [&](QWidget& window) {
        auto& info = static_cast<InfoForm&>(window);
        info.show();
        for (const PictureBox::PrintedText& line : info.InfoData->Printed()) {
            drawn << line.Text;
        }
        info.GetOut->click();
        EXPECT_FALSE(info.isVisible());
    });
    ShowAboutBox(main.ChildContext(), &main);
    ASSERT_EQ(drawn.size(), 11);
    EXPECT_EQ(drawn[0], QStringLiteral("Horolan"));
    EXPECT_EQ(drawn[3], PlatformDescription());
    EXPECT_FALSE(h.State.SplashMode);
}
