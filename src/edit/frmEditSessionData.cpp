/*
 * Edits one stored session in a modal dialog: its project, log-on and log-off times and
 * description. Form_Load copies the current record of the host's session list into OnTime,
 * OffTime, storedProject_ and the description box, and fills the project box with titles. The spin
 * arrows and the Up and Down keys both go through LogOnAdjust_Step and LogOffAdjust_Step, which
 * move one time by one unit or refuse the step. Accept_Click resolves the typed title to a project
 * number and writes everything through SessionLog::Correct. Every close passes through done, which
 * hands EditedSessionNo back to the host's ShowEditedSession unless it is -1.
 */
#include "frmEditSessionData.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

#include "core/DateAdd.h"
#include "core/DateFormat.h"
#include "core/Dialogs.h"
#include "core/ElapsedTime.h"
#include "db/Catalogue.h"
#include "db/Dynaset.h"
#include "db/SessionLog.h"
#include "db/StoreError.h"
#include "db/TableRecordset.h"
#include "edit/SessionEditorHost.h"
#include "edit/SpinButton.h"
#include "kit/AppState.h"
#include "kit/PickList.h"
#include "kit/ReadOnlyBox.h"

namespace {

// The window title, reused as the title of every message box the dialog shows.
const QString Title = QStringLiteral("Horolan Session Edit");
// The unit names a unit box offers; whichever name is chosen is looked up by DateUnitNamed when a
// time is stepped.
const QStringList Units = {QStringLiteral("Second"), QStringLiteral("Minute"), QStringLiteral("Hour"),
                           QStringLiteral("Day"),    QStringLiteral("Month"),  QStringLiteral("Year")};

QLabel* Caption(QWidget* parent, const QString& text, const char* name) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

QLineEdit* TimeBox(QWidget* parent, const char* name) {
    auto* box = new ReadOnlyBox(parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

// Both unit boxes start on Minute.
QComboBox* UnitBox(QWidget* parent, const char* name) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->addItems(Units);
    box->setCurrentText(QStringLiteral("Minute"));
    return box;
}

}  // namespace

// The controls are built before Form_Load because loading writes straight into them.
// WA_QuitOnClose off keeps this dialog out of Qt's last-window-closed check.
frmEditSessionData::frmEditSessionData(const WindowContext& context, SessionEditorHost& edit, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      state_(context.State),
      context_(context),
      edit_(edit) {
    setObjectName(QStringLiteral("frmEditSessionData"));
    setWindowTitle(Title);
    setAttribute(Qt::WA_QuitOnClose, false);
    BuildControls();
    Form_Load();
}

void frmEditSessionData::BuildControls() {
    // Each label names its box for a screen reader, and its access key goes to that box.
    ProjectLbl = Caption(this, QStringLiteral("&Project"), "ProjectLbl");
    Project = new QComboBox(this);
    Project->setObjectName(QStringLiteral("Project"));
    // Typing is allowed but NoInsert keeps typed text out of the list; Accept_Click looks the text
    // up as a title.
    Project->setEditable(true);
    Project->setInsertPolicy(QComboBox::NoInsert);
    MakePickList(*Project);  // what it shows is written by Accept
    LogOnLbl = Caption(this, QStringLiteral("Log O&n"), "LogOnLbl");
    LogOn = TimeBox(this, "LogOn");
    UnitLbl = Caption(this, QStringLiteral("Adjustment &Unit"), "UnitLbl");
    LogOnUnit = UnitBox(this, "LogOnUnit");
    LogOnUnit->setAccessibleName(tr("Log On adjustment unit"));
    LogOnAdjust = new SpinButton(this);
    LogOnAdjust->setObjectName(QStringLiteral("LogOnAdjust"));
    LogOffLbl = Caption(this, QStringLiteral("Log O&ff"), "LogOffLbl");
    LogOff = TimeBox(this, "LogOff");
    LogOffUnit = UnitBox(this, "LogOffUnit");
    LogOffUnit->setAccessibleName(tr("Log Off adjustment unit"));
    LogOffAdjust = new SpinButton(this);
    LogOffAdjust->setObjectName(QStringLiteral("LogOffAdjust"));
    EtimeLbl = Caption(this, QStringLiteral("Elapsed Time"), "EtimeLbl");
    Etime = TimeBox(this, "Etime");
    Etime->setAlignment(Qt::AlignCenter);
    DescriptionLbl = Caption(this, tr("&Description"), "DescriptionLbl");
    Description = new QPlainTextEdit(this);
    Description->setObjectName(QStringLiteral("Description"));
    Description->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on, as in every other box; a tab character is never typed into the description.
    Description->setTabChangesFocus(true);
    Description->installEventFilter(this);
    ProjectLbl->setBuddy(Project);
    LogOnLbl->setBuddy(LogOn);
    UnitLbl->setBuddy(LogOnUnit);
    LogOffLbl->setBuddy(LogOff);
    EtimeLbl->setBuddy(Etime);
    // The heading names the log-on unit; the log-off unit has a label of its own that only a screen
    // reader meets.
    auto* offUnitLbl = Caption(this, tr("Log Off adjustment unit"), "LogOffUnitLbl");
    offUnitLbl->setBuddy(LogOffUnit);
    offUnitLbl->hide();
    // Each arrow gets a spoken name such as "Log On one unit later".
    const std::pair<SpinButton*, QString> spins[] = {{LogOnAdjust, tr("Log On")},
                                                     {LogOffAdjust, tr("Log Off")}};
    for (const auto& [spin, time] : spins) {
        spin->UpButton->setAccessibleName(tr("%1 one unit later").arg(time));
        spin->DownButton->setAccessibleName(tr("%1 one unit earlier").arg(time));
    }
    DescriptionLbl->setBuddy(Description);
    // The time boxes take no typing; Up and Down step them by their unit, as the arrows beside do.
    for (QLineEdit* time : {LogOn, LogOff}) {
        time->setToolTip(tr("Up and Down move this time by one adjustment unit."));
        time->setAccessibleDescription(time->toolTip());
        time->installEventFilter(this);
    }
    Accept = new QPushButton(QStringLiteral("&Accept Changes"), this);
    Accept->setObjectName(QStringLiteral("Accept"));
    Cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    Cancel->setObjectName(QStringLiteral("Cancel"));
    // Enter presses only the button that has the focus, never one the user is not on.
    Accept->setAutoDefault(false);
    Cancel->setAutoDefault(false);

    const QFontMetrics metrics = fontMetrics();
    // A fixed sample date and time, measured in the dialog's font with 16 pixels of margin, sets
    // the width of both time boxes.
    const DateTime widest = DateTime::FromParts(2026, 12, 28, 23, 58, 58);
    const int timeWidth = metrics.horizontalAdvance(DateTimeWithSecondsText(widest)) + 16;
    LogOn->setMinimumWidth(timeWidth);
    LogOff->setMinimumWidth(timeWidth);
    // The elapsed box is sized from its own sample text with the same margin.
    Etime->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("-1000:00")) + 16);
    // The spin buttons stand as high as the unit box beside them.
    const int rowHeight = LogOnUnit->sizeHint().height();
    for (SpinButton* spin : {LogOnAdjust, LogOffAdjust}) {
        spin->SetHeight(rowHeight);
    }
    // Room for four lines of text, the frame on both sides and 8 pixels more.
    Description->setFixedHeight(metrics.lineSpacing() * 4 + 2 * Description->frameWidth() + 8);

    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(8);
    grid->addWidget(ProjectLbl, 0, 0);
    grid->addWidget(Project, 0, 1, 1, 4);
    grid->addWidget(UnitLbl, 1, 2, 1, 2);
    grid->addWidget(LogOnLbl, 2, 0);
    grid->addWidget(LogOn, 2, 1);
    grid->addWidget(LogOnUnit, 2, 2);
    grid->addWidget(LogOnAdjust, 2, 3);
    grid->addWidget(LogOffLbl, 3, 0);
    grid->addWidget(LogOff, 3, 1);
    grid->addWidget(LogOffUnit, 3, 2);
    grid->addWidget(LogOffAdjust, 3, 3);
    grid->addWidget(EtimeLbl, 4, 0);
    grid->addWidget(Etime, 4, 1, Qt::AlignLeft);
    grid->addWidget(DescriptionLbl, 5, 0, 1, 5);
    grid->addWidget(Description, 6, 0, 1, 5);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Accept);
    buttons->addWidget(Cancel);
    grid->addLayout(buttons, 7, 0, 1, 5);
    grid->setColumnStretch(4, 1);
    // With SetFixedSize the dialog takes the layout's size and cannot be resized.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    connect(LogOnAdjust, &SpinButton::SpinUp, this, [this] { LogOnAdjust_Step(1); });
    connect(LogOnAdjust, &SpinButton::SpinDown, this, [this] { LogOnAdjust_Step(-1); });
    connect(LogOffAdjust, &SpinButton::SpinUp, this, [this] { LogOffAdjust_Step(1); });
    connect(LogOffAdjust, &SpinButton::SpinDown, this, [this] { LogOffAdjust_Step(-1); });
    connect(Accept, &QPushButton::clicked, this, [this] { Accept_Click(); });
    connect(Cancel, &QPushButton::clicked, this, [this] { Cancel_Click(); });
}

