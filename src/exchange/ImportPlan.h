#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "core/DateTime.h"
#include "exchange/ImportRecord.h"

class Database;

// What an import will do to an open database, worked out before anything is written: the clients,
// projects and sessions it adds, those the database holds already, and the entries it refuses, each
// with its line and reason. Names follow the program's name rules (kept without the blanks around
// them; one name whatever its case), so a name the database holds in another case is that row.
struct ImportPlan {
    enum class Fate { New, Present, Refused };

    struct Client {
        QString Name;  // as the database has it, or as the file first spells it
        Fate State = Fate::New;
    };
    struct Project {
        QString Title;
        QString Client;  // its client: "No Client" when the file names none
        Fate State = Fate::New;
        // A project the database holds under another client than the file names: it stays there.
        std::optional<QString> StaysUnder;
    };
    struct Session {
        int Line = 0;
        QString Project;  // "No Project Allocated" when the file names none
        std::optional<DateTime> On;
        std::optional<DateTime> Off;
        QString Description;
        Fate State = Fate::New;
        QString Reason;  // why it is refused

        // A session the database holds too (same project, same log-on second) that ends otherwise
        // there: another log-off or another description. A merge of two computers' files lists
        // them. The database's own values, and whose stand: the database's, unless TakeImported
        // is set before the plan is applied. A session logging in the database is never one.
        struct Difference {
            DateTime Off;
            QString Description;
            bool TakeImported = false;
        };
        std::optional<Difference> Differs;  // only with Fate::Present
    };

    std::vector<Client> Clients;
    std::vector<Project> Projects;
    std::vector<Session> Sessions;

    int SessionsWith(Fate fate) const;
    // The sessions present with another ending (Session::Differs).
    int Differences() const;
};

// The plan for importing `records` into the open database. Reads the database; writes nothing.
ImportPlan PlanImport(Database& db, const std::vector<ImportRecord>& records);

// What applying a plan added.
struct ImportDone {
    int Clients = 0;
    int Projects = 0;
    int Sessions = 0;
    int Changed = 0;  // sessions of the database given the file's ending, as chosen
};

// Writes the plan's new clients, projects and sessions in one transaction: all of them, or, when the
// store refuses one, none (StoreError is raised and the file stays exactly as it was). New projects go
// under their client, projects without one under "No Client"; sessions without a project under "No
// Project Allocated". A difference whose file's values were chosen gives the database's session the
// file's log-off and description; nothing else of the database is changed or deleted.
ImportDone ApplyImport(Database& db, const ImportPlan& plan);
