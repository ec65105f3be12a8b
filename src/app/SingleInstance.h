#pragma once

#include <QLockFile>
#include <QString>

// One running instance per user: a lock file in the user's own runtime folder. The lock names the
// process that holds it, so a lock left by an instance that crashed is found stale and taken over.
class SingleInstance {
  public:
    explicit SingleInstance(const QString& lockPath);
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this process now holds the lock; false while another running instance holds it.
    bool TryAcquire();
    const QString& LockPath() const { return path_; }

  private:
    QString path_;
    QLockFile lock_;
};

// The user's lock file: in the per-user runtime folder, else in the temporary folder under the
// user's name.
QString DefaultInstanceLockPath();
