/*
 * Starts up and shuts down the main window. Load reopens the database and project remembered in
 * the settings, resumes a session left logging, starts the clock tick and reads the report layout.
 * Form_Unload, reached from closeEvent, saves unsaved text, writes a safe copy, closes and
 * compacts the database, and writes the settings back. state_ carries the open database, the
 * logging and the start-up flag between these steps, and report_ holds the layout values that
 * ReadLayoutSettings fills and WriteSettings stores. A database found damaged is not compacted,
 * and the user is told what to do instead.
 */
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>

#include "app/SafeCopyKeeper.h"
#include "app/frmMain.h"
#include "core/Clock.h"
#include "core/DateFormat.h"
#include "core/DirectionalText.h"
#include "core/SettingsStore.h"
#include "db/Compaction.h"
#include "db/StoreError.h"
#include "db/Workspace.h"
#include "help/frmSplash.h"
#include "kit/AppState.h"
#include "kit/PanelLabel.h"
#include "kit/SessionLogger.h"
#include "kit/SettingNames.h"
#include "kit/WaitCursor.h"

namespace S = SettingNames;

void frmMain::Load() {
    // StartingUp is set for the whole of Load and cleared only at its end, once the database,
    // list, title and layout are in place.
    state_.StartingUp = true;
    state_.IgnoreLogInClick = false;
    CentreOnScreen();
    report_.ReportStartDate = ReportChoices::NoPeriodYet;
    comLogIn->setEnabled(true);

    state_.CurrentDatabase = settings_.Read(S::StartUp, S::CurrentDatabase, QString());
    // An empty setting is written back as the no-database marker, so the comparison below and
    // later starts see one value for "none".
    if (state_.CurrentDatabase.isEmpty()) {
        settings_.Write(S::StartUp, S::CurrentDatabase, AppState::NoCurrentDatabase);
        state_.CurrentDatabase = AppState::NoCurrentDatabase;
    }

    if (state_.CurrentDatabase != AppState::NoCurrentDatabase) {
        if (OpenTheDatabase(state_.CurrentDatabase)) {
            state_.DatabaseOpen = true;
            EnableDatabaseControls();
        } else {
            // A database that fails to open is also forgotten in the settings, so the next start
            // does not try it again.
            state_.CurrentDatabase = AppState::NoCurrentDatabase;
            DisableDatabaseControls();
            state_.DatabaseOpen = false;
            settings_.Write(S::StartUp, S::CurrentDatabase, AppState::NoCurrentDatabase);
        }
    } else {
        state_.DatabaseOpen = false;
    }
    DataBaseFile->setText(state_.CurrentDatabase);

    // One tick is run by hand so the time and date show at once rather than after the first
    // interval.
    Timer1_Timer();
    Timer1->start();

    if (state_.DatabaseOpen) {
        const QString remembered = settings_.Read(S::StartUp, S::Project, QString());
        // Whether the remembered title was found; only when it was does the branch below read the
        // title from ProjectsRS.
        const bool rememberedExists = SeekProjectTitle(remembered);
        // A session left logging is looked at whatever project the list remembers: it names its own,
        // and one passed over here would stay open and unseen.
        const LogResult resumed = logger_.Resume();
        // A resumed session that is logging is announced. One that was looked at but is not
        // logging falls back to the list when no remembered project was found, as it does when
        // nothing was logging.
        if (resumed.Outcome != LogOutcome::NotLogging) {
            ShowResumption(resumed);
            if (logger_.IsLogging()) {
                dialogs_.MsgBox(QStringLiteral("A session was logging when Horolan was last closed. Logging "
                                               "has resumed in this session"),
                                QStringLiteral("Horolan Load"), MsgIcon::Exclamation, MsgButtons::OK);
            } else if (!rememberedExists) {
                projectlist_Click();
            }
        } else if (!rememberedExists) {
            projectlist_Click();
        } else {
            // The title as the database spells it; the setting may differ in case.
            QString title = remembered;
            PassOver([&] { title = state_.ProjectsRS->Field(QStringLiteral("ProjTitle")).ToText(); });
            // MatchFixedString matches without regard to case, so a stored "garden" finds
            // "Garden". With no match the selection stays, but the edit text is still set.
            const int index = ProjectList->findText(title, Qt::MatchFixedString);
            if (index >= 0) {
                ProjectList->setCurrentIndex(index);
            }
            ProjectList->setEditText(title);
            projectlist_Click();
            setWindowTitle(QStringLiteral("Horolan: ") + IsolatedName(title) +
                           QStringLiteral(" (not logging)"));
        }
    }
    // This covers both the case where no database was remembered and the case where it failed to
    // open; in the second the controls were already disabled above.
    if (!state_.DatabaseOpen) {
        DisableDatabaseControls();
        setWindowTitle(QStringLiteral("Horolan: No Current Project"));
    }
    // The description can be edited only while a session logs.
    if (!logger_.IsLogging()) {
        SessionDescription->setReadOnly(true);
    }
    ReadLayoutSettings();

    state_.StartingUp = false;
    // splash_ may be null; its timer starts only after start-up has finished.
    if (splash_) {
        splash_->Timer1->start();
    }
}

