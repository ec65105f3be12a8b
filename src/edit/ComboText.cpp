/*
 * Shows a text in a combo box by picking its entry, or, when no entry matches, as the placeholder
 * with nothing picked.
 */
#include "ComboText.h"

#include <QComboBox>

void ShowInCombo(QComboBox* box, const QString& text) {
    int index = box->findText(text, Qt::MatchExactly);
    if (index < 0) {
        index = box->findText(text, Qt::MatchFixedString);  // names compare without regard to case
    }
    // An index of -1 clears the pick, so only the placeholder shows.
    box->setPlaceholderText(index < 0 ? text : QString());
    box->setCurrentIndex(index);
}

QString ComboText(const QComboBox* box) {
    return box->currentIndex() >= 0 ? box->currentText() : box->placeholderText();
}