void frmEditSessionData::Form_Load() {
    Dynaset* session = edit_.EditedSessions();
    // Without a current record nothing is read and the fields keep their initial values. OffTime
    // stays empty when DateOff is not a date, and storedProject_ stays empty when SessProj is
    // null.
    PassOver([&] {
        if (session == nullptr || !session->HasCurrent()) {
            return;
        }
        EditedSessionNo = session->Field(QStringLiteral("SessionNo")).ToLong();
        OnTime = session->Field(QStringLiteral("DateOn")).ToDate();
        const Value off = session->Field(QStringLiteral("DateOff"));
        if (off.IsDate()) {
            OffTime = off.ToDate();
        }
        Description->setPlainText(session->Field(QStringLiteral("Memo")).ToText());
        const Value project = session->Field(QStringLiteral("SessProj"));
        if (!project.IsNull()) {
            storedProject_ = project.ToLong();
        }
    });
    if (state_.CurrentDb) {
        Database& db = *state_.CurrentDb;
        QStringList titles;
        PassOver([&] { titles = Catalogue::TitlesInTitleOrder(db); });
        Project->addItems(titles);
        PassOver([&] {
            if (storedProject_) {
                // A stored project number with no title leaves loadedProjectText_ empty.
                loadedProjectText_ = Catalogue::ProjectTitle(db, *storedProject_).value_or(QString());
            }
        });
    }
    // findText gives -1 for a title not in the list, which leaves no item selected. setEditText
    // still shows the loaded title, or nothing when it is empty.
    Project->setCurrentIndex(Project->findText(loadedProjectText_, Qt::MatchExactly));
    Project->setEditText(loadedProjectText_);
    ShowTimes();
    // The size is settled first so that width() and height() place the dialog centred on its
    // screen.
    adjustSize();
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    }
}

