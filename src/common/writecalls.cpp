// SPDX-License-Identifier: MIT
#include "writecalls.h"

#include <unistd.h>

namespace {

WriteCalls systemCalls()
{
    return { ::pwrite, ::fsync, ::close };
}

WriteCalls& current()
{
    static WriteCalls calls = systemCalls();
    return calls;
}

} // namespace

const WriteCalls& writeCalls()
{
    return current();
}

ScopedWriteCalls::ScopedWriteCalls(WriteCalls calls)
    : m_previous(current())
{
    const WriteCalls system = systemCalls();
    current() = { calls.pwrite ? calls.pwrite : system.pwrite,
        calls.fsync ? calls.fsync : system.fsync, calls.close ? calls.close : system.close };
}

ScopedWriteCalls::~ScopedWriteCalls()
{
    current() = m_previous;
}
