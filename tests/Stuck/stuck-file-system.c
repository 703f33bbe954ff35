/* A process stuck in the kernel, for tests, in three parts:
 *
 *   stuck-file-system serve <folder>   mounts a file system holding one file,
 *                                      "page", whose reads are never answered
 *   stuck-file-system victim <file>    one thread reads the file's mapped page
 *                                      through /proc/self/mem, which holds the
 *                                      memory-map lock while it waits; another
 *                                      then waits to map memory
 *   stuck-file-system pass <backing> <folder> [read|write|sync|full]
 *                                      mounts <backing> at <folder>, passing
 *                                      every call through; after SIGUSR1 it
 *                                      reads no more calls, a home folder
 *                                      whose server no longer answers, as a
 *                                      dead NFS or sshfs one; after SIGHUP
 *                                      it fails every read, write and sync
 *                                      of a file with EIO (opens, looks and
 *                                      renames still work), as a flaky disk
 *                                      or network home, or only the calls
 *                                      named (full: writes, with ENOSPC);
 *                                      after SIGUSR2 it answers again
 *
 * From then on every reader of the victim's environ or cmdline waits too, in
 * state D. Killing the server (and unmounting) releases everyone. All parts
 * die with the process that started them. */
#define FUSE_USE_VERSION 31
#define _GNU_SOURCE

#include <fuse.h>
#include <fuse_lowlevel.h>

#include <dirent.h>
#include <errno.h>
#include <limits.h>
#include <poll.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

enum { pageInode = 2, pageSize = 4096 };
static const char pageName[] = "page";

static void fill(fuse_ino_t ino, struct stat *st)
{
    memset(st, 0, sizeof *st);
    st->st_ino = ino;
    if (ino == FUSE_ROOT_ID) {
        st->st_mode = S_IFDIR | 0755;
        st->st_nlink = 2;
    } else {
        st->st_mode = S_IFREG | 0444;
        st->st_nlink = 1;
        st->st_size = pageSize;
    }
}

static void onLookup(fuse_req_t req, fuse_ino_t parent, const char *name)
{
    if (parent != FUSE_ROOT_ID || strcmp(name, pageName) != 0) {
        fuse_reply_err(req, ENOENT);
        return;
    }
    struct fuse_entry_param entry;
    memset(&entry, 0, sizeof entry);
    entry.ino = pageInode;
    fill(pageInode, &entry.attr);
    fuse_reply_entry(req, &entry);
}

static void onGetattr(fuse_req_t req, fuse_ino_t ino, struct fuse_file_info *fi)
{
    (void)fi;
    if (ino != FUSE_ROOT_ID && ino != pageInode) {
        fuse_reply_err(req, ENOENT);
        return;
    }
    struct stat st;
    fill(ino, &st);
    fuse_reply_attr(req, &st, 0);
}

static void onOpen(fuse_req_t req, fuse_ino_t ino, struct fuse_file_info *fi)
{
    if (ino != pageInode) {
        fuse_reply_err(req, EISDIR);
        return;
    }
    fi->keep_cache = 0;
    fuse_reply_open(req, fi);
}

/* The point of it all: the request is never answered. */
static void onRead(fuse_req_t req, fuse_ino_t ino, size_t size, off_t off, struct fuse_file_info *fi)
{
    (void)req;
    (void)ino;
    (void)size;
    (void)off;
    (void)fi;
}

static int serve(const char *folder)
{
    char *args[] = {"stuck-file-system", "-o", "ro,default_permissions,allow_other", NULL};
    struct fuse_args fuseArgs = FUSE_ARGS_INIT(3, args);
    const struct fuse_lowlevel_ops ops = {
        .lookup = onLookup,
        .getattr = onGetattr,
        .open = onOpen,
        .read = onRead,
    };
    struct fuse_session *session = fuse_session_new(&fuseArgs, &ops, sizeof ops, NULL);
    if (!session)
        return 2;
    if (fuse_session_mount(session, folder) != 0) {
        fuse_session_destroy(session);
        return 3;
    }
    printf("mounted\n");
    fflush(stdout);
    const int result = fuse_session_loop(session); /* single-threaded: one read waits, the rest is served */
    fuse_session_unmount(session);
    fuse_session_destroy(session);
    return result == 0 ? 0 : 4;
}

