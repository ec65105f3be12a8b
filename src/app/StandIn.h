#pragma once

#include <functional>

// The one rule for a window that stands in for another (the edit and report windows for the main
// window, the preview for the report window): while the stand-in is open the other window is hidden,
// not closed. It stays in its own modal loop, since hiding never ends one, and keeps its place and
// contents. The stand-in shows it again as it closes, before hiding itself, so the program has a
// window on screen at every moment; minimised, the stand-in is still that window.
class StandIn {
  public:
    // setOtherVisible shows (true) or hides (false) the window stood in for.
    explicit StandIn(std::function<void(bool)> setOtherVisible)
        : setOtherVisible_(std::move(setOtherVisible)) {}

    // The stand-in is on screen: the other window hides. Harmless when repeated, as at a restore.
    void Begin() { setOtherVisible_(false); }
    // The stand-in is closing and still on screen: the other window comes back first.
    void End() { setOtherVisible_(true); }

  private:
    std::function<void(bool)> setOtherVisible_;
};
