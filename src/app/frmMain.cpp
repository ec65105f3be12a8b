/*
 * Builds the program's main window in code and wires its commands to handlers. Small helpers give
 * each widget an object name, and those that colour a widget do so through its palette. The
 * toolbar buttons do no work of their own but forward to the menu actions, so each command has one
 * handler. Accessors such as ProjectChoice and EditMenu return references to widgets the builders
 * create, so they hold only once the constructor has run. The SafeCopyKeeper is created last and
 * parented to this window, which deletes it.
 */
#include "frmMain.h"

#include <QAction>
#include <QComboBox>
#include <QCompleter>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSysInfo>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWhatsThis>

#include "app/SafeCopyKeeper.h"
#include "help/frmSplash.h"
#include "kit/AppState.h"
#include "kit/PanelLabel.h"
#include "kit/PickList.h"
#include "kit/Resources.h"

namespace {

// Icons come from the compiled-in resource path :/icons/<name>.svg; a toolbar button uses its key
// as the icon name, so each key needs an SVG of that name.
QIcon SvgIcon(const char* name) {
    return QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(name)));
}

QAction* NamedAction(const char* name, const QString& text, QObject* parent) {
    auto* action = new QAction(text, parent);
    action->setObjectName(QLatin1String(name));
    return action;
}

QLabel* NamedLabel(const char* name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

// A box label: "white" ones show a session's times, "grey" ones what the program looked up.
PanelLabel* BoxLabel(const char* name, const QColor& background, bool bordered, Qt::TextElideMode elide,
                     QWidget* parent) {
    // The elide mode chooses where text that does not fit is cut: the database file name in the
    // middle, the other boxes at the right.
    auto* label = new PanelLabel(elide, parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignCenter);
    label->setAutoFillBackground(true);
    // The palette's Window role fills the background only because autoFillBackground is on;
    // WindowText is forced to black so the text reads on white or grey under any style.
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    // Only bordered labels get the one-pixel sunken panel here; a caller may still set its own
    // frame afterwards, as DataBaseFile does.
    if (bordered) {
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setLineWidth(1);
    }
    return label;
}

// A rule is an empty frame painted in a single colour; no size is set here.
QFrame* Rule(const char* name, const QColor& colour, QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setObjectName(QLatin1String(name));
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, colour);
    line->setPalette(palette);
    return line;
}

const QColor White(0xFF, 0xFF, 0xFF);
const QColor Grey(0xDC, 0xDC, 0xDC);

}  // namespace

frmMain::frmMain(AppState& state, SessionLogger& logger, SettingsStore& settings, Dialogs& dialogs,
                 Clock& clock, QWidget* parent)
    : QMainWindow(parent),
      state_(state),
      logger_(logger),
      settings_(settings),
      dialogs_(dialogs),
      clock_(clock) {
    // Called before any SvgIcon lookup in this constructor.
    InitResources();
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Horolan"));
    setWindowIcon(SvgIcon("horolan"));
    // A fixed single border with no maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The order matters. BuildMenus must come before BuildToolbar, whose buttons forward to the
    // menu actions. BuildControls must come before ConnectHandlers, DescribeControls and
    // PlaceControls, which use the widgets it makes.
    BuildMenus();
    BuildToolbar();
    BuildViewMenu();
    BuildControls();
    ConnectHandlers();
    ConnectLogger();
    BuildUndo();
    DescribeControls();
    PlaceControls();
    // The copy for a synced folder, named by this computer; found again at exit.
    new SafeCopyKeeper(state_, settings_, dialogs_, *this, QSysInfo::machineHostName(), this);
}

frmMain::~frmMain() = default;

// Only the pointer is stored; nothing here shows or deletes the splash.
void frmMain::SetSplash(frmSplash* splash) {
    splash_ = splash;
}

QWidget& frmMain::Window() {
    return *this;
}

// These return references to widgets made in BuildControls and BuildMenus; the pointers are set by
// the constructor, so the references are valid once it has run.
QComboBox& frmMain::ProjectChoice() {
    return *ProjectList;
}

QLabel& frmMain::ElapsedTimeBox() {
    return *TimeElapsed;
}

QMenu& frmMain::EditMenu() {
    return *mnuE;
}

QAction& frmMain::ExitCommand() {
    return *mnuFileExit;
}

