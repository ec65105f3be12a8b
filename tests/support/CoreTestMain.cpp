#include <gtest/gtest.h>

#include <QCoreApplication>

// The core and store tests run without a window system: linking them proves those layers need none.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
