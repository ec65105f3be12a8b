#pragma once

class QAction;
class QToolBar;

// Puts a window's command on its toolbar as a button with a picture (":/icons/<picture>.svg") and
// a tip. The menu entry and the button are one action; the button is named by its key, so it can
// be found as the toolbar's own. The menu keeps showing the entry without the picture.
void AddToolbarButton(QToolBar& toolbar, QAction& action, const char* key, const char* tip,
                      const char* picture);
