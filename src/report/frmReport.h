#pragma once

#include <QDialog>
#include <memory>

#include "app/StandIn.h"
#include "app/WindowContext.h"

class PrinterSurface;
class QAction;
class QCalendarWidget;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenuBar;
class QPrinter;
class QPushButton;
class QRadioButton;
class QToolBar;
class ReportComposer;
class Surface;

// Where the user chooses what a report covers, one or more projects and a period of days, and from
// where it is previewed, saved as text or printed. It stands in for the main window (see StandIn).
class frmReport : public QDialog {
    Q_OBJECT

  public:
    explicit frmReport(const WindowContext& context, QWidget* parent = nullptr);
    ~frmReport() override;

    // The report's composition (see ReportComposer), on the run's printer when printing and on the
    // surface given otherwise, measured on the run's printer either way.
    bool Print_Report(Surface& pObj, bool isPrinting);
    void LineParameters();
    void StartNewPage(Surface& pObj, bool isPrinting);
    // The printer the report is measured on; made anew after a printer is selected.
    QPrinter& MeasuringPrinter();
    Surface& MeasuringSurface();
    void PrinterChanged();

    void Toolbar1_ButtonClick(const QString& key);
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
    StandIn standIn_;      // for the main window
    bool placed_ = false;  // centred at its first showing, then where the user leaves it
    bool settingCalendar_ = false;
    std::unique_ptr<QPrinter> measuringPrinter_;
    std::unique_ptr<PrinterSurface> measuringSurface_;
    std::unique_ptr<ReportComposer> composer_;
};
