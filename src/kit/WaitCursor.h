#pragma once

// The wait pointer for the length of a long action (opening or checking a large file, compaction,
// printing). Restored on every way out of the scope; dialogs shown meanwhile lift it (see
// NormalCursorScope) so the user answers them under the normal pointer.
class WaitCursor {
  public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// The normal pointer while a dialog is shown inside a long action; nothing when none is running.
class NormalCursorScope {
  public:
    NormalCursorScope();
    ~NormalCursorScope();
    NormalCursorScope(const NormalCursorScope&) = delete;
    NormalCursorScope& operator=(const NormalCursorScope&) = delete;

  private:
    bool pushed_ = false;
};
