#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <functional>
#include <memory>

#include "MainWindowHarness.h"
#include "MemorySettingsStore.h"
#include "ScriptedDialogs.h"
#include "desktop/frmOptions.h"
#include "help/HelpKey.h"
#include "help/HelpWindow.h"
#include "help/InfoForm.h"

namespace {

// The key as the program's entry installs it, for the length of a test.
struct InstalledHelpKey {
    explicit InstalledHelpKey(Dialogs& dialogs) : Key(dialogs) { qApp->installEventFilter(&Key); }
    ~InstalledHelpKey() { qApp->removeEventFilter(&Key); }
    HelpKey Key;
};

// F1 pressed where the keyboard is in the window: in the control with the focus, or the window.
void PressF1In(QWidget& window) {
    window.show();
    window.activateWindow();
    QWidget* target = window.focusWidget() != nullptr ? window.focusWidget() : &window;
    QTest::keyClick(target, Qt::Key_F1);
}

}  // namespace

// F1 opens the help at its contents from the main window, a modal window, a message box, the help
// itself: wherever the keyboard is.
TEST(HelpKey, F1OpensTheHelpInEveryWindow) {
    MainWindowHarness h;
    InstalledHelpKey key(h.Script);
    MemorySettingsStore settings;
    const struct {
        const char* name;
        std::function<std::unique_ptr<QWidget>()> make;
    } windows[] = {
        {"main window", [&h] { return std::unique_ptr<QWidget>(); }},
        {"options", [&settings] { return std::make_unique<frmOptions>(settings, QString()); }},
        {"information", [] { return std::make_unique<InfoForm>(); }},
        {"help", [] { return std::make_unique<HelpWindow>(); }},
        {"message box",
         [] {
             return std::make_unique<QMessageBox>(QMessageBox::NoIcon, QStringLiteral("Horolan"),
                                                  QStringLiteral("A question"),
                                                  QMessageBox::Yes | QMessageBox::No);
         }},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.name);
        std::unique_ptr<QWidget> made = w.make();
        QWidget& window = made ? *made : static_cast<QWidget&>(h.Load());
        h.Script.ExpectHelp();
        PressF1In(window);
        EXPECT_TRUE(h.Script.Finished());
        window.hide();
    }
}

// Every other key goes where it went before.
TEST(HelpKey, OtherKeysAreTyped) {
    ScriptedDialogs script;
    InstalledHelpKey key(script);
    QLineEdit box;
    box.show();
    box.setFocus();
    QTest::keyClicks(&box, QStringLiteral("F1 help"));
    QTest::keyClick(&box, Qt::Key_F2);
    EXPECT_EQ(box.text(), QStringLiteral("F1 help"));
    EXPECT_TRUE(script.Calls().empty());
}
