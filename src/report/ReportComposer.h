#pragma once

#include <QCoreApplication>
#include <QLocale>
#include <QString>

class Dialogs;
class Surface;
struct AppState;

// The shared fields a report run leaves behind (the scroll steps, the page and the scaled margins),
// kept and put back around a run that must not change them.
struct ReportLayoutFields {
    qint16 CharWidth, LineHeight;
    qint32 PageHeight, PageWidth;
    qint16 ScaledLeftMargin, ScaledRightMargin, ScaledTopMargin, ScaledBottomMargin, ScaledTimeColumn;

    static ReportLayoutFields Keep(const AppState& state);
    void RestoreTo(AppState& state) const;
};

// Lays the report out page by page on a surface: a heading on every page, a bold line per project,
// an entry per session (its description wrapped in a block, its dates and its elapsed time), the
// project totals and the period total. The same steps draw the printer's pages and the preview's
// picture, where every page stands below the one before, scaled to the zoom. The printer given is
// the one the report font is measured on, whatever surface is drawn.
class ReportComposer {
    Q_DECLARE_TR_FUNCTIONS(ReportComposer)

  public:
    ReportComposer(AppState& state, Dialogs& dialogs, Surface& printer, QLocale locale = QLocale::system());

    // Composes the whole report on pObj (the printer when isPrinting). False when it was refused or
    // failed; the user has then been told why.
    bool Print_Report(Surface& pObj, bool isPrinting);
    // CharWidth and LineHeight of the report font, measured on the printer.
    void LineParameters();
    // Ends the page in progress, if any, and begins the next with its heading.
    void StartNewPage(Surface& pObj, bool isPrinting);

    // The messages of a refused or failed report.
    static QString NoRoomText();
    static QString FailedText(const QString& reason);

    QString HeadingPath;
    QString HeadingPeriod;
    QString LineText;
    qint32 ReportY = 0;
    qint32 PageTop = 0;
    qint32 UsableWidth = 0;
    qint32 UsableHeight = 0;
    qint16 PageNumber = 0;

  private:
    // Returns false (having told the user) when the layout leaves no room.
    bool Prepare(Surface& pObj, bool isPrinting);
    void Compose(Surface& pObj, bool isPrinting);
    void Advance(Surface& pObj, bool isPrinting, qint32 distance);
    qint32 PageBottom() const;
    // Prints the text flush with the right margin on the line at ReportY.
    void PrintAtRight(Surface& pObj, const QString& text);
    void PrintCentred(Surface& pObj, const QString& text);

    AppState& state_;
    Dialogs& dialogs_;
    Surface& printer_;
    QLocale locale_;
    qint32 descriptionWidth_ = 0;
    qint32 dateWidth_ = 0;
    bool pageHasEntry_ = false;
};
