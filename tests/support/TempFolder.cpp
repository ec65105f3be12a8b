/*
 * Test helpers for throwaway folders, whole-file reads and writes, and a redirected home folder.
 * ScopedHome saves HOME and XDG_DATA_HOME, points HOME at the test folder, and restores both when
 * destroyed.
 */
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

// QTemporaryDir replaces the trailing XXXXXX with a unique suffix.
TempFolder::TempFolder() : dir_(QDir::tempPath() + QStringLiteral("/horolan-test-XXXXXX")) {
    EXPECT_TRUE(dir_.isValid());
}

void WriteFileBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A failed ASSERT returns from this function at once, so nothing is written.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray ReadFileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // A missing or unreadable file gives an empty array, just like an empty file.
        return {};
    }
    return file.readAll();
}

ScopedHome::ScopedHome(const QString& home, bool withTrash)
    : home_(home),
      oldHome_(qgetenv("HOME")),
      oldDataHome_(qgetenv("XDG_DATA_HOME")),
      hadDataHome_(qEnvironmentVariableIsSet("XDG_DATA_HOME")) {
    EXPECT_TRUE(QDir().mkpath(home));
    if (withTrash) {
        EXPECT_TRUE(QDir().mkpath(home + QStringLiteral("/.local/share")));
    } else {
        // A plain file at .local stops .local/share, and so the trash, from being created.
        WriteFileBytes(home + QStringLiteral("/.local"), "not a folder");  // no trash can be made
    }
    qputenv("HOME", QFile::encodeName(home));
    // Unset so that the trash location follows HOME alone.
    qunsetenv("XDG_DATA_HOME");
}

ScopedHome::~ScopedHome() {
    qputenv("HOME", oldHome_);
    if (hadDataHome_) {
        qputenv("XDG_DATA_HOME", oldDataHome_);
    }
}

QString ScopedHome::Trashed(const QString& fileName) const {
    const QString path = home_ + QStringLiteral("/.local/share/Trash/files/") + fileName;
    return QFile::exists(path) ? path : QString();
}
