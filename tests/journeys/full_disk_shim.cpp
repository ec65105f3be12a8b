// Loaded into the program with LD_PRELOAD by the full-disk journey where it cannot mount a small disk
// of its own: while the file ".full" exists in the folder HOROLAN_FULL_DISK_FOLDER, every write to a
// file in that folder fails with ENOSPC, as it does on a full disk. Other files are written as usual.
#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool DiskFull(int fd) {
    const char* folder = std::getenv("HOROLAN_FULL_DISK_FOLDER");
    if (folder == nullptr) {
        return false;
    }
    char flag[PATH_MAX];
    std::snprintf(flag, sizeof flag, "%s/.full", folder);
    struct stat info {};
    if (stat(flag, &info) != 0) {
        return false;
    }
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char path[PATH_MAX];
    const ssize_t length = readlink(link, path, sizeof path - 1);
    if (length <= 0) {
        return false;
    }
    path[length] = '\0';
    const std::size_t prefix = std::strlen(folder);
    return std::strncmp(path, folder, prefix) == 0 && path[prefix] == '/';
}

template <typename Function>
Function Next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

ssize_t NoSpace() {
    errno = ENOSPC;
    return -1;
}

}  // namespace

extern "C" {

ssize_t write(int fd, const void* data, size_t count) {
    static const auto next = Next<ssize_t (*)(int, const void*, size_t)>("write");
    return DiskFull(fd) ? NoSpace() : next(fd, data, count);
}

ssize_t pwrite(int fd, const void* data, size_t count, off_t offset) {
    static const auto next = Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    return DiskFull(fd) ? NoSpace() : next(fd, data, count, offset);
}

ssize_t pwrite64(int fd, const void* data, size_t count, off64_t offset) {
    static const auto next = Next<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    return DiskFull(fd) ? NoSpace() : next(fd, data, count, offset);
}

ssize_t writev(int fd, const struct iovec* parts, int count) {
    static const auto next = Next<ssize_t (*)(int, const struct iovec*, int)>("writev");
    return DiskFull(fd) ? NoSpace() : next(fd, parts, count);
}

}  // extern "C"
