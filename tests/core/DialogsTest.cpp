/*
 * Checks WithDefaultExtension, which appends the default extension, given bare or as a "*."
 * filter, only to a file name that has none.
 */
#include <gtest/gtest.h>

#include "core/Dialogs.h"

TEST(Dialogs, NamesWithoutAnExtensionGetTheDefaultOne) {
    EXPECT_EQ(WithDefaultExtension(QStringLiteral("/tmp/work"), QStringLiteral("*.mdb")),
              QStringLiteral("/tmp/work.mdb"));
    EXPECT_EQ(WithDefaultExtension(QStringLiteral("/tmp/work"), QStringLiteral("mdb")),
              QStringLiteral("/tmp/work.mdb"));
    EXPECT_EQ(WithDefaultExtension(QStringLiteral("/tmp/work.db"), QStringLiteral("mdb")),
              QStringLiteral("/tmp/work.db"));
    // A dot in a folder's name does not count as the file's extension.
    EXPECT_EQ(WithDefaultExtension(QStringLiteral("/tmp/my.logs/work"), QStringLiteral("mdb")),
              QStringLiteral("/tmp/my.logs/work.mdb"));
}
