#include "report/ReportComposer.h"

#include <QDir>
#include <algorithm>

#include "app/AppState.h"
#include "core/Dialogs.h"
#include "core/NumberFormat.h"
#include "db/StoreError.h"
#include "report/EntryDates.h"
#include "report/MultilineBox.h"
#include "report/ReportRoom.h"
#include "report/ReportSessions.h"
#include "report/Surface.h"

namespace {

const QString ReportTitle = QStringLiteral("Horolan Report");
// A page must hold its heading, a project's line and one line of an entry.
constexpr int FewestLines = HeadingLines + 2;

qint16 Scaled(qint16 value, float scale) {
    return static_cast<qint16>(
        std::clamp<qint64>(RoundHalfEven(static_cast<double>(value) * scale), -32768, 32767));
}

qint32 Scaled32(qint32 value, float scale) {
    return static_cast<qint32>(RoundHalfEven(static_cast<double>(value) * scale));
}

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

ReportLayoutFields ReportLayoutFields::Keep(const AppState& state) {
    return ReportLayoutFields{state.CharWidth,       state.LineHeight,         state.PageHeight,
                              state.PageWidth,       state.ScaledLeftMargin,   state.ScaledRightMargin,
                              state.ScaledTopMargin, state.ScaledBottomMargin, state.ScaledTimeColumn};
}

void ReportLayoutFields::RestoreTo(AppState& state) const {
    state.CharWidth = CharWidth;
    state.LineHeight = LineHeight;
    state.PageHeight = PageHeight;
    state.PageWidth = PageWidth;
    state.ScaledLeftMargin = ScaledLeftMargin;
    state.ScaledRightMargin = ScaledRightMargin;
    state.ScaledTopMargin = ScaledTopMargin;
    state.ScaledBottomMargin = ScaledBottomMargin;
    state.ScaledTimeColumn = ScaledTimeColumn;
}

ReportComposer::ReportComposer(AppState& state, Dialogs& dialogs, Surface& printer, QLocale locale)
    : state_(state), dialogs_(dialogs), printer_(printer), locale_(std::move(locale)) {}

QString ReportComposer::NoRoomText() {
    return tr(
        "The page setup leaves no room for the report. Make the margins smaller, move the time "
        "column or choose a smaller font.");
}

QString ReportComposer::FailedText(const QString& reason) {
    return tr("The report could not be completed: %1").arg(reason);
}

void ReportComposer::LineParameters() {
    printer_.SetFontName(state_.ReportFontName);
    printer_.SetFontSize(state_.ReportFontSize);
    state_.CharWidth = static_cast<qint16>(ReportRoom::CharWidthOn(printer_));
    state_.LineHeight = static_cast<qint16>(ReportRoom::LineHeightOn(printer_));
}

bool ReportComposer::Print_Report(Surface& pObj, bool isPrinting) {
    if (state_.SelectedProjectCount < 0) {
        dialogs_.MsgBox(QStringLiteral("No projects selected"), ReportTitle, MsgIcon::Exclamation,
                        MsgButtons::OK);
        return false;
    }
    try {
        if (!Prepare(pObj, isPrinting)) {
            return false;
        }
        Compose(pObj, isPrinting);
        return true;
    } catch (const StoreError& error) {
        dialogs_.MsgBox(FailedText(error.Message()), ReportTitle, MsgIcon::Exclamation, MsgButtons::OK);
    } catch (const SurfaceError& error) {
        dialogs_.MsgBox(FailedText(error.Message()), ReportTitle, MsgIcon::Exclamation, MsgButtons::OK);
    }
    return false;
}

bool ReportComposer::Prepare(Surface& pObj, bool isPrinting) {
    if (isPrinting) {
        pObj.Print(QString());
    }
    pObj.SetFontName(state_.ReportFontName);
    pObj.SetFontSize(state_.ReportFontSize);
    LineParameters();

    descriptionWidth_ = qint32{state_.TimeColumn} - state_.LeftMargin - 2 * qint32{state_.CharWidth};
    state_.PageHeight = printer_.Height();
    state_.PageWidth = printer_.Width();

    bool sizeKnown = pObj.FontSize() > 0;
    if (isPrinting) {
        state_.ScaledTopMargin = state_.TopMargin;
        state_.ScaledBottomMargin = state_.BottomMargin;
        state_.ScaledRightMargin = state_.RightMargin;
        state_.ScaledLeftMargin = state_.LeftMargin;
        state_.ScaledTimeColumn = state_.TimeColumn;
    } else {
        // The layout follows the size the surface really takes for the zoomed font.
        const double f0 = pObj.FontSize();
        pObj.SetFontSize(f0 * state_.ZoomFactor);
        const double f1 = pObj.FontSize();
        sizeKnown = f0 > 0 && f1 > 0;
        const float s = sizeKnown ? static_cast<float>(f1 / f0) : 1.0f;
        state_.ScaledTopMargin = Scaled(state_.TopMargin, s);
        state_.ScaledBottomMargin = Scaled(state_.BottomMargin, s);
        state_.ScaledRightMargin = Scaled(state_.RightMargin, s);
        state_.ScaledLeftMargin = Scaled(state_.LeftMargin, s);
        state_.ScaledTimeColumn = Scaled(state_.TimeColumn, s);
        descriptionWidth_ = Scaled32(descriptionWidth_, s);
        state_.PageHeight = Scaled32(state_.PageHeight, s);
        state_.PageWidth = Scaled32(state_.PageWidth, s);
        state_.CharWidth = Scaled(state_.CharWidth, s);
        state_.LineHeight = Scaled(state_.LineHeight, s);
        pObj.SetHeight(state_.PageHeight);
        pObj.SetWidth(state_.PageWidth);
    }
    PageTop = -state_.PageHeight;
    UsableHeight = state_.PageHeight - state_.ScaledTopMargin - state_.ScaledBottomMargin;
    UsableWidth = state_.PageWidth - state_.ScaledLeftMargin - state_.ScaledRightMargin;
    dateWidth_ =
        state_.PageWidth - state_.ScaledRightMargin - 6 * qint32{state_.CharWidth} - state_.ScaledTimeColumn;

    if (!sizeKnown || state_.CharWidth <= 0 || state_.LineHeight <= 0 || descriptionWidth_ <= 0 ||
        dateWidth_ <= 0 || UsableWidth <= 0 || UsableHeight < FewestLines * qint32{state_.LineHeight}) {
        dialogs_.MsgBox(NoRoomText(), ReportTitle, MsgIcon::Exclamation, MsgButtons::OK);
        return false;
    }
    return true;
}

void ReportComposer::Compose(Surface& pObj, bool isPrinting) {
    const qint32 lineHeight = state_.LineHeight;
    ReportDates dates(locale_);
    EntryDates entryDates(locale_);

    HeadingPath = state_.CurrentDatabase;
    if (pObj.TextWidth(HeadingPath) > UsableWidth) {
        ShortenUntilFits(pObj, HeadingPath, UsableWidth, true);
        HeadingPath = QDir::separator() + QStringLiteral("...") + HeadingPath.mid(4);
    }
    HeadingPeriod = QStringLiteral("For the period ") + dates.ShortDate(state_.ReportStartDate) +
                    QStringLiteral(" to ") + dates.ShortDate(state_.ReportEndDate);
    if (pObj.TextWidth(HeadingPeriod) > UsableWidth) {
        ShortenUntilFits(pObj, HeadingPeriod, UsableWidth, true);
        HeadingPeriod =
            HeadingPeriod.left(std::max<qsizetype>(0, HeadingPeriod.size() - 4)) + QStringLiteral("....");
    }

    PageNumber = 0;
    StartNewPage(pObj, isPrinting);

    MultilineBox box;
    box.Destination(&pObj);
    box.LineDepth(lineHeight);
    // A description is never deeper than a page holds below its heading.
    const qint32 pageLines = (UsableHeight - HeadingLines * lineHeight) / lineHeight;
    box.Lines(static_cast<qint16>(std::clamp<qint32>(state_.DescriptionLines, 1, pageLines)));
    box.FieldWidth(descriptionWidth_);

    SessionsInPeriod sessions = ReportPeriodSessions(state_);
    qint64 periodMinutes = 0;
    for (qint16 k = 0; k <= state_.SelectedProjectCount; ++k) {
        const qint64 projectNo = state_.SelectedProjects.at(static_cast<std::size_t>(k));
        const std::optional<ReportProject> project = FindReportProject(state_, projectNo);
        if (!project) {
            continue;
        }
        pObj.CurrentX = state_.ScaledLeftMargin;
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
        Advance(pObj, isPrinting, lineHeight);

        qint64 projectMinutes = 0;
        bool any = false;
        // The last session is only known once the next one is read, so each entry is drawn one
        // step behind the query.
        std::optional<ReportSession> pending;
        const auto drawEntry = [&](const ReportSession& session, bool last) {
            const QString memo = session.Memo.value_or(QStringLiteral(" "));
            if (memo != QStringLiteral(" ") && !memo.isEmpty()) {
                // The entry moves to a new page unless every line the box will print, the last
                // of which carries the dates, ends above the bottom margin.
                box.Text(memo);
                const qint32 depth = std::max(box.Depth(), lineHeight);
                if (ReportY + depth > PageBottom() && pageHasEntry_) {
                    StartNewPage(pObj, isPrinting);
                }
                box.x(state_.ScaledLeftMargin);
                box.Y(ReportY);
                box.Display();
                // A description of blanks only prints nothing and leaves the entry where it began.
                if (box.LastY() > ReportY) {
                    ReportY = box.LastY() - lineHeight;
                }
            }
            pObj.CurrentX = state_.ScaledTimeColumn;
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
            Advance(pObj, isPrinting, 2 * lineHeight);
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
            pObj.CurrentX = state_.ScaledLeftMargin;
            pObj.CurrentY = ReportY;
            pObj.Print(QStringLiteral("No sessions in this period for this project"));
            Advance(pObj, isPrinting, lineHeight);
            continue;
        }
        drawEntry(*pending, true);

        pObj.CurrentX = state_.ScaledTimeColumn;
        pObj.CurrentY = ReportY;
        pObj.SetFontBold(true);
        pObj.Print(QStringLiteral("Total for project"));
        pObj.SetFontUnderline(true);
        PrintAtRight(pObj, HoursAndMinutes(projectMinutes));
        pObj.SetFontUnderline(false);
        pObj.SetFontBold(false);
        periodMinutes += projectMinutes;
        Advance(pObj, isPrinting, 2 * lineHeight);
    }

    pObj.CurrentX = state_.ScaledLeftMargin;
    pObj.CurrentY = ReportY;
    pObj.SetFontBold(true);
    pObj.Print(QStringLiteral("Total for billing period"));
    pObj.SetFontUnderline(true);
    PrintAtRight(pObj, HoursAndMinutes(periodMinutes, u"0#"));
    pObj.SetFontUnderline(false);
    pObj.SetFontBold(false);

    if (isPrinting) {
        pObj.EndDoc();
    }
}

qint32 ReportComposer::PageBottom() const {
    return UsableHeight + state_.ScaledTopMargin + PageTop;
}

void ReportComposer::Advance(Surface& pObj, bool isPrinting, qint32 distance) {
    ReportY += distance;
    // The next line must end above the bottom margin, not merely begin there.
    if (ReportY + state_.LineHeight > PageBottom()) {
        StartNewPage(pObj, isPrinting);
    }
}

void ReportComposer::PrintAtRight(Surface& pObj, const QString& text) {
    LineText = text;
    pObj.CurrentX = state_.PageWidth - state_.ScaledRightMargin - pObj.TextWidth(text);
    pObj.CurrentY = ReportY;
    pObj.Print(text);
}

void ReportComposer::PrintCentred(Surface& pObj, const QString& text) {
    const double centre = state_.ScaledLeftMargin + UsableWidth / 2.0;
    pObj.CurrentX = static_cast<qint32>(RoundHalfEven(centre - pObj.TextWidth(text) / 2.0));
    pObj.CurrentY = ReportY;
    pObj.Print(text);
}

void ReportComposer::StartNewPage(Surface& pObj, bool isPrinting) {
    const qint32 lineHeight = state_.LineHeight;
    if (isPrinting) {
        if (PageTop < 0) {
            PageTop = 0;
        } else {
            pObj.NewPage();
            pObj.Print(QString());
            pObj.SetFontName(state_.ReportFontName);
            pObj.SetFontSize(state_.ReportFontSize);
        }
    } else {
        if (PageNumber > 0) {
            pObj.SetHeight(pObj.Height() + state_.PageHeight);
        }
        PageTop += state_.PageHeight;
        // Down to the new page's top in whole lines of blanks, as printing blanks would go.
        const qint64 target = qint64{state_.PageHeight} * PageNumber;
        const qint32 step = pObj.TextHeight(QStringLiteral(" "));
        if (pObj.CurrentY < target) {
            const qint64 lines = step > 0 ? (target - pObj.CurrentY + step - 1) / step : 0;
            pObj.CurrentY =
                step > 0 ? static_cast<qint32>(pObj.CurrentY + lines * step) : static_cast<qint32>(target);
        }
        pObj.CurrentX = state_.ScaledLeftMargin;
        if (PageNumber > 0) {
            pObj.Line(10, pObj.CurrentY, state_.PageWidth - 10, pObj.CurrentY, 0);
        }
    }
    ++PageNumber;
    ReportY = state_.ScaledTopMargin + PageTop;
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
