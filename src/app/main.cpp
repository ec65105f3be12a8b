#include <QApplication>

#include "Placeholder.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    Placeholder window;
    window.show();
    return app.exec();
}
