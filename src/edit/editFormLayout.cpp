/*
 * Lays out the edit window in twips, scaled to today's fonts. Every control gets a designed twips
 * rectangle, and TwipsLayout is told, for each control, how many pixels its text or size hint
 * needs against the twips span its place gives it. The tab strip is then set at its top, the
 * control rows are shifted to start just below the tabs, and the page and window are sized to
 * cover whatever the placed controls used.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <algorithm>

#include "core/DateFormat.h"
#include "edit/editForm.h"
#include "kit/TwipsLayout.h"

namespace {

// The tab strip's left and top, and the bottom of its page.
constexpr int StripLeft = 60;
constexpr int StripTop = 120;
constexpr int StripWidth = 7125;
constexpr int StripBottom = 120 + 2715;
// The controls' rows start below the tabs: the first row is at 480 twips.
constexpr int FirstRowTop = 450;
constexpr int Margin = 60;

// Pixel width of the text in the widget's own font.
int TextWidth(const QWidget* w, const QString& text) {
    return w->fontMetrics().horizontalAdvance(text);
}

}  // namespace

void editForm::PlaceControls() {
    TwipsLayout grid(*this);
    // Controls of different tabs share nearly the same places, such as the two Delete buttons and
    // the three SSCommand1 buttons.
    const std::vector<TwipsPlace> places = {
        {Text1, {150, 570, 1022, 266}},
        {Text2, {135, 885, 1022, 266}},
        {Text3, {135, 1200, 1022, 266}},
        {Text4, {120, 2265, 1022, 266}},
        {Text5, {3135, 885, 392, 266}},
        {ClientEditText, {1260, 840, 4438, 285}},
        {DataClient, {1245, 1230, 2674, 294}},
        {ClientDb1, {1245, 495, 4438, 315}},
        {ProjectEditText, {1260, 840, 4438, 285}},
        {DataProject, {1290, 1215, 2674, 294}},
        {SessionProjectList, {1260, 480, 4424, 315}},
        {DateOn, {1245, 825, 1515, 285}},
        {DateOff, {3540, 840, 1500, 285}},
        {Description, {1245, 1230, 3794, 896}},
        {DataSession, {1275, 2250, 2786, 300}},
        {ETimeLbl, {5775, 645, 1260, 285}},
        {ETime, {5820, 840, 1065, 285}},
        {DeleteCurrentRecord[0], {5580, 1260, 1335, 375}},
        {DeleteCurrentRecord[1], {5565, 1245, 1335, 375}},
        {AddNewRecord[0], {5565, 1770, 1335, 375}},
        {AddNewRecord[1], {5565, 1755, 1335, 375}},
        {sscomDelete, {5580, 1275, 1335, 375}},
        {sscomEdit, {5580, 1785, 1335, 375}},
        {SSCommand1[0], {5565, 2265, 1335, 375}},
        {SSCommand1[1], {5565, 2250, 1335, 375}},
        {SSCommand1[2], {5580, 2280, 1335, 375}},
    };

    // What today's fonts need against the room the places give.
    const int padding = 10;
    // Each of the three labels is measured against all four captions, so whichever caption a label
    // holds fits in its 1022 twips.
    for (QLabel* label : {Text1, Text2, Text3}) {
        for (const char* text : {"Client", "Project", "Date On", "Description"}) {
            grid.NeedAcross(TextWidth(label, QString::fromLatin1(text)) + 4, 1022);
        }
    }
    grid.NeedAcross(TextWidth(Text5, QStringLiteral("Off")) + 4, 392);
    grid.NeedAcross(TextWidth(ETimeLbl, ETimeLbl->text()) + 4, 1260);
    // A sample date and time, formatted with seconds, sets the room DateOn and DateOff need.
    const DateTime longest = DateTime::FromParts(2026, 12, 28, 23, 58, 58);
    grid.NeedAcross(TextWidth(DateOn, DateTimeWithSecondsText(longest)) + padding, 1500);
    grid.NeedAcross(TextWidth(ETime, QStringLiteral("-1000:00")) + padding, 1065);
    // One button of each row stands for its row, since both buttons of a row share one size.
    for (QPushButton* b : {AddNewRecord[0], DeleteCurrentRecord[0], sscomEdit, SSCommand1[0]}) {
        grid.NeedAcross(b->sizeHint().width(), 1335);
        grid.NeedDown(b->sizeHint().height(), 375);
    }
    // The navigator's four square buttons and a caption such as "Record 10000 of 10000".
    const int lineHeight = fontMetrics().height();
    const int navigatorHeight = lineHeight + 8;
    grid.NeedDown(navigatorHeight, 294);
    // Four square buttons, each as wide as the navigator is high, plus the caption and a little
    // slack.
    grid.NeedAcross(4 * navigatorHeight + TextWidth(DataClient, QStringLiteral("Record 10000 of 10000")) + 12,
                    2674);
    grid.NeedDown(ClientEditText->sizeHint().height(), 285);
    grid.NeedDown(ClientDb1->sizeHint().height(), 315);
    grid.NeedDown(lineHeight + 2, 266);

    // The tabs stand at the strip's top; the rows start just below them.
    const QSize tabs = TabStrip1->sizeHint();
    const int tabTop = grid.Y(StripTop);
    TabStrip1->setGeometry(grid.X(StripLeft) + 2, tabTop, std::min(tabs.width(), grid.Width(StripWidth)),
                           tabs.height());
    // The page starts one pixel above the tabs' bottom edge, so the tabs overlap it.
    const int pageTop = tabTop + tabs.height() - 1;
    // Twips row FirstRowTop maps to whichever is lower: its scaled place or 6 pixels below the
    // page top.
    grid.SetOrigin(QPoint(0, FirstRowTop), QPoint(0, std::max(grid.Y(FirstRowTop), pageTop + 6)));
    const QRect used = grid.Place(places);
    // The page keeps at least its designed extent and grows by a margin past whatever the controls
    // used.
    const int pageBottom = std::max(grid.Y(StripBottom), used.bottom() + grid.Height(Margin));
    const int pageRight = std::max(grid.X(StripLeft + StripWidth), used.right() + grid.Width(Margin));
    TabPage->setGeometry(grid.X(StripLeft), pageTop, pageRight - grid.X(StripLeft), pageBottom - pageTop);
    // The window leaves one margin to the right of and below the page.
    setFixedSize(pageRight + grid.Width(Margin), pageBottom + grid.Height(Margin));
}
