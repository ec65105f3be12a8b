#include "editForm.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

#include "core/DateFormat.h"
#include "db/Catalogue.h"
#include "db/Dynaset.h"
#include "db/NameRules.h"
#include "db/StoreError.h"
#include "db/TableRecordset.h"
#include "kit/AccessibleWindow.h"
#include "kit/AppState.h"
#include "kit/MainWindowRoutines.h"
#include "kit/PickList.h"
#include "kit/ReadOnlyBox.h"

namespace {

QLabel* LabelBox(QWidget* parent, const char* name, Qt::Alignment alignment) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

QPushButton* Button(QWidget* parent, const QString& name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

QString DateForm(const Value& value) {
    return value.IsDate() ? DateTimeWithSecondsText(value.ToDate()) : QString();
}

}  // namespace

editForm::editForm(const WindowContext& context, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      state_(context.State),
      context_(context),
      standIn_([this](bool visible) { context_.Main.SetMainWindowVisible(visible); }) {
    setObjectName(QStringLiteral("editForm"));
    setWindowTitle(QStringLiteral("Horolan Edit"));
    ExposeAsDialog(*this);
    // Closing this window returns to the main window; it never ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    setPalette(colours);
    setAutoFillBackground(true);
    BuildControls();
    ConnectHandlers();
    BuildUndo();
    PlaceControls();
    Form_Load();
}

editForm::~editForm() = default;

void editForm::BuildControls() {
    TabStrip1 = new QTabBar(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    TabStrip1->setDrawBase(false);
    TabStrip1->setExpanding(false);
    const struct {
        const char* caption;
        const char* key;
        const char* tip;
    } tabs[] = {{"&Client Table", "Client", "Edit Client Table"},
                {"&Project Table", "Project", "Edit Project Table"},
                {"&Session Table", "Session", "Edit Session Table"}};
    for (const auto& tab : tabs) {
        const int index = TabStrip1->addTab(QString::fromLatin1(tab.caption));
        TabStrip1->setTabData(index, QString::fromLatin1(tab.key));
        TabStrip1->setTabToolTip(index, QString::fromLatin1(tab.tip));
    }
    TabPage = new QFrame(this);
    TabPage->setObjectName(QStringLiteral("TabPage"));
    TabPage->setFrameShape(QFrame::StyledPanel);
    TabPage->setFrameShadow(QFrame::Raised);

    // The captions of the tab's boxes, written by each tab as it is shown (TabStrip1_Click): down the
    // left Text1-Text3 ("Client", "Project", "Date On", "Description", as the tab has them), Text4 below
    // them (blank on every tab), and Text5 the "Off" before the session's end time.
    Text1 = LabelBox(this, "Text1", Qt::AlignRight);
    Text2 = LabelBox(this, "Text2", Qt::AlignRight);
    Text3 = LabelBox(this, "Text3", Qt::AlignRight);
    Text4 = LabelBox(this, "Text4", Qt::AlignRight);
    Text5 = LabelBox(this, "Text5", Qt::AlignRight);

    ClientEditText = new QLineEdit(this);
    ClientEditText->setObjectName(QStringLiteral("ClientEditText"));
    DataClient = new DataControl(this);
    DataClient->setObjectName(QStringLiteral("DataClient"));
    DataClient->SetCaption(QStringLiteral("Clients"));

    ClientDb1 = new QComboBox(this);
    ClientDb1->setObjectName(QStringLiteral("ClientDb1"));
    MakePickList(*ClientDb1);  // a pick moves the project at once
    ProjectEditText = new QLineEdit(this);
    ProjectEditText->setObjectName(QStringLiteral("ProjectEditText"));
    DataProject = new DataControl(this);
    DataProject->setObjectName(QStringLiteral("DataProject"));

    SessionProjectList = new QComboBox(this);
    SessionProjectList->setObjectName(QStringLiteral("SessionProjectList"));
    MakePickList(*SessionProjectList);
    DateOn = new ReadOnlyBox(this);
    DateOn->setObjectName(QStringLiteral("DateOn"));
    DateOn->setReadOnly(true);
    DateOff = new ReadOnlyBox(this);
    DateOff->setObjectName(QStringLiteral("DateOff"));
    DateOff->setReadOnly(true);
    DateOff->setAccessibleName(tr("Date Off"));
    Description = new QPlainTextEdit(this);
    Description->setObjectName(QStringLiteral("Description"));
    Description->setReadOnly(true);
    Description->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Read by the keyboard: a cursor shows where the focus is, and Tab moves on.
    Description->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Description->setTabChangesFocus(true);
    DataSession = new DataControl(this);
    DataSession->setObjectName(QStringLiteral("DataSession"));
    ETimeLbl = LabelBox(this, "ETimeLbl", Qt::AlignHCenter);
    ETimeLbl->setAlignment(Qt::AlignHCenter | Qt::AlignTop);  // its place runs under the box below it
    ETimeLbl->setText(QStringLiteral("Elapsed Time"));
    ETime = new ReadOnlyBox(this);
    ETime->setObjectName(QStringLiteral("ETime"));
    ETime->setReadOnly(true);
    ETime->setAlignment(Qt::AlignCenter);
    ETimeLbl->setBuddy(ETime);

    for (int i = 0; i < 2; ++i) {
        DeleteCurrentRecord[static_cast<std::size_t>(i)] =
            Button(this, QStringLiteral("DeleteCurrentRecord(%1)").arg(i), QStringLiteral("&Delete Record"));
        AddNewRecord[static_cast<std::size_t>(i)] =
            Button(this, QStringLiteral("AddNewRecord(%1)").arg(i), QStringLiteral("&Add Record"));
    }
    sscomDelete = Button(this, QStringLiteral("sscomDelete"), QStringLiteral("&Delete Record"));
    sscomEdit = Button(this, QStringLiteral("sscomEdit"), QStringLiteral("&Edit Record"));
    // Every tab's Exit Editing answers Alt+X; without its key the project tab's would let Alt+X type an
    // "x" into the title box.
    const QString exitCaptions[] = {QStringLiteral("E&xit Editing"), QStringLiteral("E&xit Editing"),
                                    QStringLiteral("E&xit Editing")};
    for (int i = 0; i < 3; ++i) {
        QPushButton* b = Button(this, QStringLiteral("SSCommand1(%1)").arg(i), exitCaptions[i]);
        QFont font = b->font();
        font.setBold(true);
        b->setFont(font);
        // Enter on an Exit Editing button closes the window, as a click does.
        b->setAutoDefault(true);
        SSCommand1[static_cast<std::size_t>(i)] = b;
    }
    // The tab page lies under every control.
    TabPage->lower();

    // A renamed client or project loses the blanks typed around its name, as a new one does.
    DataClient->Bind(ClientEditText, QStringLiteral("Client"), {}, NameAsKept);
    DataProject->Bind(ProjectEditText, QStringLiteral("ProjTitle"), {}, NameAsKept);
    DataSession->Bind(DateOn, QStringLiteral("DateOn"), DateForm);
    DataSession->Bind(DateOff, QStringLiteral("DateOff"), DateForm);
    DataSession->Bind(Description, QStringLiteral("Memo"));

    ClientEditText->installEventFilter(this);
    ProjectEditText->installEventFilter(this);
}

void editForm::ConnectHandlers() {
    connect(TabStrip1, &QTabBar::tabBarClicked, this, [this](int index) {
        // A click on the tab already chosen changes nothing, as the strip reports no new choice.
        if (index == TabStrip1->currentIndex()) {
            TabStrip1_Click();
        }
    });
    connect(TabStrip1, &QTabBar::currentChanged, this, [this] { TabStrip1_Click(); });
    DataClient->BeforeMove = [this](DataControl::Action action, DataControl::Pending& pending) {
        DataClient_BeforeMove(action, pending);
    };
    DataProject->BeforeMove = [this](DataControl::Action action, DataControl::Pending& pending) {
        DataProject_BeforeMove(action, pending);
    };
    DataClient->Moved = [this](DataControl::Action action) {
        Navigator_Moved(DataClient, ClientPosition, action);
    };
    DataProject->Moved = [this](DataControl::Action action) {
        Navigator_Moved(DataProject, ProjectPosition, action);
    };
    DataSession->Moved = [this](DataControl::Action action) {
        Navigator_Moved(DataSession, SessionPosition, action);
    };
    // A rename is the catalogue's: the row takes the name as the store keeps it.
    DataClient->Store = [this](const DataControl::Changes& changes) { StoreName(DataClient, changes); };
    DataProject->Store = [this](const DataControl::Changes& changes) { StoreName(DataProject, changes); };
    // A stored rename shows at once in the lists that name the row.
    DataClient->Written = [this] { UpdateClientDB1List(); };
    DataProject->Written = [this] { UpdateSessionProjectList(); };
    DataClient->WriteFailed = [this](const StoreError& error) {
        TellAlteration(error, QStringLiteral("Database Alteration"));
    };
    DataProject->WriteFailed = DataClient->WriteFailed;
    connect(ClientDb1, &QComboBox::activated, this, [this](int index) { ClientDb1_Click(index); });
    connect(SessionProjectList, &QComboBox::activated, this, [this] { SessionProjectList_Click(); });
    for (int i = 0; i < 2; ++i) {
        connect(AddNewRecord[static_cast<std::size_t>(i)], &QPushButton::clicked, this,
                [this, i] { AddNewRecord_Click(i); });
        connect(DeleteCurrentRecord[static_cast<std::size_t>(i)], &QPushButton::clicked, this,
                [this, i] { DeleteCurrentRecord_Click(i); });
    }
    connect(sscomDelete, &QPushButton::clicked, this, [this] { sscomDelete_Click(); });
    connect(sscomEdit, &QPushButton::clicked, this, [this] { sscomEdit_Click(); });
    for (QPushButton* exit : SSCommand1) {
        connect(exit, &QPushButton::clicked, this, [this] { close(); });
    }
}

void editForm::CentreOnScreen() {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
}

// Opening: every step that can fail is tried and its failure passed over.
void editForm::Form_Load() {
    SessionEditShown = false;
    CentreOnScreen();
    SuppressEditEvents = true;
    NewRecord = false;
    OpenNavigators();
    UpdateSessionProjectList();
    UpdateClientDB1List();
    SelectProjectSessions();
    SuppressEditEvents = false;
    WriteDataControlCaption(DataSession, SessionPosition);
    WriteElapsedTime();
}

void editForm::OpenNavigators() {
    if (!state_.CurrentDb) {
        WriteDataControlCaption(DataClient, 0);
        return;
    }
    Database& db = *state_.CurrentDb;
    // The placeholder client is there before anything needs it.
    PassOver([&] { Catalogue::EnsureNoClient(db); });
    PassOver([&] { clients_ = db.OpenTable(QStringLiteral("Clients"), QStringLiteral("ClientID")); });
    PassOver([&] { projects_ = db.OpenTable(QStringLiteral("Projects"), QStringLiteral("ProjectID")); });
    const auto open = [this](DataControl* navigator, TableRecordset* rs, qint32& position) {
        navigator->SetRecordset(rs);
        if (rs != nullptr) {
            PassOver([&] { rs->MoveFirst(); });
        }
        navigator->UpdateControls();
        position = 1;
        SuppressEditEvents = false;
        WriteDataControlCaption(navigator, position);
        SuppressEditEvents = true;
    };
    open(DataClient, clients_.get(), ClientPosition);
    open(DataProject, projects_.get(), ProjectPosition);
}

void editForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!activatedOnce_) {
        activatedOnce_ = true;
        Form_Activate();
    }
}

// The window's own activation: after it is first shown and after the session editor closes, never
// after a message box.
void editForm::Form_Activate() {
    if (!SessionEditShown) {
        const QSignalBlocker quiet(TabStrip1);
        TabStrip1->setCurrentIndex(opensOnSessions_ ? 2 : 0);
        TabStrip1_Click();
    }
    standIn_.Begin();
}

void editForm::HideControls() {
    QWidget* const hidden[] = {
        ClientDb1,     ProjectEditText,    DataProject, AddNewRecord[1], DeleteCurrentRecord[1],
        SSCommand1[1], ClientEditText,     DataClient,  AddNewRecord[0], DeleteCurrentRecord[0],
        SSCommand1[0], SessionProjectList, ETime,       ETimeLbl,        DateOn,
        DateOff,       Description,        DataSession, sscomDelete,     sscomEdit,
        SSCommand1[2]};
    for (QWidget* w : hidden) {
        w->setVisible(false);
    }
    QWidget* const untabbed[] = {
        ClientEditText,  AddNewRecord[0], DeleteCurrentRecord[0], SSCommand1[0], ClientDb1,
        ProjectEditText, AddNewRecord[1], DeleteCurrentRecord[1], SSCommand1[1], SessionProjectList,
        sscomDelete,     sscomEdit,       SSCommand1[2]};
    for (QWidget* w : untabbed) {
        w->setFocusPolicy(Qt::ClickFocus);
    }
}

void editForm::TabStrip1_Click() {
    const int tab = TabStrip1->currentIndex() + 1;
    struct TabControls {
        std::vector<QWidget*> Shown;
        std::vector<QWidget*> Tabbed;
        const char* Labels[5];
        QWidget* Buddies[5];  // what each label names, for a screen reader
    };
    // The tab order runs through the fields, then the navigator's buttons, then the tab's buttons.
    const auto navigator = [](DataControl* control) {
        return std::vector<QWidget*>{control->FirstButton, control->PreviousButton, control->NextButton,
                                     control->LastButton};
    };
    const auto join = [](std::vector<QWidget*> first, const std::vector<QWidget*>& second,
                         const std::vector<QWidget*>& third) {
        first.insert(first.end(), second.begin(), second.end());
        first.insert(first.end(), third.begin(), third.end());
        return first;
    };
    const TabControls tabs[] = {
        {{ClientEditText, DataClient, AddNewRecord[0], DeleteCurrentRecord[0], SSCommand1[0]},
         join({ClientEditText}, navigator(DataClient),
              {AddNewRecord[0], DeleteCurrentRecord[0], SSCommand1[0]}),
         {"", "Client", "", "", ""},
         {nullptr, ClientEditText, nullptr, nullptr, nullptr}},
        {{ClientDb1, ProjectEditText, DataProject, AddNewRecord[1], DeleteCurrentRecord[1], SSCommand1[1]},
         join({ClientDb1, ProjectEditText}, navigator(DataProject),
              {AddNewRecord[1], DeleteCurrentRecord[1], SSCommand1[1]}),
         {"Client", "Project", "", "", ""},
         {ClientDb1, ProjectEditText, nullptr, nullptr, nullptr}},
        {{SessionProjectList, DateOn, DateOff, Description, DataSession, sscomDelete, sscomEdit,
          SSCommand1[2], ETime, ETimeLbl},
         join({SessionProjectList, DateOn, DateOff, ETime, Description}, navigator(DataSession),
              {sscomDelete, sscomEdit, SSCommand1[2]}),
         {"Project", "Date On", "Description", "", "Off"},
         {SessionProjectList, DateOn, Description, nullptr, DateOff}},
    };
    if (tab < 1 || tab > 3) {
        return;
    }
    HideControls();
    const TabControls& chosen = tabs[tab - 1];
    for (QWidget* w : chosen.Shown) {
        w->setVisible(true);
    }
    for (std::size_t i = 0; i < chosen.Tabbed.size(); ++i) {
        chosen.Tabbed[i]->setFocusPolicy(Qt::StrongFocus);
        if (i > 0) {
            setTabOrder(chosen.Tabbed[i - 1], chosen.Tabbed[i]);
        }
    }
    QLabel* const labels[] = {Text1, Text2, Text3, Text4, Text5};
    for (int i = 0; i < 5; ++i) {
        labels[i]->setText(QString::fromLatin1(chosen.Labels[i]));
        labels[i]->setBuddy(chosen.Buddies[i]);
    }
    // The keyboard starts in the tab's first control, unless the user is on the tab strip itself.
    if (!TabStrip1->hasFocus()) {
        chosen.Tabbed.front()->setFocus();
    }
}

void editForm::WriteDataControlCaption(DataControl* obj, qint64 count) {
    if (SuppressEditEvents) {
        return;
    }
    const qint64 records = obj->RecordCount();
    obj->SetCaption(records != 0 ? QStringLiteral("Record %1 of %2").arg(count).arg(records)
                                 : QStringLiteral("No Records"));
}

void editForm::closeEvent(QCloseEvent* event) {
    if (unloaded_ || Form_Unload()) {
        event->accept();
    } else {
        event->ignore();
    }
}

// Closing: a rename still typed in a name box gets its question first; when its write is refused
// the window stays open with the text as typed.
bool editForm::Form_Unload() {
    if (!DataClient->SettlePending(DataControl::Unload) || !DataProject->SettlePending(DataControl::Unload)) {
        return false;
    }
    unloaded_ = true;
    if (!state_.IsLogging) {
        context_.Main.UpdateProjectList();
    }
    DataSession->SetRecordset(nullptr);
    SessionEditRS.reset();
    standIn_.End();
    return true;
}

bool editForm::eventFilter(QObject* watched, QEvent* event) {
    // A name box that gets the focus has its whole text selected, ready to be typed over. Deferred,
    // so that the click that gave the focus does not put the cursor back after it.
    if (event->type() == QEvent::FocusIn && (watched == ClientEditText || watched == ProjectEditText)) {
        auto* box = static_cast<QLineEdit*>(watched);
        QTimer::singleShot(0, box, [box] { box->selectAll(); });
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (watched == ClientEditText) {
                NameBox_Enter(DataClient);
                return true;
            }
            if (watched == ProjectEditText) {
                NameBox_Enter(DataProject);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
