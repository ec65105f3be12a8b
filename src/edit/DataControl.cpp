/*
 * Draws the navigator's four buttons and moves over a Recordset when they are clicked or their
 * keys pressed, keeping the bound text boxes in step with the current row. Bind adds Binding
 * entries. UpdateControls loads each box from its field and records the text in Shown, and
 * BoundTextChanged compares each box against Shown. Move first calls SettlePending, which raises
 * BeforeMove and may call UpdateRecord to write the changes through Store or into the recordset;
 * only then is the recordset moved and the boxes reloaded. The icons are painted pixmaps, so they
 * are redrawn when the size, palette or enabled state changes.
 */
#include "DataControl.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QToolButton>

#include "db/Recordset.h"
#include "db/StoreError.h"

namespace {

enum class Glyph { First, Previous, Next, Last };

// A triangle pointing left or right, with a bar at the far end for first and last.
QIcon NavigatorIcon(Glyph glyph, int size, qreal ratio, const QColor& colour) {
    // The pixmap holds device pixels, while the ratio lets the painter work in logical units; at
    // size 16 and ratio 2 it is 32 by 32 pixels.
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    const qreal s = size;
    const bool left = glyph == Glyph::First || glyph == Glyph::Previous;
    const bool bar = glyph == Glyph::First || glyph == Glyph::Last;
    // For size 16: top 3.2, bottom 12.8, and the tip at 4 with the base at 11.2 for a left glyph,
    // or the tip at 12 with the base at 4.8 for a right glyph.
    const qreal top = s * 0.2;
    const qreal bottom = s * 0.8;
    const qreal tip = left ? s * 0.25 : s * 0.75;
    const qreal base = left ? s * 0.7 : s * 0.3;
    QPainterPath triangle;
    triangle.moveTo(tip, s / 2);
    triangle.lineTo(base, top);
    triangle.lineTo(base, bottom);
    triangle.closeSubpath();
    painter.drawPath(triangle);
    if (bar) {
        const qreal width = s * 0.1;
        // The bar lies just beyond the tip: at size 16 it spans 2.4 to 4 for First, and 12 to 13.6
        // for Last.
        painter.drawRect(QRectF(left ? tip - width : tip, top, width, bottom - top));
    }
    return QIcon(pixmap);
}

}  // namespace

DataControl::DataControl(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(1, 1, 1, 1);
    row->setSpacing(0);
    // Each button is a tab stop with a key of its own, named in its tool tip. The keys are free in
    // every text box; only the navigator shown answers them, at once and repeating while held.
    const auto button = [this](const char* name, const QString& tip, QKeyCombination key) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        // The key clicks the button, so a key press and a mouse click take the same path into
        // Move.
        connect(shortcut, &QShortcut::activated, b, &QToolButton::click);
        const QString keyText = shortcut->key().toString(QKeySequence::NativeText);
        b->setToolTip(tr("%1 (%2)").arg(tip, keyText));
        b->setAccessibleName(tip);
        b->setAccessibleDescription(keyText);
        b->setFocusPolicy(Qt::StrongFocus);
        b->setAutoRaise(false);
        // Expanding height makes the button as high as the control; its width is fixed later in
        // PaintIcons.
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        return b;
    };
    FirstButton = button("FirstButton", tr("First record"), Qt::AltModifier | Qt::Key_Home);
    PreviousButton = button("PreviousButton", tr("Previous record"), Qt::AltModifier | Qt::Key_PageUp);
    NextButton = button("NextButton", tr("Next record"), Qt::AltModifier | Qt::Key_PageDown);
    LastButton = button("LastButton", tr("Last record"), Qt::AltModifier | Qt::Key_End);
    CaptionLabel = new QLabel(this);
    CaptionLabel->setObjectName(QStringLiteral("CaptionLabel"));
    CaptionLabel->setIndent(4);
    // Ignored width keeps a long caption from widening the control, and the stretch of 1 below
    // gives the caption all the space between the button pairs.
    CaptionLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    row->addWidget(FirstButton);
    row->addWidget(PreviousButton);
    row->addWidget(CaptionLabel, 1);
    row->addWidget(NextButton);
    row->addWidget(LastButton);
    // Every button goes through Move, so a changed text is settled before the row changes.
    connect(FirstButton, &QToolButton::clicked, this, [this] { Move(MoveFirst); });
    connect(PreviousButton, &QToolButton::clicked, this, [this] { Move(MovePrevious); });
    connect(NextButton, &QToolButton::clicked, this, [this] { Move(MoveNext); });
    connect(LastButton, &QToolButton::clicked, this, [this] { Move(MoveLast); });
}

