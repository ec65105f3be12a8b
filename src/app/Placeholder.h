#pragma once

#include <QWidget>

// Shown until the main window exists.
class Placeholder : public QWidget {
public:
    explicit Placeholder(QWidget* parent = nullptr);
};
