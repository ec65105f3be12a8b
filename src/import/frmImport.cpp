/*
 * Builds the import dialog: choice boxes for the file's kind, time zone, tag roles and date order,
 * a summary label, and a table of the planned sessions fed by ImportSessionsModel. Changing a
 * choice calls Reread, which turns the boxes into ImportOptions through Options and reads the file
 * under a progress window that can be stopped. After a good reading, Reread sets the boxes to the
 * kind found through ShowChoicesFor and plans the import against the database. ShowPlan then
 * filters the table by the Show choice and enables Import only when the plan adds or changes
 * something. The choosing_ flag keeps boxes set from a reading from starting another reading, and
 * kindKnown_ keeps the tag boxes out of the options until a reading has named the kind.
 */
#include "import/frmImport.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QTableView>
#include <QTimeZone>
#include <QVBoxLayout>
#include <algorithm>

#include "db/StoreError.h"
#include "exchange/DatabaseImport.h"
#include "exchange/ImportReader.h"
#include "exchange/ImportSummary.h"
#include "import/ImportSessionsModel.h"
#include "kit/WaitCursor.h"

namespace {

constexpr int kTagChoices = 5;  // tags offered for the project and the client
// Several boxes use -1 as their "nothing chosen" item: no tag, the computer's own date order, and
// all sessions in Show.
constexpr int kNoTag = -1;

// The order of the Kind box's items; each item's data is the enum value as an int, which Format
// casts back.
const ImportFormat kFormats[] = {
    ImportFormat::HorolanDatabase, ImportFormat::Timewarrior,  ImportFormat::Toggl,
    ImportFormat::Clockify,        ImportFormat::Kimai,        ImportFormat::Hamster,
    ImportFormat::HamsterDatabase, ImportFormat::WatsonFrames, ImportFormat::WatsonState};
// Negative, so ShowPlan's ">= 0" test passes no fate filter. It differs from kNoTag so the model
// can be told to show only differing sessions.
constexpr int kDiffering = -2;  // the Show choice of the sessions that end otherwise in the file

// Decides which boxes are enabled for a kind, and whether Options passes tag roles at all.
bool HasTags(ImportFormat format) {
    return format == ImportFormat::Timewarrior || format == ImportFormat::WatsonFrames ||
           format == ImportFormat::WatsonState;
}

// Timewarrior's times are in UTC and Watson's are Unix times: only the tables hold wall-clock times
// whose zone the file does not say.
bool HasLocalTimes(ImportFormat format) {
    // The two sets are complements: a kind enables either the tag boxes or the zone and date
    // boxes, never both.
    return !HasTags(format);
}

// Returns the same pointer with its own type, so a widget can be created, named and stored in one
// expression.
template <typename Widget>
Widget* Named(Widget* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

int DataOf(const QComboBox* box) {
    return box->currentData().toInt();
}

// Data that no item holds leaves the selection unchanged, so no change signal fires.
void ChooseData(QComboBox* box, const QVariant& data) {
    const int at = box->findData(data);
    if (at >= 0) {
        box->setCurrentIndex(at);
    }
}

}  // namespace

// Reads nothing itself: the summary and table stay empty until Reread is called.
frmImport::frmImport(const QString& path, Database& db, QWidget* parent)
    : QDialog(parent), path_(path), db_(db) {
    setObjectName(QStringLiteral("frmImport"));
    setWindowTitle(tr("Horolan Import"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint);

    // The path is shown with the platform's separators, for example backslashes on Windows.
    lblFile = Named(new QLabel(tr("File: %1").arg(QDir::toNativeSeparators(path)), this), "lblFile");
    lblFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblFile->setWordWrap(true);

    cboKind = Named(new QComboBox(this), "cboKind");
    for (const ImportFormat format : kFormats) {
        cboKind->addItem(FormatName(format), static_cast<int>(format));
    }
    lblKind = Named(new QLabel(tr("&Kind of file:"), this), "lblKind");

    cboZone = Named(new QComboBox(this), "cboZone");
    // Each zone id is both the item's text and its data; Options rebuilds the QTimeZone from the
    // data.
    for (const QByteArray& id : QTimeZone::availableTimeZoneIds()) {
        cboZone->addItem(QString::fromUtf8(id), id);
    }
    // This computer's zone first, under its own name where the list calls it otherwise.
    const QByteArray here = QTimeZone::systemTimeZoneId();
    // The system zone is removed where it is listed, then inserted at the top with its label, so
    // it appears once whether or not the list held it.
    if (cboZone->findData(here) >= 0) {
        cboZone->removeItem(cboZone->findData(here));
    }
    cboZone->insertItem(0, tr("%1 (this computer)").arg(QString::fromUtf8(here)), here);
    cboZone->setCurrentIndex(0);
    lblZone = Named(new QLabel(tr("Its times are in the time &zone:"), this), "lblZone");

    cboProjectTag = Named(new QComboBox(this), "cboProjectTag");
    cboClientTag = Named(new QComboBox(this), "cboClientTag");
    // Item 0's text is left blank here; ShowChoicesFor names it "None" or "Watson's own project"
    // according to the kind.
    cboProjectTag->addItem(QString(), kNoTag);  // named for the kind of file
    cboClientTag->addItem(tr("None"), kNoTag);
    // Tags are numbered from 0 in the data and from 1 in the text: data 0 is "Tag 1", data 4 is
    // "Tag 5".
    for (int tag = 0; tag < kTagChoices; ++tag) {
        cboProjectTag->addItem(tr("Tag %1").arg(tag + 1), tag);
        cboClientTag->addItem(tr("Tag %1").arg(tag + 1), tag);
    }
    lblProjectTag = Named(new QLabel(tr("&Project from:"), this), "lblProjectTag");
    lblClientTag = Named(new QLabel(tr("C&lient from:"), this), "lblClientTag");

    cboDates = Named(new QComboBox(this), "cboDates");
    // Options reads 1 as day first and 0 as month first; -1 leaves DayFirst as a default
    // ImportOptions has it.
    cboDates->addItem(tr("As this computer writes dates"), kNoTag);
    cboDates->addItem(tr("Day first (31/12/2024)"), 1);
    cboDates->addItem(tr("Month first (12/31/2024)"), 0);
    lblDates = Named(new QLabel(tr("&Dates such as 03/04:"), this), "lblDates");

    lblSummary = Named(new QLabel(this), "lblSummary");
    lblSummary->setWordWrap(true);
    lblSummary->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    cboShow = Named(new QComboBox(this), "cboShow");
    cboShow->addItem(tr("All sessions"), kNoTag);
    cboShow->addItem(tr("New"), static_cast<int>(ImportPlan::Fate::New));
    cboShow->addItem(tr("Already in the database"), static_cast<int>(ImportPlan::Fate::Present));
    cboShow->addItem(tr("Refused"), static_cast<int>(ImportPlan::Fate::Refused));
    cboShow->addItem(tr("Ending otherwise here"), kDiffering);
    cmdTakeAll = Named(new QPushButton(tr("&Take the File's Endings"), this), "cmdTakeAll");
    cmdTakeAll->setToolTip(
        tr("For every session that ends otherwise here, take the file's log-off and "
           "description; tick or clear one in the list to choose it alone."));
    lblShow = Named(new QLabel(tr("&Show:"), this), "lblShow");

    model_ = new ImportSessionsModel(this);
    grdSessions = Named(new QTableView(this), "grdSessions");
    grdSessions->setModel(model_);
    grdSessions->setAccessibleName(tr("Sessions in the file"));
    grdSessions->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdSessions->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdSessions->setWordWrap(false);
    grdSessions->verticalHeader()->hide();
    grdSessions->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    grdSessions->horizontalHeader()->setStretchLastSection(true);
    grdSessions->setMinimumHeight(fontMetrics().height() * 12);

    auto* buttons = Named(new QDialogButtonBox(this), "Buttons");
    cmdImport = Named(buttons->addButton(tr("&Import"), QDialogButtonBox::AcceptRole), "cmdImport");
    cmdCancel = Named(buttons->addButton(QDialogButtonBox::Cancel), "cmdCancel");
    cmdImport->setDefault(true);

    auto* choices = new QFormLayout;
    // Each label becomes its box's buddy, so the label's & mnemonic moves the focus to the box.
    const std::pair<QLabel*, QComboBox*> rows[] = {{lblKind, cboKind},
                                                   {lblZone, cboZone},
                                                   {lblProjectTag, cboProjectTag},
                                                   {lblClientTag, cboClientTag},
                                                   {lblDates, cboDates}};
    for (const auto& [label, box] : rows) {
        label->setBuddy(box);
        choices->addRow(label, box);
    }
    lblShow->setBuddy(cboShow);
    auto* show = new QHBoxLayout;
    show->addWidget(lblShow);
    show->addWidget(cboShow);
    show->addStretch();
    show->addWidget(cmdTakeAll);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblFile);
    layout->addLayout(choices);
    layout->addWidget(lblSummary);
    layout->addLayout(show);
    // Stretch factor 1 gives the table all the height left over when the window grows.
    layout->addWidget(grdSessions, 1);
    layout->addWidget(buttons);
    // Room for a session's line and reason at a glance, within the screen at any scale.
    QSize wanted(fontMetrics().averageCharWidth() * 150, fontMetrics().height() * 32);
    // The parent's screen is used when there is a parent, the primary screen otherwise; with no
    // screen the unbounded size stands.
    if (const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen()) {
        // Capped at nine tenths of the available area: with 7 px characters and 16 px lines,
        // 1050×512 is wanted, and on a 1366×728 available area the cap is 1229×655, so the size is
        // kept.
        wanted = wanted.boundedTo(screen->availableSize() * 9 / 10);
    }
    resize(wanted);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // activated fires only on the user's choice, not when ShowChoicesFor selects an item, so
    // choosing a kind in code never lands here. From now on each reading is given the picked kind
    // through forced_.
    connect(cboKind, &QComboBox::activated, this, [this] {
        forced_ = static_cast<ImportFormat>(DataOf(cboKind));
        kindKnown_ = false;  // the new kind's own defaults, until it is read
        Reread();
    });
    // currentIndexChanged also fires when the code sets a box, so the choosing_ test stops
    // ShowChoicesFor from starting a reading inside a reading.
    for (QComboBox* box : {cboZone, cboProjectTag, cboClientTag, cboDates}) {
        connect(box, &QComboBox::currentIndexChanged, this, [this] {
            if (!choosing_) {
                Reread();
            }
        });
    }
    // The Show filter and ticks in the list only redraw from the current plan; they never read the
    // file again.
    connect(cboShow, &QComboBox::currentIndexChanged, this, &frmImport::ShowPlan);
    connect(model_, &ImportSessionsModel::ChoiceChanged, this, &frmImport::ShowPlan);
    // Marks every differing session to take the file's ending, then ShowPlan counts these as work,
    // so Import can become enabled.
    connect(cmdTakeAll, &QPushButton::clicked, this, [this] {
        for (ImportPlan::Session& session : plan_.Sessions) {
            if (session.Differs) {
                session.Differs->TakeImported = true;
            }
        }
        ShowPlan();
    });
    // shownKind_ is still empty, so this counts as a change of kind: the project comes from Tag 1,
    // the client from no tag, and the zone and date boxes are disabled.
    ShowChoicesFor(ImportFormat::Timewarrior);
}

frmImport::~frmImport() = default;

ImportFormat frmImport::Format() const {
    return static_cast<ImportFormat>(DataOf(cboKind));
}

// The zone is always passed. DayFirst is set only for a fixed order, and tag roles only once a
// reading has named a kind that has tags.
ImportOptions frmImport::Options() const {
    // Choices a kind of file does not have are not read by it.
    ImportOptions options;
    options.FileZone = QTimeZone(cboZone->currentData().toByteArray());
    if (DataOf(cboDates) != kNoTag) {
        options.DayFirst = DataOf(cboDates) == 1;
    }
    // Until a reading has told the kind of file, the tags keep the kind's own defaults.
    if (kindKnown_ && HasTags(Format())) {
        ImportOptions::TagRoles roles;
        // kNoTag leaves that role unset; for Watson the project item "Watson's own project"
        // carries kNoTag, so no ProjectTag is passed.
        if (DataOf(cboProjectTag) != kNoTag) {
            roles.ProjectTag = DataOf(cboProjectTag);
        }
        if (DataOf(cboClientTag) != kNoTag) {
            roles.ClientTag = DataOf(cboClientTag);
        }
        options.Tags = roles;
    }
    return options;
}

// Shows the choices the kind of file leaves open, with their defaults when the kind changes: the
// first tag names a Timewarrior interval's project, Watson's frames have a project of their own.
void frmImport::ShowChoicesFor(ImportFormat format) {
    // Defaults are reset only when the kind differs from the one shown, so rereading the same kind
    // keeps the user's tag choices.
    const bool changed = shownKind_ != format;
    shownKind_ = format;
    // Sets choosing_ to true for this function's duration and restores the previous value on
    // return, so the box changes below do not call Reread.
    const QScopedValueRollback<bool> setting(choosing_, true);
    ChooseData(cboKind, static_cast<int>(format));
    const bool watson = format == ImportFormat::WatsonFrames || format == ImportFormat::WatsonState;
    cboProjectTag->setItemText(0, watson ? tr("Watson's own project") : tr("None"));
    if (changed) {
        // Timewarrior's project defaults to Tag 1 (data 0); Watson's defaults to kNoTag, its own
        // project.
        ChooseData(cboProjectTag, watson ? kNoTag : 0);
        ChooseData(cboClientTag, kNoTag);
    }
    for (QWidget* control :
         std::initializer_list<QWidget*>{lblProjectTag, cboProjectTag, lblClientTag, cboClientTag}) {
        control->setEnabled(HasTags(format));
    }
    for (QWidget* control : std::initializer_list<QWidget*>{lblZone, cboZone, lblDates, cboDates}) {
        control->setEnabled(HasLocalTimes(format));
    }
}

bool frmImport::Reread() {
    // The options are taken before the reading, so they hold the boxes as they stood when the
    // change was made.
    ImportOptions options = Options();
    // The range 0 to 1000 matches the per-mille values the reader reports through
    // options.Progress.
    QProgressDialog progress(tr("Reading %1...").arg(QFileInfo(path_).fileName()), tr("Stop"), 0, 1000, this);
    progress.setObjectName(QStringLiteral("ImportProgress"));
    progress.setWindowTitle(windowTitle());
    progress.setWindowModality(Qt::ApplicationModal);
    // The window appears only when the reading lasts longer than 500 ms.
    progress.setMinimumDuration(500);
    // With auto reset and close off, reaching 1000 does not hide the window; it stays until close
    // below.
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    // A modal progress window takes the events in while it is told how far the reading is.
    options.Progress = [&progress](int permille) {
        progress.setValue(permille);
        // Returns false once Stop has been pressed, which the callback's caller takes as the
        // signal to stop.
        return !progress.wasCanceled();
    };
    // forced_ stays empty until the user picks a kind; until then the reading is not given one.
    const ReadOutcome outcome = ReadImportPath(path_, options, forced_);
    progress.close();

    // The plan and read_ are cleared before looking at the outcome, so a stopped or refused
    // reading leaves nothing to import.
    read_ = false;
    plan_ = ImportPlan();
    if (outcome.Cancelled) {
        lblSummary->setText(tr("The reading was stopped. Nothing will be imported."));
    } else if (outcome.Refused) {
        lblSummary->setText(tr("This file cannot be imported. %1").arg(outcome.Refused->Reason));
    } else {
        // The boxes are set to the kind found before kindKnown_ turns true, so the next reading
        // passes the tag roles shown for that kind.
        ShowChoicesFor(outcome.Format);
        kindKnown_ = true;
        try {
            const WaitCursor wait;
            plan_ = PlanImport(db_, outcome.Records);
            read_ = true;
            lblSummary->setText(ImportSummaryLines(plan_).join(QLatin1Char('\n')));
        } catch (const StoreError& error) {
            plan_ = ImportPlan();
            lblSummary->setText(tr("The database could not be read: %1").arg(error.Message()));
        }
    }
    // Runs on every outcome, so the table and buttons always match the plan as it now stands.
    ShowPlan();
    // Only a stopped reading returns false; a refused file or a database error still returns true.
    return !outcome.Cancelled;
}

void frmImport::ShowPlan() {
    std::optional<ImportPlan::Fate> only;
    // Show data 0 and above is a fate to filter by; -1 (all) and -2 (differing) pass none.
    if (DataOf(cboShow) >= 0) {
        only = static_cast<ImportPlan::Fate>(DataOf(cboShow));
    }
    model_->Show(&plan_, only, DataOf(cboShow) == kDiffering);
    cmdTakeAll->setEnabled(plan_.Differences() > 0);
    grdSessions->resizeColumnsToContents();
    // What the import does may hold a whole description (a difference shows this database's): the column
    // keeps to a width that leaves the file's description in view, its text whole in its tool tip.
    const int widest = fontMetrics().averageCharWidth() * 48;
    if (grdSessions->columnWidth(ImportSessionsModel::FateColumn) > widest) {
        grdSessions->setColumnWidth(ImportSessionsModel::FateColumn, widest);
    }
    // Generic, so the same test serves sessions, projects and clients, each of which has a State.
    const auto isNew = [](const auto& item) { return item.State == ImportPlan::Fate::New; };
    const auto taken = [](const ImportPlan::Session& s) { return s.Differs && s.Differs->TakeImported; };
    // Import needs a whole reading and at least one new session, taken ending, new project or new
    // client; a file whose sessions are all present or refused leaves Import disabled.
    cmdImport->setEnabled(read_ && (std::any_of(plan_.Sessions.cbegin(), plan_.Sessions.cend(), isNew) ||
                                    std::any_of(plan_.Sessions.cbegin(), plan_.Sessions.cend(), taken) ||
                                    std::any_of(plan_.Projects.cbegin(), plan_.Projects.cend(), isNew) ||
                                    std::any_of(plan_.Clients.cbegin(), plan_.Clients.cend(), isNew)));
}
