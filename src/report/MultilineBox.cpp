#include "report/MultilineBox.h"

#include <vector>

#include "report/Surface.h"

namespace {
constexpr QChar CarriageReturn = u'\r';
constexpr QChar LineFeed = u'\n';
const QString Ellipsis = QStringLiteral("...");
}  // namespace

qsizetype MultilineBox::FittingLength(const QString& line, qsizetype upTo, qint32 width) const {
    // Widths grow with the prefix, so the first prefix that is too wide is found by halving.
    qsizetype low = 0;  // fits
    qsizetype high = upTo + 1;
    while (high - low > 1) {
        const qsizetype middle = low + (high - low) / 2;
        if (destination_->TextWidth(line.left(middle)) > width) {
            high = middle;
        } else {
            low = middle;
        }
    }
    return low;
}

MultilineBox::Piece MultilineBox::NextLine(qsizetype start) const {
    const qsizetype length = text_.size();
    // The characters this line gathers up to the next line break: a line feed at the very start of
    // the text or right after a carriage return is no break of its own and adds nothing.
    QString gathered;
    std::vector<qsizetype> at;  // where in the text each gathered character stands
    qsizetype breakAt = -1;
    for (qsizetype p = start; p < length; ++p) {
        const QChar c = text_[p];
        const bool skipped = c == LineFeed && (p == 0 || text_[p - 1] == CarriageReturn);
        if (c == CarriageReturn || (c == LineFeed && !skipped)) {
            breakAt = p;
            break;
        }
        if (!skipped) {
            gathered += c;
            at.push_back(p);
        }
    }
    // The text's very last character is taken without a width test.
    qsizetype tested = gathered.size();
    if (breakAt < 0 && !at.empty() && at.back() == length - 1) {
        --tested;
    }
    const qsizetype fits = FittingLength(gathered, tested, fieldWidth_);
    if (fits >= tested) {
        if (breakAt >= 0) {
            return Piece{gathered + u' ', breakAt + 1};
        }
        return Piece{gathered, length};
    }
    // gathered[fits] is the first character that does not fit. Break after the last blank before
    // it, so the next line begins with that blank; a blank at the line's start gives no progress.
    for (qsizetype i = fits - 1; i >= 0; --i) {
        if (gathered[i] == u' ' && at[i] > start) {
            return Piece{gathered.left(i + 1), at[i]};
        }
    }
    // A word wider than the field is broken where it stops fitting, one character at the least.
    const qsizetype keep = fits > 0 ? fits : 1;
    return Piece{gathered.left(keep), at[keep - 1] + 1};
}

bool MultilineBox::TextLeft(qsizetype position) const {
    const qsizetype length = text_.size();
    // A line feed that closes a carriage return adds nothing of its own.
    return position < length - 1 ||
           (position == length - 1 &&
            !(text_[position] == LineFeed && position > 0 && text_[position - 1] == CarriageReturn));
}

const std::vector<QString>& MultilineBox::LaidOut() {
    qsizetype end = text_.size();
    while (end > 0 && text_[end - 1] == u' ') {
        --end;
    }
    text_.truncate(end);
    const SurfaceFont& font = destination_->Font();
    if (layout_ && layout_->Text == text_ && layout_->FieldWidth == fieldWidth_ && layout_->Lines == lines_ &&
        layout_->Font == font) {
        return layout_->Printed;
    }
    layout_ = Layout{text_, fieldWidth_, lines_, font, {}};
    std::vector<QString>& printed = layout_->Printed;
    qsizetype position = 0;
    for (int line = 1; !text_.isEmpty() && line <= lines_ && TextLeft(position); ++line) {
        Piece piece = NextLine(position);
        position = piece.Next;
        if (line == lines_ && TextLeft(position)) {
            const qint32 room = fieldWidth_ - destination_->TextWidth(Ellipsis);
            piece.Line.truncate(FittingLength(piece.Line, piece.Line.size(), room));
            piece.Line += Ellipsis;
        }
        printed.push_back(std::move(piece.Line));
    }
    return printed;
}

qint32 MultilineBox::Depth() {
    if (destination_ == nullptr) {
        return 0;
    }
    return static_cast<qint32>(LaidOut().size()) * lineDepth_;
}

void MultilineBox::Display() {
    if (destination_ == nullptr || text_.isEmpty()) {
        return;
    }
    for (const QString& line : LaidOut()) {
        destination_->CurrentX = x_;
        destination_->CurrentY = y_;
        destination_->Print(line);
        y_ += lineDepth_;
    }
}