void DataControl::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    // The icon size follows the control's height, so the icons are redrawn at each resize.
    PaintIcons();
}

void DataControl::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    // The pixmaps carry a fixed colour, so a new palette or a change of enabled state needs them
    // drawn again.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::EnabledChange) {
        PaintIcons();
    }
}

// The buttons are square, as high as the control, their pictures drawn at the screen's resolution.
void DataControl::PaintIcons() {
    // A height of 20 gives buttons 20 wide with 15-pixel pictures; a height of 4 is raised to 8,
    // giving 6-pixel pictures.
    const int side = std::max(8, contentsRect().height());
    const int picture = std::max(6, side * 3 / 4);
    const QColor colour = palette().color(QPalette::ButtonText);
    const qreal ratio = devicePixelRatioF();
    const std::pair<QToolButton*, Glyph> buttons[] = {{FirstButton, Glyph::First},
                                                      {PreviousButton, Glyph::Previous},
                                                      {NextButton, Glyph::Next},
                                                      {LastButton, Glyph::Last}};
    for (const auto& [b, glyph] : buttons) {
        b->setFixedWidth(side);
        b->setIconSize(QSize(picture, picture));
        b->setIcon(NavigatorIcon(glyph, picture, ratio, colour));
    }
}

void DataControl::SetRecordset(Recordset* recordset) {
    recordset_ = recordset;
}

qint64 DataControl::RecordCount() const {
    qint64 count = 0;
    if (recordset_ != nullptr) {
        // Count starts at 0, so a read that fails and is passed over still returns 0.
        PassOver([&] { count = recordset_->RecordCount(); });
    }
    return count;
}

void DataControl::Bind(QLineEdit* box, const QString& field, DisplayForm form, KeptForm kept) {
    Binding binding;
    binding.Line = box;
    binding.Field = field;
    binding.Form = std::move(form);
    binding.Kept = std::move(kept);
    bindings_.push_back(std::move(binding));
}

void DataControl::Bind(QPlainTextEdit* box, const QString& field, DisplayForm form) {
    Binding binding;
    binding.Text = box;
    binding.Field = field;
    binding.Form = std::move(form);
    bindings_.push_back(std::move(binding));
}

QString DataControl::Caption() const {
    return CaptionLabel->text();
}

void DataControl::SetCaption(const QString& caption) {
    CaptionLabel->setText(caption);
}

QString DataControl::TextOf(const Binding& binding) const {
    // Each binding has either Line or Text set, so when Line is null, Text is the box.
    return binding.Line != nullptr ? binding.Line->text() : binding.Text->toPlainText();
}

QString DataControl::KeptTextOf(const Binding& binding) const {
    return binding.Kept ? binding.Kept(TextOf(binding)) : TextOf(binding);
}

bool DataControl::IsEditable(const Binding& binding) const {
    return binding.Line != nullptr ? !binding.Line->isReadOnly() : !binding.Text->isReadOnly();
}

void DataControl::SetText(Binding& binding, const QString& text) {
    // Shown is what BoundTextChanged and UpdateRecord compare the box against.
    binding.Shown = text;
    if (binding.Line != nullptr) {
        binding.Line->setText(text);
        // This puts the start of a long text in view.
        binding.Line->setCursorPosition(0);
    } else {
        binding.Text->setPlainText(text);
    }
}

