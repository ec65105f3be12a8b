#include "SessionsInPeriod.h"

#include <sqlite3.h>

#include <QDir>
#include <QHash>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <algorithm>
#include <cstring>

#include "db/Connection.h"
#include "db/Database.h"
#include "db/StoreError.h"

namespace {

// The years a stored date can name.
constexpr int FirstStoredYear = 100;
constexpr int LastStoredYear = 9999;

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

// A statement of the period's own, finalised on every way out.
struct PeriodStatement {
    sqlite3_stmt* Handle = nullptr;
    ~PeriodStatement() { sqlite3_finalize(Handle); }
};

// A session packed for keeping: this head, then the description's UTF-8 bytes.
struct PackedHead {
    qint64 On = 0;
    qint64 Off = 0;
    qint32 MemoBytes = -1;  // -1: no description
    qint32 HasOff = 0;
};

qint64 PackedSize(const PackedHead& head) {
    return static_cast<qint64>(sizeof(PackedHead)) + std::max(0, head.MemoBytes);
}

// A piece of one project's sessions in the temporary file; pieces are kept small so that reading
// one back needs little memory.
struct Piece {
    qint64 Offset = 0;
    qint64 Bytes = 0;
};
constexpr qint64 PieceBytes = qint64{1} << 20;

// Visits the packed sessions in bytes [at, end) in order; false on a torn record.
template <typename Visitor>
bool VisitPacked(const char* at, const char* end, Visitor&& visit) {
    StoredSession session;
    while (at < end) {
        PackedHead head;
        if (end - at < static_cast<qint64>(sizeof head)) {
            return false;
        }
        std::memcpy(&head, at, sizeof head);
        at += sizeof head;
        if (end - at < std::max(0, head.MemoBytes)) {
            return false;
        }
        session.On = DateTime::FromSeconds(head.On);
        session.Off =
            head.HasOff != 0 ? std::optional<DateTime>(DateTime::FromSeconds(head.Off)) : std::nullopt;
        session.Memo = head.MemoBytes >= 0 ? std::optional<QByteArrayView>(QByteArrayView(at, head.MemoBytes))
                                           : std::nullopt;
        at += std::max(0, head.MemoBytes);
        visit(session);
    }
    return true;
}

}  // namespace

// Rows are packed one after another into `memory` in log-on order; each project's rows are linked
// in that order. When the next row would pass the budget, the rows held are written to the
// temporary file project by project (one run), and memory starts again. A project's sessions are
// then its pieces of each run, in run order, followed by its rows still in memory: log-on order.
struct SessionsInPeriod::Store {
    Store(Database& db, DateTime startDay, DateTime endDay) : Db(db), StartDay(startDay), EndDay(endDay) {}

    struct Project {
        std::vector<Piece> Pieces;
        qint32 First = -1;  // its first and last row in memory
        qint32 Last = -1;
    };
    struct Row {
        qint64 Offset = 0;
        qint32 Next = -1;  // the project's next row in memory
    };

    Database& Db;
    DateTime StartDay, EndDay;
    bool Done = false;  // the period has been read
    qint64 Budget = 0;
    QHash<qint64, qint32> ProjectOf;  // project number -> index into Projects
    std::vector<Project> Projects;
    std::vector<char> Memory;
    std::vector<Row> Rows;
    std::unique_ptr<QTemporaryFile> File;
    qint64 FileBytes = 0;
    int Runs = 0;
    qint64 Count = 0;

    [[noreturn]] static void FileFailed(const char* doing, const QString& reason) {
        throw StoreError(SQLITE_IOERR, QStringLiteral("The report's working file could not be %1: %2")
                                           .arg(QLatin1String(doing), reason));
    }

    void Read();
    void ReadRows();
    void Forget();

    void Keep(qint32 project, const PackedHead& head, const unsigned char* memo) {
        const qint64 size = PackedSize(head);
        if (Memory.capacity() == 0) {
            Memory.reserve(static_cast<std::size_t>(Budget));  // taken from the system only as it fills
        }
        if (!Rows.empty() && static_cast<qint64>(Memory.size()) + size > Budget) {
            Spill();
        }
        const qint64 offset = static_cast<qint64>(Memory.size());
        const auto* headBytes = reinterpret_cast<const char*>(&head);
        Memory.insert(Memory.end(), headBytes, headBytes + sizeof head);
        if (head.MemoBytes > 0) {
            const auto* memoBytes = reinterpret_cast<const char*>(memo);
            Memory.insert(Memory.end(), memoBytes, memoBytes + head.MemoBytes);
        }
        const auto row = static_cast<qint32>(Rows.size());
        Rows.push_back({offset, -1});
        Project& p = Projects[static_cast<std::size_t>(project)];
        if (p.Last >= 0) {
            Rows[static_cast<std::size_t>(p.Last)].Next = row;
        } else {
            p.First = row;
        }
        p.Last = row;
        ++Count;
    }

