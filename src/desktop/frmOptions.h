#pragma once

#include <QDialog>
#include <array>

#include "desktop/ReminderSettings.h"

class QCheckBox;
class QDialogButtonBox;
class QGroupBox;
class QTimeEdit;
class QLabel;
class QLineEdit;
class QSpinBox;
class SettingsStore;

// Edit > Options: how many minutes without keyboard or mouse input, while a session is logging,
// count as time away (0 asks nothing). Where the desktop does not tell the idle time, the setting is
// shown as unavailable and cannot be changed. Below, the folder (kept by a sync tool) where Horolan
// writes its safe copy of the database; empty for none. Last, the reminders (desktop/Reminders.h):
// to log in when nothing is logging, on chosen days between chosen hours, after so many minutes at
// the computer (unavailable, like time away, where the desktop does not tell the idle time); and to
// log out after so many hours of one session.
class frmOptions final : public QDialog {
    Q_OBJECT

  public:
    // idleSourceName: what the idle time is read from; empty where the desktop offers nothing.
    frmOptions(SettingsStore& settings, const QString& idleSourceName, QWidget* parent = nullptr);

    QLabel* lblAway;
    QSpinBox* txtAwayMinutes;
    QLabel* lblMinutes;
    QLabel* lblAwayNote;
    QLabel* lblIdleSource;
    QLabel* lblSafeCopy;
    QLineEdit* txtSafeCopyFolder;
    QLabel* lblSafeCopyNote;
    QGroupBox* grpReminders;
    QCheckBox* chkRemindNotLogging;
    QLabel* lblRemindAfter;
    QSpinBox* txtRemindMinutes;
    QLabel* lblRemindMinutes;
    QLabel* lblRemindFrom;
    QTimeEdit* txtRemindFrom;
    QLabel* lblRemindUntil;
    QTimeEdit* txtRemindUntil;
    QLabel* lblRemindDays;
    // Monday first, as ISO numbers them (chkRemindDay1 to chkRemindDay7).
    std::array<QCheckBox*, 7> chkRemindDays;
    QCheckBox* chkRemindStillLogging;
    QSpinBox* txtRemindHours;
    QLabel* lblRemindHours;
    QLabel* lblRemindNote;
    QDialogButtonBox* Buttons;

  public slots:
    // OK: each setting is written when it was changed.
    void accept() override;

  private:
    void BuildReminders(bool available);
    // The controls of a reminder usable only while it is on.
    void FollowChecks();

    SettingsStore& settings_;
    ReminderSettings shownReminders_;
    int shownRemindMinutes_ = 0;
    int shownRemindHours_ = 0;
    int shownMinutes_ = 0;
    QString shownFolder_;
};
