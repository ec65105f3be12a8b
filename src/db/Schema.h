#pragma once

#include <QString>
#include <vector>

enum class FieldType { Long, Date, Text, Memo };

struct FieldDef {
    QString Name;
    FieldType Type;
    int Size;  // characters for Text, 0 for Memo, bytes otherwise
    bool Counter = false;
};

struct IndexDef {
    QString Name;
    QString Field;
    bool Primary;
    bool Unique;
    bool Required;
};

struct TableDef {
    QString Name;
    std::vector<FieldDef> Fields;
    std::vector<IndexDef> Indexes;

    int FieldIndex(const QString& name) const;  // -1 when there is no such field
    const IndexDef* FindIndex(const QString& name) const;
    const FieldDef& CounterField() const;
};

struct RelationDef {
    QString Name;
    QString Table;
    QString Field;
    QString ForeignTable;
    QString ForeignField;
};

// The three tables of a Horolan database, in the order they are created.
const std::vector<TableDef>& SchemaTables();
const std::vector<RelationDef>& SchemaRelations();
const TableDef* FindTableDef(const QString& name);

// The SQL that creates the schema in an empty database.
QString SchemaSql();

// Marks a file as a Horolan database.
constexpr int kHorolanApplicationId = 0x486F726C;  // "Horl"
// Marks the backup the compaction at exit made, which the next exit may replace. Any program working
// in it clears the mark (Horolan does as it opens it), and a backup without it is set aside, never
// replaced. A copy keeps it, so a restored file is told apart only once it has been opened.
constexpr int kHorolanBackupApplicationId = 0x486F7262;  // "Horb"
constexpr int kHorolanSchemaVersion = 1;

// Placeholder rows to which orphaned projects and sessions are passed.
inline const QString kNoClient = QStringLiteral("No Client");
inline const QString kNoProjectAllocated = QStringLiteral("No Project Allocated");
