/*
 * Builds and runs the week and month overview window: the constructor lays out the controls, takes
 * the period holding the clock's time and calls Refresh. Every change of period goes through
 * ShowPeriod, which stores period_ and calls Refresh. Refresh reads a PeriodOverview from the
 * current database, hands it to the model, and redraws the title, client spans, chart and
 * loose-session note through ShowTable. A one-second timer lets Tick count a running session on
 * without rereading the database. The period keys are caught both by an event filter on the table
 * and by the window's own key handler, so they work wherever the focus is.
 */
#include "overview/frmWeek.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QScreen>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "core/Clock.h"
#include "core/DateFormat.h"
#include "core/Dialogs.h"
#include "db/PeriodOverview.h"
#include "db/StoreError.h"
#include "edit/editForm.h"
#include "kit/AppState.h"
#include "kit/WaitCursor.h"
#include "overview/OverviewChart.h"
#include "overview/OverviewModel.h"
#include "overview/OverviewPrint.h"
#include "report/PrintTarget.h"

namespace {

const QString Caption = QStringLiteral("Horolan Week");

// Makes a button that is never made the default when it takes focus. Its accessible name is its
// text without the mnemonic ampersand or any "...", so "&Export..." reads as "Export".
QPushButton* Button(QWidget* parent, const char* name, const QString& text, const QString& tip) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(tip);
    button->setAccessibleName(QString(text).remove(u'&').remove(QStringLiteral("...")));
    button->setAutoDefault(false);
    return button;
}

}  // namespace

// model_ is built from locale_, which works only because locale_ is declared before model_ in the
// class. period_ stays default-built until the constructor body sets it.
frmWeek::frmWeek(const WindowContext& context, QWidget* parent, QLocale locale)
    : QWidget(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowCloseButtonHint),
      context_(context),
      locale_(std::move(locale)),
      model_(new OverviewModel(locale_, this)) {
    setObjectName(QStringLiteral("frmWeek"));
    // Closing this window returns to the main window; it never ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    BuildControls();
    // BuildControls must run first, because Refresh and ShowTable write into the table, label and
    // chart it creates.
    period_ = CalendarPeriod::Holding(CalendarPeriod::Kind::Week, context_.Time.Now(), FirstDayOfWeek());
    Refresh();
}

frmWeek::~frmWeek() = default;

// Every period computation here takes the locale's first day of the week, so moving, jumping to
// today and switching kind all agree on where a week starts.
Qt::DayOfWeek frmWeek::FirstDayOfWeek() const {
    return locale_.firstDayOfWeek();
}