void frmMain::ReadLayoutSettings() {
    // Each value falls back to its default when its key is missing.
    report_.ReportFontSize = settings_.ReadInt16(S::StartUp, S::FontSize, S::DefaultFontSize);
    report_.ReportFontName = settings_.Read(S::StartUp, S::FontName, S::DefaultFontName);
    report_.LeftMargin = settings_.ReadInt16(S::StartUp, S::LeftMargin, S::DefaultMargin);
    report_.RightMargin = settings_.ReadInt16(S::StartUp, S::RightMargin, S::DefaultMargin);
    report_.TopMargin = settings_.ReadInt16(S::StartUp, S::TopMargin, S::DefaultMargin);
    report_.BottomMargin = settings_.ReadInt16(S::StartUp, S::BottomMargin, S::DefaultMargin);
    report_.TimeColumn = settings_.ReadInt16(S::StartUp, S::ColumnPlace, S::DefaultColumnPlace);
    report_.DescriptionLines = settings_.ReadInt16(S::StartUp, S::MemoBox, S::DefaultMemoBox);
    report_.MarginUnits = settings_.ReadInt16(S::StartUp, S::Units, S::DefaultUnits);
    report_.SavedZoom = settings_.ReadSingle(S::StartUp, S::Zoom, S::DefaultZoom);
}

void frmMain::Timer1_Timer() {
    state_.TickTime = clock_.Now();
    // Once a tick lands on second 0, the interval becomes a minute, so later ticks stay on whole
    // minutes; ticks before that keep the timer's existing interval.
    if (state_.TickTime.Second() == 0) {
        // From the first tick on a whole minute, once a minute is enough.
        Timer1->setInterval(60000);
    }
    TodaysDate->setText(ShortTimeText(state_.TickTime) + u' ' + LongDateText(state_.TickTime));
    // The elapsed time is refreshed only while logging; the clock text is updated on every tick.
    if (!state_.IsLogging) {
        return;
    }
    ShowElapsedTime();
}

void frmMain::closeEvent(QCloseEvent* event) {
    // The close is always accepted; nothing here can cancel it.
    Form_Unload();
    event->accept();
}

void frmMain::Form_Unload() {
    // Form_Unload does its work at most once; a later call returns at once.
    if (unloaded_) {
        return;
    }
    unloaded_ = true;
    Timer1->stop();
    // The close box asks nothing, but text that could not be saved while typing gets one more try.
    SaveUnsavedDescription();
    if (state_.DatabaseOpen) {
        // Damage is read from the connection before CloseDatabase ends it, and CompactTheDatabase
        // reads damageSeen_ afterwards. A missing CurrentDb counts as no damage.
        damageSeen_ = state_.CurrentDb && state_.CurrentDb->SharedConnection()->DamageSeen();
        // The last safe copy, read from the file while it is open; never one of a damaged file.
        if (auto* safeCopy = findChild<SafeCopyKeeper*>(); safeCopy && !damageSeen_) {
            // The safe copy is written only when a SafeCopyKeeper child exists.
            safeCopy->WriteNow();
        }
        state_.CloseDatabase();
        // Compaction works on the file by its path, after the database has been closed.
        CompactTheDatabase();
    }
    // Settings are written whether or not a database was open; with none, the marker is stored.
    WriteSettings();
}

