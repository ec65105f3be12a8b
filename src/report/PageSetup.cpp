/*
 * Builds the page setup dialog, keeps its six boxes in step with the shared report choices and
 * checks them on closing. Boxes ties each edit box to its label, the twips field it shows and its
 * slot in shown_. ShowValue writes a field into its box and records the text and the value, so
 * Reading can tell a box only shown from one typed. Every edit is stored at once through
 * BoxChanged; closeEvent runs ReadBack, which reads every box again, measures the report on the
 * printer and refuses the first value that cannot be stored or laid out.
 */
#include "report/PageSetup.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/Dialogs.h"
#include "core/NumberFormat.h"
#include "kit/TwipsLayout.h"
#include "report/PageSetupValues.h"
#include "report/ReportChoices.h"
#include "report/ReportRoom.h"

namespace V = PageSetupValues;

namespace {

const QString Title = QStringLiteral("Horolan Page Setup");

// A box's label as a message names it, without its access key's mark.
QString Caption(const QLabel* label) {
    return QString(label->text()).remove(QLatin1Char('&'));
}

}  // namespace

PageSetup::PageSetup(const WindowContext& context, ReportChoices& choices, Surface& printer, QWidget* parent,
                     const QLocale& locale)
    : QDialog(parent), context_(context), choices_(choices), printer_(printer), locale_(locale) {
    setObjectName(QStringLiteral("PageSetup"));
    setWindowTitle(Title);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    const auto label = [this](const char* name, const char* text) {
        auto* made = new QLabel(QString::fromLatin1(text), this);
        made->setObjectName(QString::fromLatin1(name));
        made->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return made;
    };
    const auto box = [this](const char* name) {
        auto* made = new QLineEdit(this);
        made->setObjectName(QString::fromLatin1(name));
        made->setAlignment(Qt::AlignCenter);
        // Every box passes its keys through eventFilter, which drops the characters
        // AllowedCharacter rejects.
        made->installEventFilter(this);
        return made;
    };
    // Each label's access key goes to its box, which the label names for a screen reader.
    lblTMargin = label("lblTMargin", "&Top Margin");
    txtTMargin = box("txtTMargin");
    lblBMargin = label("lblBMargin", "&Bottom Margin");
    txtBMargin = box("txtBMargin");
    lblLMargin = label("lblLMargin", "&Left Margin");
    txtLMargin = box("txtLMargin");
    lblRMargin = label("lblRMargin", "&Right Margin");
    txtRMargin = box("txtRMargin");
    lblCol = label("lblCol", "Time C&olumn");
    txtCol = box("txtCol");
    lblLines = label("lblLines", "&Description Lines");
    txtLines = box("txtLines");

    UnitsFrame = new QGroupBox(this);
    UnitsFrame->setObjectName(QStringLiteral("UnitsFrame"));
    UnitsFrame->setAccessibleName(tr("Units"));
    Units[0] = new QRadioButton(QStringLiteral("C&m"), this);
    Units[0]->setObjectName(QStringLiteral("Units(0)"));
    Units[1] = new QRadioButton(QStringLiteral("&Inches"), this);
    Units[1]->setObjectName(QStringLiteral("Units(1)"));
    SSCommand1 = new QPushButton(QStringLiteral("&Close"), this);
    SSCommand1->setObjectName(QStringLiteral("SSCommand1"));
    // Close never becomes the default button, so Enter in a box cannot press it; eventFilter
    // handles Enter on Close itself.
    SSCommand1->setAutoDefault(false);
    // The dialog filters its own keys too, so an Escape reaching it is swallowed instead of
    // rejecting the dialog without the closing checks.
    installEventFilter(this);
    for (QWidget* control : std::initializer_list<QWidget*>{Units[0], Units[1], SSCommand1}) {
        control->installEventFilter(this);
    }
    PlaceControls();

    for (const Box& each : Boxes()) {
        each.Label->setBuddy(each.Edit);
        // `each` is captured by value because the array Boxes returns is a temporary. textChanged
        // also fires on ShowValue's setText; Reading then returns the recorded value, so the field
        // keeps what it had.
        connect(each.Edit, &QLineEdit::textChanged, this, [this, each] { BoxChanged(each); });
    }
    connect(Units[0], &QRadioButton::clicked, this, [this] { Units_Click(0); });
    connect(Units[1], &QRadioButton::clicked, this, [this] { Units_Click(1); });
    connect(SSCommand1, &QPushButton::clicked, this, &PageSetup::SSCommand1_Click);

    // Loading: the unit shown, its option (which shows the lengths), and the description lines.
    twipsPerUnit_ = choices_.MarginUnits != 0 ? V::TwipsPerInch : V::TwipsPerCm;
    const int unit = choices_.MarginUnits != 0 ? 1 : 0;
    // setChecked emits no clicked signal, so the option is applied by calling Units_Click, which
    // also shows the five lengths.
    Units[unit]->setChecked(true);
    Units_Click(unit);
    Calculate();
    // Calculate writes only the five lengths, so the description lines box is filled here.
    ShowValue(Boxes()[5]);
}