void frmMain::BuildMenus() {
    // Each action is parented to its menu, which deletes it with itself; the & before a letter
    // marks the Alt key of the entry.
    mnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuFileNew = NamedAction("mnuFileNew", QStringLiteral("&New"), mnuFile);
    mnuFileOpen = NamedAction("mnuFileOpen", QStringLiteral("&Open"), mnuFile);
    mnuFileCopy = NamedAction("mnuFileCopy", QStringLiteral("&Copy"), mnuFile);
    mnuFileImport = NamedAction("mnuFileImport", tr("&Import..."), mnuFile);
    mnuFileprint = NamedAction("mnuFileprint", QStringLiteral("&Report"), mnuFile);
    mnuFileExit = NamedAction("mnuFileExit", QStringLiteral("&Exit"), mnuFile);
    mnuFile->addAction(mnuFileNew);
    mnuFile->addAction(mnuFileOpen);
    mnuFile->addSeparator();
    mnuFile->addAction(mnuFileCopy);
    mnuFile->addAction(mnuFileImport);
    mnuFile->addSeparator();
    mnuFile->addAction(mnuFileprint);
    mnuFile->addSeparator();
    mnuFile->addAction(mnuFileExit);

    // mnuE is the Edit menu itself, the one EditMenu returns; mnuEdit is its first entry, the Edit
    // Database command.
    mnuE = menuBar()->addMenu(QStringLiteral("&Edit"));
    mnuE->setObjectName(QStringLiteral("mnuE"));
    mnuEdit = NamedAction("mnuEdit", QStringLiteral("&Edit Database"), mnuE);
    mnuEditCheck = NamedAction("mnuEditCheck", QStringLiteral("&Check Database"), mnuE);
    mnuE->addAction(mnuEdit);
    mnuE->addSeparator();
    mnuE->addAction(mnuEditCheck);

    mnuHelp = menuBar()->addMenu(QStringLiteral("&Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuHelpHelp = NamedAction("mnuHelpHelp", QStringLiteral("&Help"), mnuHelp);
    mnuHelpAbout = NamedAction("mnuHelpAbout", QStringLiteral("&About"), mnuHelp);
    mnuHelp->addAction(mnuHelpHelp);
    mnuHelp->addSeparator();
    mnuHelp->addAction(mnuHelpAbout);
}

void frmMain::BuildToolbar() {
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    Toolbar1->setFloatable(false);
    // The toolbar cannot be moved, floated or hidden: its toggle action is disabled and its
    // context menu, which would offer that toggle, is suppressed.
    Toolbar1->toggleViewAction()->setEnabled(false);
    Toolbar1->setContextMenuPolicy(Qt::PreventContextMenu);
    addToolBar(Qt::TopToolBarArea, Toolbar1);

    // A button runs the command of its menu entry: the entry's action is the command, connected once
    // to its handler. The button keeps a name, tool tip and state of its own: the database buttons
    // are off while no database is open, and the menu entries stay on to say why.
    const auto button = [&](const char* key, const QString& tip, QAction* command) {
        // Each button gets its own action, owned by the toolbar, with the key used both as its
        // object name and as its icon name.
        QAction* action = NamedAction(key, tip, Toolbar1);
        action->setIcon(SvgIcon(key));
        action->setToolTip(tip);
        Toolbar1->addAction(action);
        if (command != nullptr) {
            // triggered is forwarded to the menu action's trigger, so the handler runs exactly as
            // it does from the menu. A disabled menu action ignores trigger, so disabling an entry
            // also stops its button.
            connect(action, &QAction::triggered, command, &QAction::trigger);
        }
        return action;
    };
    Toolbar1->addSeparator();
    dbOpen = button("dbOpen", QStringLiteral("Open Database"), mnuFileOpen);
    dbEdit = button("dbEdit", QStringLiteral("Edit Database"), mnuEdit);
    dbNew = button("dbNew", QStringLiteral("New Database"), mnuFileNew);
    dbCopy = button("dbCopy", QStringLiteral("Copy Database"), mnuFileCopy);
    dbReport = button("dbReport", QStringLiteral("Report Log"), mnuFileprint);
    dbHelp = button("dbHelp", QStringLiteral("Help"), mnuHelpHelp);
    // The one command with no menu entry.
    whatsThisHelp = button("whatsThisHelp", QStringLiteral("What's This?"), nullptr);
    // In What's This mode the next click on a control shows the text DescribeControls gave it,
    // instead of acting.
    connect(whatsThisHelp, &QAction::triggered, this, [] { QWhatsThis::enterWhatsThisMode(); });
}

void frmMain::BuildControls() {
    auto* form = new QWidget(this);
    form->setObjectName(QStringLiteral("frmMainArea"));
    setCentralWidget(form);

    Line1 = Rule("Line1", QColor(0xE0, 0xE0, 0xE0), form);
    Line2 = Rule("Line2", QColor(0x80, 0x80, 0x80), form);

    Label7 = NamedLabel("Label7", QStringLiteral("Database"), form);
    DataBaseFile = BoxLabel("DataBaseFile", White, false, Qt::ElideMiddle, form);
    // Unlike the other white boxes, DataBaseFile gets a styled sunken frame and no filled
    // background, so the style draws it.
    DataBaseFile->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    DataBaseFile->setAutoFillBackground(false);

    Label6 = NamedLabel("Label6", QStringLiteral("Project"), form);
    TodaysDate = BoxLabel("TodaysDate", Grey, false, Qt::ElideRight, form);

    ProjectList = new QComboBox(form);
    ProjectList->setObjectName(QStringLiteral("ProjectList"));
    ProjectList->setEditable(true);
    // A typed title only chooses a project; it never becomes an entry of the list.
    ProjectList->setInsertPolicy(QComboBox::NoInsert);
    ProjectList->setMaxVisibleItems(20);
    MakePickList(*ProjectList);  // a pick moves a running session at once
    // The combo has a completer because it is editable; with matching made case-insensitive,
    // typing "acme" offers "Acme".
    if (QCompleter* completer = ProjectList->completer()) {
        completer->setCaseSensitivity(Qt::CaseInsensitive);
    }

    Label1 = NamedLabel("Label1", QStringLiteral("Client"), form);
    projectClient = BoxLabel("projectClient", Grey, true, Qt::ElideRight, form);

    Label2 = NamedLabel("Label2", QStringLiteral("Log On Time"), form);
    DateOn = BoxLabel("DateOn", White, true, Qt::ElideRight, form);
    Label4 = NamedLabel("Label4", QStringLiteral("Log Off Time"), form);
    DateOff = BoxLabel("DateOff", White, true, Qt::ElideRight, form);
    Label5 = NamedLabel("Label5", QStringLiteral("Elapsed Time"), form);
    TimeElapsed = BoxLabel("TimeElapsed", White, true, Qt::ElideRight, form);

    Label3 = NamedLabel("Label3", QStringLiteral("Session Description"), form);
    Label3->setAlignment(Qt::AlignCenter);
    SessionDescription = new QPlainTextEdit(form);
    SessionDescription->setObjectName(QStringLiteral("SessionDescription"));
    SessionDescription->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    SessionDescription->setTabChangesFocus(true);

    // Checkable, so one button serves both ways: checked shows the log-out picture (the On state
    // of the icon) and caption, unchecked the log-in ones.
    comLogIn = new QToolButton(form);
    comLogIn->setObjectName(QStringLiteral("comLogIn"));
    comLogIn->setCheckable(true);
    QIcon pictures;
    pictures.addFile(QStringLiteral(":/icons/logIn.svg"), QSize(), QIcon::Normal, QIcon::Off);
    pictures.addFile(QStringLiteral(":/icons/logOut.svg"), QSize(), QIcon::Normal, QIcon::On);
    comLogIn->setIcon(pictures);
    comLogIn->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Sets the unchecked caption and tip now; from here on the toggled connection keeps them in
    // step.
    ShowLogInCaption(false);

    GetOut = new QPushButton(QStringLiteral("E&xit"), form);
    GetOut->setObjectName(QStringLiteral("GetOut"));

    // The description warning starts hidden and passes through this window's eventFilter. It is
    // listed in notices_ ahead of any notice handed over later, such as the safe-copy one.
    DescriptionWarning = new QLabel(form);
    DescriptionWarning->setObjectName(QStringLiteral("DescriptionWarning"));
    DescriptionWarning->setWordWrap(true);
    DescriptionWarning->setFrameShape(QFrame::Box);
    DescriptionWarning->setMargin(4);
    DescriptionWarning->setAutoFillBackground(true);
    QPalette warning = DescriptionWarning->palette();
    warning.setColor(QPalette::Window, QColor(0xFF, 0xF4, 0xCE));
    warning.setColor(QPalette::WindowText, QColor(0x80, 0x00, 0x00));
    DescriptionWarning->setPalette(warning);
    DescriptionWarning->hide();
    DescriptionWarning->installEventFilter(this);
    notices_.push_back(DescriptionWarning);

    // Qt::PreciseTimer keeps the once-a-second tick close to a second instead of the coarse
    // timer's few-per-cent slack; the timer is not started here.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    Timer1->setTimerType(Qt::PreciseTimer);

    // The labels name the boxes below them for a screen reader.
    Label6->setBuddy(ProjectList);
    Label3->setBuddy(SessionDescription);

    // Tab order from top to bottom, as the controls stand.
    setTabOrder(ProjectList, SessionDescription);
    setTabOrder(SessionDescription, comLogIn);
    setTabOrder(comLogIn, GetOut);
}

void frmMain::ConnectHandlers() {
    connect(mnuFileNew, &QAction::triggered, this, &frmMain::mnuFileNew_Click);
    connect(mnuFileOpen, &QAction::triggered, this, &frmMain::mnuFileOpen_Click);
    connect(mnuFileCopy, &QAction::triggered, this, &frmMain::mnuFileCopy_Click);
    connect(mnuFileImport, &QAction::triggered, this, &frmMain::mnuFileImport_Click);
    connect(mnuFileprint, &QAction::triggered, this, &frmMain::mnuFileprint_Click);
    connect(mnuFileExit, &QAction::triggered, this, &frmMain::mnuFileExit_Click);
    connect(mnuEdit, &QAction::triggered, this, &frmMain::mnuEdit_Click);
    connect(mnuEditCheck, &QAction::triggered, this, &frmMain::mnuEditCheck_Click);
    connect(mnuHelpHelp, &QAction::triggered, this, &frmMain::mnuHelpHelp_Click);
    connect(mnuHelpAbout, &QAction::triggered, this, &frmMain::mnuHelpAbout_Click);
    // activated fires when the user picks an entry, even the one already chosen, but not when code
    // changes the index, so refilling the list runs no handler.
    connect(ProjectList, &QComboBox::activated, this, &frmMain::projectlist_Click);
    // The list itself chooses an entry typed in full; any other text typed and entered is chosen
    // here, which falls back to the first project.
    connect(ProjectList->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        // The match is exact and case-sensitive. "Acme" typed in full is left to the list's own
        // activated signal, which would otherwise run the handler a second time. "acme", with only
        // "Acme" in the list, is not found and goes to projectlist_Click here.
        if (ProjectList->findText(ProjectList->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive) <
            0) {
            projectlist_Click();
        }
    });
    // Two slots on one signal run in the order they were connected, so the caption has already
    // changed when comLogIn_Click runs.
    connect(comLogIn, &QToolButton::toggled, this, &frmMain::ShowLogInCaption);
    connect(comLogIn, &QToolButton::toggled, this, &frmMain::comLogIn_Click);
    connect(SessionDescription, &QPlainTextEdit::textChanged, this, &frmMain::SessionDescription_Change);
    // The description's events also pass this window's eventFilter, as the warning label's do.
    SessionDescription->installEventFilter(this);
    // The Exit button and the Exit menu entry have separate handlers; only the description text is
    // shared.
    connect(GetOut, &QPushButton::clicked, this, &frmMain::GetOut_Click);
    connect(Timer1, &QTimer::timeout, this, &frmMain::Timer1_Timer);
}

void frmMain::ShowLogInCaption(bool pressed) {
    // Alt+L presses the toggle in either state.
    comLogIn->setText(pressed ? tr("&Log Out") : tr("&Log In"));
    comLogIn->setToolTip(pressed ? tr("Log out of the session") : tr("Log in to a new session"));
}

void frmMain::DescribeControls() {
    // What's This texts are translated with tr, unlike the captions built earlier.
    Toolbar1->setWhatsThis(tr("The toolbar: one button for each of the commands used most."));
    dbOpen->setWhatsThis(tr("Opens another database file, which then becomes the current database."));
    dbEdit->setWhatsThis(
        tr("Opens the edit window, where clients, projects and sessions are added, changed and "
           "deleted. Not available while a session is logging."));
    dbNew->setWhatsThis(tr("Creates a new, empty database file and makes it the current database."));
    dbCopy->setWhatsThis(tr("Copies the current database to a new file and goes on working in the copy."));
    dbReport->setWhatsThis(
        tr("Reports the sessions of chosen projects over a period of days: printed, "
           "previewed or saved as a text file."));
    dbHelp->setWhatsThis(tr("Opens Horolan's help."));
    whatsThisHelp->setWhatsThis(
        tr("Click this button, then click any part of the window to learn what it is for."));

    // A menu entry that shares a button's command copies the button's text, so the two texts
    // cannot drift apart.
    mnuFileNew->setWhatsThis(dbNew->whatsThis());
    mnuFileOpen->setWhatsThis(dbOpen->whatsThis());
    mnuFileCopy->setWhatsThis(dbCopy->whatsThis());
    mnuFileImport->setWhatsThis(
        tr("Brings sessions in from another time logger's file (Timewarrior, Toggl Track, Clockify, Kimai, "
           "Hamster, Watson), showing first what will be added."));
    mnuFileprint->setWhatsThis(dbReport->whatsThis());
    mnuFileExit->setWhatsThis(tr("Closes Horolan. The database is compacted and a backup of it is kept."));
    mnuEdit->setWhatsThis(dbEdit->whatsThis());
    mnuEditCheck->setWhatsThis(
        tr("Looks for projects whose client and sessions whose project no longer exist, "
           "and passes them to \"No Client\" and \"No Project Allocated\"."));
    mnuHelpHelp->setWhatsThis(dbHelp->whatsThis());
    mnuHelpAbout->setWhatsThis(tr("Shows the program's name and version."));

    // Line2 reuses Line1's text: both rules are described alike.
    Line1->setWhatsThis(tr("A rule below the toolbar."));
    Line2->setWhatsThis(Line1->whatsThis());
    Label7->setWhatsThis(tr("The box below names the current database file."));
    DataBaseFile->setWhatsThis(
        tr("The current database file, or \"No current database\" when none is open."));
    Label6->setWhatsThis(tr("The list below holds the projects of the current database."));
    TodaysDate->setWhatsThis(tr("The time and today's date."));
    ProjectList->setWhatsThis(
        tr("Choose the project to work on. A session logged in is charged to it; choosing "
           "another project while logging moves the running session to that project."));
    Label1->setWhatsThis(tr("The box below names the client of the chosen project."));
    projectClient->setWhatsThis(tr("The client of the chosen project."));
    Label2->setWhatsThis(tr("The box beside shows when the session was logged on."));
    DateOn->setWhatsThis(tr("The date and time at which the session was logged on."));
    Label4->setWhatsThis(tr("The box beside shows when the session was logged off."));
    DateOff->setWhatsThis(tr("The date and time at which the session was logged off."));
    Label5->setWhatsThis(tr("The box beside shows how long the session has run."));
    TimeElapsed->setWhatsThis(tr("How long the session has run, in hours and minutes."));
    Label3->setWhatsThis(tr("The box below holds the description of the session."));
    SessionDescription->setWhatsThis(
        tr("What you are working on. While a session is logging, everything typed "
           "here is saved with the session at once."));
    comLogIn->setWhatsThis(
        tr("Press to log in to a new session of the chosen project; press again to log out. "
           "A session still logging when Horolan closes is resumed at the next start."));
    GetOut->setWhatsThis(mnuFileExit->whatsThis());
    DescriptionWarning->setWhatsThis(
        tr("Shown while the session description cannot be saved, for example when the disk is full. "
           "What you type stays in the box; Horolan keeps trying, and the warning goes once the "
           "description is saved."));
}

// Settings for choosing a new database file: the .mdb filter and default extension, with
// ConfirmOverwrite on for a name that already exists.
FileDialogSetup frmMain::DatabaseFileDialog() const {
    FileDialogSetup setup;
    setup.Title = QStringLiteral("select name and path for new database");
    setup.Filter = QStringLiteral("Database (*.mdb)|*.mdb");
    setup.DefaultExt = QStringLiteral("mdb");
    setup.ConfirmOverwrite = true;
    // NoCurrentDatabase marks that no file is open. Only a real path gives the dialog a starting
    // folder, and absolutePath yields one even for a relative name.
    if (state_.CurrentDatabase != AppState::NoCurrentDatabase) {
        setup.InitialPath = QFileInfo(state_.CurrentDatabase).absolutePath();
    }
    return setup;
}
