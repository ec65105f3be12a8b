#pragma once

#include <QString>
#include <stdexcept>

// A failure of the record store: a number (SQLite's primary result code, or one of the store's own
// codes below) and a message a user can read.
class StoreError : public std::runtime_error {
  public:
    StoreError(int number, const QString& message);

    int Number() const { return number_; }
    const QString& Message() const { return message_; }

  private:
    int number_;
    QString message_;
};

// The store's own error numbers, for failures that are not the engine's.
namespace StoreErrorCode {
constexpr int NoCurrentRecord = 3021;
constexpr int UpdateWithoutEdit = 3020;
constexpr int RecordDeleted = 3167;
constexpr int FieldNotUpdatable = 3164;
constexpr int UnknownField = 3265;
constexpr int UnknownIndex = 3800;
constexpr int NotAHorolanDatabase = 3343;
constexpr int FileExists = 3204;
constexpr int TableMissing = 3078;
constexpr int DatabaseClosed = 3420;
constexpr int FileDamaged = 3049;
constexpr int NewerFormat = 3051;  // written by a newer version of the program
}  // namespace StoreErrorCode

// The errors of a recordset asked for a row it does not have.
StoreError NoCurrentRecordError();
StoreError RecordDeletedError();

// The StoreError for a failed SQLite call, its message put in plain words. `extended` is the
// extended result code and `detail` SQLite's own message, from which the broken rule is read.
StoreError SqliteError(int extended, const QString& detail);

// Runs one step whose failure the caller passes over: true when it ran, false when the store
// refused it (the error is dropped).
template <typename Step>
bool PassOver(Step&& step) {
    try {
        step();
        return true;
    } catch (const StoreError&) {
        return false;
    }
}