std::array<PageSetup::Box, 6> PageSetup::Boxes() {
    // Each Index follows the order of PageSetupValues::Field, which ReadBack relies on when it
    // indexes values by box and boxes by Field.
    return {Box{0, txtTMargin, lblTMargin, &choices_.TopMargin, false},
            Box{1, txtBMargin, lblBMargin, &choices_.BottomMargin, false},
            Box{2, txtLMargin, lblLMargin, &choices_.LeftMargin, false},
            Box{3, txtRMargin, lblRMargin, &choices_.RightMargin, false},
            Box{4, txtCol, lblCol, &choices_.TimeColumn, false},
            Box{5, txtLines, lblLines, &choices_.DescriptionLines, true}};
}

void PageSetup::PlaceControls() {
    constexpr int FormWidth = 5280;
    std::vector<TwipsPlace> places;
    const std::array<std::pair<QLabel*, QLineEdit*>, 6> rows = {{{lblTMargin, txtTMargin},
                                                                 {lblBMargin, txtBMargin},
                                                                 {lblLMargin, txtLMargin},
                                                                 {lblRMargin, txtRMargin},
                                                                 {lblCol, txtCol},
                                                                 {lblLines, txtLines}}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Rows stand 420 twips apart from 180 down, so the sixth row's top is 180 + 5 * 420 =
        // 2280.
        const int top = 180 + static_cast<int>(i) * 420;
        places.push_back({rows[i].first, {120, top, 1800, 315}});
        places.push_back({rows[i].second, {2040, top, 1200, 315}});
    }
    places.push_back({UnitsFrame, {3480, 120, 1680, 1020}});
    places.push_back({Units[0], {3720, 300, 1320, 300}});
    places.push_back({Units[1], {3720, 700, 1320, 300}});
    places.push_back({SSCommand1, {3480, 2190, 1680, 405}});
    TwipsLayout grid(*this);
    grid.NeedRoomFor(places);
    grid.NeedAcross(txtTMargin->fontMetrics().horizontalAdvance(QStringLiteral("00.00")) + 16, 1200);
    const QRect used = grid.Place(places);
    setFixedSize(grid.Width(FormWidth), used.bottom() + 1 + grid.Height(180));
}

void PageSetup::Calculate() {
    const std::array<Box, 6> boxes = Boxes();
    for (const std::size_t index : std::array<std::size_t, 5>{2, 0, 3, 1, 4}) {
        ShowValue(boxes[index]);
    }
}

void PageSetup::ShowValue(const Box& box) {
    // The value stays as it is: two decimals shown, or another unit, change nothing stored.
    Shown& shown = shown_[box.Index];
    shown.Value = *box.Field;
    shown.Text = box.IsLines ? FormatNumber(*box.Field, u"#0.00") : V::LengthText(*box.Field, twipsPerUnit_);
    // shown_ must be updated before setText, because setText fires textChanged at once and
    // BoxChanged must find the new text already recorded.
    box.Edit->setText(shown.Text);
}

std::optional<qint16> PageSetup::Reading(const Box& box) const {
    const QString text = box.Edit->text();
    // A text equal to the one last shown counts as untouched and gives back the exact stored
    // value.
    if (text == shown_[box.Index].Text) {
        return shown_[box.Index].Value;
    }
    return box.IsLines ? V::LinesFromText(text) : V::LengthFromText(text, twipsPerUnit_);
}

void PageSetup::Units_Click(int index) {
    choices_.MarginUnits = static_cast<qint16>(index);
    // Only the unit changes here: Calculate shows every length again, and since each new text
    // matches what was recorded, no stored field moves.
    twipsPerUnit_ = index == 0 ? V::TwipsPerCm : V::TwipsPerInch;
    Calculate();
}

void PageSetup::BoxChanged(const Box& box) {
    const std::optional<qint16> value = Reading(box);
    // A value that cannot be stored, or a description of no lines, leaves the field as it was;
    // closing says so.
    if (value && (!box.IsLines || *value >= 1)) {
        *box.Field = *value;
    }
}

