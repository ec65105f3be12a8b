#include "report/ReportComposer.h"

#include <QDir>
#include <algorithm>

#include "core/NumberFormat.h"
#include "db/StoreError.h"
#include "kit/AppState.h"
#include "report/EntryDates.h"
#include "report/MultilineBox.h"
#include "report/ReportChoices.h"
#include "report/ReportRoom.h"
#include "report/ReportSessions.h"
#include "report/Surface.h"

namespace {

const QString ReportTitle = QStringLiteral("Horolan Report");
// A page must hold its heading, a project's line and one line of an entry.
constexpr int FewestLines = HeadingLines + 2;

// Removes characters from the end (or the start) of text until it fits the width; stops at empty.
void ShortenUntilFits(Surface& surface, QString& text, qint32 width, bool fromStart) {
    while (!text.isEmpty() && surface.TextWidth(text) > width) {
        if (fromStart) {
            text.remove(0, 1);
        } else {
            text.chop(1);
        }
    }
}

}  // namespace

ReportComposer::ReportComposer(AppState& state, const ReportChoices& choices, Surface& printer,
                               QLocale locale)
    : state_(state), choices_(choices), printer_(printer), locale_(std::move(locale)) {}

QString ReportComposer::NoRoomText() {
    return tr(
        "The page setup leaves no room for the report. Make the margins smaller, move the time "
        "column or choose a smaller font.");
}

QString ReportComposer::FailedText(const QString& reason) {
    return tr("The report could not be completed: %1").arg(reason);
}

void ReportComposer::LineParameters() {
    MeasureLines(choices_, printer_, layout_);
}

void ReportComposer::MeasureLines(const ReportChoices& choices, Surface& printer, ReportLayout& layout) {
    printer.SetFontName(choices.ReportFontName);
    printer.SetFontSize(choices.ReportFontSize);
    layout.CharWidth = static_cast<qint16>(ReportRoom::CharWidthOn(printer));
    layout.LineHeight = static_cast<qint16>(ReportRoom::LineHeightOn(printer));
}

bool ReportComposer::Print_Report(Surface& pObj) {
    refusal_.reset();
    if (choices_.SelectedProjects.empty()) {
        refusal_ = ReportRefusal{QStringLiteral("No projects selected"), ReportTitle};
        return false;
    }
    try {
        if (!Prepare(pObj)) {
            return false;
        }
        Compose(pObj);
        return true;
    } catch (const StoreError& error) {
        refusal_ = ReportRefusal{FailedText(error.Message()), ReportTitle};
    } catch (const SurfaceError& error) {
        refusal_ = ReportRefusal{FailedText(error.Message()), ReportTitle};
    }
    return false;
}

bool ReportComposer::Prepare(Surface& pObj) {
    pObj.SetFontName(choices_.ReportFontName);
    pObj.SetFontSize(choices_.ReportFontSize);
    LineParameters();

    // Every surface is laid out at the measuring printer's size; a picture takes it as its sheet.
    descriptionWidth_ = qint32{choices_.TimeColumn} - choices_.LeftMargin - 2 * qint32{layout_.CharWidth};
    layout_.PageHeight = printer_.Height();
    layout_.PageWidth = printer_.Width();
    layout_.ScaledTopMargin = choices_.TopMargin;
    layout_.ScaledBottomMargin = choices_.BottomMargin;
    layout_.ScaledRightMargin = choices_.RightMargin;
    layout_.ScaledLeftMargin = choices_.LeftMargin;
    layout_.ScaledTimeColumn = choices_.TimeColumn;
    pObj.SetHeight(layout_.PageHeight);
    pObj.SetWidth(layout_.PageWidth);
    UsableHeight = layout_.PageHeight - layout_.ScaledTopMargin - layout_.ScaledBottomMargin;
    UsableWidth = layout_.PageWidth - layout_.ScaledLeftMargin - layout_.ScaledRightMargin;
    dateWidth_ = layout_.PageWidth - layout_.ScaledRightMargin - 6 * qint32{layout_.CharWidth} -
                 layout_.ScaledTimeColumn;

    if (pObj.FontSize() <= 0 || layout_.CharWidth <= 0 || layout_.LineHeight <= 0 || descriptionWidth_ <= 0 ||
        dateWidth_ <= 0 || UsableWidth <= 0 || UsableHeight < FewestLines * qint32{layout_.LineHeight}) {
        refusal_ = ReportRefusal{NoRoomText(), ReportTitle};
        return false;
    }
    return true;
}

