#include "AccessibleTree.h"

#include <QAccessibleInterface>
#include <QColor>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include <gtest/gtest.h>

namespace {

// The roles of what a user works with or reads as a whole; the rest (labels, panes, layouts) only
// carry or hold them.
bool IsControl(QAccessible::Role role) {
    switch (role) {
        case QAccessible::PushButton:
        case QAccessible::CheckBox:
        case QAccessible::RadioButton:
        case QAccessible::ButtonMenu:
        case QAccessible::ButtonDropDown:
        case QAccessible::ComboBox:
        case QAccessible::EditableText:
        case QAccessible::SpinBox:
        case QAccessible::Slider:
        case QAccessible::PageTab:
        case QAccessible::Link:
        case QAccessible::List:
        case QAccessible::Table:
        case QAccessible::Tree:
        case QAccessible::Graphic:
        case QAccessible::Chart:
        case QAccessible::Document:
        case QAccessible::ProgressBar:
            return true;
        default:
            return false;
    }
}

// The text of the label that names the control, if any. On Linux a combo box's name is its value and
// the desktop's bridge names it by its label instead, so for it the label is its name.
QString LabelledBy(QAccessibleInterface* node) {
    for (const auto& [label, relation] : node->relations(QAccessible::Label)) {
        (void)relation;
        if (label != nullptr && !label->text(QAccessible::Name).trimmed().isEmpty()) {
            return label->text(QAccessible::Name).trimmed();
        }
    }
    return QString();
}

QString RoleName(QAccessible::Role role) {
    return QString::number(static_cast<int>(role), 16);
}

void Walk(QAccessibleInterface* node, AccessibleTree& tree, int depth) {
    if (node == nullptr || depth > 40) {
        return;
    }
    const QAccessible::State state = node->state();
    if (state.invisible) {
        return;
    }
    const QAccessible::Role role = node->role();
    if (IsControl(role)) {
        ++tree.Controls;
        QString name = node->text(QAccessible::Name).trimmed();
        if (role == QAccessible::ComboBox) {
            name = LabelledBy(node);
        }
        const QString value = node->text(QAccessible::Value).trimmed();
        // A name given on purpose stands even where it is also the value (a list says its name).
        const auto* widget = qobject_cast<const QWidget*>(node->object());
        const bool given =
            widget != nullptr && !widget->accessibleName().isEmpty() && widget->accessibleName() == name;
        if (!name.isEmpty() && (name != value || given)) {
            ++tree.Named;
        } else {
            const QObject* object = node->object();
            tree.Unnamed << QStringLiteral("%1 %2: \"%3\"")
                                .arg(RoleName(role), object != nullptr ? object->objectName() : QString(),
                                     name);
        }
    }
    if (role == QAccessible::EditableText && node->object() != nullptr &&
        node->object()->property("readOnly").toBool() && (state.editable || !state.readOnly)) {
        tree.Editable << node->object()->objectName();
    }
    // The entries of a list or table are its own; their names are their texts.
    if (role == QAccessible::List || role == QAccessible::Table || role == QAccessible::Tree ||
        role == QAccessible::ComboBox) {
        return;
    }
    for (int i = 0; i < node->childCount(); ++i) {
        Walk(node->child(i), tree, depth + 1);
    }
}

}  // namespace

AccessibleTree AccessibleTree::Of(QWidget* window) {
    AccessibleTree tree;
    QAccessibleInterface* top = QAccessible::queryAccessibleInterface(window);
    if (top == nullptr) {
        return tree;
    }
    tree.WindowRole = top->role();
    tree.WindowName = top->text(QAccessible::Name);
    for (int i = 0; i < top->childCount(); ++i) {
        Walk(top->child(i), tree, 1);
    }
    return tree;
}

double ContrastRatio(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

void ExpectEveryControlNamed(QWidget* window, const char* what, QAccessible::Role role) {
    const AccessibleTree tree = AccessibleTree::Of(window);
    std::printf("accessible names: %s, %d of %d controls named\n", what, tree.Named, tree.Controls);
    EXPECT_EQ(tree.WindowRole, role) << what;
    EXPECT_FALSE(tree.WindowName.isEmpty()) << what;
    EXPECT_GT(tree.Controls, 0) << what;
    EXPECT_TRUE(tree.Editable.isEmpty()) << what << ": " << tree.Editable.join(u' ').toStdString();
    EXPECT_TRUE(tree.Unnamed.isEmpty())
        << what << ": " << tree.Unnamed.join(QStringLiteral("; ")).toStdString();
}