void frmWeek::BuildControls() {
    cmdPrevious = Button(this, "cmdPrevious", tr("&Previous"), tr("The period before (Page Up)"));
    cmdNext = Button(this, "cmdNext", tr("&Next"), tr("The period after (Page Down)"));
    cmdThisPeriod = Button(this, "cmdThisPeriod", tr("T&his Week"), tr("The period of today (Home)"));
    optWeek = new QRadioButton(tr("&Week"), this);
    optWeek->setObjectName(QStringLiteral("optWeek"));
    optWeek->setChecked(true);
    optMonth = new QRadioButton(tr("&Month"), this);
    optMonth->setObjectName(QStringLiteral("optMonth"));
    PeriodName = new QLabel(this);
    PeriodName->setObjectName(QStringLiteral("PeriodName"));
    QFont bold = PeriodName->font();
    bold.setBold(true);
    PeriodName->setFont(bold);

    WeekTable = new QTableView(this);
    WeekTable->setObjectName(QStringLiteral("WeekTable"));
    WeekTable->setAccessibleName(tr("Time per project and day"));
    WeekTable->setModel(model_);
    WeekTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    WeekTable->setSelectionBehavior(QAbstractItemView::SelectItems);
    WeekTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    WeekTable->setTabKeyNavigation(false);
    WeekTable->verticalHeader()->hide();
    WeekTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    WeekTable->setWordWrap(false);
    // Lets eventFilter see the table's key presses before the table acts on them.
    WeekTable->installEventFilter(this);
    WeekTable->setWhatsThis(
        tr("Each project's time on each day of the period, grouped by client, with the totals. "
           "Double-click a cell to see that day's sessions in the edit window."));

    NotLoggedOff = new QLabel(this);
    NotLoggedOff->setObjectName(QStringLiteral("NotLoggedOff"));
    NotLoggedOff->setWordWrap(true);
    NotLoggedOff->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Tab focus lets keyboard users reach the note and select its text; it is also in the tab
    // chain below.
    NotLoggedOff->setFocusPolicy(Qt::TabFocus);
    NotLoggedOff->setAccessibleName(tr("Sessions counted as nothing"));

    Chart = new OverviewChart(this);
    Chart->setAccessibleName(tr("Chart of the time per day"));
    Chart->setAccessibleDescription(
        tr("Stacked bars per day, one colour per project; the table holds the same figures."));

    cmdCopy =
        Button(this, "cmdCopy", tr("C&opy"), tr("Copies the chosen cells, or the whole table (Ctrl+C)"));
    cmdExport =
        Button(this, "cmdExport", tr("&Export..."), tr("Saves the table as a comma-separated text file"));
    cmdPrint = Button(this, "cmdPrint", tr("P&rint..."), tr("Prints the table and the chart"));
    cmdClose = Button(this, "cmdClose", tr("&Close"), tr("Closes the overview"));

    auto* top = new QHBoxLayout;
    top->addWidget(cmdPrevious);
    top->addWidget(cmdNext);
    top->addWidget(cmdThisPeriod);
    top->addSpacing(fontMetrics().height());
    top->addWidget(optWeek);
    top->addWidget(optMonth);
    top->addSpacing(fontMetrics().height());
    top->addWidget(PeriodName, 1);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->setObjectName(QStringLiteral("OverviewSplit"));
    // Neither the table nor the chart can be dragged down to nothing.
    split->setChildrenCollapsible(false);
    split->addWidget(WeekTable);
    split->addWidget(Chart);
    // The table takes three parts of the splitter's spare height to the chart's two.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(cmdCopy);
    bottom->addWidget(cmdExport);
    bottom->addWidget(cmdPrint);
    bottom->addStretch(1);
    bottom->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(split, 1);
    layout->addWidget(NotLoggedOff);
    layout->addLayout(bottom);
    // The chart is left out of this chain.
    const QList<QWidget*> order = {cmdPrevious,  cmdNext, cmdThisPeriod, optWeek,  optMonth, WeekTable,
                                   NotLoggedOff, cmdCopy, cmdExport,     cmdPrint, cmdClose};
    // Each control is chained to the one before it, from the first pair onwards.
    for (qsizetype i = 1; i < order.size(); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }

    connect(cmdPrevious, &QPushButton::clicked, this, [this] { MovePeriod(-1); });
    connect(cmdNext, &QPushButton::clicked, this, [this] { MovePeriod(1); });
    connect(cmdThisPeriod, &QPushButton::clicked, this, &frmWeek::ShowThisPeriod);
    // toggled fires for the button turning off as well as the one turning on. Only the one turning
    // on acts, so one change of kind calls ShowKind once.
    connect(optWeek, &QRadioButton::toggled, this, [this](bool on) {
        if (on) {
            ShowKind(CalendarPeriod::Kind::Week);
        }
    });
    connect(optMonth, &QRadioButton::toggled, this, [this](bool on) {
        if (on) {
            ShowKind(CalendarPeriod::Kind::Month);
        }
    });
    connect(WeekTable, &QTableView::doubleClicked, this, &frmWeek::ShowSessionsOf);
    connect(cmdCopy, &QPushButton::clicked, this, &frmWeek::CopyCells);
    connect(cmdExport, &QPushButton::clicked, this, &frmWeek::ExportCsv);
    connect(cmdPrint, &QPushButton::clicked, this, &frmWeek::PrintOverview);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);

    // Each second, Tick brings the running session's time up to the clock.
    RunningTimer = new QTimer(this);
    RunningTimer->setObjectName(QStringLiteral("RunningTimer"));
    RunningTimer->setInterval(1000);
    connect(RunningTimer, &QTimer::timeout, this, &frmWeek::Tick);
    RunningTimer->start();
    // Room for a week's table and its chart, within the screen at any scale.
    QSize size(fontMetrics().height() * 64, fontMetrics().height() * 44);
    // The size is 64 by 44 line heights, cut to nine tenths of the primary screen in each
    // direction. With a 16-pixel line that is 1024 by 704; on a 1280 by 720 available area it
    // becomes 1024 by 648.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    }
    resize(size);
}

