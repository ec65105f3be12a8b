#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "desktop/GlobalShortcut.h"
#include "desktop/ShortcutPortal.h"

namespace {

// A desktop that answers as the test says.
class FakePortal final : public ShortcutPortal {
  public:
    void Bind(const Shortcut& shortcut) override { Asked.push_back(shortcut); }
    std::vector<Shortcut> Asked;
};

// The shortcut on a fake desktop, counting the presses that log in or out.
struct Wired {
    Wired() {
        auto owned = std::make_unique<FakePortal>();
        portal = owned.get();
        shortcut = std::make_unique<GlobalShortcut>(std::move(owned), [this] { ++presses; });
    }
    FakePortal* portal;
    std::unique_ptr<GlobalShortcut> shortcut;
    int presses = 0;
};

TEST(Shortcut, AsksTheDesktopForItsOneShortcutAndKeysThatLockNoScreen) {
    Wired w;
    auto& [portal, shortcut, presses] = w;
    shortcut->Start();
    ASSERT_EQ(portal->Asked.size(), 1U);
    EXPECT_EQ(portal->Asked[0].Id, QStringLiteral("toggle-logging"));
    EXPECT_EQ(portal->Asked[0].Description, QStringLiteral("Log in or out"));
    EXPECT_EQ(portal->Asked[0].PreferredTrigger, QStringLiteral("CTRL+ALT+H"));
    EXPECT_FALSE(shortcut->IsBound());
}

// A press logs in or out once bound, each time; another shortcut's press, or any press while the
// desktop refused (no portal, an older desktop, the user said no), does nothing and shows nothing.
TEST(Shortcut, EachPressOfTheBoundShortcutLogsInOrOutAndNothingElseDoes) {
    const struct {
        const char* answer;  // "bound", "refused" or none yet
        const char* pressed;
        int presses;
    } cases[] = {
        {"bound", "toggle-logging", 1}, {"bound", "another", 0}, {"refused", "toggle-logging", 0},
        {"", "toggle-logging", 0},      {"bound", "", 0},
    };
    for (const auto& c : cases) {
        Wired fresh;
        fresh.shortcut->Start();
        const QString answer = QString::fromLatin1(c.answer);
        if (answer == QStringLiteral("bound")) {
            emit fresh.portal->Bound(QStringLiteral("Ctrl+Alt+H"));
        } else if (answer == QStringLiteral("refused")) {
            emit fresh.portal->Refused(QStringLiteral("no portal"));
        }
        EXPECT_EQ(fresh.shortcut->IsBound(), answer == QStringLiteral("bound")) << c.answer;
        emit fresh.portal->Activated(QString::fromLatin1(c.pressed));
        EXPECT_EQ(fresh.presses, c.presses) << c.answer << " " << c.pressed;
        emit fresh.portal->Activated(QString::fromLatin1(c.pressed));
        EXPECT_EQ(fresh.presses, 2 * c.presses) << c.answer << " " << c.pressed;
    }
}

// A desktop that takes the shortcut back (the user removed it) ends the presses.
TEST(Shortcut, ARefusalAfterBindingEndsThePresses) {
    Wired w;
    auto& [portal, shortcut, presses] = w;
    shortcut->Start();
    emit portal->Bound(QString());
    emit portal->Refused(QStringLiteral("removed"));
    emit portal->Activated(GlobalShortcut::Id);
    EXPECT_EQ(presses, 0);
}

// Built without the desktop bus there is no portal: starting asks nothing and breaks nothing.
TEST(ShortcutWithoutPortal, StartsAndStaysUnbound) {
    int presses = 0;
    GlobalShortcut shortcut(nullptr, [&] { ++presses; });
    shortcut.Start();
    EXPECT_FALSE(shortcut.IsBound());
    EXPECT_EQ(presses, 0);
}

}  // namespace
