/*
 * A titled window whose one label, in a vertical layout, shows the program's name.
 */
#include "Placeholder.h"

#include <QLabel>
#include <QVBoxLayout>

Placeholder::Placeholder(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("Horolan"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Horolan"), this));
}
