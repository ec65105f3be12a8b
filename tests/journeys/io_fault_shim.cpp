// Loaded into the program with LD_PRELOAD by the exit-fault journey: makes one call that changes files in
// the folder HOROLAN_FAULT_FOLDER fail, as a failing disk or a full one would, and counts such calls.
//
//   HOROLAN_FAULT_FOLDER  the folder whose files are watched
//   HOROLAN_FAULT_CALL    the kind of call that fails: write, sync, rename, link or unlink
//   HOROLAN_FAULT_NTH     which call of that kind fails, counted from 1 (0: none, only count)
//   HOROLAN_FAULT_ERRNO   the error it fails with: EIO (the default) or ENOSPC
//   HOROLAN_FAULT_REPORT  a file outside the folder that always holds the counts so far, a line each
//                         ("write 12"), and "fired" once the call failed
//
// Calls are counted only while the file ".armed" exists in the folder, so that the journey chooses the
// moment (the exit) from which the Nth call is counted.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

enum Kind { kWrite, kSync, kRename, kLink, kUnlink, kKinds };
const char* const kKindNames[kKinds] = {"write", "sync", "rename", "link", "unlink"};

template <typename Function>
Function Next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

struct Plan {
    char folder[PATH_MAX] = {};
    char armed[PATH_MAX + 8] = {};
    char report[PATH_MAX] = {};
    int kind = -1;
    long nth = 0;
    int error = EIO;
    bool active = false;
};

const Plan& ThePlan() {
    static const Plan plan = [] {
        Plan p;
        const char* folder = std::getenv("HOROLAN_FAULT_FOLDER");
        if (folder == nullptr || realpath(folder, p.folder) == nullptr) {
            return p;
        }
        std::snprintf(p.armed, sizeof p.armed, "%s/.armed", p.folder);
        if (const char* report = std::getenv("HOROLAN_FAULT_REPORT")) {
            std::snprintf(p.report, sizeof p.report, "%s", report);
        }
        const char* kind = std::getenv("HOROLAN_FAULT_CALL");
        for (int k = 0; kind != nullptr && k < kKinds; ++k) {
            if (std::strcmp(kind, kKindNames[k]) == 0) {
                p.kind = k;
            }
        }
        if (const char* nth = std::getenv("HOROLAN_FAULT_NTH")) {
            p.nth = std::atol(nth);
        }
        if (const char* error = std::getenv("HOROLAN_FAULT_ERRNO");
            error && std::strcmp(error, "ENOSPC") == 0) {
            p.error = ENOSPC;
        }
        p.active = true;
        return p;
    }();
    return plan;
}

std::atomic<long> counts[kKinds];
std::atomic<bool> fired{false};
std::mutex reportLock;

void WriteReport() {
    const Plan& plan = ThePlan();
    if (plan.report[0] == '\0') {
        return;
    }
    static const auto open_ = Next<int (*)(const char*, int, ...)>("open");
    static const auto pwrite_ = Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    static const auto ftruncate_ = Next<int (*)(int, off_t)>("ftruncate");
    const std::lock_guard<std::mutex> hold(reportLock);
    static const int fd = open_(plan.report, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return;
    }
    char text[512];
    int length = 0;
    for (int k = 0; k < kKinds; ++k) {
        length +=
            std::snprintf(text + length, sizeof text - length, "%s %ld\n", kKindNames[k], counts[k].load());
    }
    if (fired) {
        length += std::snprintf(text + length, sizeof text - length, "fired\n");
    }
    pwrite_(fd, text, length, 0);
    ftruncate_(fd, length);
}

bool Inside(const char* path) {
    const Plan& plan = ThePlan();
    const std::size_t prefix = std::strlen(plan.folder);
    return std::strncmp(path, plan.folder, prefix) == 0 && (path[prefix] == '/' || path[prefix] == '\0');
}

bool Armed() {
    const Plan& plan = ThePlan();
    struct stat info {};
    return plan.active && stat(plan.armed, &info) == 0;
}

bool DescriptorInside(int fd) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char path[PATH_MAX];
    const ssize_t length = readlink(link, path, sizeof path - 1);
    if (length <= 0) {
        return false;
    }
    path[length] = '\0';
    return Inside(path);
}

bool PathInside(int folder, const char* path) {
    if (path == nullptr) {
        return false;
    }
    if (path[0] == '/') {
        char whole[PATH_MAX];
        // The file itself may not exist (a rename's new name): its folder's real path decides.
        std::snprintf(whole, sizeof whole, "%s", path);
        char* slash = std::strrchr(whole, '/');
        if (slash != nullptr && slash != whole) {
            *slash = '\0';
        }
        char real[PATH_MAX];
        return realpath(whole, real) != nullptr && Inside(real);
    }
    if (folder != AT_FDCWD) {
        return DescriptorInside(folder);
    }
    char here[PATH_MAX];
    return getcwd(here, sizeof here) != nullptr && Inside(here);
}