void frmEditSessionData::ShowTimes() {
    LogOn->setText(DateTimeWithSecondsText(OnTime));
    LogOff->setText(OffTime ? DateTimeWithSecondsText(*OffTime) : QString());
    ShowElapsedTime();
}

void frmEditSessionData::ShowElapsedTime() {
    // With no log-off time the elapsed text is shown for a zero span from the log-on time.
    Etime->setText(OffTime ? ElapsedTimeText(OnTime, *OffTime) : ElapsedTimeText(OnTime, OnTime));
}

// A refused step lets go of the arrow first, so it stops repeating while the message is up.
void frmEditSessionData::Refuse(SpinButton* spin, const QString& text) {
    spin->Release();
    context_.Dialog.MsgBox(text, Title, MsgIcon::Exclamation, MsgButtons::OK);
}

void frmEditSessionData::LogOnAdjust_Step(int direction) {
    const std::optional<DateUnit> unit = DateUnitNamed(LogOnUnit->currentText());
    // A unit name that DateUnitNamed does not know is refused with the same message as a date out
    // of range.
    const std::optional<DateTime> stepped = unit ? DateAdd(*unit, direction, OnTime) : std::nullopt;
    if (!stepped) {
        Refuse(LogOnAdjust, tr("The log on time cannot be moved outside the years 100 to 9999."));
        return;
    }
    // Only a forward step can pass the log-off time, and equal times are allowed. For example,
    // with both times at 10:00, one minute up gives 10:01, which is later than 10:00 and is
    // refused.
    if (direction > 0 && OffTime && *stepped > *OffTime) {
        Refuse(LogOnAdjust, QStringLiteral("Log On time cannot be greater than Log Off time"));
        return;
    }
    OnTime = *stepped;
    ShowTimes();
    // repaint draws the new time at once, without waiting for the event loop.
    LogOn->repaint();
    Etime->repaint();
}

