/*
 * Stands in for the program's dialogs in tests. The Expect methods append steps to a queue. Each
 * dialog method builds a DialogCall and hands it to Next, which records it, takes the front step,
 * checks its kind and details, runs any Meanwhile action and returns the step so the caller can
 * give the scripted answer. A missing or wrong step yields the method's cancel value, Cancel or
 * nothing. The destructor fails the test once for each step still queued.
 */
#include "ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QWidget>

namespace {

DialogCall CallOf(const QString& kind, const QString& text, const QString& title, MsgIcon icon,
                  MsgButtons buttons) {
    DialogCall call;
    call.Kind = kind;
    call.Text = text;
    call.Title = title;
    call.Icon = icon;
    call.Buttons = buttons;
    return call;
}

// Gives one line naming the call, used in each failure message so that a mismatch shows both
// sides.
std::string Describe(const DialogCall& call) {
    const QString buttons = MsgButtonsName(call.Buttons);
    return QStringLiteral("%1 \"%2\" titled \"%3\" icon %4 buttons %5")
        .arg(call.Kind, call.Text, call.Title, MsgIconName(call.Icon), buttons)
        .toStdString();
}
}  // namespace

// Each step still queued at destruction is a dialog the program never asked for, and each is
// reported separately.
ScriptedDialogs::~ScriptedDialogs() {
    for (const Step& step : script_) {
        ADD_FAILURE() << "expected dialog never shown: " << Describe(step.expected);
    }
}

ScriptedDialogs& ScriptedDialogs::ExpectMsgBox(const QString& text, const QString& title, MsgIcon icon,
                                               MsgButtons buttons, MsgResult answer) {
    Step step;
    step.expected = CallOf(QStringLiteral("MsgBox"), text, title, icon, buttons);
    step.answer = answer;
    script_.push_back(step);
    return *this;
}

ScriptedDialogs& ScriptedDialogs::ExpectInputBox(const QString& prompt, const QString& title,
                                                 std::optional<QString> answer, const QString& defaultText) {
    Step step;
    // An input box is expected with no icon and OK/Cancel, matching how InputBox builds its call.
    step.expected = CallOf(QStringLiteral("InputBox"), prompt, title, MsgIcon::None, MsgButtons::OKCancel);
    step.expected.DefaultText = defaultText;
    step.text = std::move(answer);
    script_.push_back(step);
    return *this;
}

// Attaches to the step expected last; called before any Expect, it has no step and fails instead.
ScriptedDialogs& ScriptedDialogs::Meanwhile(std::function<void()> action) {
    if (script_.empty()) {
        ADD_FAILURE() << "Meanwhile needs a dialog expected before it";
        return *this;
    }
    script_.back().meanwhile = std::move(action);
    return *this;
}

// Only the kind is expected for these dialogs, and Next compares nothing else of such a call, so
// their title and setup go unchecked.
ScriptedDialogs& ScriptedDialogs::ExpectAnswer(const QString& kind, std::optional<QString> answer) {
    Step step;
    step.expected.Kind = kind;
    step.text = std::move(answer);
    script_.push_back(step);
    return *this;
}

ScriptedDialogs& ScriptedDialogs::ExpectOpenFile(std::optional<QString> answer) {
    return ExpectAnswer(QStringLiteral("OpenFile"), std::move(answer));
}

ScriptedDialogs& ScriptedDialogs::ExpectSaveFile(std::optional<QString> answer) {
    return ExpectAnswer(QStringLiteral("SaveFile"), std::move(answer));
}

ScriptedDialogs& ScriptedDialogs::ExpectFont(std::optional<FontChoice> answer) {
    Step step;
    step.expected.Kind = QStringLiteral("Font");
    step.font = std::move(answer);
    script_.push_back(step);
    return *this;
}

ScriptedDialogs& ScriptedDialogs::ExpectPrinter(std::optional<QString> answer) {
    return ExpectAnswer(QStringLiteral("Printer"), std::move(answer));
}

ScriptedDialogs& ScriptedDialogs::ExpectModal(const QString& windowName,
                                              std::function<void(QWidget&)> driver) {
    Step step;
    step.expected.Kind = QStringLiteral("Modal");
    step.expected.WindowName = windowName;
    step.driver = std::move(driver);
    script_.push_back(step);
    return *this;
}

// The help file is kept in Text, which is where ShowHelp puts the file it is asked for.
ScriptedDialogs& ScriptedDialogs::ExpectHelp(const QString& helpFile) {
    Step step;
    step.expected.Kind = QStringLiteral("Help");
    step.expected.Text = helpFile;
    script_.push_back(step);
    return *this;
}