// Always rereads, even when the period is the one already shown.
void frmWeek::ShowPeriod(CalendarPeriod period) {
    period_ = period;
    Refresh();
}

// Previous and Page Up pass -1; Next and Page Down pass 1.
void frmWeek::MovePeriod(int steps) {
    ShowPeriod(period_.Moved(steps, FirstDayOfWeek()));
}

// Keeps the shown kind, week or month, and moves to the period that holds now.
void frmWeek::ShowThisPeriod() {
    ShowPeriod(CalendarPeriod::Holding(period_.Of, context_.Time.Now(), FirstDayOfWeek()));
}

void frmWeek::ShowKind(CalendarPeriod::Kind kind) {
    // Returns at once when the kind is already shown, so the period is not moved to another day.
    if (kind == period_.Of) {
        return;
    }
    // The new period holds the first day of the old one, or today when that is shown.
    const DateTime now = context_.Time.Now();
    // End() is exclusive here. For example, while this week is shown, switching to month gives
    // this month. While an older week is shown, it gives the month of that week's first day.
    const DateTime day = now >= period_.FirstDay && now < period_.End() ? now : period_.FirstDay;
    // Blocks the radio buttons' signals while they are set from code, so the toggled handlers do
    // not call ShowKind again.
    const QSignalBlocker weekQuiet(optWeek);
    const QSignalBlocker monthQuiet(optMonth);
    optWeek->setChecked(kind == CalendarPeriod::Kind::Week);
    optMonth->setChecked(kind == CalendarPeriod::Kind::Month);
    cmdThisPeriod->setText(kind == CalendarPeriod::Kind::Week ? tr("T&his Week") : tr("T&his Month"));
    // Keeps the accessible name in step with the new caption.
    cmdThisPeriod->setAccessibleName(QString(cmdThisPeriod->text()).remove(u'&'));
    ShowPeriod(CalendarPeriod::Holding(kind, day, FirstDayOfWeek()));
}

// Without a current database, or when reading fails, the model gets an empty overview and the
// table shows no periods' data. A running session is passed in so the overview counts it up to
// now.
void frmWeek::Refresh() {
    const DateTime now = context_.Time.Now();
    std::optional<PeriodOverview> overview;
    AppState& state = context_.State;
    if (state.CurrentDb) {
        std::optional<RunningSession> running;
        if (state.IsLogging) {
            running = RunningSession{state.LogOnTime, state.LogProjectNo};
        }
        try {
            overview.emplace(*state.CurrentDb, period_.FirstDay, period_.Days, running);
        } catch (const StoreError& error) {
            // The failure is reported, and the overview stays empty below.
            context_.Dialog.MsgBox(tr("The overview could not be read: %1").arg(error.Message()), Caption,
                                   MsgIcon::Exclamation, MsgButtons::OK);
        }
    }
    // The period and now go with the overview, so the model can place days and count the running
    // session.
    model_->SetOverview(std::move(overview), period_, now);
    ShowTable();
    // A new period starts at the first row, not where the previous one was scrolled.
    WeekTable->scrollToTop();
}

