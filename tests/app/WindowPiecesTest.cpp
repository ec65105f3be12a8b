#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <stdexcept>

#include "RealWindows.h"
#include "ScriptedDialogs.h"
#include "app/ErrorBoundary.h"
#include "app/PickList.h"
#include "app/TwipsLayout.h"
#include "app/WaitCursor.h"

TEST(TwipsLayout, PlacesTwipsAtTheWindowsResolutionWhenTextsFit) {
    TwipsLayout grid(96.0);  // 15 twips to the pixel
    QWidget window;
    QWidget box(&window);
    grid.SetOrigin(QPoint(0, 420), QPoint(0, 2));
    const QRect bounds = grid.Place({{&box, {1440, 420 + 720, 2880, 300}}});
    EXPECT_EQ(box.geometry(), QRect(96, 2 + 48, 192, 20));
    EXPECT_EQ(bounds, box.geometry());
}

TEST(TwipsLayout, StretchesEveryPlaceByTheLargestNeedAndNeverShrinks) {
    TwipsLayout grid(96.0);
    grid.NeedAcross(50, 1500);   // 100 pixels given: fits
    grid.NeedAcross(150, 1500);  // 1.5 times the room
    grid.NeedAcross(120, 1500);
    grid.NeedDown(10, 300);  // 20 given: fits, no shrinking
    EXPECT_DOUBLE_EQ(grid.ScaleX(), 1.5);
    EXPECT_DOUBLE_EQ(grid.ScaleY(), 1.0);
    // Neighbours that touch in twips still touch once stretched.
    const QRect left = grid.Rect({0, 0, 1000, 300});
    const QRect right = grid.Rect({1000, 0, 1000, 300});
    EXPECT_EQ(left.right() + 1, right.left());
    EXPECT_EQ(grid.Width(1500), 150);
}

TEST(TwipsLayout, RoomForAControlsMinimumSize) {
    QWidget window;
    QPushButton button(QStringLiteral("A rather long caption for a small place"), &window);
    TwipsLayout grid(96.0);
    grid.NeedRoomFor({{&button, {0, 0, 300, 90}}});
    EXPECT_GE(grid.Width(300), button.minimumSizeHint().width());
    EXPECT_GE(grid.Height(90), button.minimumSizeHint().height());
}

TEST(ErrorBoundary, AnExceptionNoHandlerCaughtIsToldOnceAndTheProgramGoesOn) {
    ScriptedDialogs dialogs;
    dialogs.ExpectMsgBox(UnexpectedErrorText(QStringLiteral("disk on fire")), QStringLiteral("Horolan"),
                         MsgIcon::Critical, MsgButtons::OK);
    EXPECT_FALSE(RunGuarded(&dialogs, [] { throw std::runtime_error("disk on fire"); }));
    int ran = 0;
    EXPECT_TRUE(RunGuarded(&dialogs, [&] { ++ran; }));
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(UnexpectedErrorText(QStringLiteral("disk on fire")).contains(QStringLiteral("disk on fire")));
}

TEST(ErrorBoundary, AnErrorWhileTheMessageIsShownDoesNotStackMessages) {
    // A second failure inside the message box's own events goes to standard error, not to a
    // second box on top of the first.
    struct NestedDialogs final : Dialogs {
        int boxes = 0;
        MsgResult MsgBox(const QString&, const QString&, MsgIcon, MsgButtons) override {
            ++boxes;
            RunGuarded(this, [] { throw std::logic_error("again"); });
            return MsgResult::OK;
        }
        std::optional<QString> InputBox(const QString&, const QString&, const QString&) override {
            return {};
        }
        std::optional<QString> OpenFileName(const FileDialogSetup&) override { return {}; }
        std::optional<QString> SaveFileName(const FileDialogSetup&) override { return {}; }
        void ShowModal(QWidget&) override {}
        void ShowHelp(const QString&) override {}
    } dialogs;
    RunGuarded(&dialogs, [] { throw std::runtime_error("first"); });
    EXPECT_EQ(dialogs.boxes, 1);
}

TEST(WaitCursor, ShowsTheWaitPointerForItsScopeAndRestoresItOnEveryWayOut) {
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    try {
        const WaitCursor wait;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            // A dialog inside the long action is answered under the normal pointer.
            const NormalCursorScope normal;
            EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ArrowCursor);
        }
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        throw std::runtime_error("failed half-way");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    {
        const NormalCursorScope normal;  // no long action: nothing to lift
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

// A pick list in a page that scrolls: the wheel over it without the focus scrolls the page and
// changes nothing; keys while it has the focus pick, and so does the wheel then. Plain and editable.
TEST(PickList, TheWheelOverItPicksNothingWithoutTheFocus) {
    for (const bool editable : {false, true}) {
        SCOPED_TRACE(editable ? "editable" : "plain");
        QScrollArea window;
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        auto* other = new QLineEdit;
        auto* box = new QComboBox;
        box->setEditable(editable);
        box->addItems({QStringLiteral("Garden"), QStringLiteral("Shed"), QStringLiteral("Roof")});
        layout->addWidget(other);
        layout->addWidget(box);
        layout->addSpacing(2000);
        window.setWidget(page);
        window.resize(300, 200);
        MakePickList(*box);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        other->setFocus();
        int picks = 0;
        QObject::connect(box, &QComboBox::activated, [&picks] { ++picks; });

        WheelOver(box, -1);
        EXPECT_EQ(box->currentIndex(), 0);
        EXPECT_EQ(picks, 0);
        EXPECT_TRUE(other->hasFocus()) << "the wheel gave the list the focus";
        EXPECT_GT(window.verticalScrollBar()->value(), 0) << "the page scrolls instead";

        box->setFocus();
        QTest::keyClick(box, Qt::Key_Down);
        EXPECT_EQ(box->currentIndex(), 1);
        EXPECT_EQ(picks, 1);
        window.verticalScrollBar()->setValue(0);  // the list back under the pointer
        WheelOver(box, -1);
        EXPECT_EQ(box->currentIndex(), 2);
        EXPECT_EQ(picks, 2);
    }
}
