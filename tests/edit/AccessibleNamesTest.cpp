#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>

#include "AccessibleTree.h"
#include "EditHarness.h"
#include "edit/frmEditSessionData.h"

// Every control of the edit window's tabs and of the session editor has a name a screen reader says.
TEST(AccessibleNames, EveryTabOfTheEditWindow) {
    EditHarness h;
    h.UseStandardDatabase();
    editForm& w = h.OpenForm();
    const char* tabs[] = {"client tab", "project tab", "session tab"};
    for (int tab : {1, 2, 3}) {
        h.ChooseTab(tab);
        ExpectEveryControlNamed(&w, tabs[tab - 1]);
    }
    // The read-only description shows the keyboard's cursor, and Tab leaves it.
    EXPECT_TRUE(w.Description->textInteractionFlags().testFlag(Qt::TextSelectableByKeyboard));
    EXPECT_TRUE(w.Description->tabChangesFocus());
}

TEST(AccessibleNames, TheSessionEditor) {
    EditHarness h;
    h.UseStandardDatabase();
    h.OpenForm();
    h.ChooseTab(3);
    h.Script.ExpectModal(QStringLiteral("frmEditSessionData"), [&](QWidget& window) {
        window.show();
        ExpectEveryControlNamed(&window, "session editor");
        static_cast<frmEditSessionData&>(window).Cancel->click();
    });
    Click(h.Form->sscomEdit);
    EXPECT_TRUE(h.Script.Finished());
}
