/*
 * Lets the user choose projects from a list and a period on a calendar. Both are written into the
 * shared ReportChoices, which the ReportDocument reads when it previews, saves or prints. Load
 * fills the list in title order, defaults an unset period to the current month, and selects the
 * first project. Two radio buttons choose which end of the period the calendar edits. A start
 * after the end, or an end before the start, is refused, and the calendar is put back.
 * settingCalendar_ keeps dates set from code from being taken as the user's clicks.
 */
#include "report/frmReport.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTextCharFormat>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/Clock.h"
#include "core/DateFormat.h"
#include "core/Dialogs.h"
#include "db/StoreError.h"
#include "help/HelpCommands.h"
#include "kit/AppState.h"
#include "kit/MainWindowRoutines.h"
#include "kit/ReadOnlyBox.h"
#include "kit/TwipsLayout.h"
#include "kit/WaitCursor.h"
#include "report/ReportChoices.h"
#include "report/ReportDocument.h"
#include "report/ReportExport.h"
#include "report/ReportFileName.h"
#include "report/ReportPrintJob.h"
#include "report/ToolbarButton.h"
#include "report/frmPreview.h"

namespace {

const QString ReportTitle = QStringLiteral("Horolan Report");
const QString DateErrorTitle = QStringLiteral("Date Error");
// The chosen day's red takes white text at 6.5:1 (pure red gives 4.0:1).
const QColor FocusColour(0xC0, 0, 0);
const QColor WeekendColour(0xC0, 0, 0);
// The chosen day's colour while the calendar is without the focus.
const QColor NoFocusColour(0, 0, 128);

QDate ToDate(DateTime value) {
    // Keeps only the year, month and day.
    return QDate(value.Year(), value.Month(), value.Day());
}

DateTime FromDate(const QDate& day) {
    return DateTime::FromParts(day.year(), day.month(), day.day());
}

void Tell(Dialogs& dialogs, const QString& text, const QString& title) {
    // An exclamation box with only an OK button.
    dialogs.MsgBox(text, title, MsgIcon::Exclamation, MsgButtons::OK);
}

// A command of the window: one action, chosen from the menu or from the toolbar alike.
QAction* Command(QWidget* owner, const char* name, const char* text) {
    auto* action = new QAction(QString::fromLatin1(text), owner);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

}  // namespace

frmReport::frmReport(const WindowContext& context, ReportChoices& choices, QWidget* parent)
    : QDialog(parent),
      context_(context),
      choices_(choices),
      standIn_([this](bool visible) { context_.Main.SetMainWindowVisible(visible); }),
      document_(std::make_unique<ReportDocument>(context.State, choices, context.Printer)) {
    setObjectName(QStringLiteral("frmReport"));
    setWindowTitle(ReportTitle);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    BuildMenus();
    BuildToolbar();
    BuildControls();
    PlaceControls();
    // Load needs every widget built and placed first.
    Load();
}

frmReport::~frmReport() = default;

void frmReport::BuildMenus() {
    mnuPreview = Command(this, "mnuPreview", "&Preview");
    mnuSave = Command(this, "mnuSave", "&Save Report");
    mnuPrint = Command(this, "mnuPrint", "P&rint Report");
    mnuExit = Command(this, "mnuExit", "&Exit");
    mnuHelpHelp = Command(this, "mnuHelpHelp", "&Help");
    mnuHelpAbout = Command(this, "mnuHelpAbout", "&About");
    connect(mnuPreview, &QAction::triggered, this, &frmReport::mnuPreview_Click);
    connect(mnuSave, &QAction::triggered, this, &frmReport::mnuSave_Click);
    connect(mnuPrint, &QAction::triggered, this, &frmReport::mnuPrint_Click);
    connect(mnuExit, &QAction::triggered, this, &frmReport::mnuExit_Click);
    connect(mnuHelpHelp, &QAction::triggered, this, &frmReport::mnuHelpHelp_Click);
    connect(mnuHelpAbout, &QAction::triggered, this, &frmReport::mnuHelpAbout_Click);

    MenuBar = new QMenuBar(this);
    MenuBar->setObjectName(QStringLiteral("MenuBar"));
    QMenu* file = MenuBar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    file->addAction(mnuPreview);
    file->addSeparator();
    file->addAction(mnuSave);
    file->addSeparator();
    file->addAction(mnuPrint);
    file->addSeparator();
    file->addAction(mnuExit);
    QMenu* help = MenuBar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    help->addAction(mnuHelpHelp);
    help->addSeparator();
    help->addAction(mnuHelpAbout);
}

void frmReport::BuildToolbar() {
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    // Adding 0.5 before truncating rounds the positive pixel count half up.
    const int picture = static_cast<int>(TwipsLayout(*this).Pixels(300) + 0.5);
    Toolbar1->setIconSize(QSize(picture, picture));
    AddToolbarButton(*Toolbar1, *mnuPreview, "rptPreview", "Preview Report", "rptPreview");
    AddToolbarButton(*Toolbar1, *mnuSave, "rptSave", "Save To File", "rptSave");
    AddToolbarButton(*Toolbar1, *mnuPrint, "rptPrint", "Print Report", "dbReport");
    AddToolbarButton(*Toolbar1, *mnuHelpHelp, "Help", "Help", "dbHelp");
}

void frmReport::BuildControls() {
    const auto rule = [this](const QString& name, QFrame::Shadow shadow) {
        auto* line = new QFrame(this);
        line->setObjectName(name);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(shadow);
        return line;
    };
    Line1 = rule(QStringLiteral("Line1"), QFrame::Sunken);
    Line2 = rule(QStringLiteral("Line2"), QFrame::Sunken);

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    Frame1->setFrameShadow(QFrame::Sunken);

    Calendar = new QCalendarWidget(this);
    Calendar->setObjectName(QStringLiteral("Calendar"));
    Calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    Calendar->setGridVisible(true);
    // Only the days a stored date can name: a report's period never reaches beyond them.
    Calendar->setDateRange(QDate(100, 1, 1), QDate(9999, 12, 31));
    ssStart = new QRadioButton(QStringLiteral("Start"), this);
    ssStart->setObjectName(QStringLiteral("ssStart"));
    ssEnd = new QRadioButton(QStringLiteral("End"), this);
    ssEnd->setObjectName(QStringLiteral("ssEnd"));

    listProject = new QListWidget(this);
    listProject->setObjectName(QStringLiteral("listProject"));
    // Several projects may be chosen with Ctrl or Shift.
    listProject->setSelectionMode(QAbstractItemView::ExtendedSelection);

    Label1 = new QLabel(QStringLiteral("Start Date"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("End Date"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Calendar->setAccessibleName(tr("Calendar"));
    listProject->setAccessibleName(tr("Projects"));
    StartDate = new ReadOnlyBox(this);
    StartDate->setObjectName(QStringLiteral("StartDate"));
    // The date boxes only display the choices; they change only through the calendar, and Tab
    // passes them by.
    StartDate->setReadOnly(true);
    StartDate->setFocusPolicy(Qt::NoFocus);
    EndDate = new ReadOnlyBox(this);
    EndDate->setObjectName(QStringLiteral("EndDate"));
    EndDate->setReadOnly(true);
    EndDate->setFocusPolicy(Qt::NoFocus);
    Label1->setBuddy(StartDate);
    Label2->setBuddy(EndDate);
    // Weekends in a red dark enough to read on white (6.5:1; pure red is 4.0:1).
    QTextCharFormat weekend = Calendar->weekdayTextFormat(Qt::Saturday);
    weekend.setForeground(WeekendColour);
    Calendar->setWeekdayTextFormat(Qt::Saturday, weekend);
    Calendar->setWeekdayTextFormat(Qt::Sunday, weekend);
    ExitReports = new QPushButton(QStringLiteral("E&xit Reports"), this);
    ExitReports->setObjectName(QStringLiteral("ExitReports"));
    ExitReports->setAutoDefault(false);

    // Each change of selection rebuilds the chosen project numbers.
    connect(listProject, &QListWidget::itemSelectionChanged, this, &frmReport::listProject_Click);
    connect(ssStart, &QRadioButton::clicked, this, &frmReport::ssStart_Click);
    connect(ssEnd, &QRadioButton::clicked, this, &frmReport::ssEnd_Click);
    // selectionChanged also fires when the date is set from code; Calendar_Click ignores those
    // changes through settingCalendar_.
    connect(Calendar, &QCalendarWidget::selectionChanged, this, &frmReport::Calendar_Click);
    connect(ExitReports, &QPushButton::clicked, this, &frmReport::mnuExit_Click);
    // Red while the focus is on the calendar or on any of its child widgets, dark blue otherwise.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        ShowFocusColour(now != nullptr && (now == Calendar || Calendar->isAncestorOf(now)));
    });
}

void frmReport::PlaceControls() {
    // The window's width, in twips.
    constexpr int FormWidth = 7440;
    // Each control's rectangle is given in twips on a 7440-wide form.
    const std::vector<TwipsPlace> places = {
        {Frame1, {120, 120, 3840, 3600}},       {Calendar, {240, 240, 3600, 2880}},
        {ssStart, {600, 3240, 1320, 360}},      {ssEnd, {2280, 3240, 1320, 360}},
        {listProject, {4080, 120, 3240, 3600}}, {Label1, {120, 3840, 1800, 255}},
        {StartDate, {120, 4095, 1800, 315}},    {Label2, {2160, 3840, 1800, 255}},
        {EndDate, {2160, 4095, 1800, 315}},     {ExitReports, {5760, 4005, 1560, 405}},
    };
    TwipsLayout grid(*this);
    grid.NeedRoomFor(places);
    // The date boxes are 1800 twips wide, and must hold the text width of a sample date plus 12
    // pixels.
    grid.NeedAcross(StartDate->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000 ")) + 12, 1800);
    const int toolbarHeight = Toolbar1->sizeHint().height();
    const int menuHeight = MenuBar->sizeHint().height();
    MenuBar->setGeometry(0, 0, grid.Width(FormWidth), menuHeight);
    Line1->setGeometry(0, menuHeight, grid.Width(FormWidth), 2);
    Toolbar1->setGeometry(0, menuHeight + 2, grid.Width(FormWidth), toolbarHeight);
    // The twips grid starts below the menu, the first rule, the toolbar and the second rule, each
    // rule 2 pixels high.
    const int top = menuHeight + 2 + toolbarHeight;
    Line2->setGeometry(0, top, grid.Width(FormWidth), 2);
    grid.SetOrigin(QPoint(0, 0), QPoint(0, top + 2));
    const QRect used = grid.Place(places);
    // QRect's bottom is inclusive, hence the + 1; 150 twips of margin follow the lowest control.
    setFixedSize(grid.Width(FormWidth), used.bottom() + 1 + grid.Height(150));
}

void frmReport::Load() {
    AppState& state = context_.State;
    // The selection is cleared before the list is filled, so none of it carries over from an
    // earlier use.
    choices_.SelectedProjects.clear();
    if (state.ProjectsRS) {
        // One list row per project, in the order of the ProjectTitle index.
        PassOver([&] {
            state.ProjectsRS->SetIndex(QStringLiteral("ProjectTitle"));
            state.ProjectsRS->MoveFirst();
            while (!state.ProjectsRS->IsEOF()) {
                listProject->addItem(state.ProjectsRS->Field(QStringLiteral("ProjTitle")).ToText());
                state.ProjectsRS->MoveNext();
            }
        });
    }
    // An unset period becomes the current month: its first day to the day before the first of the
    // next month, which is the 28th, 29th, 30th or 31st.
    if (choices_.ReportStartDate == ReportChoices::NoPeriodYet) {
        const DateTime now = context_.Time.Now();
        const QDate first(now.Year(), now.Month(), 1);
        choices_.ReportStartDate = FromDate(first);
        choices_.ReportEndDate = FromDate(first.addMonths(1).addDays(-1));
    }
    StartDate->setText(ShortDateText(choices_.ReportStartDate));
    EndDate->setText(ShortDateText(choices_.ReportEndDate));
    // The calendar opens on the start date, since Start is the checked button.
    SetCalendar(ToDate(choices_.ReportStartDate));
    ssStart->setChecked(true);
    // The chosen day starts in the dark blue, as the calendar does not have the focus yet.
    ShowFocusColour(false);
    if (listProject->count() > 0) {
        listProject->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
    }
    // Called directly, so the choices match the list even when the list is empty and no selection
    // signal fires.
    listProject_Click();
}

void frmReport::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // The window is centred only on its first show; Begin runs on every show.
    if (!placed_ && screen != nullptr) {
        placed_ = true;
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
    }
    standIn_.Begin();
}

void frmReport::done(int result) {
    standIn_.End();
    QDialog::done(result);
}

void frmReport::listProject_Click() {
    AppState& state = context_.State;
    // The project numbers are rebuilt from scratch. Each selected title is found by Seek on the
    // title index, and a title with no match adds nothing.
    choices_.SelectedProjects.clear();
    if (state.ProjectsRS) {
        for (int i = 0; i < listProject->count(); ++i) {
            if (!listProject->item(i)->isSelected()) {
                continue;
            }
            const QString title = listProject->item(i)->text();
            PassOver([&] {
                state.ProjectsRS->SetIndex(QStringLiteral("ProjectTitle"));
                state.ProjectsRS->Seek(Value(title));
                if (!state.ProjectsRS->NoMatch()) {
                    choices_.SelectedProjects.push_back(
                        static_cast<qint32>(state.ProjectsRS->Field(QStringLiteral("ProjectNo")).ToLong()));
                }
            });
        }
    }
}

void frmReport::SetCalendar(const QDate& day) {
    // The flag is up only for this one call, so a selectionChanged fired by it is ignored.
    settingCalendar_ = true;
    Calendar->setSelectedDate(day);
    settingCalendar_ = false;
}

void frmReport::ShowFocusColour(bool focused) {
    // The chosen day carries the colour: red while the calendar has the focus, dark blue otherwise.
    QPalette colours = Calendar->palette();
    // The colour is set for both the Active and the Inactive groups, so it also holds while the
    // window is inactive.
    const QColor colour = focused ? FocusColour : NoFocusColour;
    colours.setColor(QPalette::Active, QPalette::Highlight, colour);
    colours.setColor(QPalette::Inactive, QPalette::Highlight, colour);
    Calendar->setPalette(colours);
}

void frmReport::ssStart_Click() {
    // Switching to Start or End shows the stored date for that end.
    SetCalendar(ToDate(choices_.ReportStartDate));
}

void frmReport::ssEnd_Click() {
    SetCalendar(ToDate(choices_.ReportEndDate));
}

void frmReport::Calendar_Click() {
    if (settingCalendar_) {
        return;
    }
    const DateTime day = FromDate(Calendar->selectedDate());
    if (ssStart->isChecked()) {
        // A start equal to the end is allowed, giving a period of one day.
        if (day <= choices_.ReportEndDate) {
            choices_.ReportStartDate = day;
            StartDate->setText(ShortDateText(day));
        } else {
            Tell(context_.Dialog, QStringLiteral("Start date must occur before end date"), DateErrorTitle);
            // The calendar goes back to the stored date; the guard keeps this from running
            // Calendar_Click again.
            SetCalendar(ToDate(choices_.ReportStartDate));
        }
    } else {
        if (day >= choices_.ReportStartDate) {
            choices_.ReportEndDate = day;
            EndDate->setText(ShortDateText(day));
        } else {
            Tell(context_.Dialog, QStringLiteral("End date must occur after start date"), DateErrorTitle);
            SetCalendar(ToDate(choices_.ReportEndDate));
        }
    }
    // A click has just given the calendar the focus, so the chosen day turns red.
    ShowFocusColour(true);
}

void frmReport::mnuPreview_Click() {
    if (!document_->HasSelection()) {
        Tell(context_.Dialog, QStringLiteral("Select a project"), ReportTitle);
        return;
    }
    // The preview runs modally, with this window as both its parent and the window it stands in
    // for.
    frmPreview preview(context_, *document_, this, this);
    context_.Dialog.ShowModal(preview);
}

void frmReport::mnuSave_Click() {
    if (!document_->HasSelection()) {
        Tell(context_.Dialog, QStringLiteral("No projects selected"), ReportTitle);
        return;
    }
    FileDialogSetup setup;
    setup.Title = QStringLiteral("Save Horolan Report");
    setup.Filter = QStringLiteral("Text(*.txt)|*.txt");
    // The suggested name is built from the choices, with the txt extension.
    setup.InitialPath = ReportFileName(choices_, QStringLiteral("txt"));
    setup.ConfirmOverwrite = true;
    const std::optional<QString> path = context_.Dialog.SaveFileName(setup);
    if (!path) {
        return;
    }
    QString reason;
    bool saved = false;
    {
        const WaitCursor wait;
        try {
            // A failure arrives either as false with a reason or as a StoreError; both end in the
            // same message.
            saved = ReportExport::Save(context_.State, choices_, *path, document_->Locale(), reason);
        } catch (const StoreError& error) {
            reason = error.Message();
        }
    }
    // The wait cursor has gone by now, because its scope ended before the message.
    if (!saved) {
        Tell(context_.Dialog, tr("The report could not be saved to %1: %2").arg(*path, reason), setup.Title);
    }
}

void frmReport::mnuPrint_Click() {
    // Prints the document the preview would show, without opening the preview.
    PrintReportJob(*document_, context_.Dialog);
}

void frmReport::mnuExit_Click() {
    close();
}

void frmReport::mnuHelpHelp_Click() {
    ShowHelpContents(context_.Dialog);
}

void frmReport::mnuHelpAbout_Click() {
    ShowAboutBox(context_, this);
}
