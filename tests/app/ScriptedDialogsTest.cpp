/*
 * Tests the scripted dialogs object: answers queued with Expect calls are played back in order as
 * each dialog method is called, every call is recorded with its title, and Finished reports that
 * the queue is used up. Text that differs, a call nothing was queued for, or an expected dialog
 * never shown each raise a nonfatal gtest failure whose message is matched.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "ScriptedDialogs.h"

TEST(ScriptedDialogs, PlaysAnswersInOrderAndRecordsCalls) {
    ScriptedDialogs dialogs;
    dialogs.ExpectMsgBox(QStringLiteral("Continue?"), QStringLiteral("File Exists"), MsgIcon::None,
                         MsgButtons::YesNoCancel, MsgResult::No);
    dialogs.ExpectSaveFile(QStringLiteral("/tmp/x.mdb"));
    EXPECT_EQ(dialogs.MsgBox(QStringLiteral("Continue?"), QStringLiteral("File Exists"), MsgIcon::None,
                             MsgButtons::YesNoCancel),
              MsgResult::No);
    // The save dialog's title "pick" is what Calls records as the second entry.
    EXPECT_EQ(dialogs.SaveFileName(FileDialogSetup{QStringLiteral("pick"), {}, {}, {}, true}),
              std::optional<QString>(QStringLiteral("/tmp/x.mdb")));
    ASSERT_EQ(dialogs.Calls().size(), 2u);
    EXPECT_EQ(dialogs.Calls()[1].Title, QStringLiteral("pick"));
    EXPECT_TRUE(dialogs.Finished());
}

TEST(ScriptedDialogs, FailsOnAMessageThatDiffersOrWasNotExpected) {
    // The trailing space alone makes the text differ, which is reported as a dialog text failure.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs dialogs;
            dialogs.ExpectMsgBox(QStringLiteral("A"), QStringLiteral("T"), MsgIcon::Exclamation,
                                 MsgButtons::OK);
            dialogs.MsgBox(QStringLiteral("A "), QStringLiteral("T"), MsgIcon::Exclamation, MsgButtons::OK);
        },
        "dialog text");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs dialogs;
            dialogs.MsgBox(QStringLiteral("A"), QStringLiteral("T"), MsgIcon::Exclamation, MsgButtons::OK);
        },
        "unexpected dialog");
    // Nothing is called after the expectation, so the failure can only be raised as the object is
    // destroyed at the block's end.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs dialogs;
            dialogs.ExpectMsgBox(QStringLiteral("A"), QStringLiteral("T"), MsgIcon::Exclamation,
                                 MsgButtons::OK);
        },
        "never shown");
}
