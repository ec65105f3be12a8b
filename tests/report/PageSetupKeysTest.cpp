#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "RecordingSurface.h"
#include "ReportFixture.h"
#include "report/PageSetup.h"

// Page Setup by the keyboard alone, each key given to the control with the focus in the active
// window.

namespace {

struct KeysHarness : ReportHarness {
    RecordingSurface Sheet;
    std::unique_ptr<PageSetup> Window;

    PageSetup& Open() {
        Window = std::make_unique<PageSetup>(Context(), Choices, Sheet, nullptr,
                                             QLocale(QLocale::English, QLocale::UnitedKingdom));
        Window->show();
        Window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(Window.get()));
        return *Window;
    }
};

void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, static_cast<Qt::Key>(key), modifiers);
}

}  // namespace

// Escape, Enter and Space on Close close the window, reading back what was typed, as a click does.
TEST(PageSetupKeys, EscapeEnterAndSpaceOnCloseCloseTheWindow) {
    for (const int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        KeysHarness h;
        h.Choices.MarginUnits = 0;
        PageSetup& w = h.Open();
        w.txtTMargin->setText(QStringLiteral("2.5"));
        w.SSCommand1->setFocus();
        Press(key);
        EXPECT_FALSE(w.isVisible()) << key;
        EXPECT_EQ(h.Choices.TopMargin, 1418) << key;
    }
}

// Each label's access key takes the keyboard to its box; those of the units choose the unit, and
// Alt+C closes from anywhere. The letters typed with Alt never reach a box.
TEST(PageSetupKeys, AccessKeysReachEveryBoxAndButton) {
    KeysHarness h;
    h.Choices.MarginUnits = 0;
    h.Choices.LeftMargin = 1440;
    PageSetup& w = h.Open();
    const std::pair<int, QLineEdit*> boxes[] = {{Qt::Key_B, w.txtBMargin}, {Qt::Key_L, w.txtLMargin},
                                                {Qt::Key_R, w.txtRMargin}, {Qt::Key_O, w.txtCol},
                                                {Qt::Key_D, w.txtLines},   {Qt::Key_T, w.txtTMargin}};
    for (const auto& [key, box] : boxes) {
        const QString before = box->text();
        Press(key, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), box) << box->objectName().toStdString();
        EXPECT_EQ(box->text(), before);
    }
    Press(Qt::Key_I, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.Units[1]->isChecked(); }, 2000));
    EXPECT_EQ(w.txtLMargin->text(), QStringLiteral("1.00"));
    Press(Qt::Key_M, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.Units[0]->isChecked(); }, 2000));
    w.txtLines->setFocus();
    Press(Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.isVisible(); }, 2000));
    EXPECT_EQ(h.Choices.MarginUnits, 0);
    EXPECT_EQ(h.Choices.LeftMargin, 1440);
}
