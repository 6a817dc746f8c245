// The GetLastError values of Windows and the DOS codes they stand for. The
// system errors 1 to 90 are the DOS codes themselves; the later ones are
// brought back to the DOS code of the same failure.
#include "platform/host_errors.h"

#include <windows.h>

namespace {

constexpr HostErrorRule errorRules[] = {
    {ERROR_INVALID_FUNCTION, 1, 0},
    {ERROR_FILE_NOT_FOUND, 2, 0},
    {ERROR_PATH_NOT_FOUND, 3, 0},
    {ERROR_TOO_MANY_OPEN_FILES, 4, 0},
    {ERROR_ACCESS_DENIED, 5, 0},
    {ERROR_INVALID_HANDLE, 6, 0},
    {ERROR_ARENA_TRASHED, 7, 0},
    {ERROR_NOT_ENOUGH_MEMORY, 8, 0},
    {ERROR_INVALID_BLOCK, 9, 0},
    {ERROR_BAD_ENVIRONMENT, 10, 0},
    {ERROR_BAD_FORMAT, 11, 0},
    {ERROR_INVALID_ACCESS, 12, 0},
    {ERROR_INVALID_DATA, 13, 0},
    {ERROR_OUTOFMEMORY, 8, 0},  // 14 is reserved on DOS
    {ERROR_INVALID_DRIVE, 15, 0},
    {ERROR_CURRENT_DIRECTORY, 16, 0},
    {ERROR_NOT_SAME_DEVICE, 17, 0},
    {ERROR_NO_MORE_FILES, 18, 0},
    {ERROR_WRITE_PROTECT, 19, 0},
    {ERROR_BAD_UNIT, 20, 0},
    {ERROR_NOT_READY, 21, 0},
    {ERROR_BAD_COMMAND, 22, 0},
    {ERROR_CRC, 23, 0},
    {ERROR_BAD_LENGTH, 24, 0},
    {ERROR_SEEK, 25, 0},
    {ERROR_NOT_DOS_DISK, 26, 0},
    {ERROR_SECTOR_NOT_FOUND, 27, 0},
    {ERROR_OUT_OF_PAPER, 28, 0},
    {ERROR_WRITE_FAULT, 29, 0},
    {ERROR_READ_FAULT, 30, 29},
    {ERROR_GEN_FAILURE, 31, 0},
    {ERROR_SHARING_VIOLATION, 32, 0},
    {ERROR_LOCK_VIOLATION, 33, 0},
    {ERROR_WRONG_DISK, 34, 0},
    {ERROR_SHARING_BUFFER_EXCEEDED, 36, 0},
    {ERROR_HANDLE_EOF, 38, 0},
    {ERROR_HANDLE_DISK_FULL, 29, 0},  // disk full: the write failed
    {ERROR_NOT_SUPPORTED, 50, 0},
    {ERROR_REM_NOT_LIST, 51, 0},
    {ERROR_DUP_NAME, 52, 0},
    {ERROR_BAD_NETPATH, 53, 0},
    {ERROR_NETWORK_BUSY, 54, 0},
    {ERROR_DEV_NOT_EXIST, 55, 0},
    {ERROR_TOO_MANY_CMDS, 56, 0},
    {ERROR_ADAP_HDW_ERR, 57, 0},
    {ERROR_BAD_NET_RESP, 58, 0},
    {ERROR_UNEXP_NET_ERR, 59, 0},
    {ERROR_BAD_REM_ADAP, 60, 0},
    {ERROR_PRINTQ_FULL, 61, 0},
    {ERROR_NO_SPOOL_SPACE, 62, 0},
    {ERROR_PRINT_CANCELLED, 63, 0},
    {ERROR_NETNAME_DELETED, 64, 0},
    {ERROR_NETWORK_ACCESS_DENIED, 65, 0},
    {ERROR_BAD_DEV_TYPE, 66, 0},
    {ERROR_BAD_NET_NAME, 67, 0},
    {ERROR_TOO_MANY_NAMES, 68, 0},
    {ERROR_TOO_MANY_SESS, 69, 0},
    {ERROR_SHARING_PAUSED, 70, 0},
    {ERROR_REQ_NOT_ACCEP, 71, 0},
    {ERROR_REDIR_PAUSED, 72, 0},
    {ERROR_FILE_EXISTS, 80, 0},
    {ERROR_CANNOT_MAKE, 82, 0},
    {ERROR_FAIL_I24, 83, 0},
    {ERROR_OUT_OF_STRUCTURES, 84, 0},
    {ERROR_ALREADY_ASSIGNED, 85, 0},
    {ERROR_INVALID_PASSWORD, 86, 0},
    {ERROR_INVALID_PARAMETER, 87, 0},
    {ERROR_NET_WRITE_FAULT, 88, 0},
    {ERROR_NO_PROC_SLOTS, 89, 0},
    // Later system errors and the DOS code of the same failure.
    {ERROR_DISK_FULL, 29, 0},
    {1295, 29, 0},  // disk quota exceeded
    {ERROR_CALL_NOT_IMPLEMENTED, 1, 0},
    {ERROR_INVALID_NAME, 3, 0},           // a name the file system does not accept
    {ERROR_BAD_PATHNAME, 3, 0},
    {ERROR_FILENAME_EXCED_RANGE, 3, 0},   // name too long
    {ERROR_DIRECTORY, 3, 0},
    {ERROR_NEGATIVE_SEEK, 87, 0},
    {ERROR_DIR_NOT_EMPTY, 5, 0},
    {ERROR_BUSY, 32, 0},
    {ERROR_DELETE_PENDING, 5, 0},
    {ERROR_PRIVILEGE_NOT_HELD, 5, 0},
    {ERROR_CANT_ACCESS_FILE, 5, 0},
    {ERROR_ALREADY_EXISTS, 80, 0},
    {ERROR_IO_DEVICE, 30, 29},            // device failure: reading or writing
    {ERROR_NOT_ENOUGH_QUOTA, 8, 0},
    {ERROR_NO_SYSTEM_RESOURCES, 8, 0},
    {ERROR_DEVICE_NOT_CONNECTED, 21, 0},
    {ERROR_NO_MEDIA_IN_DRIVE, 21, 0},
    {ERROR_UNRECOGNIZED_MEDIA, 26, 0},
    {ERROR_NETWORK_UNREACHABLE, 51, 0},
    {ERROR_INVALID_USER_BUFFER, 9, 0},
};

}  // namespace

std::span<const HostErrorRule> hostErrorTable() { return errorRules; }
