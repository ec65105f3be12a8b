#pragma once

class QWidget;

// Shows the window application-modal and runs a local event loop until the window is closed: a
// dialog once it has finished (accepted, rejected or closed by its close box or Escape), a plain
// window once a close it accepted has hidden it. Hiding the window, as a window standing in for it
// does, and minimising it never end the loop: the window comes back to it as it was.
void RunModalLoop(QWidget& window);