void frmWeek::ShowTable() {
    // Title and label share PeriodText.
    setWindowTitle(Caption + QStringLiteral(": ") + PeriodText());
    PeriodName->setText(PeriodText());
    SpanClients();
    Chart->Show(model_->Table(), period_);
    QStringList loose;
    for (const LooseSession& s : model_->Loose()) {
        // A session with Off set was logged off before its log-on time; one without Off was never
        // logged off. Each gets its own line.
        loose << (s.Off ? tr("%1 (%2), logged on %3, logged off before it at %4")
                              .arg(s.Title, s.Client, ShortDateTimeText(s.On, locale_),
                                   ShortDateTimeText(*s.Off, locale_))
                        : tr("%1 (%2), logged on %3, never logged off")
                              .arg(s.Title, s.Client, ShortDateTimeText(s.On, locale_)));
    }
    // The note shows only when there are such sessions.
    NotLoggedOff->setVisible(!loose.isEmpty());
    NotLoggedOff->setText(loose.isEmpty()
                              ? QString()
                              : tr("Counted as nothing until corrected in the edit window's Session "
                                   "Table:\n") +
                                    loose.join(u'\n'));
}

// Each client's name stands once beside its projects.
void frmWeek::SpanClients() {
    // The previous period's spans are cleared first. Otherwise they would stay over rows that now
    // hold other clients.
    WeekTable->clearSpans();
    const auto& projects = model_->Table().Projects;
    // Only consecutive rows with the same Client are joined. For clients A, A, B, C, C, C, rows 0
    // to 1 and 3 to 5 get spans, and B's single row gets none.
    for (std::size_t first = 0; first < projects.size();) {
        std::size_t end = first + 1;
        while (end < projects.size() && projects[end].Client == projects[first].Client) {
            ++end;
        }
        if (end - first > 1) {
            WeekTable->setSpan(static_cast<int>(first), 0, static_cast<int>(end - first), 1);
        }
        first = end;
    }
}

// A month reads as its standalone name and year. A week reads as its first and seventh day.
QString frmWeek::PeriodText() const {
    if (period_.Of == CalendarPeriod::Kind::Month) {
        return locale_.standaloneMonthName(period_.FirstDay.Month()) + u' ' +
               QString::number(period_.FirstDay.Year());
    }
    return tr("%1 to %2")
        .arg(ShortDateText(period_.FirstDay, locale_), ShortDateText(period_.DayAt(6), locale_));
}

// Spans and chart are redrawn only when the table's total changed, so seconds without a running
// session cost nothing beyond SetNow.
void frmWeek::Tick() {
    const qint64 before = model_->Table().Total;
    model_->SetNow(context_.Time.Now());
    if (model_->Table().Total != before) {
        SpanClients();
        Chart->Show(model_->Table(), period_);
    }
}

// A cell with no project number (0) or a negative day is ignored.
void frmWeek::ShowSessionsOf(const QModelIndex& cell) {
    const qint64 projectNo = model_->data(cell, OverviewModel::ProjectRole).toLongLong();
    const int day = model_->data(cell, OverviewModel::DayRole).toInt();
    if (projectNo == 0 || day < 0) {
        return;
    }
    // The edit window is not opened under a running session, from here as from the main window.
    if (context_.State.IsLogging) {
        context_.Dialog.MsgBox(QStringLiteral("Cannot edit database while logging a session"),
                               QStringLiteral("Edit Database"), MsgIcon::Exclamation, MsgButtons::OK);
        return;
    }
    {
        // The block ends the edit form before Refresh rereads the database.
        editForm form(context_);
        form.ShowSessionsFrom(projectNo, period_.DayAt(day));
        context_.Dialog.ShowModal(form);
    }
    // Sessions may have been corrected or deleted meanwhile.
    Refresh();
}

void frmWeek::CopyCells() {
    // An empty selection is passed on as it is.
    const QModelIndexList chosen = WeekTable->selectionModel()->selectedIndexes();
    QApplication::clipboard()->setText(model_->TabSeparated(chosen));
}

