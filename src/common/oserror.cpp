// SPDX-License-Identifier: MIT
#include "oserror.h"

#include <cerrno>

// Folds related errno values into one message number each through a single switch.
int errorCodeFromErrno(int err)
{
    switch (err) {
    case ENOENT:
    case ENXIO:
    case ENODEV:
        return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return 3;
    case EMFILE:
    case ENFILE:
        return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EBUSY:
    case ETXTBSY:
    case EEXIST:
        return 5;
    case ENOSPC:
    case EDQUOT:
        return 112;
    case EIO:
        return 1117;
    default:
        // 0 also lands here, so "no error" stays 0.
        return err;
    }
}
