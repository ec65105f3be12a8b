/*
 * Reads the facts of a Hamster database into a HamsterDatabase from a snapshot copy, on a
 * connection that refuses writes. The file is first recognised by the columns of its facts,
 * activities and categories tables, then checked for damage, then read in one joined query. The
 * tags column joins that query only when the tag tables exist. Missing tables leave IsHamsters
 * false with no reason; a damaged or unreadable file sets Refused.
 */
#include "HamsterDatabase.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <memory>

#include "db/Connection.h"
#include "db/DatabaseSnapshot.h"
#include "db/StoreError.h"

namespace {

// Gives tr() under the HamsterDatabase context to the free functions below, which have no QObject.
class HamsterText {
    Q_DECLARE_TR_FUNCTIONS(HamsterDatabase)
};

// Counts each reported column name that equals a wanted name, ignoring case, and is true only when
// every wanted name was seen: categories gives 2 of 2 for id and name. A missing table reports no
// rows, so found stays 0.
bool HasColumns(Connection& conn, const char* table, std::initializer_list<const char*> columns) {
    std::size_t found = 0;
    Statement st = conn.Prepare(std::string("SELECT name FROM pragma_table_info(?1)"));
    st.BindText(1, QString::fromLatin1(table));
    while (st.Step()) {
        for (const char* column : columns) {
            found += st.Text(0).compare(QLatin1String(column), Qt::CaseInsensitive) == 0 ? 1 : 0;
        }
    }
    return found == columns.size();
}

// A NULL column reads as an empty string, as for a fact with no category or a running fact's end.
QString TextOf(const Statement& st, int column) {
    return st.IsNull(column) ? QString() : st.Text(column);
}

}  // namespace

HamsterDatabase ReadHamsterDatabase(const QString& path) {
    HamsterDatabase read;
    QString why;
    const std::unique_ptr<DatabaseSnapshot> snapshot = DatabaseSnapshot::Take(path, &why);
    if (!snapshot) {
        read.Refused = HamsterText::tr("The file cannot be read: %1").arg(why);
        return read;
    }
    sqlite3* handle = nullptr;
    const int opened = sqlite3_open_v2(snapshot->Path().toUtf8().constData(), &handle,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    // sqlite3_open_v2 can give a handle even when it fails, so the handle goes to the connection
    // either way.
    auto conn = std::make_shared<Connection>(handle, snapshot->Path());
    try {
        if (opened != SQLITE_OK) {
            conn->Fail();
        }
        conn->Exec("PRAGMA query_only = ON");
        // A file without all three tables is simply not Hamster's, so nothing is refused.
        if (!HasColumns(*conn, "facts", {"id", "activity_id", "start_time", "end_time", "description"}) ||
            !HasColumns(*conn, "activities", {"id", "name", "category_id"}) ||
            !HasColumns(*conn, "categories", {"id", "name"})) {
            return read;
        }
        read.IsHamsters = true;
        // quick_check(1) reports at most one problem; only the single row "ok" passes.
        Statement check = conn->Prepare(std::string("PRAGMA quick_check(1)"));
        if (!check.Step() || check.Text(0) != QLatin1String("ok")) {
            read.Refused = HamsterText::tr("The database file is damaged.");
            return read;
        }
        const bool tags = HasColumns(*conn, "tags", {"id", "name"}) &&
                          HasColumns(*conn, "fact_tags", {"fact_id", "tag_id"});
        const std::string tagsColumn =
            tags ? "(SELECT group_concat(t.name, ', ') FROM fact_tags ft JOIN tags t ON t.id = ft.tag_id "
                   "WHERE ft.fact_id = f.id)"
                 : "NULL";
        // LEFT JOINs keep facts whose activity or category is gone, with empty names; equal start
        // times fall back to id.
        Statement st = conn->Prepare(
            "SELECT f.id, c.name, a.name, f.description, " + tagsColumn +
            ", f.start_time, f.end_time FROM facts f LEFT JOIN activities a ON a.id = f.activity_id "
            "LEFT JOIN categories c ON c.id = a.category_id ORDER BY f.start_time, f.id");
        while (st.Step()) {
            HamsterFact fact;
            fact.Id = st.Long(0);
            fact.Category = TextOf(st, 1);
            fact.Activity = TextOf(st, 2);
            fact.Description = TextOf(st, 3);
            fact.Tags = TextOf(st, 4);
            fact.Start = TextOf(st, 5);
            fact.End = TextOf(st, 6);
            read.Facts.push_back(std::move(fact));
        }
    } catch (const StoreError& error) {
        // Facts read before the error are dropped, so no partial list is returned.
        read.Facts.clear();
        if (error.Number() == SQLITE_NOTADB || error.Number() == SQLITE_CORRUPT) {
            read.IsHamsters = true;  // nothing more can be told of it
            read.Refused = HamsterText::tr("The database file is damaged.");
        } else {
            read.Refused = error.Message();
        }
    }
    return read;
}
