#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "ScriptedDialogs.h"
#include "help/VersionInfo.h"
#include "help/frmSplash.h"
#include "kit/AppState.h"

TEST(Splash, AtStartUpShowsTheNameAndNoButtons) {
    AppState state;
    ScriptedDialogs dialogs;
    QWidget main;
    frmSplash splash(state, dialogs, &main);
    EXPECT_EQ(splash.Label1->text(), QStringLiteral("Horolan"));
    // The platform this build runs on, whatever it is.
    EXPECT_EQ(splash.Label2->text(), SplashPlatformLine());
    EXPECT_FALSE(splash.Label3->text().isEmpty());
    EXPECT_TRUE(splash.Label8->isHidden());
    EXPECT_TRUE(splash.Leave->isHidden());
    EXPECT_TRUE(splash.Info->isHidden());
    EXPECT_EQ(splash.Info->text(), QStringLiteral("Information"));

    const struct {
        QLabel* label;
        double points;
        bool bold;
        bool italic;
    } fonts[] = {{splash.Label1, 36, true, false},
                 {splash.Label2, 9, false, true},
                 {splash.Label3, 8.25, false, true},
                 {splash.Label8, 8.25, true, false}};
    for (const auto& f : fonts) {
        EXPECT_EQ(f.label->font().family(), QStringLiteral("Arial")) << f.label->objectName().toStdString();
        EXPECT_DOUBLE_EQ(f.label->font().pointSizeF(), f.points) << f.label->objectName().toStdString();
        EXPECT_EQ(f.label->font().bold(), f.bold) << f.label->objectName().toStdString();
        EXPECT_EQ(f.label->font().italic(), f.italic) << f.label->objectName().toStdString();
    }
    EXPECT_EQ(splash.Label1->palette().color(QPalette::WindowText).red(), 0xFF);

    // The window is the panel's size, with the panel at its corner, and shows no frame.
    EXPECT_EQ(splash.size(), splash.Panel->size());
    EXPECT_EQ(splash.Panel->pos(), QPoint(0, 0));
    EXPECT_TRUE(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(splash.Timer1->isActive());
    EXPECT_EQ(splash.Timer1->interval(), 1000);
    EXPECT_FALSE(splash.imgSplash->pixmap().isNull());
}

// Closing at start-up shows the main window; closing the About box leaves it as it was, so an
// About box opened while the main window is hidden leaves it hidden.
TEST(Splash, ClosingShowsTheMainWindowOnlyAtStartUp) {
    const struct {
        bool aboutBox;
        bool mainVisibleBefore;
        bool mainVisibleAfter;
    } cases[] = {{false, false, true}, {true, false, false}, {true, true, true}};
    for (const auto& c : cases) {
        AppState state;
        state.SplashMode = c.aboutBox;
        ScriptedDialogs dialogs;
        QWidget main;
        main.setVisible(c.mainVisibleBefore);
        frmSplash splash(state, dialogs, &main);
        EXPECT_EQ(splash.Leave->isHidden(), !c.aboutBox);
        EXPECT_EQ(splash.Label8->isHidden(), !c.aboutBox);
        EXPECT_EQ(splash.Info->isHidden(), !c.aboutBox);
        splash.show();
        splash.close();
        EXPECT_EQ(main.isVisible(), c.mainVisibleAfter) << c.aboutBox << c.mainVisibleBefore;
    }
}