void frmMain::WriteSettings() {
    settings_.Write(S::StartUp, S::CurrentDatabase, state_.CurrentDatabase);
    settings_.WriteNumber(S::StartUp, S::FontSize, report_.ReportFontSize);
    settings_.Write(S::StartUp, S::FontName, report_.ReportFontName);
    settings_.WriteNumber(S::StartUp, S::LeftMargin, report_.LeftMargin);
    settings_.WriteNumber(S::StartUp, S::RightMargin, report_.RightMargin);
    settings_.WriteNumber(S::StartUp, S::TopMargin, report_.TopMargin);
    settings_.WriteNumber(S::StartUp, S::BottomMargin, report_.BottomMargin);
    settings_.WriteNumber(S::StartUp, S::ColumnPlace, report_.TimeColumn);
    settings_.WriteNumber(S::StartUp, S::MemoBox, report_.DescriptionLines);
    settings_.WriteNumber(S::StartUp, S::Units, report_.MarginUnits);
    settings_.WriteSingle(S::StartUp, S::Zoom, report_.SavedZoom);
    // The list's text is the title that Load reads back as the remembered project.
    settings_.Write(S::StartUp, S::Project, ProjectList->currentText());
    // Sync runs first, so the check looks at the store after everything has been handed to it.
    settings_.Sync();
    CheckSettingsKept();
}

void frmMain::CheckSettingsKept() {
    // The failure is told once per run; the flag is set before the box is shown.
    if (settingsFailureTold_ || !settings_.WriteFailed()) {
        return;
    }
    settingsFailureTold_ = true;
    dialogs_.MsgBox(
        tr("Horolan could not save its settings in %1.\n\nUntil this is put right, Horolan will not "
           "remember the current database and project, and a session that is logging will not "
           "be resumed if Horolan is closed unexpectedly. Check that the folder can be written "
           "to and that the disk is not full.")
            .arg(settings_.Location()),
        QStringLiteral("Horolan"), MsgIcon::Exclamation, MsgButtons::OK);
}

void frmMain::CompactTheDatabase() {
    // The file was checked whole as it was opened; one that has proved damaged since is not
    // compacted, since the compaction makes the file as it stands the backup.
    if (damageSeen_) {
        // Order here: damage already seen gets the damage message; otherwise the file is
        // compacted; a set-aside file is reported whatever the outcome; after a failure, the file
        // is checked whole before choosing between the damage message and the plain failure
        // message.
        TellDamagedAtExit();
        return;
    }
    CompactionResult result;
    {
        // The wait cursor is scoped to the compaction alone, so it is gone before any message box.
        const WaitCursor wait;
        result = CompactDatabaseFile(state_.CurrentDatabase, compactionFault_);
    }
    // A file under the backup's name that Horolan did not make as its backup is never replaced;
    // where it went is told, since nothing asked the user before it moved.
    if (!result.SetAside.isEmpty()) {
        // The set-aside file is either in the trash or kept under the name in SetAsideKeptAs.
        const QString where = result.SetAsideInTrash ? tr("It is in the trash now.")
                                                     : tr("It is kept as %1.").arg(result.SetAsideKeptAs);
        dialogs_.MsgBox(tr("The file %1 has the name of the database's backup, but it is not a backup that "
                           "Horolan made, so it was not replaced. %2")
                            .arg(result.SetAside, where),
                        QStringLiteral("Horolan"), MsgIcon::Information, MsgButtons::OK);
    }
    if (result.Compacted) {
        return;
    }
    // A compaction that failed on damage made no backup; the user is told what to do about it.
    bool whole = true;
    {
        const WaitCursor wait;
        // A file that is still whole after a failed compaction gets the plain message with
        // result.Error.
        whole = Workspace::IsWhole(state_.CurrentDatabase);
    }
    if (!whole) {
        TellDamagedAtExit();
        return;
    }
    dialogs_.MsgBox(tr("The database %1 was not compacted as Horolan closed: %2\nThe database file itself is "
                       "unchanged and can be used as it is.")
                        .arg(state_.CurrentDatabase, result.Error),
                    QStringLiteral("Horolan"), MsgIcon::Exclamation, MsgButtons::OK);
}

void frmMain::TellDamagedAtExit() {
    const QString path = state_.CurrentDatabase;
    const QString backup = BackupOf(path);
    QString text;
    // With no backup name, or no file under it, the message offers only keeping and copying the
    // damaged file.
    if (!backup.isEmpty() && QFileInfo(backup).isFile()) {
        text =
            tr("The database %1 is damaged, so Horolan did not compact it as it closed and left its backup "
               "%2, made when Horolan last closed it, as it was.\nCopy the backup to a new name ending in "
               "\".mdb\" and open the copy (File > Open) to go on working. Keep the damaged file: what was "
               "logged since the backup was made is only in it.")
                .arg(path, backup);
    } else {
        text = tr("The database %1 is damaged, so Horolan did not compact it as it closed.\nKeep the file as "
                  "it is, and work on a copy of it if you try to repair it.")
                   .arg(path);
    }
    dialogs_.MsgBox(text, QStringLiteral("Horolan"), MsgIcon::Exclamation, MsgButtons::OK);
}
