/* A process stuck in the kernel, for tests, in two parts:
 *
 *   stuck-file-system serve <folder>   mounts a file system holding one file,
 *                                      "page", whose reads are never answered
 *   stuck-file-system victim <file>    one thread reads the file's mapped page
 *                                      through /proc/self/mem, which holds the
 *                                      memory-map lock while it waits; another
 *                                      then waits to map memory
 *
 * From then on every reader of the victim's environ or cmdline waits too, in
 * state D. Killing the server (and unmounting) releases everyone. Both parts
 * die with the process that started them. */
#define FUSE_USE_VERSION 31
#define _GNU_SOURCE

#include <fuse_lowlevel.h>

#include <errno.h>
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
    if (argc != 3) {
        fprintf(stderr, "usage: %s serve <folder> | victim <file>\n", argv[0]);
        return 1;
    }
    if (strcmp(argv[1], "serve") == 0)
        return serve(argv[2]);
    if (strcmp(argv[1], "victim") == 0)
        return victim(argv[2]);
    fprintf(stderr, "usage: %s serve <folder> | victim <file>\n", argv[0]);
    return 1;
}