bool DataControl::BoundTextChanged() const {
    // Without a current row there is nothing to write into, so no text counts as changed.
    if (recordset_ == nullptr || !recordset_->HasCurrent()) {
        return false;
    }
    for (const Binding& binding : bindings_) {
        // Read-only boxes, such as the session dates, never count as changes.
        if (IsEditable(binding) && TextOf(binding) != binding.Shown) {
            return true;
        }
    }
    return false;
}

void DataControl::UpdateRecord() {
    if (!BoundTextChanged()) {
        return;
    }
    // With Store set, only the changed fields and their kept texts are handed over, and the
    // recordset is not touched here.
    if (Store) {
        Changes changes;
        for (const Binding& binding : bindings_) {
            if (IsEditable(binding) && TextOf(binding) != binding.Shown) {
                changes.emplace_back(binding.Field, KeptTextOf(binding));
            }
        }
        Store(changes);
    } else {
        try {
            recordset_->Edit();
            for (const Binding& binding : bindings_) {
                if (IsEditable(binding) && TextOf(binding) != binding.Shown) {
                    recordset_->SetField(binding.Field, KeptTextOf(binding));
                }
            }
            recordset_->Update();
        } catch (const StoreError&) {
            PassOver([&] { recordset_->CancelUpdate(); });
            throw;
        }
    }
    // Each box is compared with its old Shown before that binding's Shown is updated, so a changed
    // box takes its kept text and an unchanged one keeps its text as Shown.
    for (Binding& binding : bindings_) {
        if (IsEditable(binding) && TextOf(binding) != binding.Shown) {
            SetText(binding, KeptTextOf(binding));  // the box shows what was kept
        } else {
            binding.Shown = TextOf(binding);
        }
    }
    if (Written) {
        Written();
    }
}

void DataControl::UpdateControls() {
    for (Binding& binding : bindings_) {
        Value value;
        // Without a current row, the default Value is shown, formed in the same way as a field's
        // value.
        if (recordset_ != nullptr && recordset_->HasCurrent()) {
            PassOver([&] { value = recordset_->Field(binding.Field); });
        }
        SetText(binding, binding.Form ? binding.Form(value) : value.ToText());
    }
}

bool DataControl::SettlePending(Action action) {
    // The default decision is Save when a bound text changed; BeforeMove may change it.
    Pending pending = BoundTextChanged() ? Pending::Save : Pending::Drop;
    if (BeforeMove) {
        BeforeMove(action, pending);
    }
    if (pending == Pending::Stay) {
        return false;
    }
    // Drop writes nothing; the typed text is replaced only when the boxes are next reloaded.
    if (pending == Pending::Drop) {
        return true;
    }
    try {
        UpdateRecord();
    } catch (const StoreError& error) {
        // A refused write is reported and holds the move back, so the typed text stays in its box.
        if (WriteFailed) {
            WriteFailed(error);
        }
        return false;
    }
    return true;
}

void DataControl::Move(Action action) {
    // An empty recordset has nothing to move over and raises no event.
    if (recordset_ == nullptr || RecordCount() == 0) {
        return;
    }
    if (!SettlePending(action)) {
        return;  // the row keeps the typed text and stays current
    }
    Recordset& rs = *recordset_;
    PassOver([&] {
        switch (action) {
            case MoveFirst:
                rs.MoveFirst();
                break;
            case MovePrevious:
                rs.MovePrevious();
                // Previous from the first row lands on BOF; moving back keeps the first row
                // current.
                if (rs.IsBOF()) {
                    rs.MoveFirst();
                }
                break;
            case MoveNext:
                rs.MoveNext();
                // Likewise, Next from the last row lands on EOF, and the last row stays current.
                if (rs.IsEOF()) {
                    rs.MoveLast();
                }
                break;
            case MoveLast:
                rs.MoveLast();
                break;
            // Non-move actions such as AddNew reach here only through a direct call and leave the
            // position as it is.
            default:
                break;
        }
    });
    // The boxes are reloaded after the move, so Moved sees them showing the new row.
    UpdateControls();
    if (Moved) {
        Moved(action);
    }
}
