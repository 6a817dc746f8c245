// The errno values of a POSIX system and the DOS codes they stand for.
#include "platform/host_errors.h"

#include <cerrno>

namespace {

constexpr HostErrorRule errorRules[] = {
    {ENOENT, 2, 0},        // file not found
    {ENOTDIR, 3, 0},       // a component of the path is not a directory
    {ENAMETOOLONG, 3, 0},  // path not found
    {ELOOP, 3, 0},
    {EMFILE, 4, 0},        // too many open files
    {ENFILE, 4, 0},
    {EACCES, 5, 0},        // access denied
    {EPERM, 5, 0},
    {EISDIR, 5, 0},
    {ENOTEMPTY, 5, 0},
    {EBADF, 6, 0},         // invalid handle
    {ENOMEM, 8, 0},        // insufficient memory
    {ENOBUFS, 8, 0},
    {EFAULT, 9, 0},        // invalid memory block address
    {ENODEV, 15, 0},       // invalid drive
    {EXDEV, 17, 0},        // not the same device
    {EROFS, 19, 0},        // write-protected medium
    {ENXIO, 21, 0},        // drive not ready
#ifdef ENOMEDIUM
    {ENOMEDIUM, 21, 0},
#endif
    {ESPIPE, 25, 0},       // seek error
    {ENOSPC, 29, 0},       // disk full: the write failed
    {EFBIG, 29, 0},
    {EDQUOT, 29, 0},
    {EIO, 30, 29},         // read failure, or write failure while writing
    {EBUSY, 32, 0},        // sharing violation
    {ETXTBSY, 32, 0},
    {EAGAIN, 33, 0},       // lock violation
    {EDEADLK, 33, 0},
    {ENOLCK, 36, 0},       // sharing buffer exceeded
    {ESTALE, 55, 0},       // network device no longer exists
    {EEXIST, 80, 0},       // file exists
    {EINVAL, 87, 0},       // invalid parameter
    {EOVERFLOW, 87, 0},
    {ENOSYS, 1, 0},        // function not supported
    {EOPNOTSUPP, 1, 0},
};

}  // namespace

std::span<const HostErrorRule> hostErrorTable() { return errorRules; }
