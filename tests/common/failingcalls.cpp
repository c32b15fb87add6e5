// SPDX-License-Identifier: MIT
#include "failingcalls.h"

#include <cerrno>

#include <unistd.h>

WriteCalls failingCalls(const QString& which)
{
    WriteCalls calls;
    if (which == u"write")
        calls.pwrite = [](int, const void*, size_t, off_t) -> ssize_t {
            errno = EIO;
            return -1;
        };
    if (which == u"short")
        calls.pwrite
            = [](int fd, const void* data, size_t, off_t at) { return ::pwrite(fd, data, 1, at); };
    if (which == u"fsync")
        calls.fsync = [](int) {
            errno = EIO;
            return -1;
        };
    if (which == u"close")
        calls.close = [](int fd) {
            ::close(fd);
            errno = ENOSPC;
            return -1;
        };
    return calls;
}
