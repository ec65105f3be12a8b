#pragma once

#include <QDialog>
#include <memory>

#include "kit/StandIn.h"
#include "kit/WindowContext.h"

class QAction;
class QCalendarWidget;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QToolBar;
class ReportDocument;
struct ReportChoices;

// Where the user chooses what a report covers, one or more projects and a period of days, and from
// where it is previewed, saved as text or printed. It stands in for the main window (see StandIn).
class frmReport : public QDialog {
    Q_OBJECT

  public:
    // The projects, period and layout are chosen into the run's report choices.
    frmReport(const WindowContext& context, ReportChoices& choices, QWidget* parent = nullptr);
    ~frmReport() override;

    // The report this window chooses the projects and period of; previewed and printed from it.
    ReportDocument& Document() { return *document_; }

    void mnuPreview_Click();
    void mnuSave_Click();
    void mnuPrint_Click();
    void mnuExit_Click();
    void mnuHelpHelp_Click();
    void mnuHelpAbout_Click();
    void listProject_Click();
    void ssStart_Click();
    void ssEnd_Click();
    void Calendar_Click();

    QMenuBar* MenuBar;
    QAction* mnuPreview;
    QAction* mnuSave;
    QAction* mnuPrint;
    QAction* mnuExit;
    QAction* mnuHelpHelp;
    QAction* mnuHelpAbout;
    QToolBar* Toolbar1;
    QFrame* Line1;
    QFrame* Line2;
    QFrame* Frame1;
    QCalendarWidget* Calendar;
    QRadioButton* ssStart;
    QRadioButton* ssEnd;
    QListWidget* listProject;
    QLabel* Label1;
    QLabel* Label2;
    QLineEdit* StartDate;
    QLineEdit* EndDate;
    QPushButton* ExitReports;

  public slots:
    void done(int result) override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void BuildMenus();
    void BuildToolbar();
    void BuildControls();
    void PlaceControls();
    void Load();
    void SetCalendar(const QDate& day);
    void ShowFocusColour(bool focused);

    WindowContext context_;
    ReportChoices& choices_;
    StandIn standIn_;      // for the main window
    bool placed_ = false;  // centred at its first showing, then where the user leaves it
    bool settingCalendar_ = false;
    std::unique_ptr<ReportDocument> document_;
};
