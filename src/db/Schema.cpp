/*
 * Describes the fixed schema twice: as static TableDef and RelationDef data for lookups, and as
 * the SQL that creates it. Lookups compare names without regard to case and return -1 or nullptr
 * when nothing matches. The static vectors live for the whole program, so the pointers and
 * references they hand out stay valid. The counter indexes ClientID, ProjectID and SessionID are
 * the tables' INTEGER PRIMARY KEY columns, while the SQL creates the other indexes under the same
 * names.
 */
#include "Schema.h"

#include <stdexcept>

// First match wins; for Sessions, "dateon" gives 2.
int TableDef::FieldIndex(const QString& name) const {
    for (std::size_t i = 0; i < Fields.size(); ++i) {
        if (Fields[i].Name.compare(name, Qt::CaseInsensitive) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

const IndexDef* TableDef::FindIndex(const QString& name) const {
    for (const IndexDef& index : Indexes) {
        if (index.Name.compare(name, Qt::CaseInsensitive) == 0) {
            return &index;
        }
    }
    return nullptr;
}

// Each table in SchemaTables marks exactly one field, its first, as the counter, so the throw is
// reached only for a TableDef without one.
const FieldDef& TableDef::CounterField() const {
    for (const FieldDef& field : Fields) {
        if (field.Counter) {
            return field;
        }
    }
    throw std::logic_error("table without a counter field");
}

const std::vector<TableDef>& SchemaTables() {
    // Fields read as {name, type, size, counter} and indexes as {name, field, primary, unique,
    // required}; each Text size of 50 matches a length CHECK in SchemaSql.
    static const std::vector<TableDef> tables = {
        {QStringLiteral("Clients"),
         {{QStringLiteral("ClientNo"), FieldType::Long, 4, true},
          {QStringLiteral("Client"), FieldType::Text, 50}},
         {{QStringLiteral("ClientID"), QStringLiteral("ClientNo"), false, true, false},
          {QStringLiteral("ClientName"), QStringLiteral("Client"), true, true, true}}},
        {QStringLiteral("Projects"),
         {{QStringLiteral("ProjectNo"), FieldType::Long, 4, true},
          {QStringLiteral("ProjClient"), FieldType::Long, 4},
          {QStringLiteral("ProjTitle"), FieldType::Text, 50}},
         {{QStringLiteral("byClient"), QStringLiteral("ProjClient"), false, false, false},
          {QStringLiteral("ProjectID"), QStringLiteral("ProjectNo"), false, true, true},
          {QStringLiteral("ProjectTitle"), QStringLiteral("ProjTitle"), true, true, true}}},
        {QStringLiteral("Sessions"),
         {{QStringLiteral("SessionNo"), FieldType::Long, 4, true},
          {QStringLiteral("SessProj"), FieldType::Long, 4},
          {QStringLiteral("DateOn"), FieldType::Date, 8},
          {QStringLiteral("DateOff"), FieldType::Date, 8},
          {QStringLiteral("Memo"), FieldType::Memo, 0}},
         {{QStringLiteral("byDate"), QStringLiteral("DateOn"), true, true, true},
          {QStringLiteral("byProject"), QStringLiteral("SessProj"), false, false, false},
          {QStringLiteral("SessionID"), QStringLiteral("SessionNo"), false, true, true}}},
    };
    return tables;
}

const std::vector<RelationDef>& SchemaRelations() {
    // Each relation names the referenced table and key, then the referencing table and field,
    // matching the FOREIGN KEY constraint of the same name in SchemaSql.
    static const std::vector<RelationDef> relations = {
        {QStringLiteral("ClientsProjects"), QStringLiteral("Clients"), QStringLiteral("ClientNo"),
         QStringLiteral("Projects"), QStringLiteral("ProjClient")},
        {QStringLiteral("ProjectsSessions"), QStringLiteral("Projects"), QStringLiteral("ProjectNo"),
         QStringLiteral("Sessions"), QStringLiteral("SessProj")},
    };
    return relations;
}

const TableDef* FindTableDef(const QString& name) {
    for (const TableDef& table : SchemaTables()) {
        if (table.Name.compare(name, Qt::CaseInsensitive) == 0) {
            return &table;
        }
    }
    return nullptr;
}

// Counters are the tables' row ids (never reused); the counter indexes are those row ids. Text
// compares without regard to case. The relations are recorded as foreign keys, which SQLite leaves
// unenforced unless asked. Every rule is named so that a refusal can be told to the user in words.
QString SchemaSql() {
    // The string holds many statements, so it has to be run as a script; a single prepared
    // statement would take only the first CREATE TABLE. Memo may be NULL but never '', which is
    // why an empty description is stored as one blank, and byDate's UNIQUE refuses two sessions
    // with the same log-on text.
    return QStringLiteral(R"sql(
CREATE TABLE Clients (
    ClientNo INTEGER PRIMARY KEY AUTOINCREMENT,
    Client TEXT NOT NULL COLLATE NOCASE
        CONSTRAINT ClientNameRequired CHECK (Client <> '')
        CONSTRAINT ClientNameLength CHECK (length(Client) <= 50)
);
CREATE UNIQUE INDEX ClientName ON Clients (Client);

CREATE TABLE Projects (
    ProjectNo INTEGER PRIMARY KEY AUTOINCREMENT,
    ProjClient INTEGER,
    ProjTitle TEXT NOT NULL COLLATE NOCASE
        CONSTRAINT ProjectTitleRequired CHECK (ProjTitle <> '')
        CONSTRAINT ProjectTitleLength CHECK (length(ProjTitle) <= 50),
    CONSTRAINT ClientsProjects FOREIGN KEY (ProjClient) REFERENCES Clients (ClientNo)
);
CREATE INDEX byClient ON Projects (ProjClient);
CREATE UNIQUE INDEX ProjectTitle ON Projects (ProjTitle);

CREATE TABLE Sessions (
    SessionNo INTEGER PRIMARY KEY AUTOINCREMENT,
    SessProj INTEGER,
    DateOn TEXT CONSTRAINT DateOnRequired NOT NULL,
    DateOff TEXT,
    Memo TEXT CONSTRAINT MemoNotEmpty CHECK (Memo <> ''),
    CONSTRAINT ProjectsSessions FOREIGN KEY (SessProj) REFERENCES Projects (ProjectNo)
);
CREATE UNIQUE INDEX byDate ON Sessions (DateOn);
CREATE INDEX byProject ON Sessions (SessProj);
)sql");
}
