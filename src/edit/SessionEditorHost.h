#pragma once

#include <QtGlobal>

class Dynaset;

// What the session editor needs of the window that opens it: the session list whose current row it
// edits, and the showing of the edited session once it closes. The edit window is such a host; the
// editor knows no more of it, so the two windows do not include each other.
class SessionEditorHost {
  public:
    virtual Dynaset* EditedSessions() = 0;
    virtual void ShowEditedSession(qint64 sessionNo) = 0;

  protected:
    ~SessionEditorHost() = default;
};