std::optional<ScriptedDialogs::Step> ScriptedDialogs::Next(const DialogCall& call) {
    // Every call is recorded first, even an unexpected or mismatched one, so Calls shows all that
    // the program asked.
    calls_.push_back(call);
    // Marks the call when the override cursor in force at that moment is the wait cursor.
    calls_.back().UnderWaitCursor =
        QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    if (script_.empty()) {
        ADD_FAILURE() << "unexpected dialog: " << Describe(call);
        return std::nullopt;
    }
    // The front step is consumed even when its kind differs, so one mismatch also shifts every
    // later expectation by one.
    Step step = script_.front();
    script_.pop_front();
    const DialogCall& want = step.expected;
    if (want.Kind != call.Kind) {
        ADD_FAILURE() << "expected " << Describe(want) << "\n but got " << Describe(call);
        return std::nullopt;
    }
    // Text, title, icon and buttons are compared as std::string and printed names so that a
    // failure shows readable values.
    if (call.Kind == QLatin1String("MsgBox") || call.Kind == QLatin1String("InputBox")) {
        EXPECT_EQ(call.Text.toStdString(), want.Text.toStdString()) << "dialog text";
        EXPECT_EQ(call.Title.toStdString(), want.Title.toStdString()) << "dialog title";
        EXPECT_EQ(MsgIconName(call.Icon).toStdString(), MsgIconName(want.Icon).toStdString())
            << "dialog icon";
        EXPECT_EQ(MsgButtonsName(call.Buttons).toStdString(), MsgButtonsName(want.Buttons).toStdString())
            << "dialog buttons";
    }
    if (call.Kind == QLatin1String("InputBox")) {
        EXPECT_EQ(call.DefaultText.toStdString(), want.DefaultText.toStdString()) << "text offered";
    }
    // The Meanwhile action runs after the message and prompt checks and before the answer goes
    // back, as an event would while the dialog waits.
    if (step.meanwhile) {
        step.meanwhile();
    }
    if (call.Kind == QLatin1String("Help")) {
        EXPECT_EQ(call.Text.toStdString(), want.Text.toStdString()) << "help file";
    }
    if (call.Kind == QLatin1String("Modal")) {
        EXPECT_EQ(call.WindowName.toStdString(), want.WindowName.toStdString()) << "modal window";
    }
    return step;
}

MsgResult ScriptedDialogs::MsgBox(const QString& text, const QString& title, MsgIcon icon,
                                  MsgButtons buttons) {
    const auto step = Next(CallOf(QStringLiteral("MsgBox"), text, title, icon, buttons));
    // With no matching step the box counts as cancelled.
    return step ? step->answer : MsgResult::Cancel;
}

std::optional<QString> ScriptedDialogs::InputBox(const QString& prompt, const QString& title,
                                                 const QString& defaultText) {
    DialogCall call = CallOf(QStringLiteral("InputBox"), prompt, title, MsgIcon::None, MsgButtons::OKCancel);
    call.DefaultText = defaultText;
    const auto step = Next(call);
    // A nullopt text, whether scripted or from a mismatch, reads as a cancelled prompt.
    return step ? step->text : std::nullopt;
}

std::optional<QString> ScriptedDialogs::OpenFileName(const FileDialogSetup& setup) {
    DialogCall call;
    call.Kind = QStringLiteral("OpenFile");
    call.Title = setup.Title;
    // The whole setup is recorded for tests to inspect through Calls, but only the kind is checked
    // here.
    call.Setup = setup;
    const auto step = Next(call);
    return step ? step->text : std::nullopt;
}

std::optional<QString> ScriptedDialogs::SaveFileName(const FileDialogSetup& setup) {
    DialogCall call;
    call.Kind = QStringLiteral("SaveFile");
    call.Title = setup.Title;
    call.Setup = setup;
    const auto step = Next(call);
    return step ? step->text : std::nullopt;
}

void ScriptedDialogs::ShowModal(QWidget& window) {
    DialogCall call;
    call.Kind = QStringLiteral("Modal");
    call.WindowName = window.objectName();
    const auto step = Next(call);
    // The driver runs inside this call, so the program sees ShowModal return only after the driver
    // is done with the window.
    if (step && step->driver) {
        step->driver(window);
    }
}

void ScriptedDialogs::ShowHelp(const QString& helpFile) {
    DialogCall call;
    call.Kind = QStringLiteral("Help");
    call.Text = helpFile;
    // Its step carries no answer, so only the recorded call and the help file check matter.
    Next(call);
}

std::optional<FontChoice> ScriptedDialogs::ChooseFont(const FontChoice& preset) {
    DialogCall call;
    call.Kind = QStringLiteral("Font");
    call.Font = preset;
    const auto step = Next(call);
    return step ? step->font : std::nullopt;
}

std::optional<QString> ScriptedDialogs::ChoosePrinter(const QStringList& choices, const QString& current) {
    DialogCall call;
    call.Kind = QStringLiteral("Printer");
    call.Text = current;
    call.Choices = choices;
    const auto step = Next(call);
    return step ? step->text : std::nullopt;
}
