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
