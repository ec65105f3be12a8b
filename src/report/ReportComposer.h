#pragma once

#include <QCoreApplication>
#include <QLocale>
#include <QString>
#include <optional>

#include "report/ReportLayout.h"
#include "report/ReportRefusal.h"

class Surface;
struct AppState;
struct ReportChoices;

// Lays the report out page by page on a surface: a heading on every page, a bold line per project,
// an entry per session (its description wrapped in a block, its dates and its elapsed time), the
// project totals and the period total. The same steps draw on any surface, each page from its own
// top: the printer prints it on a sheet of its own, the preview's picture stands it below the one
// before. The printer given is the one the report font is measured on, whatever surface is drawn.
class ReportComposer {
    Q_DECLARE_TR_FUNCTIONS(ReportComposer)

  public:
    // The database comes from the state; the projects, period and layout from the choices.
    ReportComposer(AppState& state, const ReportChoices& choices, Surface& printer,
                   QLocale locale = QLocale::system());

    // Composes the whole report on pObj. False when it was refused or failed; Refusal() then says
    // why, for the window to tell the user.
    bool Print_Report(Surface& pObj);
    // CharWidth and LineHeight of the report font, measured on the printer.
    void LineParameters();
    static void MeasureLines(const ReportChoices& choices, Surface& printer, ReportLayout& layout);
    // The layout of the latest run (or measuring), kept whether the run succeeded or not.
    const ReportLayout& Layout() const { return layout_; }
    const std::optional<ReportRefusal>& Refusal() const { return refusal_; }
    // Ends the page in progress, if any, and begins the next with its heading.
    void StartNewPage(Surface& pObj);

    // The messages of a refused or failed report.
    static QString NoRoomText();
    static QString FailedText(const QString& reason);

    QString HeadingPath;
    QString HeadingPeriod;
    QString LineText;
    qint32 ReportY = 0;
    qint32 UsableWidth = 0;
    qint32 UsableHeight = 0;
    qint16 PageNumber = 0;

  private:
    // Returns false (with the refusal kept) when the layout leaves no room.
    bool Prepare(Surface& pObj);
    void Compose(Surface& pObj);
    void Advance(Surface& pObj, qint32 distance);
    qint32 PageBottom() const;
    // Prints the text flush with the right margin on the line at ReportY.
    void PrintAtRight(Surface& pObj, const QString& text);
    void PrintCentred(Surface& pObj, const QString& text);

    AppState& state_;
    const ReportChoices& choices_;
    Surface& printer_;
    QLocale locale_;
    ReportLayout layout_;
    std::optional<ReportRefusal> refusal_;
    qint32 descriptionWidth_ = 0;
    qint32 dateWidth_ = 0;
    bool pageHasEntry_ = false;
};
