#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <functional>

#include "EditHarness.h"
#include "RealWindows.h"
#include "edit/ComboText.h"
#include "edit/frmEditSessionData.h"

// The lists of the edit window and the session editor change only on a real pick: the wheel turned
// over one without the keyboard focus, as when the pointer merely crosses it, changes nothing.

namespace {

// The wheel one notch towards an entry that exists, then the other way, and once more.
void WheelBothWays(QComboBox* box) {
    const int towardsNext = box->currentIndex() + 1 < box->count() ? -1 : 1;
    for (const int notches : {towardsNext, -towardsNext, towardsNext}) {
        WheelOver(box, notches);
    }
}

void ShowActive(QWidget& window) {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

}  // namespace

// The client box of the project tab and the project list of the session tab, each with the keyboard
// in another control of its tab; then keys in the list pick, as a click in it does.
TEST(EditPickLists, TheWheelOverAListWithoutTheFocusChangesNothing) {
    const struct {
        const char* list;
        int tab;
        std::function<QComboBox*(editForm&)> box;
        std::function<QWidget*(editForm&)> focused;
        // What a pick changes: the project's client in the database, or the project whose sessions
        // are listed.
        std::function<qint64(EditHarness&, const EditFixture&)> picked;
    } cases[] = {
        {"client box", 2, [](editForm& w) { return w.ClientDb1; },
         [](editForm& w) { return w.ProjectEditText; },
         [](EditHarness& h, const EditFixture& f) {
             return h.Number(QStringLiteral("SELECT ProjClient FROM Projects WHERE ProjectNo = ?1"),
                             {f.Garden});
         }},
        {"session tab's project list", 3, [](editForm& w) { return w.SessionProjectList; },
         [](editForm& w) { return w.sscomEdit; },
         [](EditHarness& h, const EditFixture&) { return h.Form->ListedProject().value_or(-1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        EditHarness h;
        const EditFixture f = h.UseStandardDatabase();
        editForm& w = h.OpenForm();
        ShowActive(w);
        h.ChooseTab(c.tab);
        if (c.tab == 3) {
            Pick(w.SessionProjectList, QStringLiteral("Garden"));
        }
        QComboBox* box = c.box(w);
        c.focused(w)->setFocus();
        const QString shown = ComboText(box);
        const qint64 before = c.picked(h, f);

        WheelBothWays(box);
        EXPECT_EQ(ComboText(box), shown);
        EXPECT_EQ(c.picked(h, f), before);
        EXPECT_TRUE(c.focused(w)->hasFocus()) << "the wheel took the keyboard";

        box->setFocus();
        QTest::keyClick(box, box->currentIndex() + 1 < box->count() ? Qt::Key_Down : Qt::Key_Up);
        EXPECT_NE(ComboText(box), shown);
        EXPECT_NE(c.picked(h, f), before);
        EXPECT_TRUE(h.Script.Calls().empty());
    }
}

// The session editor's project box: the wheel over it while the description has the keyboard leaves
// the project, and Accept then keeps the session where it was.
TEST(EditPickLists, TheWheelOverTheEditorsProjectBoxWithoutTheFocusChangesNothing) {
    EditHarness h;
    const EditFixture f = h.UseStandardDatabase();
    editForm& w = h.OpenForm();
    h.ChooseTab(3);
    Pick(w.SessionProjectList, QStringLiteral("Garden"));
    h.Script.ExpectModal(QStringLiteral("frmEditSessionData"), [&](QWidget& window) {
        auto& editor = static_cast<frmEditSessionData&>(window);
        ShowActive(editor);
        editor.Description->setFocus();
        WheelBothWays(editor.Project);
        EXPECT_EQ(editor.Project->currentText(), QStringLiteral("Garden"));
        EXPECT_TRUE(editor.Description->hasFocus());
        editor.Accept->click();
    });
    Click(w.sscomEdit);
    EXPECT_TRUE(h.Script.Finished());
    EXPECT_EQ(h.Number(QStringLiteral("SELECT count(*) FROM Sessions WHERE SessProj = ?1"), {f.Garden}), 3);
}
