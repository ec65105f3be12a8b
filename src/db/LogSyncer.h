#pragma once

#include <QString>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// Flushes a database's write-ahead log to disk on a thread of its own, so that a commit made
// without waiting for the disk (one that already survives the program being killed) reaches the
// disk a moment later without holding up the window. Requests that arrive while a flush runs are
// covered by one more flush.
class LogSyncer {
  public:
    // `flush` is fdatasync; tests give one that fails.
    explicit LogSyncer(const QString& logPath, std::function<int(int)> flush = {});
    ~LogSyncer();  // finishes what was requested, then stops
    LogSyncer(const LogSyncer&) = delete;
    LogSyncer& operator=(const LogSyncer&) = delete;

    // False when the log file cannot be opened: callers then sync as they commit.
    bool IsUsable() const { return fd_ >= 0; }
    void Request();
    // Waits until every flush requested so far has been done; false if one has failed since a
    // failure was last taken.
    bool WaitUntilFlushed();
    // Whether a flush has failed since the last call, without waiting.
    bool TakeFailure();

  private:
    void Run();

    std::function<int(int)> flush_;
    int fd_ = -1;
    std::mutex mutex_;
    std::condition_variable changed_;
    quint64 requested_ = 0;
    quint64 done_ = 0;
    bool failed_ = false;
    bool stopping_ = false;
    std::thread thread_;
};
