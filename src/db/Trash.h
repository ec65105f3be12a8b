#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// `stem` + `ending` as a file name of at most `bytes` bytes on disk: the stem is shortened at its end,
// whole characters at a time, when the name is too long. Nothing when the ending alone is.
std::optional<QString> NameWithin(QString stem, const QString& ending, int bytes);

// A file put in the trash: where it lay, and its two entries there.
struct TrashedFile {
    QString From;
    QString File;  // in Trash/files
    QString Info;  // in Trash/info, saying where the file came from and when
};

// The desktop's trash in the user's home, laid out as the desktops share it (freedesktop.org):
// Trash/files holds the files, Trash/info an entry for each. Every step is checked first or
// bounded, so a trash that cannot take a file says so at once and never keeps the program waiting.
class HomeTrash {
  public:
    // The trash, when it can take files from `folder`: its folders are made where missing (private
    // to the user), may be written, and lie on the same disk, since files are moved in by renaming.
    // Otherwise nothing.
    static std::optional<HomeTrash> For(const QString& folder);

    // A name under which `fileName`, and beside it a file for each of `suffixes` after that name,
    // can go in: free in both folders, and short enough for the entries' names. Nothing when a
    // bounded number of tries finds none.
    std::optional<QString> FreeName(const QString& fileName, const QStringList& suffixes = {}) const;

    // Moves the file at `path` in under `name`. Its entry is made first, refusing a name taken
    // meanwhile, then the file renamed in. The system's description of a failure, or nothing.
    std::optional<QString> Put(const QString& path, const QString& name, TrashedFile& put) const;

    // Puts a file back where it lay and removes its entry.
    static std::optional<QString> TakeBack(const TrashedFile& file);

    QString FilesFolder() const { return root_ + QStringLiteral("/files"); }
    QString InfoFolder() const { return root_ + QStringLiteral("/info"); }

  private:
    explicit HomeTrash(QString root) : root_(std::move(root)) {}
    QString root_;
};
