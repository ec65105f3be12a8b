/*
 * A dialog that edits the away time, the safe copy folder and the two reminders. The constructor
 * and BuildReminders read each setting and show it rounded and clamped to what its control can
 * hold, and they remember the value shown. accept then writes only what the user changed from that
 * shown value, so a stored fraction or out-of-range value survives an OK without edits. Where no
 * idle source name is given, the away controls and the reminder to log in are disabled, and their
 * stored values are kept. FollowChecks enables each reminder's settings from its check, once when
 * the dialog is built and again on every toggle.
 */
#include "desktop/frmOptions.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStyle>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/SettingsStore.h"
#include "kit/LoggingWhileOpen.h"
#include "kit/SettingNames.h"

namespace S = SettingNames;

namespace {

QLabel* NamedLabel(const char* name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

}  // namespace

frmOptions::frmOptions(SettingsStore& settings, const QString& idleSourceName, QWidget* parent)
    : QDialog(parent), settings_(settings) {
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(tr("Horolan Options"));
    LetLoggingChangeWhileOpen(*this);  // settings only: the tray may log in and out meanwhile
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    // An empty source name means the desktop tells no idle time; this one flag drives the away
    // controls, the reminder check and the wording of both notes.
    const bool available = !idleSourceName.isEmpty();
    lblAway = NamedLabel("lblAway", tr("Ask about time &away after"), this);
    txtAwayMinutes = new QSpinBox(this);
    txtAwayMinutes->setObjectName(QStringLiteral("txtAwayMinutes"));
    // 0 is the lowest value and shows as the special text, so it is the "Off" state of the away
    // question.
    txtAwayMinutes->setRange(0, S::MostAwayMinutes);
    txtAwayMinutes->setSpecialValueText(tr("Off"));
    // The arrows show the lowest value as "Off"; a 0 typed shows the same at once, selected, so that
    // a digit typed next replaces it. Setting the text again redraws the box from its value; it is
    // done once the typed text has been taken in.
    // (The box's own line edit tells of every text typed, also one that leaves the value as it was.)
    connect(txtAwayMinutes->findChild<QLineEdit*>(), &QLineEdit::textEdited, this, [this] {
        QMetaObject::invokeMethod(
            txtAwayMinutes,
            [box = txtAwayMinutes] {
                // Example: typing "0" leaves the value at 0 while the text reads "0", not "Off";
                // the test passes, the box redraws as "Off" selected, and a "5" typed next gives 5
                // rather than 05.
                if (box->value() == box->minimum() && box->text() != box->specialValueText()) {
                    box->setSpecialValueText(box->specialValueText());
                    box->selectAll();
                }
            },
            Qt::QueuedConnection);
    });
    lblAway->setBuddy(txtAwayMinutes);
    lblMinutes = NamedLabel("lblMinutes", tr("minutes without input"), this);
    lblAwayNote = NamedLabel(
        "lblAwayNote",
        tr("When a session is logging and there has been no keyboard or mouse input for this long, "
           "Horolan asks on your return whether to keep the time. 0 turns the question off."),
        this);
    lblAwayNote->setWordWrap(true);
    lblIdleSource = NamedLabel(
        "lblIdleSource",
        available ? tr("The idle time is read from %1.").arg(idleSourceName)
                  : tr("Unavailable on this desktop: it does not tell programs how long the keyboard "
                       "and mouse have been idle, so Horolan cannot notice time away."),
        this);
    lblIdleSource->setWordWrap(true);
    lblSafeCopy = NamedLabel("lblSafeCopy", tr("&Folder for the safe copy:"), this);
    txtSafeCopyFolder = new QLineEdit(this);
    txtSafeCopyFolder->setObjectName(QStringLiteral("txtSafeCopyFolder"));
    txtSafeCopyFolder->setAccessibleName(tr("Folder for the safe copy"));
    lblSafeCopy->setBuddy(txtSafeCopyFolder);
    lblSafeCopyNote = NamedLabel(
        "lblSafeCopyNote",
        tr("To keep one log on two computers, name a folder that Syncthing, Nextcloud or Dropbox keeps. "
           "Horolan writes a whole copy of the database there at exit and after every 30 minutes of "
           "logging, named after this computer; the other computer merges it with File > Import. Never "
           "keep the database itself in such a folder. Empty writes no copy."),
        this);
    lblSafeCopyNote->setWordWrap(true);
    // Kept exactly as stored, with forward separators, so accept can compare the edited text
    // against it after converting back.
    shownFolder_ = settings_.Read(S::Operation, S::SafeCopyFolder, QString());
    txtSafeCopyFolder->setText(QDir::toNativeSeparators(shownFolder_));
    txtSafeCopyFolder->setWhatsThis(
        tr("The folder where Horolan writes a safe copy of the database for the other computer; empty "
           "writes none."));
    // Must come before the grid below, which places grpReminders and sizes lblRemindNote, both
    // made here.
    BuildReminders(available);
    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Buttons->setObjectName(QStringLiteral("Buttons"));

    // A stored part of a minute shows as a whole one; it is written back only when changed.
    const float stored = settings_.ReadSingle(S::Operation, S::AwayMinutes, S::DefaultAwayMinutes);
    // Worked examples: stored 2.4 shows 2; 0.3 rounds to 0 and is clamped up to 1, since only a
    // value not above 0 means Off; a NaN also fails the test and shows Off. A value above the most
    // is capped before rounding, so the int conversion stays in range.
    shownMinutes_ =
        !(stored > 0) ? 0
                      : std::clamp(static_cast<int>(std::lround(std::min(stored, float(S::MostAwayMinutes)))),
                                   1, S::MostAwayMinutes);
    txtAwayMinutes->setValue(shownMinutes_);
    // The notes stay enabled while these are disabled, so that the reason why the controls are off
    // still reads clearly.
    for (QWidget* control : std::initializer_list<QWidget*>{lblAway, txtAwayMinutes, lblMinutes}) {
        control->setEnabled(available);
    }

    lblAway->setWhatsThis(tr("How long without input counts as time away from the computer."));
    txtAwayMinutes->setWhatsThis(
        tr("Minutes without keyboard or mouse input, while a session is logging, after which Horolan "
           "asks about the time away when you come back. Off (0) asks nothing."));
    lblIdleSource->setWhatsThis(tr("Where Horolan learns how long the keyboard and mouse have been idle."));

    auto* grid = new QGridLayout(this);
    // The window takes its size hint and cannot be resized, which together with the fixed-size
    // hint keeps the notes' widths set below.
    grid->setSizeConstraint(QLayout::SetFixedSize);
    grid->addWidget(lblAway, 0, 0);
    grid->addWidget(txtAwayMinutes, 0, 1);
    grid->addWidget(lblMinutes, 0, 2);
    grid->addWidget(lblAwayNote, 1, 0, 1, 3);
    grid->addWidget(lblIdleSource, 2, 0, 1, 3);
    grid->addWidget(lblSafeCopy, 3, 0);
    grid->addWidget(txtSafeCopyFolder, 3, 1, 1, 2);
    grid->addWidget(lblSafeCopyNote, 4, 0, 1, 3);
    grid->addWidget(grpReminders, 5, 0, 1, 3);
    grid->addWidget(Buttons, 6, 0, 1, 3);
    // Wrapped notes as wide as the row above them, not as narrow as their words allow.
    const int width = lblAway->sizeHint().width() + txtAwayMinutes->sizeHint().width() +
                      lblMinutes->sizeHint().width() + 2 * grid->horizontalSpacing();
    lblAwayNote->setMinimumWidth(width);
    lblIdleSource->setMinimumWidth(width);
    lblSafeCopyNote->setMinimumWidth(width);
    lblRemindNote->setMinimumWidth(width - 2 * grid->horizontalSpacing());

    connect(Buttons, &QDialogButtonBox::accepted, this, &frmOptions::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &frmOptions::reject);
}

void frmOptions::accept() {
    // A disabled box writes nothing, keeping the stored value for a desktop that tells idle time;
    // an untouched box keeps a stored fraction, such as 2.4 shown as 2.
    if (txtAwayMinutes->isEnabled() && txtAwayMinutes->value() != shownMinutes_) {
        settings_.WriteNumber(S::Operation, S::AwayMinutes, txtAwayMinutes->value());
    }
    // Converted back to forward separators and trimmed, in the same form as shownFolder_ was read;
    // an emptied field is written as empty.
    const QString folder = QDir::fromNativeSeparators(txtSafeCopyFolder->text().trimmed());
    if (folder != shownFolder_) {
        settings_.Write(S::Operation, S::SafeCopyFolder, folder);
    }
    // Starts from the values as read, so each field whose control still shows its read value keeps
    // its exact stored value.
    ReminderSettings chosen = shownReminders_;
    // Where the idle time is not told the choice is shown off, and kept as it was for another desktop.
    chosen.NotLogging =
        chkRemindNotLogging->isEnabled() ? chkRemindNotLogging->isChecked() : shownReminders_.NotLogging;
    // Example: a stored 12.5 minutes shows as 13; left at 13, NotLoggingMinutes stays 12.5 and
    // WriteChanged writes nothing for it. The same rule holds for the hours below.
    if (txtRemindMinutes->value() != shownRemindMinutes_) {
        chosen.NotLoggingMinutes = txtRemindMinutes->value();
    }
    // Bit 0 of Days is unused; bits 1 to 7 are Monday to Sunday, while the check boxes are indexed
    // from 0.
    for (size_t day = 1; day <= 7; ++day) {
        chosen.Days.set(day, chkRemindDays[day - 1]->isChecked());
    }
    chosen.From = txtRemindFrom->time();
    chosen.Until = txtRemindUntil->time();
    chosen.StillLogging = chkRemindStillLogging->isChecked();
    if (txtRemindHours->value() != shownRemindHours_) {
        chosen.StillLoggingHours = txtRemindHours->value();
    }
    // WriteChanged compares against shownReminders_ as read, not against the rounded values shown,
    // so only real edits reach the store.
    chosen.WriteChanged(settings_, shownReminders_);
    QDialog::accept();
}

void frmOptions::BuildReminders(bool available) {
    // Read once here; accept compares against this copy, so a change made elsewhere while the
    // dialog is open is overwritten only for the fields edited here.
    shownReminders_ = ReminderSettings::Read(settings_);
    grpReminders = new QGroupBox(tr("Reminders"), this);
    grpReminders->setObjectName(QStringLiteral("grpReminders"));

    chkRemindNotLogging = new QCheckBox(tr("&Remind me to log in when nothing is logging"), grpReminders);
    chkRemindNotLogging->setObjectName(QStringLiteral("chkRemindNotLogging"));
    // Shown unchecked where no idle time is told, while accept keeps the stored choice for that
    // case.
    chkRemindNotLogging->setChecked(available && shownReminders_.NotLogging);
    chkRemindNotLogging->setEnabled(available);
    chkRemindNotLogging->setWhatsThis(
        tr("Shows a notification offering to log in to the last project when you have been at the "
           "computer for the minutes set below, on the days and between the times set, with nothing "
           "logging. It never takes the keyboard, and none shows while you are away."));

    lblRemindAfter = NamedLabel("lblRemindAfter", tr("Af&ter"), grpReminders);
    txtRemindMinutes = new QSpinBox(grpReminders);
    txtRemindMinutes->setObjectName(QStringLiteral("txtRemindMinutes"));
    txtRemindMinutes->setRange(1, S::MostRemindNotLoggingMinutes);
    // The clamp is done on long because lround returns long; a stored 0.2 rounds to 0 and shows as
    // 1.
    shownRemindMinutes_ = static_cast<int>(
        std::clamp<long>(std::lround(shownReminders_.NotLoggingMinutes), 1, S::MostRemindNotLoggingMinutes));
    txtRemindMinutes->setValue(shownRemindMinutes_);
    txtRemindMinutes->setAccessibleName(tr("Minutes at the computer before the reminder to log in"));
    txtRemindMinutes->setWhatsThis(
        tr("How many minutes at the computer (with keyboard or mouse input in each minute) with nothing "
           "logging before the reminder to log in; it comes again after as many more."));
    lblRemindAfter->setBuddy(txtRemindMinutes);
    lblRemindMinutes = NamedLabel("lblRemindMinutes", tr("minutes at the computer"), grpReminders);

    lblRemindFrom = NamedLabel("lblRemindFrom", tr("&Between"), grpReminders);
    txtRemindFrom = new QTimeEdit(shownReminders_.From, grpReminders);
    txtRemindFrom->setObjectName(QStringLiteral("txtRemindFrom"));
    txtRemindFrom->setDisplayFormat(QStringLiteral("HH:mm"));
    txtRemindFrom->setAccessibleName(tr("Reminders to log in from"));
    txtRemindFrom->setWhatsThis(tr("The time of day from which Horolan reminds you to log in."));
    lblRemindFrom->setBuddy(txtRemindFrom);
    lblRemindUntil = NamedLabel("lblRemindUntil", tr("an&d"), grpReminders);
    txtRemindUntil = new QTimeEdit(shownReminders_.Until, grpReminders);
    txtRemindUntil->setObjectName(QStringLiteral("txtRemindUntil"));
    txtRemindUntil->setDisplayFormat(QStringLiteral("HH:mm"));
    txtRemindUntil->setAccessibleName(tr("Reminders to log in until"));
    txtRemindUntil->setWhatsThis(
        tr("The time of day until which Horolan reminds you to log in. A time before the first spans "
           "midnight; the same time twice means the whole day."));
    lblRemindUntil->setBuddy(txtRemindUntil);

    lblRemindDays = NamedLabel("lblRemindDays", tr("On"), grpReminders);
    // Each day its own access key, none taken by another control of the window.
    const QString dayTexts[] = {tr("&Mon"), tr("T&ue"), tr("&Wed"), tr("T&hu"),
                                tr("Fr&i"), tr("&Sat"), tr("Su&n")};
    auto* days = new QHBoxLayout;
    for (size_t day = 1; day <= 7; ++day) {
        auto* box = new QCheckBox(dayTexts[day - 1], grpReminders);
        box->setObjectName(QStringLiteral("chkRemindDay%1").arg(day));
        box->setChecked(shownReminders_.Days.test(day));
        // QLocale numbers its days the same way, 1 for Monday to 7 for Sunday, so the same index
        // names the right day.
        box->setAccessibleName(QLocale().dayName(static_cast<int>(day), QLocale::LongFormat));
        box->setWhatsThis(tr("Whether Horolan reminds you to log in on this day of the week."));
        chkRemindDays[day - 1] = box;
        days->addWidget(box);
    }
    days->addStretch();

    chkRemindStillLogging = new QCheckBox(tr("Remind me to lo&g out after"), grpReminders);
    chkRemindStillLogging->setObjectName(QStringLiteral("chkRemindStillLogging"));
    chkRemindStillLogging->setChecked(shownReminders_.StillLogging);
    chkRemindStillLogging->setWhatsThis(
        tr("Shows a notification offering to log out when one session has been logging for the hours "
           "set, and again after as many more: a session that long is most often one whose log-out "
           "was forgotten."));
    txtRemindHours = new QSpinBox(grpReminders);
    txtRemindHours->setObjectName(QStringLiteral("txtRemindHours"));
    txtRemindHours->setRange(1, S::MostRemindStillLoggingHours);
    shownRemindHours_ = static_cast<int>(
        std::clamp<long>(std::lround(shownReminders_.StillLoggingHours), 1, S::MostRemindStillLoggingHours));
    txtRemindHours->setValue(shownRemindHours_);
    txtRemindHours->setAccessibleName(tr("Hours of one session before the reminder to log out"));
    txtRemindHours->setWhatsThis(tr("How many hours one session logs before the reminder to log out."));
    lblRemindHours = NamedLabel("lblRemindHours", tr("hours of one s&ession"), grpReminders);
    lblRemindHours->setBuddy(txtRemindHours);

    lblRemindNote = NamedLabel(
        "lblRemindNote",
        available ? tr("Reminders show as the desktop's notifications: they never take the keyboard, and "
                       "none shows while you are away.")
                  : tr("Reminders show as the desktop's notifications. Without the idle time Horolan "
                       "cannot tell when you are at the computer, so it cannot remind you to log in."),
        grpReminders);
    lblRemindNote->setWordWrap(true);

    // The settings of the reminder to log in stand indented below its check, the reminder to log
    // out on one line.
    auto* notLogging = new QGridLayout;
    // The indent is the check's indicator width plus its label spacing, so these settings line up
    // under the check's text rather than its box.
    notLogging->setContentsMargins(style()->pixelMetric(QStyle::PM_IndicatorWidth) +
                                       style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing),
                                   0, 0, 0);
    notLogging->addWidget(lblRemindAfter, 0, 0);
    notLogging->addWidget(txtRemindMinutes, 0, 1);
    notLogging->addWidget(lblRemindMinutes, 0, 2, 1, 3);
    notLogging->addWidget(lblRemindFrom, 1, 0);
    notLogging->addWidget(txtRemindFrom, 1, 1);
    notLogging->addWidget(lblRemindUntil, 1, 2);
    notLogging->addWidget(txtRemindUntil, 1, 3);
    notLogging->addWidget(lblRemindDays, 2, 0);
    notLogging->addLayout(days, 2, 1, 1, 4);
    // Spare width goes to the last column, keeping the time fields and the day checks packed to
    // the left.
    notLogging->setColumnStretch(4, 1);
    auto* stillLogging = new QHBoxLayout;
    stillLogging->addWidget(chkRemindStillLogging);
    stillLogging->addWidget(txtRemindHours);
    stillLogging->addWidget(lblRemindHours);
    stillLogging->addStretch();
    auto* column = new QVBoxLayout(grpReminders);
    column->addWidget(chkRemindNotLogging);
    column->addLayout(notLogging);
    column->addLayout(stillLogging);
    column->addWidget(lblRemindNote);

    // Connected only after the checks are set, so building fires no toggle; the direct call below
    // sets the first state.
    connect(chkRemindNotLogging, &QCheckBox::toggled, this, &frmOptions::FollowChecks);
    connect(chkRemindStillLogging, &QCheckBox::toggled, this, &frmOptions::FollowChecks);
    FollowChecks();
}

// With no idle time, the check for the reminder to log in is both unchecked and disabled, so its
// settings come out disabled as well.
void frmOptions::FollowChecks() {
    const bool notLogging = chkRemindNotLogging->isChecked();
    for (QWidget* control :
         std::initializer_list<QWidget*>{lblRemindAfter, txtRemindMinutes, lblRemindMinutes, lblRemindFrom,
                                         txtRemindFrom, lblRemindUntil, txtRemindUntil, lblRemindDays}) {
        control->setEnabled(notLogging);
    }
    for (QCheckBox* day : chkRemindDays) {
        day->setEnabled(notLogging);
    }
    // Only the hours box and its label follow this check; the check itself stays enabled, as this
    // reminder needs no idle time to count hours.
    txtRemindHours->setEnabled(chkRemindStillLogging->isChecked());
    lblRemindHours->setEnabled(chkRemindStillLogging->isChecked());
}
