#include <gtest/gtest.h>

#include <QApplication>

// The user's locale is read when the application starts: this program runs as the user that
// HOROLAN_TEST_LOCALE names (British unless told), so the report takes that user's date forms.
int main(int argc, char** argv) {
    QByteArray locale = qgetenv("HOROLAN_TEST_LOCALE");
    if (locale.isEmpty()) {
        locale = "en_GB.UTF-8";
    }
    qputenv("LC_ALL", locale);
    qputenv("LANG", locale);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
