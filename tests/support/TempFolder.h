#pragma once

#include <QString>
#include <QTemporaryDir>

// A folder of its own for one test, removed with everything in it afterwards.
class TempFolder {
  public:
    TempFolder();
    QString Path() const { return dir_.path(); }
    QString File(const QString& name) const { return dir_.filePath(name); }

  private:
    QTemporaryDir dir_;
};

// Writes bytes to a file, replacing it.
void WriteFileBytes(const QString& path, const QByteArray& bytes);
QByteArray ReadFileBytes(const QString& path);

// Points the home folder, and with it the desktop's trash, into a folder of the test for as long as
// it lives. With a trash, files moved to it land in Trash/files under that home; without one, no
// trash can be made there.
class ScopedHome {
  public:
    ScopedHome(const QString& home, bool withTrash);
    ~ScopedHome();
    ScopedHome(const ScopedHome&) = delete;
    ScopedHome& operator=(const ScopedHome&) = delete;
    // The trashed file of that name, when there is one.
    QString Trashed(const QString& fileName) const;

  private:
    QString home_;
    QByteArray oldHome_;
    QByteArray oldDataHome_;
    bool hadDataHome_;
};
