// Linked into the test programs of the thread-checked build only.
//
// QProcess starts its children with a vfork-like clone(): the child runs in the
// parent's memory until it execs. ThreadSanitizer's clone() handling resets its
// own bookkeeping in the child as after a fork, and in shared memory that is
// the parent's bookkeeping: what the parent's threads did before no longer
// orders what they do after, and every later access looks like a race. Here
// such a clone() becomes a plain fork-like one (a copy of the memory, the same
// pid file descriptor), which the sanitizer follows. QProcess's own protocol
// (a pipe that the exec closes) tells the parent as before whether the child
// started.

#include <dlfcn.h>
#include <sched.h>
#include <sys/types.h>

#include <cstdarg>

namespace {

using CloneCall = int (*)(int (*)(void *), void *, int, void *, ...);

CloneCall nextClone()
{
    // The sanitizer's interceptor, which then calls the C library's.
    static const auto next = reinterpret_cast<CloneCall>(dlsym(RTLD_NEXT, "clone"));
    return next;
}

} // namespace

extern "C" int clone(int (*function)(void *), void *stack, int flags, void *argument, ...)
{
    va_list rest;
    va_start(rest, argument);
    auto *const parentTid = va_arg(rest, pid_t *);
    auto *const tls = va_arg(rest, void *);
    auto *const childTid = va_arg(rest, pid_t *);
    va_end(rest);
    constexpr int sharedUntilExec = CLONE_VM | CLONE_VFORK;
    if ((flags & sharedUntilExec) == sharedUntilExec)
        flags &= ~sharedUntilExec;
    return nextClone()(function, stack, flags, argument, parentTid, tls, childTid);
}
