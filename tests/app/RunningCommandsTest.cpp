#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QPlainTextEdit>
#include <QToolButton>

#include "MainWindowHarness.h"
#include "QStringPrinter.h"
#include "app/RunningCommands.h"
#include "kit/LoggingWhileOpen.h"

// The logging commands as the running program answers them: through the window's session logger,
// with the window following, worded as the command line words them on the file itself.

namespace {

class RunningCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ids_ = MakeStandardDatabase(h_.Path(QStringLiteral("work.mdb")));
        h_.Settings.Write(QStringLiteral("Start Up"), QStringLiteral("Project"), QStringLiteral("Garden"));
        h_.Time.Set(DateTime::FromParts(2026, 3, 2, 9, 15, 0));
        h_.LoadWith(h_.Path(QStringLiteral("work.mdb")));
        commands_ = std::make_unique<RunningCommands>(h_.Logger, h_.State, h_.Main(), h_.Time);
    }

    MainWindowHarness h_;
    StandardDatabase ids_;
    std::unique_ptr<RunningCommands> commands_;
};

TEST_F(RunningCommandsTest, LogInSwitchAndLogOutGoThroughTheLoggerAndTheWindowFollows) {
    const CommandReply in = commands_->LogIn(QStringLiteral("shed"));  // matched as the list matches
    EXPECT_EQ(in.Code, ExitCode::Done);
    EXPECT_EQ(in.Out, QStringLiteral("Logged in to Shed at 2026-03-02T09:15:00.\n"));
    EXPECT_EQ(in.Err, QString());
    EXPECT_TRUE(h_.Main().comLogIn->isChecked());
    EXPECT_EQ(h_.Main().windowTitle(), QStringLiteral("Horolan: Shed  00:00"));

    h_.Main().SessionDescription->setPlainText(QStringLiteral("typed in the window"));
    h_.Time.Advance(3 * 60 + 20);
    EXPECT_EQ(commands_->Status().Out, QStringLiteral("logging: yes\nproject: Shed\nsince: "
                                                      "2026-03-02T09:15:00\nelapsed: 0:03\n"));
    EXPECT_EQ(commands_->LogIn(QStringLiteral("Shed")).Out,
              QStringLiteral("Already logging Shed since 2026-03-02T09:15:00; nothing changed.\n"));

    const CommandReply switched = commands_->LogIn(QStringLiteral("Garden"));
    EXPECT_EQ(switched.Code, ExitCode::Done);
    EXPECT_EQ(switched.Out, QStringLiteral("Logged out of Shed at 2026-03-02T09:18:20 after 0:03.\n"
                                           "Logged in to Garden at 2026-03-02T09:18:20.\n"));
    EXPECT_EQ(h_.Main().ProjectChoice().currentText(), QStringLiteral("Garden"));
    EXPECT_EQ(h_.Main().SessionDescription->toPlainText(), QString()) << "the new session's own";

    h_.Time.Advance(60);
    const CommandReply out = commands_->Toggle();
    EXPECT_EQ(out.Out, QStringLiteral("Logged out of Garden at 2026-03-02T09:19:20 after 0:01.\n"));
    EXPECT_FALSE(h_.State.IsLogging);
    EXPECT_FALSE(h_.Main().comLogIn->isChecked());
    EXPECT_EQ(h_.Main().windowTitle(), QStringLiteral("Horolan: Garden (not logging)"));
    const CommandReply again = commands_->LogOut();
    EXPECT_EQ(again.Code, ExitCode::Done);
    EXPECT_EQ(again.Out, QStringLiteral("Not logging; nothing to log out.\n"));
    EXPECT_TRUE(h_.Script.Calls().empty()) << "a command shows no message box";

    // The first session kept what was typed into the window.
    auto rs = h_.State.CurrentDb->OpenTable(QStringLiteral("Sessions"), QStringLiteral("byDate"));
    rs->Seek(Value(QStringLiteral("2026-03-02 09:15:00")));
    ASSERT_FALSE(rs->NoMatch());
    EXPECT_EQ(rs->Field(QStringLiteral("Memo")).ToText(), QStringLiteral("typed in the window"));
    EXPECT_EQ(rs->Field(QStringLiteral("SessProj")).ToLong(), ids_.Shed);
}

// Each refusal says why on standard error, and the logging stays as it was.
TEST_F(RunningCommandsTest, RefusalsAreToldAndChangeNothing) {
    const CommandReply unknown = commands_->LogIn(QStringLiteral("Gardn"));
    EXPECT_EQ(unknown.Code, ExitCode::BadUsage);
    EXPECT_EQ(unknown.Err, QStringLiteral("horolan: There is no project \"Gardn\". The projects, the "
                                          "closest first:\n  Garden\n  Shed\n"));
    EXPECT_FALSE(h_.State.IsLogging);

    // The clock set back to a second another session starts in.
    h_.Time.Set(DateTime::FromParts(2026, 2, 27, 9, 0, 0));
    const CommandReply taken = commands_->LogIn(QStringLiteral("Shed"));
    EXPECT_EQ(taken.Code, ExitCode::Refused);
    EXPECT_EQ(taken.Err, QStringLiteral("horolan: Another session already starts at 2026-02-27T09:00:00. "
                                        "Log in again a second later.\n"));
    EXPECT_FALSE(h_.State.IsLogging);

    // A log-out the window asks about first (the user was away) waits for the answer there.
    h_.Time.Set(DateTime::FromParts(2026, 3, 2, 10, 0, 0));
    ASSERT_EQ(commands_->LogIn(QString()).Code, ExitCode::Done);
    int asked = 0;
    h_.Logger.SetLogOutCheck([&] { return ++asked > 0; });
    const CommandReply held = commands_->LogOut();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(held.Code, ExitCode::Refused);
    EXPECT_EQ(held.Err, QStringLiteral("horolan: Horolan asks in its window when the session ended: answer "
                                       "there to log out.\n"));
    EXPECT_TRUE(h_.State.IsLogging);
    h_.Logger.SetLogOutCheck(nullptr);
    EXPECT_TRUE(h_.Script.Calls().empty());
}

// A window that relies on the logging staying as it is (the edit window, a question) refuses every
// change from outside until it closes; one that says it does not (Options) lets it happen.
TEST_F(RunningCommandsTest, AWaitingWindowHoldsLoggingChangesUnlessItLetsThem) {
    QDialog waiting;
    waiting.setWindowTitle(QStringLiteral("Horolan Edit"));
    waiting.setWindowModality(Qt::ApplicationModal);
    waiting.show();
    for (const auto& command :
         {std::function<CommandReply()>([&] { return commands_->LogIn(QString()); }),
          std::function<CommandReply()>([&] { return commands_->Toggle(); }),
          std::function<CommandReply()>(
              [&] { return commands_->Export(QDate(2026, 1, 1), QDate(2026, 12, 31), {}, QString()); })}) {
        const CommandReply refused = command();
        EXPECT_EQ(refused.Code, ExitCode::Refused);
        EXPECT_EQ(refused.Err, QStringLiteral("horolan: Horolan is waiting for an answer in its window "
                                              "\"Horolan Edit\": answer or close it first, then try "
                                              "again.\n"));
        EXPECT_FALSE(h_.State.IsLogging);
    }
    EXPECT_EQ(commands_->Status().Code, ExitCode::Done) << "a question changes nothing";

    LetLoggingChangeWhileOpen(waiting);
    EXPECT_EQ(commands_->Toggle().Code, ExitCode::Done);
    EXPECT_TRUE(h_.State.IsLogging);
    waiting.hide();
}

}  // namespace
