#include "report/ReportComposer.h"

#include <QDir>
#include <algorithm>

#include "app/AppState.h"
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

ReportComposer::ReportComposer(AppState& state, Surface& printer, QLocale locale)
    : state_(state), printer_(printer), locale_(std::move(locale)) {}

QString ReportComposer::NoRoomText() {
    return tr(
        "The page setup leaves no room for the report. Make the margins smaller, move the time "
        "column or choose a smaller font.");
}

QString ReportComposer::FailedText(const QString& reason) {
    return tr("The report could not be completed: %1").arg(reason);
}

void ReportComposer::LineParameters() {
    MeasureLines(state_, printer_, layout_);
}

void ReportComposer::MeasureLines(const AppState& state, Surface& printer, ReportLayout& layout) {
    printer.SetFontName(state.ReportFontName);
    printer.SetFontSize(state.ReportFontSize);
    layout.CharWidth = static_cast<qint16>(ReportRoom::CharWidthOn(printer));
    layout.LineHeight = static_cast<qint16>(ReportRoom::LineHeightOn(printer));
}

bool ReportComposer::Print_Report(Surface& pObj, bool isPrinting) {
    refusal_.reset();
    if (state_.SelectedProjectCount < 0) {
        refusal_ = ReportRefusal{QStringLiteral("No projects selected"), ReportTitle};
        return false;
    }
    try {
        if (!Prepare(pObj, isPrinting)) {
            return false;
        }
        Compose(pObj, isPrinting);
        return true;
    } catch (const StoreError& error) {
        refusal_ = ReportRefusal{FailedText(error.Message()), ReportTitle};
    } catch (const SurfaceError& error) {
        refusal_ = ReportRefusal{FailedText(error.Message()), ReportTitle};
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

    descriptionWidth_ = qint32{state_.TimeColumn} - state_.LeftMargin - 2 * qint32{layout_.CharWidth};
    layout_.PageHeight = printer_.Height();
    layout_.PageWidth = printer_.Width();

    bool sizeKnown = pObj.FontSize() > 0;
    if (isPrinting) {
        layout_.ScaledTopMargin = state_.TopMargin;
        layout_.ScaledBottomMargin = state_.BottomMargin;
        layout_.ScaledRightMargin = state_.RightMargin;
        layout_.ScaledLeftMargin = state_.LeftMargin;
        layout_.ScaledTimeColumn = state_.TimeColumn;
    } else {
        // The layout follows the size the surface really takes for the zoomed font.
        const double f0 = pObj.FontSize();
        pObj.SetFontSize(f0 * pictureScale_);
        const double f1 = pObj.FontSize();
        sizeKnown = f0 > 0 && f1 > 0;
        const float s = sizeKnown ? static_cast<float>(f1 / f0) : 1.0f;
        layout_.ScaledTopMargin = Scaled(state_.TopMargin, s);
        layout_.ScaledBottomMargin = Scaled(state_.BottomMargin, s);
        layout_.ScaledRightMargin = Scaled(state_.RightMargin, s);
        layout_.ScaledLeftMargin = Scaled(state_.LeftMargin, s);
        layout_.ScaledTimeColumn = Scaled(state_.TimeColumn, s);
        descriptionWidth_ = Scaled32(descriptionWidth_, s);
        layout_.PageHeight = Scaled32(layout_.PageHeight, s);
        layout_.PageWidth = Scaled32(layout_.PageWidth, s);
        layout_.CharWidth = Scaled(layout_.CharWidth, s);
        layout_.LineHeight = Scaled(layout_.LineHeight, s);
        pObj.SetHeight(layout_.PageHeight);
        pObj.SetWidth(layout_.PageWidth);
    }
    PageTop = -layout_.PageHeight;
    UsableHeight = layout_.PageHeight - layout_.ScaledTopMargin - layout_.ScaledBottomMargin;
    UsableWidth = layout_.PageWidth - layout_.ScaledLeftMargin - layout_.ScaledRightMargin;
    dateWidth_ = layout_.PageWidth - layout_.ScaledRightMargin - 6 * qint32{layout_.CharWidth} -
                 layout_.ScaledTimeColumn;

    if (!sizeKnown || layout_.CharWidth <= 0 || layout_.LineHeight <= 0 || descriptionWidth_ <= 0 ||
        dateWidth_ <= 0 || UsableWidth <= 0 || UsableHeight < FewestLines * qint32{layout_.LineHeight}) {
        refusal_ = ReportRefusal{NoRoomText(), ReportTitle};
        return false;
    }
    return true;
}

void ReportComposer::Compose(Surface& pObj, bool isPrinting) {
    const qint32 lineHeight = layout_.LineHeight;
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
            pObj.CurrentX = layout_.ScaledLeftMargin;
            pObj.CurrentY = ReportY;
            pObj.Print(QStringLiteral("No sessions in this period for this project"));
            Advance(pObj, isPrinting, lineHeight);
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
        Advance(pObj, isPrinting, 2 * lineHeight);
    }

    pObj.CurrentX = layout_.ScaledLeftMargin;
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
    return UsableHeight + layout_.ScaledTopMargin + PageTop;
}

void ReportComposer::Advance(Surface& pObj, bool isPrinting, qint32 distance) {
    ReportY += distance;
    // The next line must end above the bottom margin, not merely begin there.
    if (ReportY + layout_.LineHeight > PageBottom()) {
        StartNewPage(pObj, isPrinting);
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

void ReportComposer::StartNewPage(Surface& pObj, bool isPrinting) {
    const qint32 lineHeight = layout_.LineHeight;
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
            pObj.SetHeight(pObj.Height() + layout_.PageHeight);
        }
        PageTop += layout_.PageHeight;
        // Down to the new page's top in whole lines of blanks, as printing blanks would go.
        const qint64 target = qint64{layout_.PageHeight} * PageNumber;
        const qint32 step = pObj.TextHeight(QStringLiteral(" "));
        if (pObj.CurrentY < target) {
            const qint64 lines = step > 0 ? (target - pObj.CurrentY + step - 1) / step : 0;
            pObj.CurrentY =
                step > 0 ? static_cast<qint32>(pObj.CurrentY + lines * step) : static_cast<qint32>(target);
        }
        pObj.CurrentX = layout_.ScaledLeftMargin;
        if (PageNumber > 0) {
            pObj.Line(10, pObj.CurrentY, layout_.PageWidth - 10, pObj.CurrentY, 0);
        }
    }
    ++PageNumber;
    ReportY = layout_.ScaledTopMargin + PageTop;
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
