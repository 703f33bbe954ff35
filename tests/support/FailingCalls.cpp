// A library preloaded into a test's child process that fails one system call
// the way a sick disk or a network file system does, so that the program's
// handling of each failure can be seen:
//   ORLICAT_FAIL_CALL   write | read (of a file) | sync (fsync, fdatasync of a file) | folder-sync | rename
//   ORLICAT_FAIL_ERRNO  EIO (the default) or ENOSPC
//   ORLICAT_FAIL_AFTER  how many such calls pass before the one that fails (0)
//   ORLICAT_FAIL_EVERY  1: every such call from then on fails, not only that one
//   ORLICAT_FAIL_NAME   only calls on a file of this name count (reads and writes)
// Each failure is said on standard error, so a test sees that it happened.

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<int> seen{0};

bool isFailing(const char *call)
{
    const char *chosen = std::getenv("ORLICAT_FAIL_CALL");
    if (!chosen || std::strcmp(chosen, call) != 0)
        return false;
    const char *after = std::getenv("ORLICAT_FAIL_AFTER");
    const int count = seen.fetch_add(1);
    const char *every = std::getenv("ORLICAT_FAIL_EVERY");
    const int first = after ? std::atoi(after) : 0;
    if ((every && std::strcmp(every, "1") == 0) ? count < first : count != first)
        return false;
    const char *name = std::getenv("ORLICAT_FAIL_ERRNO");
    errno = name && std::strcmp(name, "ENOSPC") == 0 ? ENOSPC : EIO;
    const int error = errno;
    std::fprintf(stderr, "failing-calls: %s failed\n", call);
    errno = error;
    return true;
}

template<typename Function>
Function next(const char *name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

// Only calls on regular files and folders count: the test's own output goes on.
mode_t kindOf(int fd)
{
    struct stat facts{};
    return ::fstat(fd, &facts) == 0 ? facts.st_mode & S_IFMT : 0;
}

// Whether `fd` is the file ORLICAT_FAIL_NAME names (any file when none is named).
bool isNamed(int fd)
{
    const char *name = std::getenv("ORLICAT_FAIL_NAME");
    if (!name)
        return true;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char path[4096];
    const ssize_t size = ::readlink(link, path, sizeof path - 1);
    if (size <= 0)
        return false;
    path[size] = '\0';
    const char *slash = std::strrchr(path, '/');
    return std::strcmp(slash ? slash + 1 : path, name) == 0;
}

const char *syncCall(int fd)
{
    const mode_t kind = kindOf(fd);
    return kind == S_IFDIR ? "folder-sync" : kind == S_IFREG ? "sync" : "";
}

} // namespace

extern "C" {

ssize_t write(int fd, const void *buffer, size_t count)
{
    if (kindOf(fd) == S_IFREG && isNamed(fd) && isFailing("write"))
        return -1;
    return next<ssize_t (*)(int, const void *, size_t)>("write")(fd, buffer, count);
}

ssize_t read(int fd, void *buffer, size_t count)
{
    if (kindOf(fd) == S_IFREG && isNamed(fd) && isFailing("read"))
        return -1;
    return next<ssize_t (*)(int, void *, size_t)>("read")(fd, buffer, count);
}

int fsync(int fd)
{
    if (isFailing(syncCall(fd)))
        return -1;
    return next<int (*)(int)>("fsync")(fd);
}

int fdatasync(int fd)
{
    if (isFailing(syncCall(fd)))
        return -1;
    return next<int (*)(int)>("fdatasync")(fd);
}

int rename(const char *from, const char *to)
{
    if (isFailing("rename"))
        return -1;
    return next<int (*)(const char *, const char *)>("rename")(from, to);
}

} // extern "C"