/* The pass-through file system: each call made on <backing> itself. */
static char backing[PATH_MAX];

static const char *under(char out[PATH_MAX], const char *path)
{
    snprintf(out, PATH_MAX, "%s%s", backing, path);
    return out;
}

static int result(int value)
{
    return value < 0 ? -errno : 0;
}

static void *passInit(struct fuse_conn_info *conn, struct fuse_config *cfg)
{
    (void)conn;
    /* Nothing cached: once stopped, every call waits for the server. */
    cfg->entry_timeout = 0;
    cfg->attr_timeout = 0;
    cfg->negative_timeout = 0;
    cfg->use_ino = 1;
    return NULL;
}

static int passGetattr(const char *path, struct stat *st, struct fuse_file_info *fi)
{
    char p[PATH_MAX];
    return result(fi ? fstat((int)fi->fh, st) : lstat(under(p, path), st));
}

static int passAccess(const char *path, int mask)
{
    char p[PATH_MAX];
    return result(access(under(p, path), mask));
}

static int passReaddir(const char *path, void *buf, fuse_fill_dir_t fill, off_t offset, struct fuse_file_info *fi,
                       enum fuse_readdir_flags flags)
{
    (void)offset;
    (void)fi;
    (void)flags;
    char p[PATH_MAX];
    DIR *dir = opendir(under(p, path));
    if (!dir)
        return -errno;
    for (struct dirent *entry = readdir(dir); entry; entry = readdir(dir)) {
        struct stat st;
        memset(&st, 0, sizeof st);
        st.st_ino = entry->d_ino;
        st.st_mode = (mode_t)entry->d_type << 12;
        if (fill(buf, entry->d_name, &st, 0, 0))
            break;
    }
    closedir(dir);
    return 0;
}

static int passMkdir(const char *path, mode_t mode)
{
    char p[PATH_MAX];
    return result(mkdir(under(p, path), mode));
}

static int passUnlink(const char *path)
{
    char p[PATH_MAX];
    return result(unlink(under(p, path)));
}

static int passRmdir(const char *path)
{
    char p[PATH_MAX];
    return result(rmdir(under(p, path)));
}

static int passRename(const char *from, const char *to, unsigned int flags)
{
    char p[PATH_MAX];
    char q[PATH_MAX];
    return result(renameat2(AT_FDCWD, under(p, from), AT_FDCWD, under(q, to), flags));
}

static int passChmod(const char *path, mode_t mode, struct fuse_file_info *fi)
{
    char p[PATH_MAX];
    return result(fi ? fchmod((int)fi->fh, mode) : chmod(under(p, path), mode));
}

static int passChown(const char *path, uid_t uid, gid_t gid, struct fuse_file_info *fi)
{
    char p[PATH_MAX];
    return result(fi ? fchown((int)fi->fh, uid, gid) : lchown(under(p, path), uid, gid));
}

static int passTruncate(const char *path, off_t size, struct fuse_file_info *fi)
{
    char p[PATH_MAX];
    return result(fi ? ftruncate((int)fi->fh, size) : truncate(under(p, path), size));
}

static int passUtimens(const char *path, const struct timespec tv[2], struct fuse_file_info *fi)
{
    char p[PATH_MAX];
    return result(fi ? futimens((int)fi->fh, tv) : utimensat(AT_FDCWD, under(p, path), tv, AT_SYMLINK_NOFOLLOW));
}

static int passCreate(const char *path, mode_t mode, struct fuse_file_info *fi)
{
    char p[PATH_MAX];
    const int fd = open(under(p, path), fi->flags, mode);
    if (fd < 0)
        return -errno;
    fi->fh = (uint64_t)fd;
    return 0;
}

