#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "app/frmMain.h"
#include "core/DateFormat.h"
#include "kit/PanelLabel.h"
#include "kit/TwipsLayout.h"

namespace {

constexpr int FormWidth = 6690;
constexpr int ToolbarBottom = 420;
constexpr int FormBottomMargin = 180;
constexpr int WarningGap = 120;  // between the lowest control and the description's warning
constexpr int LabelGap = 60;     // between a label and the box it names
constexpr int LogInPictureSize = 480;
constexpr int ToolbarPictureSize = 300;

// A label sized by its text, either just above the box it names or beside it on its left, centred
// on the box's height and ending a small gap before it.
struct LabelPlace {
    QLabel* Label;
    int Left;
    QWidget* Box;
    bool Beside;
};

// The longest texts the date and time boxes have to show in this locale.
int WidestDateWidth(const QFontMetrics& metrics, bool withLongDate) {
    int widest = 0;
    for (int month = 1; month <= 12; ++month) {
        for (int day = 22; day <= 28; ++day) {  // every weekday, two-digit days
            for (const int hour : {12, 23}) {
                const DateTime when = DateTime::FromParts(2026, month, day, hour, 59, 59);
                const QString text =
                    withLongDate ? ShortTimeText(when) + u' ' + LongDateText(when) : ShortDateTimeText(when);
                widest = std::max(widest, metrics.horizontalAdvance(text));
            }
        }
    }
    return widest;
}

int BoxPadding(const QFrame* box) {
    return 2 * box->frameWidth() + 2 * 3 + 4;
}

}  // namespace

void frmMain::PlaceControls() {
    TwipsLayout grid(*this);
    const auto pixels = [&grid](double twips) { return grid.Pixels(twips); };

    const std::vector<TwipsPlace> places = {
        {DataBaseFile, {255, 795, 6360, 405}},
        // The date sits in the gap between the database panel and the project list, and the
        // description's caption just above its box: as given (1215, 300 and 255 high) they would
        // overlap their neighbours by a few twips.
        {TodaysDate, {1875, 1215, 2790, 240}},
        {ProjectList, {750, 1470, 5180, 315}},
        {projectClient, {750, 2010, 5175, 300}},
        // The three time boxes share one width (given as 1395, 1380 and 1380), so their right
        // edges line up.
        {DateOn, {1260, 2535, 1395, 285}},
        {DateOff, {1260, 2895, 1395, 285}},
        {TimeElapsed, {1260, 3270, 1395, 285}},
        {Label3, {2775, 2415, 3735, 240}},
        {SessionDescription, {2775, 2655, 3735, 855}},
        {comLogIn, {2760, 3720, 975, 855}},
        {GetOut, {5160, 3900, 915, 405}},
    };
    const std::vector<LabelPlace> labels = {
        {Label7, 345, DataBaseFile, false},  {Label6, 750, ProjectList, false},
        {Label1, 750, projectClient, false}, {Label2, 240, DateOn, true},
        {Label4, 240, DateOff, true},        {Label5, 270, TimeElapsed, true},
    };

    const int picture = static_cast<int>(std::lround(pixels(LogInPictureSize)));
    comLogIn->setIconSize(QSize(picture, picture));
    const int toolPicture = static_cast<int>(std::lround(pixels(ToolbarPictureSize)));
    Toolbar1->setIconSize(QSize(toolPicture, toolPicture));

    // What each fixed text needs, against the room its place gives.
    const QFontMetrics metrics = fontMetrics();
    const int lineHeight = metrics.height();
    const int dateWidth = WidestDateWidth(metrics, false);
    const int logWidth = std::max({dateWidth, metrics.horizontalAdvance(QStringLiteral("Click Log In")),
                                   metrics.horizontalAdvance(QStringLiteral("Click Log Out"))});
    grid.NeedAcross(WidestDateWidth(metrics, true) + BoxPadding(TodaysDate), 2790);
    grid.NeedAcross(logWidth + BoxPadding(DateOn), 1395);
    grid.NeedAcross(metrics.horizontalAdvance(QStringLiteral("100:00")) + BoxPadding(TimeElapsed), 1395);
    grid.NeedAcross(metrics.horizontalAdvance(Label3->text()) + 4, 3735);
    grid.NeedAcross(metrics.horizontalAdvance(QStringLiteral("Exit")) +
                        2 * style()->pixelMetric(QStyle::PM_ButtonMargin) + 8,
                    915);
    grid.NeedAcross(comLogIn->sizeHint().width(), 975);
    // The labels beside the time boxes have the room from the window's margin to the boxes.
    for (const LabelPlace& label : labels) {
        if (label.Beside) {
            grid.NeedAcross(label.Label->sizeHint().width(), 1260 - 240 - LabelGap);
        }
    }
    grid.NeedAcross(Label6->sizeHint().width(), 1875 - 750 - LabelGap);
    grid.NeedDown(ProjectList->sizeHint().height(), 315);
    grid.NeedDown(GetOut->sizeHint().height(), 405);
    grid.NeedDown(lineHeight + 2 * DateOn->frameWidth() + 2, 285);
    grid.NeedDown(lineHeight + 2, 240);
    grid.NeedDown(lineHeight + 2 * DataBaseFile->frameWidth() + 8, 405);
    grid.NeedDown(comLogIn->sizeHint().height(), 855);

    // Controls are placed in twips from the top of the window, below the toolbar and the two rules.
    const int rulesHeight = 2;
    grid.SetOrigin(QPoint(0, ToolbarBottom), QPoint(0, rulesHeight));
    Line2->setGeometry(0, 0, grid.Width(FormWidth), 1);
    Line1->setGeometry(0, 1, Line2->width(), 1);

    const int bottom = grid.Place(places).bottom() + 1;
    for (const LabelPlace& label : labels) {
        const QSize size = label.Label->sizeHint();
        const QRect box = label.Box->geometry();
        const int top =
            label.Beside ? box.center().y() - size.height() / 2 + 1 : box.top() - size.height() - 1;
        const int left = label.Beside ? box.left() - grid.Width(LabelGap) - size.width() : grid.X(label.Left);
        label.Label->setGeometry(left, top, size.width(), size.height());
    }

    // The notices, when shown, span the database panel's width below the controls.
    noticeGap_ = grid.Height(WarningGap);
    noticePlace_ = QRect(grid.X(255), bottom + noticeGap_, grid.Width(6360), 0);
    formSize_ = QSize(grid.X(FormWidth), bottom + grid.Height(FormBottomMargin));
    PlaceNotices();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void frmMain::PlaceNotices() {
    QWidget* form = centralWidget();
    int top = noticePlace_.top();
    int grown = 0;
    for (QWidget* notice : notices_) {
        if (!notice || notice->isHidden()) {
            continue;
        }
        QRect place = noticePlace_;
        place.moveTop(top);
        const int height = notice->heightForWidth(place.width());
        place.setHeight(height > 0 ? height : notice->sizeHint().height());
        notice->setGeometry(place);
        top += place.height() + noticeGap_;
        grown += noticeGap_ + place.height();
    }
    // The window grows by each notice and the gap above it; the margin below stays as it was.
    form->setFixedSize(formSize_.width(), formSize_.height() + grown);
}

void frmMain::CentreOnScreen() {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    adjustSize();
    const QRect area = screen->availableGeometry();
    const QSize size = frameGeometry().size().expandedTo(sizeHint());
    move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}
