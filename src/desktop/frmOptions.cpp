#include "desktop/frmOptions.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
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

    const bool available = !idleSourceName.isEmpty();
    lblAway = NamedLabel("lblAway", tr("Ask about time &away after"), this);
    txtAwayMinutes = new QSpinBox(this);
    txtAwayMinutes->setObjectName(QStringLiteral("txtAwayMinutes"));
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
    shownFolder_ = settings_.Read(S::Operation, S::SafeCopyFolder, QString());
    txtSafeCopyFolder->setText(QDir::toNativeSeparators(shownFolder_));
    txtSafeCopyFolder->setWhatsThis(
        tr("The folder where Horolan writes a safe copy of the database for the other computer; empty "
           "writes none."));
    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Buttons->setObjectName(QStringLiteral("Buttons"));

    // A stored part of a minute shows as a whole one; it is written back only when changed.
    const float stored = settings_.ReadSingle(S::Operation, S::AwayMinutes, S::DefaultAwayMinutes);
    shownMinutes_ =
        !(stored > 0) ? 0
                      : std::clamp(static_cast<int>(std::lround(std::min(stored, float(S::MostAwayMinutes)))),
                                   1, S::MostAwayMinutes);
    txtAwayMinutes->setValue(shownMinutes_);
    for (QWidget* control : std::initializer_list<QWidget*>{lblAway, txtAwayMinutes, lblMinutes}) {
        control->setEnabled(available);
    }

    lblAway->setWhatsThis(tr("How long without input counts as time away from the computer."));
    txtAwayMinutes->setWhatsThis(
        tr("Minutes without keyboard or mouse input, while a session is logging, after which Horolan "
           "asks about the time away when you come back. Off (0) asks nothing."));
    lblIdleSource->setWhatsThis(tr("Where Horolan learns how long the keyboard and mouse have been idle."));

    auto* grid = new QGridLayout(this);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    grid->addWidget(lblAway, 0, 0);
    grid->addWidget(txtAwayMinutes, 0, 1);
    grid->addWidget(lblMinutes, 0, 2);
    grid->addWidget(lblAwayNote, 1, 0, 1, 3);
    grid->addWidget(lblIdleSource, 2, 0, 1, 3);
    grid->addWidget(lblSafeCopy, 3, 0);
    grid->addWidget(txtSafeCopyFolder, 3, 1, 1, 2);
    grid->addWidget(lblSafeCopyNote, 4, 0, 1, 3);
    grid->addWidget(Buttons, 5, 0, 1, 3);
    // Wrapped notes as wide as the row above them, not as narrow as their words allow.
    const int width = lblAway->sizeHint().width() + txtAwayMinutes->sizeHint().width() +
                      lblMinutes->sizeHint().width() + 2 * grid->horizontalSpacing();
    lblAwayNote->setMinimumWidth(width);
    lblIdleSource->setMinimumWidth(width);
    lblSafeCopyNote->setMinimumWidth(width);

    connect(Buttons, &QDialogButtonBox::accepted, this, &frmOptions::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &frmOptions::reject);
}

void frmOptions::accept() {
    if (txtAwayMinutes->isEnabled() && txtAwayMinutes->value() != shownMinutes_) {
        settings_.WriteNumber(S::Operation, S::AwayMinutes, txtAwayMinutes->value());
    }
    const QString folder = QDir::fromNativeSeparators(txtSafeCopyFolder->text().trimmed());
    if (folder != shownFolder_) {
        settings_.Write(S::Operation, S::SafeCopyFolder, folder);
    }
    QDialog::accept();
}
