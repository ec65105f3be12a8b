#include "TempFolder.h"

#include <gtest/gtest.h>

#include <QFile>

TempFolder::TempFolder() : dir_(QDir::tempPath() + QStringLiteral("/horolan-test-XXXXXX")) {
    EXPECT_TRUE(dir_.isValid());
}

void WriteFileBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray ReadFileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}
