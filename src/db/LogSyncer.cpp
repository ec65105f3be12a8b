/*
 * Flushes a log on a worker thread. Request raises a counter; the worker flushes, then sets done_
 * to the count it started from; waiters compare against done_. A failure stays set until
 * TakeFailure.
 */
#include "LogSyncer.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>

LogSyncer::LogSyncer(const QString& logPath, std::function<int(int)> flush)
    : flush_(flush ? std::move(flush) : std::function<int(int)>(::fdatasync)) {
    fd_ = ::open(QFile::encodeName(logPath).constData(), O_RDONLY | O_CLOEXEC);
    // Without a descriptor no thread runs, and the destructor has nothing to join.
    if (fd_ >= 0) {
        thread_ = std::thread([this] { Run(); });
    }
}

LogSyncer::~LogSyncer() {
    if (fd_ < 0) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
    ::close(fd_);
}

void LogSyncer::Request() {
    {
        std::lock_guard lock(mutex_);
        ++requested_;
    }
    changed_.notify_all();
}

bool LogSyncer::WaitUntilFlushed() {
    std::unique_lock lock(mutex_);
    const quint64 target = requested_;
    // fd_ < 0 ends the wait at once when there is no worker.
    changed_.wait(lock, [&] { return done_ >= target || fd_ < 0; });
    return !failed_;
}

bool LogSyncer::TakeFailure() {
    std::lock_guard lock(mutex_);
    const bool failed = failed_;
    failed_ = false;
    return failed;
}

void LogSyncer::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return requested_ > done_ || stopping_; });
        // Stops only once every request is flushed.
        if (requested_ == done_ && stopping_) {
            return;
        }
        // Requests made during the flush keep requested_ above done_, so one more pass covers them
        // all.
        const quint64 covering = requested_;
        lock.unlock();
        // fdatasync flushes the file's data whichever descriptor wrote it.
        const bool ok = flush_(fd_) == 0;
        lock.lock();
        done_ = covering;
        failed_ = failed_ || !ok;
        changed_.notify_all();
    }
}