// Counts a call on a watched file; true when it is the one that fails. Whether the file is watched is
// asked only once armed: until then the program's calls cost one stat more.
template <typename Watched>
bool Fails(Kind kind, Watched watched) {
    if (!Armed() || !watched()) {
        return false;
    }
    const Plan& plan = ThePlan();
    const long number = ++counts[kind];
    const bool failing = kind == plan.kind && number == plan.nth;
    if (failing) {
        fired = true;
    }
    WriteReport();
    return failing;
}

template <typename Result>
Result Failed() {
    errno = ThePlan().error;
    return static_cast<Result>(-1);
}

}  // namespace

extern "C" {

ssize_t write(int fd, const void* data, size_t count) {
    static const auto next = Next<ssize_t (*)(int, const void*, size_t)>("write");
    return Fails(kWrite, [&] { return DescriptorInside(fd); }) ? Failed<ssize_t>() : next(fd, data, count);
}

ssize_t pwrite(int fd, const void* data, size_t count, off_t offset) {
    static const auto next = Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    return Fails(kWrite, [&] { return DescriptorInside(fd); }) ? Failed<ssize_t>()
                                                               : next(fd, data, count, offset);
}

ssize_t pwrite64(int fd, const void* data, size_t count, off64_t offset) {
    static const auto next = Next<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    return Fails(kWrite, [&] { return DescriptorInside(fd); }) ? Failed<ssize_t>()
                                                               : next(fd, data, count, offset);
}

ssize_t writev(int fd, const struct iovec* parts, int count) {
    static const auto next = Next<ssize_t (*)(int, const struct iovec*, int)>("writev");
    return Fails(kWrite, [&] { return DescriptorInside(fd); }) ? Failed<ssize_t>() : next(fd, parts, count);
}

ssize_t copy_file_range(int in, off64_t* inOffset, int out, off64_t* outOffset, size_t length,
                        unsigned flags) {
    static const auto next =
        Next<ssize_t (*)(int, off64_t*, int, off64_t*, size_t, unsigned)>("copy_file_range");
    return Fails(kWrite, [&] { return DescriptorInside(out); })
               ? Failed<ssize_t>()
               : next(in, inOffset, out, outOffset, length, flags);
}

ssize_t sendfile(int out, int in, off_t* offset, size_t count) {
    static const auto next = Next<ssize_t (*)(int, int, off_t*, size_t)>("sendfile");
    return Fails(kWrite, [&] { return DescriptorInside(out); }) ? Failed<ssize_t>()
                                                                : next(out, in, offset, count);
}

int fsync(int fd) {
    static const auto next = Next<int (*)(int)>("fsync");
    return Fails(kSync, [&] { return DescriptorInside(fd); }) ? Failed<int>() : next(fd);
}

int fdatasync(int fd) {
    static const auto next = Next<int (*)(int)>("fdatasync");
    return Fails(kSync, [&] { return DescriptorInside(fd); }) ? Failed<int>() : next(fd);
}

int rename(const char* from, const char* to) {
    static const auto next = Next<int (*)(const char*, const char*)>("rename");
    return Fails(kRename, [&] { return PathInside(AT_FDCWD, from); }) ? Failed<int>() : next(from, to);
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
    static const auto next = Next<int (*)(int, const char*, int, const char*)>("renameat");
    return Fails(kRename, [&] { return PathInside(fromFolder, from); })
               ? Failed<int>()
               : next(fromFolder, from, toFolder, to);
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
    static const auto next = Next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    return Fails(kRename, [&] { return PathInside(fromFolder, from); })
               ? Failed<int>()
               : next(fromFolder, from, toFolder, to, flags);
}

int link(const char* existing, const char* name) {
    static const auto next = Next<int (*)(const char*, const char*)>("link");
    return Fails(kLink, [&] { return PathInside(AT_FDCWD, name); }) ? Failed<int>() : next(existing, name);
}

int linkat(int existingFolder, const char* existing, int folder, const char* name, int flags) {
    static const auto next = Next<int (*)(int, const char*, int, const char*, int)>("linkat");
    return Fails(kLink, [&] { return PathInside(folder, name); })
               ? Failed<int>()
               : next(existingFolder, existing, folder, name, flags);
}

int unlink(const char* path) {
    static const auto next = Next<int (*)(const char*)>("unlink");
    return Fails(kUnlink, [&] { return PathInside(AT_FDCWD, path); }) ? Failed<int>() : next(path);
}

int unlinkat(int folder, const char* path, int flags) {
    static const auto next = Next<int (*)(int, const char*, int)>("unlinkat");
    return Fails(kUnlink, [&] { return PathInside(folder, path); }) ? Failed<int>()
                                                                    : next(folder, path, flags);
}

}  // extern "C"
