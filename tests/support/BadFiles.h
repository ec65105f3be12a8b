#pragma once

#include <QString>
#include <functional>
#include <vector>

// What a bad file needs around it to be bad: nothing; an ordinary user to try it, since root
// passes every permission; a disk of its own (a small one, filled by the file's maker), and that
// disk mounted read-only; or another connection holding it open.
enum class BadFileSetting { AsItIs, OrdinaryUser, OwnDisk, ReadOnlyDisk, HeldOpen };

// One file, or one place for a new file, that Horolan cannot use.
struct BadFile {
    const char* Name;
    BadFileSetting Setting;
    // Makes the file (or the lack of it) in `folder` and returns its path.
    std::function<QString(const QString& folder)> Make;
};

// Files a user may ask Horolan to open: files that are not Horolan databases, Horolan databases
// that were harmed, and good databases that cannot be used where they are.
const std::vector<BadFile>& BadFilesToOpen();
// Good Horolan databases with a log beside them that is not theirs: each opens with its own rows,
// and the log is set aside under the name it had with " (set aside)" added.
struct StrayLog {
    const char* Name;
    // Makes the database and the log beside it in `folder` and returns the database's path.
    std::function<QString(const QString& folder)> Make;
    qint64 Sessions;  // in the database itself
};
const std::vector<StrayLog>& StrayLogs();

// Places where a new database or a copy cannot be written.
const std::vector<BadFile>& BadPlacesToWrite();
// The case of either list with that name.
const BadFile& BadFileNamed(const char* name);

// Makes the file in a fresh folder and runs `body` on its path in the file's setting: in this
// process, or in a child process where the setting needs one. A failed expectation in the child
// fails the test as well.
void TryBadFile(const BadFile& file, const std::function<void(const QString& path)>& body);

// A Horolan database with a client, a project and `sessions` sessions of 300 characters each.
QString MakeHorolanDatabase(const QString& path, int sessions = 3);

// Runs `sql` on the database and returns the log it leaves, the file put back as it was before:
// what a program killed after its commits leaves beside the file.
QByteArray LogOfChanges(const QString& path, const char* sql);

// A Horolan database whose index byDate disagrees with its table: every b-tree is sound, but the
// log-on dates of its sessions were changed without the index, as a log folded into the wrong file
// or a page written to the wrong place leaves it.
QString MakeIndexDisagreeing(const QString& path);
