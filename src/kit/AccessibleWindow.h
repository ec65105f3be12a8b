#pragma once

class QWidget;

// A top-level window built on a plain widget is seen by screen readers as a pane, so its opening is
// not announced; this one is announced as a dialog, by its title, as every QDialog is.
void ExposeAsDialog(QWidget& window);