void frmWeek::ExportCsv() {
    FileDialogSetup setup;
    setup.Title = tr("Export Horolan Week");
    setup.Filter = QStringLiteral("CSV(*.csv)|*.csv");
    setup.DefaultExt = QStringLiteral("csv");
    // The name holds the first ten characters of each day's ISO text, its date part, for the first
    // and last day of the period.
    setup.InitialPath =
        QStringLiteral("Horolan Week %1 to %2.csv")
            .arg(period_.FirstDay.ToIso().left(10), period_.DayAt(period_.Days - 1).ToIso().left(10));
    setup.ConfirmOverwrite = true;
    const std::optional<QString> chosen = context_.Dialog.SaveFileName(setup);
    if (!chosen) {
        return;
    }
    const QString path = WithDefaultExtension(*chosen, setup.DefaultExt);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so an existing
    // file is left whole when writing fails.
    QSaveFile file(path);
    bool written = file.open(QIODevice::WriteOnly);
    if (written) {
        const QByteArray text =
            (model_->CommaSeparated().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
        // A short write counts as a failure, and commit is then not reached, so the temporary file
        // is discarded.
        written = file.write(text) == text.size() && file.commit();
    }
    if (!written) {
        context_.Dialog.MsgBox(tr("The overview could not be saved to %1: %2").arg(path, file.errorString()),
                               Caption, MsgIcon::Exclamation, MsgButtons::OK);
    }
}

void frmWeek::PrintOverview() {
    // The same wording serves the failures found while preparing the target and while finishing
    // it.
    const PrintFailedText failed = [](const QString& reason) {
        return tr("The overview could not be printed: %1").arg(reason);
    };
    std::optional<PrintTarget> target = PreparePrintTarget(
        context_.Printer, context_.Dialog, Caption, tr("Print Horolan Week to PDF"),
        QStringLiteral("Horolan Week %1 to %2.pdf")
            .arg(period_.FirstDay.ToIso().left(10), period_.DayAt(period_.Days - 1).ToIso().left(10)),
        failed);
    // Without a target nothing is painted.
    if (!target) {
        return;
    }
    bool printed = false;
    {
        // The wait cursor lasts only while the pages are painted. It is gone before
        // FinishPrintTarget can show a message.
        const WaitCursor wait;
        printed = PrintOverviewPages(*target->Device, *model_, Caption + QStringLiteral(": ") + PeriodText(),
                                     locale_);
    }
    FinishPrintTarget(*target, printed, context_.Dialog, Caption, failed);
}

// Copy is checked first because Ctrl+C carries a modifier. After it, only keys without modifiers,
// or from the keypad, are taken, so Ctrl+Page Up and the like reach the table as usual.
bool frmWeek::PeriodKey(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        CopyCells();
        return true;
    }
    if (event->modifiers() != Qt::NoModifier && event->modifiers() != Qt::KeypadModifier) {
        return false;
    }
    switch (event->key()) {
        case Qt::Key_PageUp:
            MovePeriod(-1);
            return true;
        case Qt::Key_PageDown:
            MovePeriod(1);
            return true;
        case Qt::Key_Home:
            ShowThisPeriod();
            return true;
        case Qt::Key_Escape:
            // Escape closes the window from the table as from anywhere else.
            close();
            return true;
        default:
            return false;
    }
}

// Returning true swallows the key, so the table does not also move its current cell.
bool frmWeek::eventFilter(QObject* watched, QEvent* event) {
    // The table would take these keys for moving within itself; here they move between periods.
    if (watched == WeekTable && event->type() == QEvent::KeyPress &&
        PeriodKey(static_cast<QKeyEvent*>(event))) {
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Keys that no child took reach the window here; the others go on to QWidget.
void frmWeek::keyPressEvent(QKeyEvent* event) {
    if (!PeriodKey(event)) {
        QWidget::keyPressEvent(event);
    }
}
