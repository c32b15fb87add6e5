// SPDX-License-Identifier: MIT
#pragma once

// The error numbers that the program's messages carry: a port that does not exist is 2, one that
// is busy or denied is 5, a full disk is 112. Errno values without such a number pass unchanged.
int errorCodeFromErrno(int err);
