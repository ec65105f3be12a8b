#include "SessionsInPeriod.h"

#include <sqlite3.h>

#include "db/Connection.h"
#include "db/Database.h"

namespace {

// "YYYY-MM-DD HH:MM:SS" as the store keeps dates, read without making a string of it.
std::optional<DateTime> ReadStoredDate(const unsigned char* text, int bytes) {
    if (text == nullptr || bytes != 19) {
        return std::nullopt;
    }
    const auto number = [text](int at, int digits) {
        int value = 0;
        for (int i = at; i < at + digits; ++i) {
            if (text[i] < '0' || text[i] > '9') {
                return -1;
            }
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    const int hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
    if (year < 0 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 59) {
        return DateTime::FromIso(QString::fromUtf8(reinterpret_cast<const char*>(text), bytes));
    }
    return DateTime::FromParts(year, month, day, hour, minute, second);
}

// A statement of the report's own, finalised on every way out.
struct ReportStatement {
    sqlite3_stmt* Handle = nullptr;
    ~ReportStatement() { sqlite3_finalize(Handle); }
};

}  // namespace

void ForEachSessionInPeriod(Database& db, qint64 projectNo, DateTime startDay, DateTime endDay,
                            const std::function<void(const ReportSession&)>& visit) {
    Connection& connection = *db.SharedConnection();
    sqlite3* handle = connection.Handle();
    ReportStatement query;
    if (sqlite3_prepare_v2(handle,
                           "SELECT DateOn, DateOff, Memo FROM Sessions WHERE SessProj = ?1 AND DateOn >= ?2 "
                           "AND DateOn < ?3 ORDER BY DateOn",
                           -1, &query.Handle, nullptr) != SQLITE_OK) {
        connection.Fail();
    }
    const QByteArray start = startDay.DatePart().ToIso().toUtf8();
    const QByteArray end = (endDay.DatePart() + DateTime::SecondsPerDay).ToIso().toUtf8();
    sqlite3_bind_int64(query.Handle, 1, projectNo);
    sqlite3_bind_text(query.Handle, 2, start.constData(), static_cast<int>(start.size()), SQLITE_STATIC);
    sqlite3_bind_text(query.Handle, 3, end.constData(), static_cast<int>(end.size()), SQLITE_STATIC);
    ReportSession session;
    for (;;) {
        const int step = sqlite3_step(query.Handle);
        if (step == SQLITE_DONE) {
            return;
        }
        if (step != SQLITE_ROW) {
            connection.Fail();
        }
        const std::optional<DateTime> on =
            ReadStoredDate(sqlite3_column_text(query.Handle, 0), sqlite3_column_bytes(query.Handle, 0));
        if (!on) {
            continue;
        }
        session.On = *on;
        session.Off =
            sqlite3_column_type(query.Handle, 1) == SQLITE_NULL
                ? std::nullopt
                : ReadStoredDate(sqlite3_column_text(query.Handle, 1), sqlite3_column_bytes(query.Handle, 1));
        if (sqlite3_column_type(query.Handle, 2) == SQLITE_NULL) {
            session.Memo.reset();
        } else {
            const auto* memo = reinterpret_cast<const char*>(sqlite3_column_text(query.Handle, 2));
            session.Memo = QString::fromUtf8(memo, sqlite3_column_bytes(query.Handle, 2));
        }
        visit(session);
    }
}