void ReportComposer::Compose(Surface& pObj) {
    const qint32 lineHeight = layout_.LineHeight;
    ReportDates dates(locale_);
    EntryDates entryDates(locale_);

    HeadingPath = state_.CurrentDatabase;
    if (pObj.TextWidth(HeadingPath) > UsableWidth) {
        ShortenUntilFits(pObj, HeadingPath, UsableWidth, true);
        HeadingPath = QDir::separator() + QStringLiteral("...") + HeadingPath.mid(4);
    }
    HeadingPeriod = QStringLiteral("For the period ") + dates.ShortDate(choices_.ReportStartDate) +
                    QStringLiteral(" to ") + dates.ShortDate(choices_.ReportEndDate);
    if (pObj.TextWidth(HeadingPeriod) > UsableWidth) {
        ShortenUntilFits(pObj, HeadingPeriod, UsableWidth, true);
        HeadingPeriod =
            HeadingPeriod.left(std::max<qsizetype>(0, HeadingPeriod.size() - 4)) + QStringLiteral("....");
    }

    PageNumber = 0;
    StartNewPage(pObj);

    MultilineBox box;
    box.Destination(&pObj);
    box.LineDepth(lineHeight);
    // A description is never deeper than a page holds below its heading.
    const qint32 pageLines = (UsableHeight - HeadingLines * lineHeight) / lineHeight;
    box.Lines(static_cast<qint16>(std::clamp<qint32>(choices_.DescriptionLines, 1, pageLines)));
    box.FieldWidth(descriptionWidth_);

    SessionsInPeriod sessions = ReportPeriodSessions(state_, choices_);
    qint64 periodMinutes = 0;
    // The last project printed: its last entry keeps the totals below it on its page.
    std::optional<qint64> lastProject;
    for (const qint64 projectNo : choices_.SelectedProjects) {
        if (FindReportProject(state_, projectNo)) {
            lastProject = projectNo;
        }
    }
    for (const qint64 projectNo : choices_.SelectedProjects) {
        const std::optional<ReportProject> project = FindReportProject(state_, projectNo);
        if (!project) {
            continue;
        }
        const bool lastOfReport = projectNo == lastProject;
        if (lastOfReport && pageHasEntry_) {
            // A last project without sessions takes three lines with the period's total: its
            // heading, "No sessions ...", the total; they move to a new page together.
            bool hasSessions = false;
            sessions.ForEachStored(projectNo, [&](const StoredSession&) { hasSessions = true; });
            if (!hasSessions && ReportY + 3 * lineHeight > PageBottom()) {
                StartNewPage(pObj);
            }
        }
        pObj.CurrentX = layout_.ScaledLeftMargin;
        LineText = project->Title + QStringLiteral(" Project for ") + project->Client;
        pObj.SetFontBold(true);
        if (pObj.TextWidth(LineText) > UsableWidth) {
            ShortenUntilFits(pObj, LineText, UsableWidth, false);
            LineText.chop(4);
            LineText += QStringLiteral("...");
        }
        pObj.CurrentY = ReportY;
        pObj.Print(LineText);
        pObj.SetFontBold(false);
        pageHasEntry_ = true;
        Advance(pObj, lineHeight);

        qint64 projectMinutes = 0;
        bool any = false;
        // The last session is only known once the next one is read, so each entry is drawn one
        // step behind the query.
        std::optional<ReportSession> pending;
        const auto drawEntry = [&](const ReportSession& session, bool last) {
            const QString memo = session.Memo.value_or(QStringLiteral(" "));
            const bool described = memo != QStringLiteral(" ") && !memo.isEmpty();
            qint32 depth = lineHeight;
            if (described) {
                box.Text(memo);
                depth = std::max(box.Depth(), lineHeight);
            }
            // The report's last entry moves to a new page with the project's and the period's
            // totals (two and four lines below its dates) unless all of them end above the bottom
            // margin, so that no page holds the period's total alone.
            const qint32 keptBelow = last && lastOfReport ? 4 * lineHeight : 0;
            if (keptBelow > 0 && ReportY + depth + keptBelow > PageBottom() && pageHasEntry_) {
                StartNewPage(pObj);
            }
            if (described) {
                // The entry moves to a new page unless every line the box will print, the last
                // of which carries the dates, ends above the bottom margin.
                if (ReportY + depth > PageBottom() && pageHasEntry_) {
                    StartNewPage(pObj);
                }
                box.x(layout_.ScaledLeftMargin);
                box.Y(ReportY);
                box.Display();
                // A description of blanks only prints nothing and leaves the entry where it began.
                if (box.LastY() > ReportY) {
                    ReportY = box.LastY() - lineHeight;
                }
            }
            pObj.CurrentX = layout_.ScaledTimeColumn;
            pObj.CurrentY = ReportY;
            LineText = entryDates.Text(pObj, session.On, session.Off, dateWidth_);
            pObj.Print(LineText);

            const qint64 minutes = SessionMinutes(session);
            LineText = HoursAndMinutes(minutes);
            if (last) {
                pObj.SetFontUnderline(true);
            }
            PrintAtRight(pObj, LineText);
            pObj.SetFontUnderline(false);
            pageHasEntry_ = true;
            Advance(pObj, 2 * lineHeight);
            projectMinutes += minutes;
        };
        sessions.ForEach(projectNo, [&](const ReportSession& session) {
            any = true;
            if (pending) {
                drawEntry(*pending, false);
            }
            pending = session;
        });
        if (!any) {
            pObj.CurrentX = layout_.ScaledLeftMargin;
            pObj.CurrentY = ReportY;
            pObj.Print(QStringLiteral("No sessions in this period for this project"));
            Advance(pObj, lineHeight);
            continue;
        }
        drawEntry(*pending, true);

        pObj.CurrentX = layout_.ScaledTimeColumn;
        pObj.CurrentY = ReportY;
        pObj.SetFontBold(true);
        pObj.Print(QStringLiteral("Total for project"));
        pObj.SetFontUnderline(true);
        PrintAtRight(pObj, HoursAndMinutes(projectMinutes));
        pObj.SetFontUnderline(false);
        pObj.SetFontBold(false);
        periodMinutes += projectMinutes;
        Advance(pObj, 2 * lineHeight);
    }

    pObj.CurrentX = layout_.ScaledLeftMargin;
    pObj.CurrentY = ReportY;
    pObj.SetFontBold(true);
    pObj.Print(QStringLiteral("Total for billing period"));
    pObj.SetFontUnderline(true);
    PrintAtRight(pObj, HoursAndMinutes(periodMinutes, u"0#"));
    pObj.SetFontUnderline(false);
    pObj.SetFontBold(false);

    pObj.EndDoc();
}