    void Spill() {
        if (!File) {
            const QString folder = QDir::tempPath();  // empty when the folder does not exist
            if (folder.isEmpty()) {
                FileFailed("made", QStringLiteral("the folder for temporary files does not exist"));
            }
            File = std::make_unique<QTemporaryFile>(folder + QStringLiteral("/horolan-report-XXXXXX"));
            if (!File->open()) {
                FileFailed("made", File->errorString());
            }
        }
        std::vector<char> out;
        out.reserve(static_cast<std::size_t>(PieceBytes) + 4096);
        const auto flush = [&](Project& p) {
            if (out.empty()) {
                return;
            }
            const auto bytes = static_cast<qint64>(out.size());
            if (File->write(out.data(), bytes) != bytes) {
                FileFailed("written", File->errorString());
            }
            p.Pieces.push_back({FileBytes, bytes});
            FileBytes += bytes;
            out.clear();
        };
        for (Project& p : Projects) {
            for (qint32 row = p.First; row >= 0; row = Rows[static_cast<std::size_t>(row)].Next) {
                const char* at = Memory.data() + Rows[static_cast<std::size_t>(row)].Offset;
                PackedHead head;
                std::memcpy(&head, at, sizeof head);
                out.insert(out.end(), at, at + PackedSize(head));
                if (static_cast<qint64>(out.size()) >= PieceBytes) {
                    flush(p);
                }
            }
            flush(p);
            p.First = p.Last = -1;
        }
        if (!File->flush()) {
            FileFailed("written", File->errorString());
        }
        Memory.clear();
        Rows.clear();
        ++Runs;
    }
};

SessionsInPeriod::SessionsInPeriod(Database& db, const std::vector<qint64>& projects, DateTime startDay,
                                   DateTime endDay, qint64 memoryBudget)
    : store_(std::make_unique<Store>(db, startDay, endDay)) {
    Store& store = *store_;
    store.Budget = std::max<qint64>(memoryBudget, 1);
    for (const qint64 projectNo : projects) {
        if (!store.ProjectOf.contains(projectNo)) {
            store.ProjectOf.insert(projectNo, static_cast<qint32>(store.Projects.size()));
            store.Projects.emplace_back();
        }
    }
}

void SessionsInPeriod::Store::Read() {
    if (Done) {
        return;
    }
    try {
        ReadRows();
    } catch (...) {
        Forget();  // a later visit reads again from the start
        throw;
    }
    Done = true;
}

void SessionsInPeriod::Store::Forget() {
    for (Project& p : Projects) {
        p = Project();
    }
    Memory.clear();
    Rows.clear();
    File.reset();
    FileBytes = 0;
    Runs = 0;
    Count = 0;
}