static int passOpen(const char *path, struct fuse_file_info *fi)
{
    char p[PATH_MAX];
    const int fd = open(under(p, path), fi->flags);
    if (fd < 0)
        return -errno;
    fi->fh = (uint64_t)fd;
    return 0;
}

static volatile sig_atomic_t failing = 0;
/* Which calls fail after SIGHUP, and with which error. */
static int failReads = 1;
static int failWrites = 1;
static int failSyncs = 1;
static int writeError = EIO;

static int chooseFailures(const char *kind)
{
    if (!kind)
        return 0;
    failReads = strcmp(kind, "read") == 0;
    failWrites = strcmp(kind, "write") == 0 || strcmp(kind, "full") == 0;
    failSyncs = strcmp(kind, "sync") == 0;
    writeError = strcmp(kind, "full") == 0 ? ENOSPC : EIO;
    return failReads || failWrites || failSyncs ? 0 : -1;
}

static int passRead(const char *path, char *buf, size_t size, off_t offset, struct fuse_file_info *fi)
{
    (void)path;
    if (failing && failReads)
        return -EIO;
    const ssize_t done = pread((int)fi->fh, buf, size, offset);
    return done < 0 ? -errno : (int)done;
}

static int passWrite(const char *path, const char *buf, size_t size, off_t offset, struct fuse_file_info *fi)
{
    (void)path;
    if (failing && failWrites)
        return -writeError;
    const ssize_t done = pwrite((int)fi->fh, buf, size, offset);
    return done < 0 ? -errno : (int)done;
}

static int passStatfs(const char *path, struct statvfs *st)
{
    char p[PATH_MAX];
    return result(statvfs(under(p, path), st));
}

static int passRelease(const char *path, struct fuse_file_info *fi)
{
    (void)path;
    close((int)fi->fh);
    return 0;
}

static int passFsync(const char *path, int dataOnly, struct fuse_file_info *fi)
{
    (void)path;
    if (failing && failSyncs)
        return -EIO;
    return result(dataOnly ? fdatasync((int)fi->fh) : fsync((int)fi->fh));
}

static volatile sig_atomic_t paused = 0;

static void onPause(int signal)
{
    (void)signal;
    paused = 1;
}

static void onResume(int signal)
{
    (void)signal;
    paused = 0;
    failing = 0;
}

static void onFail(int signal)
{
    (void)signal;
    failing = 1;
}

/* Readies SIGUSR1, SIGUSR2 and SIGHUP before the folder is mounted, since the test
 * may stop the server as soon as it says so: blocked, and left pending until
 * the loop waits with `waiting`, so that neither ends the server by its
 * default action. Each handler blocks the other: both pending are taken one
 * at a time, stop before go, not the go nested inside the stop. */
static void readyPauseSignals(sigset_t *waiting)
{
    sigset_t pausing;
    sigemptyset(&pausing);
    sigaddset(&pausing, SIGUSR1);
    sigaddset(&pausing, SIGUSR2);
    sigaddset(&pausing, SIGHUP);
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_mask = pausing;
    action.sa_handler = onPause;
    sigaction(SIGUSR1, &action, NULL);
    action.sa_handler = onResume;
    sigaction(SIGUSR2, &action, NULL);
    action.sa_handler = onFail;
    sigaction(SIGHUP, &action, NULL);
    pthread_sigmask(SIG_BLOCK, &pausing, waiting);
    sigdelset(waiting, SIGUSR1);
    sigdelset(waiting, SIGUSR2);
    sigdelset(waiting, SIGHUP);
}

/* Serves one call at a time; paused, it reads none. A call is never left read
 * and unanswered: the kernel would let nobody kill its caller. */
