/*
 * Generates a store of over two thousand sessions with raw SQLite inserts and builds the expected
 * export with simple queries of its own. ReportExport::Save must then write the same bytes for
 * three pairs of period and locale. GeneratedFile fills the store through the fixture's shared
 * connection, and PlainExport reads it back, project by project, through that same connection.
 * Saved writes the real export, and FirstDifference reports where the two outputs part.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <random>

#include "ReportFixture.h"
#include "core/DateFormat.h"
#include "db/Connection.h"
#include "report/ReportExport.h"
#include "report/ReportSessions.h"

// The export of a generated file compared byte for byte with what a plain reading of the same file
// gives: one query per chosen project in log-on order, every field made as text, each line written
// as UTF-8. The export reads and writes its lines by faster ways; what the user gets must not change.

namespace {

// Descriptions that test the writing: separators, quotes and line breaks to quote, characters of
// two, three and four bytes, and stored bytes that are not UTF-8 or begin with a byte-order mark,
// which a reading as text turns into replacement characters or drops.
const std::vector<QByteArray>& Memos() {
    // Built once; the generator picks from it by index, so a seed gives the same file only while
    // this order stays. The mark literal is split from its text because a hex escape runs on
    // through hex digits, so the b would join the escape. The NUL memo has an explicit length of
    // 10 so the bytes after the NUL are kept.
    static const std::vector<QByteArray> memos = {
        "Wrote the monthly report",
        " ",
        "Fixed \"bug\", then\r\nwrote tests",
        "a, b",
        "quote \" alone",
        "line\nbreak",
        "Caf\xC3\xA9 \xE2\x80\x93 na\xC3\xAFve \xE6\x97\xA5\xE6\x9C\xAC",
        "party \xF0\x9F\x8E\x89 time",
        "cut \xC3",
        "\xC3(bad",
        "surrogate \xED\xA0\x80 half",
        "overlong \xC0\xAF slash",
        "beyond \xF4\x90\x80\x80 range",
        "\xEF\xBB\xBF"
        "begins with a mark",
        "mark \xEF\xBB\xBF inside",
        QByteArray("nul\0inside", 10),
        "\xEF\xBF\xBE noncharacter",
    };
    return memos;
}

// A file of a dozen projects with sessions logged in random order over two years: some not logged
// off, some logged off before they began or days later, some without a description.
struct GeneratedFile {
    // Project numbers in the order of the titles.
    std::vector<qint64> Projects;
    // Rows inserted, counted after each step.
    qint64 Sessions = 0;

    explicit GeneratedFile(FixtureBuilder& f) {
        const qint64 acme = f.AddClient(QStringLiteral("Acme"));
        const qint64 quoted = f.AddClient(QStringLiteral("Bolt \"Ltd\", Oslo"));
        const QStringList titles = {
            QStringLiteral("Alpha"), QStringLiteral("Beta, phase 2"),  QStringLiteral("\"Gamma\""),
            QStringLiteral("Delta"), QStringLiteral("Épsilon – café"), QStringLiteral("Zeta"),
            QStringLiteral("Eta"),   QStringLiteral("Theta"),          QStringLiteral("Iota"),
            QStringLiteral("Kappa"), QStringLiteral("Lambda"),         QStringLiteral("Mu")};
        for (int i = 0; i < titles.size(); ++i) {
            // Titles 4 and 9 take client 999, the number the missing-client export test also uses;
            // the rest alternate, even indexes under Acme and odd under the quoted client.
            const qint64 client = i % 5 == 4 ? 999 : (i % 2 == 0 ? acme : quoted);
            Projects.push_back(f.AddProject(titles[i], client));
        }
        // A fixed seed, so every run generates the same file.
        std::mt19937 random(20260313);
        // Distinct log-on times (the byDate index is unique), inserted in random order.
        std::vector<qint64> starts;
        const DateTime first = DateTime::FromParts(2025, 1, 1);
        // Steps of 150 to 749 minutes over 2 × 366 days (1,054,080 minutes) give roughly 2300
        // starts. Each gets 0 to 59 extra seconds, which cannot make two starts equal since steps
        // are at least 150 minutes.
        for (qint64 minute = 0; minute < 2 * 366 * 24 * 60; minute += 150 + random() % 600) {
            starts.push_back(minute * 60 + random() % 60);
        }
        // Shuffled so rows go in out of log-on order and the export must sort them itself.
        std::shuffle(starts.begin(), starts.end(), random);
        sqlite3* db = f.Db().SharedConnection()->Handle();
        // One transaction around all inserts rather than one per row; these calls' return codes
        // are not checked.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO Sessions (SessProj, DateOn, DateOff, Memo) VALUES (?1, ?2, ?3, ?4)",
                           -1, &insert, nullptr);
        // All four parameters are bound on every row, since sqlite3_reset keeps the previous row's
        // bindings.
        for (const qint64 start : starts) {
            const DateTime on = first + start;
            const qint64 project = Projects[random() % Projects.size()];
            const QByteArray onText = on.ToIso().toUtf8();
            sqlite3_bind_int64(insert, 1, project);
            // SQLITE_TRANSIENT makes SQLite copy the text, so the buffer need not outlive the
            // bind.
            sqlite3_bind_text(insert, 2, onText.constData(), -1, SQLITE_TRANSIENT);
            // kind 0, one time in 20, leaves the session not logged off; 1 logs off one to three
            // hours before log-on; 2 three to four days later; 3 exactly 150 hours later; 4 to 19
            // within four hours.
            const int kind = static_cast<int>(random() % 20);
            QByteArray offText;
            if (kind != 0) {
                const qint64 length = kind == 1   ? -3600 - static_cast<qint64>(random() % 7200)
                                      : kind == 2 ? 3 * 86400 + static_cast<qint64>(random() % 86400)
                                      : kind == 3 ? 150 * 3600
                                                  : static_cast<qint64>(random() % (4 * 3600));
                offText = (on + length).ToIso().toUtf8();
                sqlite3_bind_text(insert, 3, offText.constData(), -1, SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_null(insert, 3);
            }
            // One row in ten has no description.
            if (random() % 10 == 0) {
                sqlite3_bind_null(insert, 4);
            } else {
                const QByteArray& memo = Memos()[random() % Memos().size()];
                // The memo's size is passed, so its NUL and its non-UTF-8 bytes are stored as they
                // are.
                sqlite3_bind_text(insert, 4, memo.constData(), static_cast<int>(memo.size()),
                                  SQLITE_TRANSIENT);
            }
            EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE) << sqlite3_errmsg(db);
            sqlite3_reset(insert);
            ++Sessions;
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
};

// Returns column 0 of the first row for key, decoded as UTF-8, or an empty string with found false
// when there is no row; the QString is built before the statement is finalized.
QString OneText(sqlite3* db, const char* sql, qint64 key, bool& found) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    sqlite3_bind_int64(st, 1, key);
    found = sqlite3_step(st) == SQLITE_ROW;
    const QString text =
        found ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) : QString();
    sqlite3_finalize(st);
    return text;
}

QByteArray PlainExport(AppState& state, const QLocale& locale) {
    // The plain reading uses the export's own connection, so both see the same rows.
    sqlite3* db = state.CurrentDb->SharedConnection()->Handle();
    QStringList lines = {
        QStringLiteral("Horolan Report from Database ") + state.CurrentDatabase,
        QStringLiteral("For the period ") + ShortDateText(state.ReportStartDate, locale) +
            QStringLiteral(" to ") + ShortDateText(state.ReportEndDate, locale),
        QStringLiteral(
            "Project, Client, Memo, Logon Date, Logon Time, Logoff Date, Logoff Time, Elapsed Time")};
    // The period is compared as ISO text, from the start day's midnight up to but not including
    // the midnight after the end day, whatever hours the dates carry. For example, 2026-02-28
    // 13:00 to 2026-03-01 08:00 covers all of both days.
    const QByteArray start = state.ReportStartDate.DatePart().ToIso().toUtf8();
    const QByteArray end = (state.ReportEndDate.DatePart() + DateTime::SecondsPerDay).ToIso().toUtf8();
    qint64 periodMinutes = 0;
    // SelectedProjectCount holds the last index, not the count, so k runs up to it inclusive: nine
    // chosen projects give 8.
    for (qint16 k = 0; k <= state.SelectedProjectCount; ++k) {
        const qint64 projectNo = state.SelectedProjects.at(static_cast<std::size_t>(k));
        bool found = false;
        const QString title =
            OneText(db, "SELECT ProjTitle FROM Projects WHERE ProjectNo = ?1", projectNo, found);
        // A chosen project missing from the store writes no line at all, while a project chosen
        // twice is written twice.
        if (!found) {
            continue;
        }
        bool clientFound = false;
        const qint64 clientNo =
            OneText(db, "SELECT ProjClient FROM Projects WHERE ProjectNo = ?1", projectNo, found)
                .toLongLong();
        // A project whose client row is missing is listed under No Client.
        QString client = OneText(db, "SELECT Client FROM Clients WHERE ClientNo = ?1", clientNo, clientFound);
        if (!clientFound) {
            client = QStringLiteral("No Client");
        }
        lines << ReportExport::FirstField(title) + ReportExport::AfterSeparator(client);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(
            db,
            "SELECT DateOn, DateOff, Memo FROM Sessions WHERE SessProj = ?1 AND DateOn >= ?2 AND "
            "DateOn < ?3 ORDER BY DateOn",
            -1, &st, nullptr);
        sqlite3_bind_int64(st, 1, projectNo);
        // SQLITE_STATIC is enough here because start and end live until the function returns.
        sqlite3_bind_text(st, 2, start.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 3, end.constData(), -1, SQLITE_STATIC);
        // Reads the column with its byte length, so text past a NUL is kept, then decodes it as
        // UTF-8.
        const auto text = [st](int column) {
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, column)),
                                     sqlite3_column_bytes(st, column));
        };
        qint64 projectMinutes = 0;
        bool any = false;
        while (sqlite3_step(st) == SQLITE_ROW) {
            any = true;
            ReportSession session;
            // DateOn is taken as always set and valid ISO text; DateOff and Memo may be NULL.
            session.On = *DateTime::FromIso(text(0));
            if (sqlite3_column_type(st, 1) != SQLITE_NULL) {
                session.Off = DateTime::FromIso(text(1));
            }
            if (sqlite3_column_type(st, 2) != SQLITE_NULL) {
                session.Memo = text(2);
            }
            const qint64 minutes = SessionMinutes(session);
            projectMinutes += minutes;
            // Project and client fields stay blank, then come the memo and the log-on date and
            // time. A session not logged off gets two empty fields in place of its log-off date
            // and time.
            QString line = QStringLiteral(" , ") +
                           ReportExport::AfterSeparator(session.Memo.value_or(QString())) +
                           QStringLiteral(", ") + ShortDateText(session.On, locale) + QStringLiteral(", ") +
                           ReportDates::ShortTime(session.On) + QStringLiteral(", ");
            line += session.Off ? ShortDateText(*session.Off, locale) + QStringLiteral(", ") +
                                      ReportDates::ShortTime(*session.Off)
                                : QStringLiteral(", ");
            lines << line + QStringLiteral(", ") + HoursAndMinutes(minutes);
        }
        sqlite3_finalize(st);
        // A project without sessions in the period gets the message and no project total.
        if (!any) {
            lines << QStringLiteral("No sessions in this period for this project");
            continue;
        }
        // The period total is the sum of the per-session minutes, each rounded on its own.
        periodMinutes += projectMinutes;
        lines << QStringLiteral(" , , , , , , Total for project, ") + HoursAndMinutes(projectMinutes);
    }
    lines << QStringLiteral(" , , , , , , Total for billing period, ") +
                 HoursAndMinutes(periodMinutes, u"0#");
    QByteArray bytes;
    for (const QString& line : lines) {
        // Every line, the last included, ends in CRLF.
        bytes += line.toUtf8() + "\r\n";
    }
    return bytes;
}

// Where two texts part, with a little of each from there.
std::string FirstDifference(const QByteArray& saved, const QByteArray& expected) {
    // at stops at the first differing byte or at the end of the shorter text.
    qsizetype at = 0;
    while (at < saved.size() && at < expected.size() && saved[at] == expected[at]) {
        ++at;
    }
    return "at byte " + std::to_string(at) + ": \"" + saved.mid(at, 60).toStdString() + "\" instead of \"" +
           expected.mid(at, 60).toStdString() + "\"";
}

QByteArray Saved(AppState& state, const QString& path, const QLocale& locale) {
    QString reason;
    EXPECT_TRUE(ReportExport::Save(state, path, locale, reason)) << reason.toStdString();
    QFile file(path);
    // A file that cannot be opened reads as empty, which then fails the comparison.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(Export, WritesAGeneratedFileByteForByteAsAPlainReadingOfItDoes) {
    ReportHarness h;
    qint64 sessions = 0;
    std::vector<qint64> projects;
    h.OpenWith([&](FixtureBuilder& f) {
        const GeneratedFile generated(f);
        sessions = generated.Sessions;
        projects = generated.Projects;
    });
    ASSERT_GT(sessions, 2000);
    // Most projects, not in their numbers' order, one twice, one that does not exist.
    h.State.SelectedProjects = {static_cast<qint32>(projects[7]), static_cast<qint32>(projects[0]),
                                static_cast<qint32>(projects[4]), 424242,
                                static_cast<qint32>(projects[2]), static_cast<qint32>(projects[1]),
                                static_cast<qint32>(projects[9]), static_cast<qint32>(projects[0]),
                                static_cast<qint32>(projects[11])};
    // The count field holds the last index, here 8.
    h.State.SelectedProjectCount = static_cast<qint16>(h.State.SelectedProjects.size() - 1);
    struct Case {
        DateTime Start, End;
        QLocale Locale;
    };
    // Three periods, each in its own locale: one wider than the generated two years, about ten
    // weeks, and two days given with hours that the reading drops.
    const Case cases[] = {
        {DateTime::FromParts(2024, 6, 1), DateTime::FromParts(2027, 6, 1),
         QLocale(QLocale::English, QLocale::UnitedStates)},
        {DateTime::FromParts(2025, 3, 10), DateTime::FromParts(2025, 5, 20),
         QLocale(QLocale::German, QLocale::Germany)},
        {DateTime::FromParts(2026, 2, 28, 13), DateTime::FromParts(2026, 3, 1, 8), QLocale::c()},
    };
    for (const Case& c : cases) {
        h.Period(c.Start, c.End);
        const QByteArray expected = PlainExport(h.State, c.Locale);
        // The same path serves every case; Save writes it anew each time.
        const QByteArray saved = Saved(h.State, h.Path(QStringLiteral("generated.txt")), c.Locale);
        // Eight chosen projects are found, so the least possible is 20 lines (3 headers, 2 per
        // project, the period total); more than 20 means some session was listed.
        EXPECT_GT(expected.count("\r\n"), 20);
        EXPECT_TRUE(saved == expected)
            << "period " << c.Start.ToIso().toStdString() << " in " << c.Locale.name().toStdString() << ", "
            << FirstDifference(saved, expected);
    }
}

}  // namespace
