#pragma once

#include <QString>
#include <variant>

#include "core/DateTime.h"

// A field value: Null, a Long, a text (Text and Memo fields) or a date and time.
class Value {
  public:
    Value() = default;
    Value(int value) : data_(static_cast<qint64>(value)) {}
    Value(qint64 value) : data_(value) {}
    Value(const QString& value) : data_(value) {}
    Value(const char* value) : data_(QString::fromUtf8(value)) {}
    Value(DateTime value) : data_(value) {}

    bool IsNull() const { return std::holds_alternative<std::monostate>(data_); }
    bool IsLong() const { return std::holds_alternative<qint64>(data_); }
    bool IsText() const { return std::holds_alternative<QString>(data_); }
    bool IsDate() const { return std::holds_alternative<DateTime>(data_); }

    // Conversions raise StoreError for Null or a value of another kind that does not convert.
    qint64 ToLong() const;
    DateTime ToDate() const;
    // Null reads as "", a number as its digits, a date as its stored text.
    QString ToText() const;

    bool operator==(const Value& other) const { return data_ == other.data_; }

  private:
    std::variant<std::monostate, qint64, QString, DateTime> data_;
};
