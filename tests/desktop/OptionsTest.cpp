/*
 * Drives the options dialog through the main window harness and checks what it shows and what OK
 * and Cancel write to the settings store. Each test builds an OptionsDesk, which loads the main
 * window and attaches an AwayMonitor given an idle-time source or null. Its Options method
 * registers a modal expectation with the harness script, triggers the Edit menu entry, and hands
 * the opened frmOptions to a driver lambda that must press OK or Cancel to close it. Afterwards
 * the tests read the stored values through the harness and the monitor's threshold. A null source
 * stands for a desktop that cannot report idle time, and the dialog must then disable what needs
 * it.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

#include "MainWindowHarness.h"
#include "core/IdleTime.h"
#include "desktop/AwayMonitor.h"
#include "desktop/ReminderSettings.h"
#include "desktop/frmOptions.h"
#include "kit/SettingNames.h"

namespace S = SettingNames;

namespace {

// Idle source that always reports zero idle and a fixed name, so the dialog treats the idle time
// as available and names its source in the label.
class NamedIdleTime final : public IdleTimeSource {
  public:
    std::optional<qint64> IdleMilliseconds() override { return 0; }
    QString Name() const override { return QStringLiteral("the X11 screen saver extension"); }
};

// The harness is loaded before the monitor is built, because the monitor takes the loaded main
// window; the first test shows its Options entry then sits at the end of the Edit menu.
struct OptionsDesk {
    explicit OptionsDesk(IdleTimeSource* source) {
        h.Load();
        monitor = std::make_unique<AwayMonitor>(h.Main(), h.Logger, h.Settings, h.Script, h.Time, source);
    }
    // Opens Edit > Options and works it with `driver`.
    void Options(const std::function<void(frmOptions&)>& driver) {
        // Set only inside the modal callback, so it proves the menu entry actually opened a
        // frmOptions and the driver ran; without it a dialog that never opened would pass every
        // test silently.
        bool driven = false;
        // Registered before the trigger, because the dialog runs modally inside the trigger call
        // and only this callback can work it and close it.
        h.Script.ExpectModal(QStringLiteral("frmOptions"), [&](QWidget& window) {
            // The reference form of dynamic_cast throws std::bad_cast if some other window opened
            // under this name.
            auto& options = dynamic_cast<frmOptions&>(window);
            EXPECT_EQ(options.windowTitle(), QStringLiteral("Horolan Options"));
            driver(options);
            driven = true;
        });
        // By the time trigger returns, the driver is expected to have pressed a button and closed
        // the dialog.
        monitor->mnuEditOptions->trigger();
        EXPECT_TRUE(driven);
    }
    MainWindowHarness h;
    std::unique_ptr<AwayMonitor> monitor;
};

// Clicks the standard button with the mouse, so the dialog handles OK or Cancel exactly as it
// would handle a user's click.
void Press(frmOptions& options, QDialogButtonBox::StandardButton button) {
    QTest::mouseClick(options.Buttons->button(button), Qt::LeftButton);
}

}  // namespace

TEST(Options, AreReachedFromTheEditMenuBelowCheckDatabase) {
    NamedIdleTime source;
    OptionsDesk desk(&source);
    // Index 5 is Check Database, 6 a separator and 7 the monitor's Options entry, so Options is
    // always the last item of the menu.
    const QList<QAction*> entries = desk.h.Main().mnuE->actions();
    ASSERT_EQ(entries.size(), 8);  // Undo, Redo and a rule first
    EXPECT_EQ(entries[5], desk.h.Main().mnuEditCheck);
    EXPECT_TRUE(entries[6]->isSeparator());
    EXPECT_EQ(entries[7], desk.monitor->mnuEditOptions);
    EXPECT_EQ(entries[7]->text(), QStringLiteral("&Options..."));
}

TEST(Options, SetTheMinutesThatCountAsAwayAndOKWritesThem) {
    NamedIdleTime source;
    // Each case gives the minutes typed, the button, the stored text expected and the monitor's
    // threshold in seconds. Typing 5 and OK stores "5" and 300 seconds (5 × 60); 0 stores "0" and
    // a threshold of 0; 30 with Cancel writes nothing, and the threshold stays at the 900-second
    // default (15 × 60).
    const struct {
        int typed;
        QDialogButtonBox::StandardButton press;
        const char* stored;
        qint64 threshold;
    } cases[] = {{5, QDialogButtonBox::Ok, "5", 300},
                 {0, QDialogButtonBox::Ok, "0", 0},
                 {30, QDialogButtonBox::Cancel, "<absent>", 900}};
    for (const auto& c : cases) {
        OptionsDesk desk(&source);
        desk.Options([&](frmOptions& options) {
            EXPECT_TRUE(options.txtAwayMinutes->isEnabled());
            // With nothing stored the box shows 15, the same default that gives the 900-second
            // threshold of the Cancel case.
            EXPECT_EQ(options.txtAwayMinutes->value(), 15);
            EXPECT_EQ(options.lblIdleSource->text(),
                      QStringLiteral("The idle time is read from the X11 screen saver extension."));
            // Selecting first makes the typed digits replace the shown 15 rather than join it,
            // which would turn 5 into 155.
            options.txtAwayMinutes->selectAll();
            QTest::keyClicks(options.txtAwayMinutes, QString::number(c.typed));
            Press(options, c.press);
        });
        EXPECT_EQ(desk.h.Setting(S::Operation, S::AwayMinutes).toStdString(), c.stored) << c.typed;
        EXPECT_EQ(desk.monitor->ThresholdSeconds(), c.threshold) << c.typed;
    }
}

// A 0 typed shows as "Off" at once, as the arrows show it, and a digit typed next replaces it.
TEST(Options, ATypedZeroShowsAsOffLikeTheArrowsShowIt) {
    NamedIdleTime source;
    // "0" and "00" show "Off" with value 0; "05" drops the leading zero and shows 5; after "7", a
    // following "0" makes 70, so only a leading zero turns into Off.
    const struct {
        const char* typed;
        const char* shown;
        int value;
    } cases[] = {{"0", "Off", 0}, {"00", "Off", 0}, {"05", "5", 5}, {"7", "7", 7}, {"70", "70", 70}};
    for (const auto& c : cases) {
        OptionsDesk desk(&source);
        desk.Options([&](frmOptions& options) {
            QSpinBox* box = options.txtAwayMinutes;
            box->selectAll();
            for (const QChar key : QLatin1String(c.typed)) {
                // One key at a time, with queued events processed in between, so each key meets
                // the text the previous key left, as when a person types.
                QTest::keyClicks(box, QString(key));
                QCoreApplication::processEvents();
            }
            EXPECT_EQ(box->text(), QLatin1String(c.shown)) << c.typed;
            EXPECT_EQ(box->value(), c.value) << c.typed;
            // From 1, one step down reaches the lowest value the way the arrow buttons do, and
            // that value must show the same "Off" as typing 0.
            box->setValue(1);
            box->stepDown();  // the arrows' way to the lowest value
            EXPECT_EQ(box->text(), QStringLiteral("Off"));
            Press(options, QDialogButtonBox::Cancel);
        });
    }
}

// A part of a minute in the settings shows as a whole minute, and stays as it is unless changed;
// 0 or less shows as Off.
TEST(Options, AStoredPartOfAMinuteIsKeptUnlessChangedAndNothingShowsAsOff) {
    NamedIdleTime source;
    OptionsDesk desk(&source);
    // 0.1 minutes gives a threshold of 6 seconds (0.1 × 60). The box can show only whole minutes
    // and shows 1, but OK without an edit must leave "0.1" in the file.
    desk.h.Settings.Write(S::Operation, S::AwayMinutes, QStringLiteral("0.1"));
    EXPECT_EQ(desk.monitor->ThresholdSeconds(), 6);
    desk.Options([&](frmOptions& options) {
        EXPECT_EQ(options.txtAwayMinutes->value(), 1);
        Press(options, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(desk.h.Setting(S::Operation, S::AwayMinutes), QStringLiteral("0.1"));

    // More than a day counts as a day.
    desk.h.Settings.Write(S::Operation, S::AwayMinutes, QStringLiteral("1e30"));
    // 1e30 minutes is capped at one day: 86400 seconds for the monitor and 1440 minutes in the
    // box.
    EXPECT_EQ(desk.monitor->ThresholdSeconds(), 24 * 60 * 60);
    desk.Options([&](frmOptions& options) {
        EXPECT_EQ(options.txtAwayMinutes->value(), 24 * 60);
        Press(options, QDialogButtonBox::Cancel);
    });

    // Nothing, or less, shows as Off.
    for (const char* stored : {"0", "-3"}) {
        // Both 0 and the negative -3 read as off: value 0, text "Off" and a threshold of 0.
        desk.h.Settings.Write(S::Operation, S::AwayMinutes, QString::fromLatin1(stored));
        desk.Options([&](frmOptions& options) {
            EXPECT_EQ(options.txtAwayMinutes->value(), 0) << stored;
            EXPECT_EQ(options.txtAwayMinutes->text(), QStringLiteral("Off")) << stored;
            Press(options, QDialogButtonBox::Cancel);
        });
        EXPECT_EQ(desk.monitor->ThresholdSeconds(), 0) << stored;
    }
}

TEST(Options, WhereTheDesktopDoesNotTellTheIdleTimeTheSettingIsShownUnavailable) {
    // With no idle source the box and its label are disabled, and the note explains why instead of
    // naming a source.
    OptionsDesk desk(nullptr);
    desk.Options([&](frmOptions& options) {
        EXPECT_FALSE(options.txtAwayMinutes->isEnabled());
        EXPECT_FALSE(options.lblAway->isEnabled());
        EXPECT_EQ(
            options.lblIdleSource->text(),
            QStringLiteral("Unavailable on this desktop: it does not tell programs how long the keyboard "
                           "and mouse have been idle, so Horolan cannot notice time away."));
        Press(options, QDialogButtonBox::Ok);
    });
    // OK writes no away minutes when the box was disabled, so the key stays absent.
    EXPECT_EQ(desk.h.Setting(S::Operation, S::AwayMinutes), QStringLiteral("<absent>"));
    // The look timer stays inactive both before and after Start, so without a source the monitor
    // never polls.
    EXPECT_FALSE(desk.monitor->LookTimer->isActive());
    desk.monitor->Start();
    EXPECT_FALSE(desk.monitor->LookTimer->isActive());
}

// The folder for the safe copy: shown as stored, typed, reached by its access key, written on OK
// without the blanks around it, emptied to write no copy, and left as it was by Cancel.
TEST(Options, TheFolderForTheSafeCopyIsTypedAndOKWritesIt) {
    NamedIdleTime source;
    const struct {
        // Each case gives the folder already stored (null when none), the text typed, the button
        // and the stored result. Blanks around a typed path are trimmed on OK; clearing the field
        // and pressing OK stores an empty string, which differs from an absent key; Cancel leaves
        // the stored value or the absence as it was.
        const char* stored;
        const char* typed;
        QDialogButtonBox::StandardButton press;
        const char* result;
    } cases[] = {{nullptr, " /home/ann/Sync ", QDialogButtonBox::Ok, "/home/ann/Sync"},
                 {"/home/ann/Sync", "", QDialogButtonBox::Ok, ""},
                 {"/home/ann/Sync", "/elsewhere", QDialogButtonBox::Cancel, "/home/ann/Sync"},
                 {nullptr, "/elsewhere", QDialogButtonBox::Cancel, "<absent>"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        OptionsDesk desk(&source);
        if (c.stored) {
            desk.h.Settings.Write(S::Operation, S::SafeCopyFolder, QString::fromUtf8(c.stored));
        }
        desk.Options([&](frmOptions& options) {
            EXPECT_EQ(options.txtSafeCopyFolder->text(), c.stored ? QString::fromUtf8(c.stored) : QString());
            EXPECT_EQ(options.txtSafeCopyFolder->accessibleName(),
                      QStringLiteral("Folder for the safe copy"));
            // The label's buddy is what sends its access key to the field.
            EXPECT_EQ(options.lblSafeCopy->buddy(), options.txtSafeCopyFolder);
            EXPECT_EQ(options.lblSafeCopy->text(), QStringLiteral("&Folder for the safe copy:"));
            // The field is emptied first, so the empty typed text of the second case really leaves
            // the field blank.
            options.txtSafeCopyFolder->selectAll();
            options.txtSafeCopyFolder->del();
            QTest::keyClicks(options.txtSafeCopyFolder, QString::fromUtf8(c.typed));
            Press(options, c.press);
        });
        EXPECT_EQ(desk.h.Setting(S::Operation, S::SafeCopyFolder).toStdString(), c.result);
    }
}

// The reminders: shown as stored (the defaults first), changed, written on OK (only what changed),
// left as they were by Cancel; and read back by the reminders as written.
TEST(Options, TheRemindersAreShownAsStoredAndOKWritesWhatChanged) {
    NamedIdleTime source;
    OptionsDesk desk(&source);
    // The defaults shown when nothing is stored: no not-logging reminder, so its 15 minutes are
    // disabled; 9:00 to 18:00; the first five day boxes checked; the still-logging reminder on
    // with 10 hours.
    desk.Options([&](frmOptions& options) {
        EXPECT_FALSE(options.chkRemindNotLogging->isChecked());
        EXPECT_FALSE(options.txtRemindMinutes->isEnabled()) << "follows its reminder's check";
        EXPECT_EQ(options.txtRemindMinutes->value(), 15);
        EXPECT_EQ(options.txtRemindFrom->time(), QTime(9, 0));
        EXPECT_EQ(options.txtRemindUntil->time(), QTime(18, 0));
        for (size_t day = 0; day < 7; ++day) {
            EXPECT_EQ(options.chkRemindDays[day]->isChecked(), day < 5) << day;
        }
        EXPECT_TRUE(options.chkRemindStillLogging->isChecked());
        EXPECT_TRUE(options.txtRemindHours->isEnabled());
        EXPECT_EQ(options.txtRemindHours->value(), 10);
        Press(options, QDialogButtonBox::Ok);
    });
    // OK without any change writes no reminder key at all.
    EXPECT_EQ(desk.h.Setting(S::Reminders, S::RemindNotLogging), QStringLiteral("<absent>"))
        << "nothing changed, nothing written";

    // The same edits run twice, first with Cancel and then with OK. Each run opens a fresh dialog
    // that reads the store, so the Cancel run must leave the store untouched for the OK run to
    // start from the defaults again.
    for (const auto press : {QDialogButtonBox::Cancel, QDialogButtonBox::Ok}) {
        desk.Options([&](frmOptions& options) {
            QTest::mouseClick(options.chkRemindNotLogging, Qt::LeftButton);
            EXPECT_TRUE(options.txtRemindMinutes->isEnabled());
            options.txtRemindMinutes->selectAll();
            QTest::keyClicks(options.txtRemindMinutes, QStringLiteral("25"));
            options.txtRemindFrom->setTime(QTime(8, 30));
            options.txtRemindUntil->setTime(QTime(17, 0));
            // Day boxes count from 0 for Monday, while the stored days count from 1, so the
            // default Monday to Friday is "1,2,3,4,5".
            options.chkRemindDays[0]->click();  // not on Mondays
            options.chkRemindDays[5]->click();  // on Saturdays
            QTest::mouseClick(options.chkRemindStillLogging, Qt::LeftButton);
            EXPECT_FALSE(options.txtRemindHours->isEnabled());
            Press(options, press);
        });
        if (press == QDialogButtonBox::Cancel) {
            EXPECT_EQ(desk.h.Setting(S::Reminders, S::RemindNotLogging), QStringLiteral("<absent>"));
            EXPECT_EQ(desk.h.Setting(S::Reminders, S::RemindDays), QStringLiteral("<absent>"));
        }
    }
    EXPECT_EQ(desk.h.Setting(S::Reminders, S::RemindNotLogging), QStringLiteral("True"));
    EXPECT_EQ(desk.h.Setting(S::Reminders, S::RemindNotLoggingMinutes), QStringLiteral("25"));
    // Monday unchecked and Saturday checked turn "1,2,3,4,5" into "2,3,4,5,6". Times are stored as
    // two-digit hours and minutes.
    EXPECT_EQ(desk.h.Setting(S::Reminders, S::RemindDays), QStringLiteral("2,3,4,5,6"));
    EXPECT_EQ(desk.h.Setting(S::Reminders, S::RemindFrom), QStringLiteral("08:30"));
    EXPECT_EQ(desk.h.Setting(S::Reminders, S::RemindUntil), QStringLiteral("17:00"));
    EXPECT_EQ(desk.h.Setting(S::Reminders, S::RemindStillLogging), QStringLiteral("False"));
    // The hours were not edited, only disabled by unchecking their reminder, so no hours key is
    // written.
    EXPECT_EQ(desk.h.Setting(S::Reminders, S::RemindStillLoggingHours), QStringLiteral("<absent>"));

    // Shown again as written.
    desk.Options([&](frmOptions& options) {
        EXPECT_TRUE(options.chkRemindNotLogging->isChecked());
        EXPECT_EQ(options.txtRemindMinutes->value(), 25);
        EXPECT_EQ(options.txtRemindFrom->time(), QTime(8, 30));
        EXPECT_FALSE(options.chkRemindDays[0]->isChecked());
        EXPECT_TRUE(options.chkRemindDays[5]->isChecked());
        EXPECT_FALSE(options.chkRemindStillLogging->isChecked());
        QTest::mouseClick(options.chkRemindStillLogging, Qt::LeftButton);
        options.txtRemindHours->selectAll();
        QTest::keyClicks(options.txtRemindHours, QStringLiteral("8"));
        Press(options, QDialogButtonBox::Ok);
    });
    // Reading the store back through ReminderSettings shows the dialog writes in the form the
    // reminders parse.
    const ReminderSettings read = ReminderSettings::Read(desk.h.Settings);
    EXPECT_TRUE(read.StillLogging);
    EXPECT_EQ(read.StillLoggingHours, 8);
    EXPECT_EQ(read.NotLoggingMinutes, 25);
}

// A part of a minute kept in the file (as a test of the program sets it) stays unless changed.
TEST(Options, AStoredPartOfAReminderMinuteIsKeptUnlessChanged) {
    NamedIdleTime source;
    OptionsDesk desk(&source);
    // 0.2 minutes shows as 1 in the box, but OK without an edit keeps "0.2".
    desk.h.Settings.Write(S::Reminders, S::RemindNotLoggingMinutes, QStringLiteral("0.2"));
    desk.Options([&](frmOptions& options) {
        EXPECT_EQ(options.txtRemindMinutes->value(), 1);
        Press(options, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(desk.h.Setting(S::Reminders, S::RemindNotLoggingMinutes), QStringLiteral("0.2"));
}

// Without the idle time the reminder to log in cannot be set, and a choice made on another desktop
// is kept; the reminder to log out can.
TEST(Options, WithoutTheIdleTimeTheReminderToLogInIsUnavailableAndKept) {
    OptionsDesk desk(nullptr);
    // A stored True, as set on a desktop that has idle time. Here the box shows unchecked and
    // disabled, yet OK must not overwrite the stored value.
    desk.h.Settings.WriteBool(S::Reminders, S::RemindNotLogging, true);
    desk.Options([&](frmOptions& options) {
        EXPECT_FALSE(options.chkRemindNotLogging->isEnabled());
        EXPECT_FALSE(options.chkRemindNotLogging->isChecked());
        EXPECT_FALSE(options.txtRemindMinutes->isEnabled());
        EXPECT_TRUE(options.chkRemindStillLogging->isEnabled());
        EXPECT_EQ(
            options.lblRemindNote->text(),
            QStringLiteral("Reminders show as the desktop's notifications. Without the idle time Horolan "
                           "cannot tell when you are at the computer, so it cannot remind you to log in."));
        Press(options, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(desk.h.Setting(S::Reminders, S::RemindNotLogging), QStringLiteral("True"));
}

// Every control of the window has its own access key, and each label its control.
TEST(Options, EveryAccessKeyIsTheWindowsOnly) {
    NamedIdleTime source;
    OptionsDesk desk(&source);
    desk.Options([&](frmOptions& options) {
        QStringList keys;
        // Returns the lowercased character after the first '&', or an empty string when there is
        // no '&' or it is the last character.
        const auto keyOf = [](const QString& text) {
            const qsizetype at = text.indexOf(QLatin1Char('&'));
            return at < 0 || at + 1 >= text.size() ? QString() : text.mid(at + 1, 1).toLower();
        };
        // Every label that carries an access key must have a buddy, or the key would lead nowhere.
        for (QLabel* label : options.findChildren<QLabel*>()) {
            const QString key = keyOf(label->text());
            if (!key.isEmpty()) {
                EXPECT_TRUE(label->buddy()) << label->objectName().toStdString();
                keys << key;
            }
        }
        for (QAbstractButton* button : options.findChildren<QAbstractButton*>()) {
            // Push buttons such as OK and Cancel may do without a key; every check box and other
            // button must have one.
            if (!button->inherits("QPushButton")) {
                EXPECT_FALSE(keyOf(button->text()).isEmpty()) << button->objectName().toStdString();
            }
            keys << keyOf(button->text());
        }
        // Texts without a key are dropped before the count, so only real keys must be unique.
        keys.removeAll(QString());
        for (const QString& key : keys) {
            EXPECT_EQ(keys.count(key), 1) << key.toStdString();
        }
        // Each box has a label with its access key.
        for (QWidget* box : std::initializer_list<QWidget*>{options.txtRemindMinutes, options.txtRemindFrom,
                                                            options.txtRemindUntil, options.txtRemindHours}) {
            bool labelled = false;
            for (QLabel* label : options.findChildren<QLabel*>()) {
                labelled = labelled || label->buddy() == box;
            }
            EXPECT_TRUE(labelled) << box->objectName().toStdString();
            EXPECT_FALSE(box->whatsThis().isEmpty()) << box->objectName().toStdString();
        }
        Press(options, QDialogButtonBox::Cancel);
    });
}
