/*
 * Turns a field value into a whole number, a date or text. Each conversion returns the stored kind
 * as it is and otherwise parses stored text. ToLong and ToDate raise StoreError for Null or for
 * text that does not convert, while ToText never raises.
 */
#include "Value.h"

#include "db/StoreError.h"

namespace {
constexpr int kInvalidUseOfNull = 94;
constexpr int kTypeMismatch = 13;
}  // namespace

qint64 Value::ToLong() const {
    if (const auto* v = std::get_if<qint64>(&data_)) {
        return *v;
    }
    if (IsNull()) {
        throw StoreError(kInvalidUseOfNull, QStringLiteral("The field holds no value."));
    }
    if (const auto* t = std::get_if<QString>(&data_)) {
        bool ok = false;
        // Trimming lets " 42 " read as 42; "4.2" or empty text fails and falls through to the
        // mismatch.
        const qint64 v = t->trimmed().toLongLong(&ok);
        if (ok) {
            return v;
        }
    }
    throw StoreError(kTypeMismatch, QStringLiteral("The value is not a whole number."));
}

DateTime Value::ToDate() const {
    if (const auto* v = std::get_if<DateTime>(&data_)) {
        return *v;
    }
    if (IsNull()) {
        throw StoreError(kInvalidUseOfNull, QStringLiteral("The field holds no value."));
    }
    if (const auto* t = std::get_if<QString>(&data_)) {
        if (const auto d = DateTime::FromIso(*t)) {
            return *d;
        }
    }
    throw StoreError(kTypeMismatch, QStringLiteral("The value is not a date and time."));
}

QString Value::ToText() const {
    if (const auto* t = std::get_if<QString>(&data_)) {
        return *t;
    }
    if (const auto* v = std::get_if<qint64>(&data_)) {
        return QString::number(*v);
    }
    if (const auto* d = std::get_if<DateTime>(&data_)) {
        return d->ToIso();
    }
    // Only Null reaches here, and it reads as empty text.
    return QString();
}
