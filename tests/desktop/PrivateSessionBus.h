#pragma once

#include <QProcess>
#include <QString>

#include "TempFolder.h"

// A session bus of a test's own, ended with it. It starts none of this machine's services (a
// notification daemon or a portal installed here would otherwise be started by the first call to
// it): only those the test offers answer.
class PrivateSessionBus {
  public:
    PrivateSessionBus() = default;
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;
    ~PrivateSessionBus() { Stop(); }

    // Starts the bus: its address, or empty with the reason when it did not start.
    QString Start(QString& reason);
    void Stop();

  private:
    TempFolder folder_;
    QProcess daemon_;
};
