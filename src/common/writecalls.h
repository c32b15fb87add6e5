// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

#include <sys/types.h>

// The system calls through which the file writer puts a file's bytes on disk. Tests put in calls
// that fail or write less than asked, to reach the failures a real disk gives only by chance (a
// failed fsync, a short write, an error reported at close).
struct WriteCalls
{
    std::function<ssize_t(int fd, const void* data, size_t size, off_t offset)> pwrite;
    std::function<int(int fd)> fsync;
    std::function<int(int fd)> close;
};

// The calls in use: the system's own unless a ScopedWriteCalls holds others.
const WriteCalls& writeCalls();

// Puts other calls in use while it lives; an empty function keeps the system's call.
class ScopedWriteCalls
{
public:
    explicit ScopedWriteCalls(WriteCalls calls);
    ~ScopedWriteCalls();

    ScopedWriteCalls(const ScopedWriteCalls&) = delete;
    ScopedWriteCalls& operator=(const ScopedWriteCalls&) = delete;

private:
    WriteCalls m_previous;
};