qint32 ReportComposer::PageBottom() const {
    return UsableHeight + layout_.ScaledTopMargin;
}

void ReportComposer::Advance(Surface& pObj, qint32 distance) {
    ReportY += distance;
    // The next line must end above the bottom margin, not merely begin there.
    if (ReportY + layout_.LineHeight > PageBottom()) {
        StartNewPage(pObj);
    }
}

void ReportComposer::PrintAtRight(Surface& pObj, const QString& text) {
    LineText = text;
    pObj.CurrentX = layout_.PageWidth - layout_.ScaledRightMargin - pObj.TextWidth(text);
    pObj.CurrentY = ReportY;
    pObj.Print(text);
}

void ReportComposer::PrintCentred(Surface& pObj, const QString& text) {
    const double centre = layout_.ScaledLeftMargin + UsableWidth / 2.0;
    pObj.CurrentX = static_cast<qint32>(RoundHalfEven(centre - pObj.TextWidth(text) / 2.0));
    pObj.CurrentY = ReportY;
    pObj.Print(text);
}

void ReportComposer::StartNewPage(Surface& pObj) {
    const qint32 lineHeight = layout_.LineHeight;
    if (PageNumber > 0) {
        // Every page is laid out from its own top; the surface decides where the next one stands.
        pObj.NewPage();
        pObj.SetFontName(choices_.ReportFontName);
        pObj.SetFontSize(choices_.ReportFontSize);
    }
    ++PageNumber;
    ReportY = layout_.ScaledTopMargin;
    pObj.SetFontBold(true);
    PrintCentred(pObj, QStringLiteral("Horolan Report"));
    ReportY += lineHeight;
    PrintCentred(pObj, QStringLiteral("from"));
    ReportY += lineHeight;
    PrintCentred(pObj, HeadingPath);
    ReportY += 2 * lineHeight;
    PrintCentred(pObj, HeadingPeriod);
    PrintAtRight(pObj, QStringLiteral("Page ") + QString::number(PageNumber));
    pObj.SetFontBold(false);
    ReportY += 2 * lineHeight;
    pageHasEntry_ = false;
}