void PageSetup::Refuse(const Box& box, const QString& text) {
    // After the message the box gets the focus with its text selected, ready to be typed over.
    context_.Dialog.MsgBox(text, Title, MsgIcon::Exclamation, MsgButtons::OK);
    box.Edit->setFocus();
    box.Edit->selectAll();
}

bool PageSetup::ReadBack() {
    const std::array<Box, 6> boxes = Boxes();
    const QString unit = twipsPerUnit_ == V::TwipsPerCm ? tr("cm") : tr("inches");
    const auto linesRefusal = [&](const Box& box, qint32 most) {
        return tr("%1 must be from 1 to %2.").arg(Caption(box.Label)).arg(most);
    };
    V::Values values{};
    V::Typed typed{};
    for (const Box& box : boxes) {
        // A box counts as typed when its text differs from the one last shown; FirstUnusable
        // blames typed values before shown ones.
        typed[box.Index] = box.Edit->text() != shown_[box.Index].Text;
        const std::optional<qint16> value = Reading(box);
        // An unreadable length is refused at once; an unreadable line count goes on as MostLines +
        // 1, which no range of lines holds.
        if (!value && !box.IsLines) {
            Refuse(box, tr("%1 must be from 0 to %2 %3.")
                            .arg(Caption(box.Label), V::LengthText(V::LongestLength, twipsPerUnit_), unit));
            return false;
        }
        // Lines beyond what can be stored are judged with those the page cannot hold.
        values[box.Index] = value ? *value : V::MostLines + 1;
    }
    // Ranges depend on the report font's measures on this printer, so they are taken afresh on
    // each close.
    const ReportRoom room =
        ReportRoom::Measure(printer_, choices_.ReportFontName, choices_.ReportFontSize, locale_);
    if (const auto unusable = V::FirstUnusable(values, room, typed)) {
        // The Field returned indexes boxes directly, as each box's Index follows Field order.
        const Box& box = boxes[static_cast<std::size_t>(unusable->first)];
        const V::Range range = unusable->second;
        Refuse(box, box.IsLines ? linesRefusal(box, range.Most)
                                : tr("%1 must be from %2 to %3 %4.")
                                      .arg(Caption(box.Label), V::LeastText(range.Least, twipsPerUnit_),
                                           V::MostText(range.Most, twipsPerUnit_), unit));
        return false;
    }
    const Box& lines = boxes[static_cast<std::size_t>(V::Field::Lines)];
    // FirstUnusable can return nothing when the printer measures give it no usable range, so lines
    // outside 1 to MostLines, such as 0 or 32768, are refused here as well.
    if (!V::Range{1, V::MostLines}.Holds(values[lines.Index])) {
        Refuse(lines, linesRefusal(lines, V::MostLines));
        return false;
    }
    // Only once every check passes are all six fields written, so a refusal leaves them as
    // BoxChanged last set them.
    for (const Box& box : boxes) {
        *box.Field = static_cast<qint16>(values[box.Index]);
    }
    choices_.MarginUnits = Units[0]->isChecked() ? 0 : 1;
    return true;
}

void PageSetup::SSCommand1_Click() {
    // close() goes through closeEvent, so a refusal from ReadBack keeps the window open.
    close();
}

void PageSetup::closeEvent(QCloseEvent* event) {
    if (!ReadBack()) {
        // Ignoring the event leaves the dialog open with the refused box focused.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void PageSetup::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Each time the window appears, the focus starts in the top margin box.
    txtTMargin->setFocus();
}

bool PageSetup::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Escape, Enter or Space on Close closes the window (Alt+C does from anywhere); elsewhere they
        // are discarded like every other character not in the filter.
        const bool escape = key->key() == Qt::Key_Escape;
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (watched == SSCommand1 && (escape || enter || key->key() == Qt::Key_Space)) {
            // A held key clicks Close only once; its repeats are still consumed.
            if (!key->isAutoRepeat()) {
                SSCommand1->click();
            }
            return true;
        }
        if (escape || enter) {
            return true;
        }
        const QString text = key->text();
        // A printable character such as a letter is dropped unless AllowedCharacter lets it
        // through, so "n" passes but "a" does not.
        if (!text.isEmpty() && text[0].isPrint() && !V::AllowedCharacter(text[0])) {
            return true;
        }
        // Keys that give a non-printing character are dropped except Backspace (code 8), Tab,
        // Backtab and Delete; keys that give no text, such as the arrows, pass on.
        if (!text.isEmpty() && !text[0].isPrint() && text[0].unicode() != 8 && key->key() != Qt::Key_Tab &&
            key->key() != Qt::Key_Backtab && key->key() != Qt::Key_Delete) {
            return true;
        }
    }
    // Every other event takes the base class's default handling.
    return QDialog::eventFilter(watched, event);
}
