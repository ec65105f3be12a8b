#include "report/PageSetup.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/AppState.h"
#include "app/TwipsLayout.h"
#include "core/Dialogs.h"
#include "core/NumberFormat.h"
#include "report/PageSetupValues.h"

namespace V = PageSetupValues;

namespace {

const QString Title = QStringLiteral("Horolan Page Setup");

}  // namespace

PageSetup::PageSetup(const WindowContext& context, QWidget* parent) : QDialog(parent), context_(context) {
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
        made->installEventFilter(this);
        return made;
    };
    lblTMargin = label("lblTMargin", "Top Margin");
    txtTMargin = box("txtTMargin");
    lblBMargin = label("lblBMargin", "Bottom Margin");
    txtBMargin = box("txtBMargin");
    lblLMargin = label("lblLMargin", "Left Margin");
    txtLMargin = box("txtLMargin");
    lblRMargin = label("lblRMargin", "Right Margin");
    txtRMargin = box("txtRMargin");
    lblCol = label("lblCol", "Time Column");
    txtCol = box("txtCol");
    lblLines = label("lblLines", "Description Lines");
    txtLines = box("txtLines");

    UnitsFrame = new QGroupBox(this);
    UnitsFrame->setObjectName(QStringLiteral("UnitsFrame"));
    Units[0] = new QRadioButton(QStringLiteral("Cm"), this);
    Units[0]->setObjectName(QStringLiteral("Units(0)"));
    Units[1] = new QRadioButton(QStringLiteral("Inches"), this);
    Units[1]->setObjectName(QStringLiteral("Units(1)"));
    SSCommand1 = new QPushButton(QStringLiteral("Close"), this);
    SSCommand1->setObjectName(QStringLiteral("SSCommand1"));
    SSCommand1->setAutoDefault(false);
    installEventFilter(this);
    for (QWidget* control : std::initializer_list<QWidget*>{Units[0], Units[1], SSCommand1}) {
        control->installEventFilter(this);
    }
    PlaceControls();

    for (const Box& each : Boxes()) {
        connect(each.Edit, &QLineEdit::textChanged, this, [this, each] { BoxChanged(each); });
    }
    connect(Units[0], &QRadioButton::clicked, this, [this] { Units_Click(0); });
    connect(Units[1], &QRadioButton::clicked, this, [this] { Units_Click(1); });
    connect(SSCommand1, &QPushButton::clicked, this, &PageSetup::SSCommand1_Click);

    // Loading: the unit shown, its option (which shows the lengths), and the description lines.
    AppState& state = context_.State;
    twipsPerUnit_ = state.MarginUnits != 0 ? V::TwipsPerInch : V::TwipsPerCm;
    const int unit = state.MarginUnits != 0 ? 1 : 0;
    Units[unit]->setChecked(true);
    Units_Click(unit);
    Calculate();
    txtLines->setText(FormatNumber(state.DescriptionLines, u"#0.00"));
}

std::array<PageSetup::Box, 6> PageSetup::Boxes() {
    AppState& state = context_.State;
    return {Box{txtTMargin, lblTMargin, &state.TopMargin, false},
            Box{txtBMargin, lblBMargin, &state.BottomMargin, false},
            Box{txtLMargin, lblLMargin, &state.LeftMargin, false},
            Box{txtRMargin, lblRMargin, &state.RightMargin, false},
            Box{txtCol, lblCol, &state.TimeColumn, false},
            Box{txtLines, lblLines, &state.DescriptionLines, true}};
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
    AppState& state = context_.State;
    // Each box's own change handler stores back what its two decimals give.
    txtLMargin->setText(V::LengthText(state.LeftMargin, twipsPerUnit_));
    txtTMargin->setText(V::LengthText(state.TopMargin, twipsPerUnit_));
    txtRMargin->setText(V::LengthText(state.RightMargin, twipsPerUnit_));
    txtBMargin->setText(V::LengthText(state.BottomMargin, twipsPerUnit_));
    txtCol->setText(V::LengthText(state.TimeColumn, twipsPerUnit_));
}

void PageSetup::Units_Click(int index) {
    context_.State.MarginUnits = static_cast<qint16>(index);
    twipsPerUnit_ = index == 0 ? V::TwipsPerCm : V::TwipsPerInch;
    Calculate();
}

void PageSetup::BoxChanged(const Box& box) {
    const std::optional<qint16> value =
        box.IsLines ? V::LinesFromText(box.Edit->text()) : V::LengthFromText(box.Edit->text(), twipsPerUnit_);
    // A value that cannot be stored leaves the field as it was; closing says so.
    if (value) {
        *box.Field = *value;
    }
}

bool PageSetup::ReadBack() {
    AppState& state = context_.State;
    for (const Box& box : Boxes()) {
        const std::optional<qint16> value = box.IsLines ? V::LinesFromText(box.Edit->text())
                                                        : V::LengthFromText(box.Edit->text(), twipsPerUnit_);
        if (!value) {
            const QString text =
                box.IsLines ? tr("%1 must be a number from -32768 to 32767.").arg(box.Label->text())
                            : tr("%1 must be from 0 to %2 %3.")
                                  .arg(box.Label->text(), V::LengthText(V::LongestLength, twipsPerUnit_),
                                       twipsPerUnit_ == V::TwipsPerCm ? tr("cm") : tr("inches"));
            context_.Dialog.MsgBox(text, Title, MsgIcon::Exclamation, MsgButtons::OK);
            box.Edit->setFocus();
            box.Edit->selectAll();
            return false;
        }
        *box.Field = *value;
    }
    state.MarginUnits = Units[0]->isChecked() ? 0 : 1;
    return true;
}

void PageSetup::SSCommand1_Click() {
    close();
}

void PageSetup::closeEvent(QCloseEvent* event) {
    if (!ReadBack()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void PageSetup::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    txtTMargin->setFocus();
}

bool PageSetup::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter and Escape are discarded like every other character not in the filter.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape) {
            return true;
        }
        const QString text = key->text();
        if (!text.isEmpty() && text[0].isPrint() && !V::AllowedCharacter(text[0])) {
            return true;
        }
        if (!text.isEmpty() && !text[0].isPrint() && text[0].unicode() != 8 && key->key() != Qt::Key_Tab &&
            key->key() != Qt::Key_Backtab && key->key() != Qt::Key_Delete) {
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
