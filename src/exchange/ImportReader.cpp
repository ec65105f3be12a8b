/*
 * Turns an import file's bytes into records, or into a refusal or a cancellation. The bytes are
 * checked whole first, so a NUL near the start or anything not UTF-8 refuses the file before a
 * reader runs. Then the JSON or the table reader is picked, by the forced format's kind or by how
 * the text opens, and it reports the format it read through an out-parameter. Readers signal
 * trouble only by throwing, which ReadImportFile turns into the outcome.
 */
#include "ImportReader.h"

#include "exchange/JsonImport.h"
#include "exchange/ReadFailure.h"
#include "exchange/ReadProgress.h"
#include "exchange/TabularImport.h"

// The names of the five loggers stay as written; the other four names are translated.
QString FormatName(ImportFormat format) {
    switch (format) {
        case ImportFormat::Timewarrior:
            return QStringLiteral("Timewarrior");
        case ImportFormat::Toggl:
            return QStringLiteral("Toggl Track");
        case ImportFormat::Clockify:
            return QStringLiteral("Clockify");
        case ImportFormat::Kimai:
            return QStringLiteral("Kimai");
        case ImportFormat::Hamster:
            return QStringLiteral("Hamster");
        case ImportFormat::WatsonFrames:
            return ImportText::tr("Watson frames");
        case ImportFormat::WatsonState:
            return ImportText::tr("Watson state");
        case ImportFormat::HorolanDatabase:
            return ImportText::tr("Horolan database");
        case ImportFormat::HamsterDatabase:
            return ImportText::tr("Hamster database");
    }
    return QString();
}

namespace {

// The offset of the first byte that breaks UTF-8; -1 when there is none.
qsizetype BrokenUtf8At(const QByteArray& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = p[i];
        // The lead byte tells how many continuation bytes (10xxxxxx) follow; a stray continuation
        // byte, a byte from 0xF8 up, or a lead of 0xC0 or 0xC1 stops the scan at the lead.
        // Example: A followed by a lone 0xC3 at the end gives 1.
        int follow = c < 0x80             ? 0
                     : (c & 0xE0) == 0xC0 ? 1
                     : (c & 0xF0) == 0xE0 ? 2
                     : (c & 0xF8) == 0xF0 ? 3
                                          : -1;
        if (follow < 0 || (follow == 1 && c < 0xC2)) {
            return i;
        }
        for (int k = 1; k <= follow; ++k) {
            if (i + k >= n || (p[i + k] & 0xC0) != 0x80) {
                return i;
            }
        }
        i += 1 + follow;
    }
    return -1;
}

int LineOf(const QByteArray& bytes, qsizetype offset) {
    return 1 + static_cast<int>(std::count(bytes.cbegin(), bytes.cbegin() + offset, '\n'));
}

std::vector<ImportRecord> Read(const QByteArray& bytes, const ImportOptions& options,
                               std::optional<ImportFormat> forced, ImportFormat& format) {
    if (bytes.left(4096).contains('\0')) {
        throw ReadFailure{
            0, ImportText::tr("The file is not text: it is none of the kinds this program imports.")};
    }
    const qsizetype broken = BrokenUtf8At(bytes);
    if (broken >= 0) {
        const int line = LineOf(bytes, broken);
        throw ReadFailure{line, ImportText::tr("Line %1 is not UTF-8 text.").arg(line)};
    }
    const bool json = forced ? (*forced == ImportFormat::Timewarrior ||
                                *forced == ImportFormat::WatsonFrames || *forced == ImportFormat::WatsonState)
                             : JsonImport::LooksLikeJson(bytes);
    if (json) {
        return JsonImport::Read(bytes, forced, options, format);
    }
    const QString text = QString::fromUtf8(bytes);
    const std::optional<ImportFormat> table = forced ? forced : TabularImport::Recognise(text);
    if (!table) {
        throw ReadFailure{1,
                          ImportText::tr("Line 1 names none of the columns of the files this program imports "
                                         "(Toggl Track, Clockify, Kimai, Hamster); nor is the file "
                                         "Timewarrior's or Watson's JSON.")};
    }
    format = *table;
    return TabularImport::Read(text, format, options);
}

}  // namespace

ReadOutcome ReadImportFile(const QByteArray& bytes, const ImportOptions& options,
                           std::optional<ImportFormat> format) {
    ReadOutcome outcome;
    try {
        outcome.Records = Read(bytes, options, format, outcome.Format);
    } catch (const ReadFailure& failure) {
        outcome.Records.clear();
        outcome.Refused = FileRefusal{failure.Line, failure.Reason};
    } catch (const ReadCancelled&) {
        outcome.Records.clear();
        outcome.Cancelled = true;
    }
    return outcome;
}