static int serveUntilUnmounted(struct fuse_session *session, const sigset_t *waiting)
{
    struct fuse_buf buffer;
    memset(&buffer, 0, sizeof buffer);
    int result = 0;
    while (!fuse_session_exited(session)) {
        if (paused) {
            sigsuspend(waiting);
            continue;
        }
        struct pollfd ready = {fuse_session_fd(session), POLLIN, 0};
        if (ppoll(&ready, 1, NULL, waiting) < 0 || paused)
            continue; /* a signal: look again */
        const int received = fuse_session_receive_buf(session, &buffer);
        if (received == -EINTR || received == -EAGAIN)
            continue;
        if (received <= 0) {
            result = received;
            break;
        }
        fuse_session_process_buf(session, &buffer);
    }
    free(buffer.mem);
    return result;
}

static int pass(const char *from, const char *folder)
{
    if (!realpath(from, backing))
        return 2;
    char *args[] = {"stuck-file-system", "-o", "default_permissions", NULL};
    struct fuse_args fuseArgs = FUSE_ARGS_INIT(3, args);
    const struct fuse_operations ops = {
        .init = passInit,
        .getattr = passGetattr,
        .access = passAccess,
        .readdir = passReaddir,
        .mkdir = passMkdir,
        .unlink = passUnlink,
        .rmdir = passRmdir,
        .rename = passRename,
        .chmod = passChmod,
        .chown = passChown,
        .truncate = passTruncate,
        .utimens = passUtimens,
        .create = passCreate,
        .open = passOpen,
        .read = passRead,
        .write = passWrite,
        .statfs = passStatfs,
        .release = passRelease,
        .fsync = passFsync,
    };
    sigset_t waiting;
    readyPauseSignals(&waiting);
    struct fuse *fuse = fuse_new(&fuseArgs, &ops, sizeof ops, NULL);
    if (!fuse)
        return 2;
    if (fuse_mount(fuse, folder) != 0) {
        fuse_destroy(fuse);
        return 3;
    }
    printf("mounted\n");
    fflush(stdout);
    const int served = serveUntilUnmounted(fuse_get_session(fuse), &waiting);
    fuse_unmount(fuse);
    fuse_destroy(fuse);
    return served == 0 ? 0 : 4;
}

static void *readThroughMemory(void *address)
{
    /* The kernel holds this process's memory-map lock while it faults the page in for us. */
    const int mem = open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
    char byte;
    if (mem >= 0)
        (void)pread(mem, &byte, 1, (off_t)(unsigned long)address);
    return NULL;
}

static int victim(const char *file)
{
    const int fd = open(file, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 2;
    void *page = mmap(NULL, pageSize, PROT_READ, MAP_SHARED, fd, 0);
    if (page == MAP_FAILED)
        return 3;
    pthread_t reader;
    if (pthread_create(&reader, NULL, readThroughMemory, page) != 0)
        return 4;
    /* The test sees both threads wait (state D): the reader first, then this one. */
    printf("mapping\n");
    fflush(stdout);
    for (;;) {
        usleep(100 * 1000);
        void *more = mmap(NULL, pageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (more != MAP_FAILED)
            munmap(more, pageSize);
    }
}

int main(int argc, char **argv)
{
    /* Left behind by a test that died, nothing stays stuck. */
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if ((argc == 4 || argc == 5) && strcmp(argv[1], "pass") == 0)
        return chooseFailures(argc == 5 ? argv[4] : NULL) == 0 ? pass(argv[2], argv[3]) : 1;
    if (argc != 3) {
        fprintf(stderr, "usage: %s serve <folder> | victim <file> | pass <backing> <folder> [read|write|sync|full]\n", argv[0]);
        return 1;
    }
    if (strcmp(argv[1], "serve") == 0)
        return serve(argv[2]);
    if (strcmp(argv[1], "victim") == 0)
        return victim(argv[2]);
    fprintf(stderr, "usage: %s serve <folder> | victim <file> | pass <backing> <folder> [read|write|sync|full]\n", argv[0]);
    return 1;
}