void SessionsInPeriod::Store::ReadRows() {
    if (Projects.empty()) {
        return;
    }
    Connection& connection = *Db.SharedConnection();
    sqlite3* handle = connection.Handle();
    PeriodStatement query;
    // One walk of the byDate index from the start day's midnight; a project is told by its number
    // as stored, so a row whose project is not a whole number belongs to none.
    if (sqlite3_prepare_v2(handle,
                           "SELECT SessProj, DateOn, DateOff, Memo FROM Sessions WHERE DateOn >= ?1 AND "
                           "DateOn <= ?2 ORDER BY DateOn",
                           -1, &query.Handle, nullptr) != SQLITE_OK) {
        connection.Fail();
    }
    // The bounds stay within the days a stored date can name: the midnight after 31 December 9999
    // has no four-digit year to be written with. The end bound is the end day's last second.
    const DateTime first = DateTime::FromParts(FirstStoredYear, 1, 1);
    const DateTime last = DateTime::FromParts(LastStoredYear, 12, 31);
    const DateTime startDay = std::clamp(StartDay.DatePart(), first, last);
    const DateTime endDay = std::clamp(EndDay.DatePart(), first, last);
    const QByteArray start = startDay.ToIso().toUtf8();
    const QByteArray end = (endDay + (DateTime::SecondsPerDay - 1)).ToIso().toUtf8();
    sqlite3_bind_text(query.Handle, 1, start.constData(), static_cast<int>(start.size()), SQLITE_STATIC);
    sqlite3_bind_text(query.Handle, 2, end.constData(), static_cast<int>(end.size()), SQLITE_STATIC);
    for (;;) {
        const int step = sqlite3_step(query.Handle);
        if (step == SQLITE_DONE) {
            break;
        }
        if (step != SQLITE_ROW) {
            connection.Fail();
        }
        if (sqlite3_column_type(query.Handle, 0) != SQLITE_INTEGER) {
            continue;
        }
        const auto found = ProjectOf.constFind(sqlite3_column_int64(query.Handle, 0));
        if (found == ProjectOf.constEnd()) {
            continue;
        }
        const std::optional<DateTime> on =
            ReadStoredDate(sqlite3_column_text(query.Handle, 1), sqlite3_column_bytes(query.Handle, 1));
        if (!on) {
            continue;
        }
        PackedHead head;
        head.On = on->Seconds();
        if (sqlite3_column_type(query.Handle, 2) != SQLITE_NULL) {
            if (const std::optional<DateTime> off = ReadStoredDate(sqlite3_column_text(query.Handle, 2),
                                                                   sqlite3_column_bytes(query.Handle, 2))) {
                head.Off = off->Seconds();
                head.HasOff = 1;
            }
        }
        const unsigned char* memo = nullptr;
        if (sqlite3_column_type(query.Handle, 3) != SQLITE_NULL) {
            memo = sqlite3_column_text(query.Handle, 3);
            head.MemoBytes = sqlite3_column_bytes(query.Handle, 3);
        }
        Keep(*found, head, memo);
    }
}

SessionsInPeriod::~SessionsInPeriod() = default;
SessionsInPeriod::SessionsInPeriod(SessionsInPeriod&&) noexcept = default;
SessionsInPeriod& SessionsInPeriod::operator=(SessionsInPeriod&&) noexcept = default;

void SessionsInPeriod::ForEach(qint64 projectNo, const std::function<void(const ReportSession&)>& visit) {
    // One session reused for every row, its description's storage with it; the decoder gives what
    // QString::fromUtf8 gives.
    ReportSession session;
    QStringDecoder fromUtf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    ForEachStored(projectNo, [&](const StoredSession& stored) {
        session.On = stored.On;
        session.Off = stored.Off;
        if (!stored.Memo) {
            session.Memo.reset();
        } else {
            QString& memo = session.Memo ? *session.Memo : session.Memo.emplace();
            memo.resize(stored.Memo->size());  // UTF-16 never needs more units than UTF-8 bytes
            const QChar* filled = fromUtf8.appendToBuffer(memo.data(), *stored.Memo);
            memo.resize(filled - memo.constData());
        }
        visit(session);
    });
}

void SessionsInPeriod::ForEachStored(qint64 projectNo,
                                     const std::function<void(const StoredSession&)>& visit) {
    Store& store = *store_;
    store.Read();
    const auto found = store.ProjectOf.constFind(projectNo);
    if (found == store.ProjectOf.constEnd()) {
        return;
    }
    const Store::Project& project = store.Projects[static_cast<std::size_t>(*found)];
    std::vector<char> piece;
    for (const Piece& spilled : project.Pieces) {
        piece.resize(static_cast<std::size_t>(spilled.Bytes));
        if (!store.File->seek(spilled.Offset) ||
            store.File->read(piece.data(), spilled.Bytes) != spilled.Bytes ||
            !VisitPacked(piece.data(), piece.data() + piece.size(), visit)) {
            Store::FileFailed("read", store.File->errorString());
        }
    }
    for (qint32 row = project.First; row >= 0; row = store.Rows[static_cast<std::size_t>(row)].Next) {
        const char* at = store.Memory.data() + store.Rows[static_cast<std::size_t>(row)].Offset;
        PackedHead head;
        std::memcpy(&head, at, sizeof head);
        VisitPacked(at, at + PackedSize(head), visit);
    }
}

qint64 SessionsInPeriod::Count() {
    store_->Read();
    return store_->Count;
}

int SessionsInPeriod::SpilledRuns() {
    store_->Read();
    return store_->Runs;
}