void frmEditSessionData::LogOffAdjust_Step(int direction) {
    const std::optional<DateUnit> unit = DateUnitNamed(LogOffUnit->currentText());
    // A session without a log-off time is stepped from its log-on time.
    const DateTime from = OffTime.value_or(OnTime);
    const std::optional<DateTime> stepped = unit ? DateAdd(*unit, direction, from) : std::nullopt;
    if (!stepped) {
        Refuse(LogOffAdjust, tr("The log off time cannot be moved outside the years 100 to 9999."));
        return;
    }
    // Only a backward step can fall before the log-on time. With no log-off time, stepping down
    // from OnTime is always refused. Stepping up sets OffTime to OnTime plus one unit.
    if (direction < 0 && *stepped < OnTime) {
        Refuse(LogOffAdjust, QStringLiteral("Log Off time cannot be less than Log On time"));
        return;
    }
    OffTime = *stepped;
    ShowTimes();
    LogOff->repaint();
    Etime->repaint();
}

// Writes the edited values themselves. A refusal leaves the session as stored and the editor open
// with the user's edits.
void frmEditSessionData::Accept_Click() {
    // Form_Load does not check the order of the times it reads, so a stored pair that is already
    // reversed is caught here before writing.
    if (OffTime && *OffTime < OnTime) {
        context_.Dialog.MsgBox(QStringLiteral("Log Off time cannot be less than Log On time"), Title,
                               MsgIcon::Exclamation, MsgButtons::OK);
        return;
    }
    // With no open database or sessions recordset, nothing is written and the dialog stays open.
    if (!state_.CurrentDb || !state_.SessionsRS) {
        return;
    }
    Database& db = *state_.CurrentDb;
    // The project: the one whose title the box names; an untouched empty box keeps the stored one.
    const QString title = Project->currentText();
    bool setProject = storedProject_.has_value();
    qint64 projectNo = storedProject_.value_or(0);
    // The lookup is skipped only when the box is empty and was loaded empty. Then setProject
    // follows storedProject_, and Correct receives nullopt when there is none. A box the user
    // emptied is looked up like any other title.
    if (!(title.isEmpty() && loadedProjectText_.isEmpty())) {
        std::optional<qint64> named;
        PassOver([&] { named = Catalogue::ProjectNumber(db, title); });
        if (!named) {
            context_.Dialog.MsgBox(tr("There is no project with the title \"%1\".").arg(title), Title,
                                   MsgIcon::Exclamation, MsgButtons::OK);
            return;
        }
        setProject = true;
        projectNo = *named;
    }
    // A store error is shown and the dialog stays open with the user's edits.
    try {
        SessionLog(*state_.SessionsRS)
            .Correct(EditedSessionNo, setProject ? std::optional<qint64>(projectNo) : std::nullopt, OnTime,
                     OffTime, Description->toPlainText());
    } catch (const StoreError& error) {
        context_.Dialog.MsgBox(error.Message(), Title, MsgIcon::Exclamation, MsgButtons::OK);
        return;
    }
    // accept() ends in done, which shows the edited session in the host.
    accept();
}

void frmEditSessionData::Cancel_Click() {
    // -1 tells done not to call the host. Escape arrives here too. The close button goes through
    // reject, which keeps the number.
    EditedSessionNo = -1;
    done(QDialog::Rejected);
}

void frmEditSessionData::reject() {
    done(QDialog::Rejected);
}

// The closing step, once, however the window closes.
void frmEditSessionData::done(int result) {
    // done can be reached more than once, from accept and again from a close, so closed_ makes the
    // host call happen only once.
    if (!closed_) {
        closed_ = true;
        if (EditedSessionNo != -1) {
            edit_.ShowEditedSession(EditedSessionNo);
        }
    }
    QDialog::done(result);
}

void frmEditSessionData::keyPressEvent(QKeyEvent* event) {
    // Escape is routed through Cancel_Click rather than QDialog's own handling, so the session
    // number is cleared first.
    if (event->key() == Qt::Key_Escape) {
        Cancel_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The description takes no line breaks from the keyboard; Up and Down in a time box step it.
bool frmEditSessionData::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return QDialog::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    // Return and Enter are swallowed in the description.
    if (watched == Description && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        return true;
    }
    const bool up = key->key() == Qt::Key_Up;
    // Up and Down step a time only with no modifier, or with just the keypad flag. Shift+Up and
    // similar keys go on to the box.
    if ((watched == LogOn || watched == LogOff) && (up || key->key() == Qt::Key_Down) &&
        (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (watched == LogOn) {
            LogOnAdjust_Step(up ? 1 : -1);
        } else {
            LogOffAdjust_Step(up ? 1 : -1);
        }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
