// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

// File names as the system has them: bytes, mostly UTF-8, but any byte but "/" and NUL is
// allowed, so a name saved on an older system in Latin-1 ("\xE9t\xE9.csv") is not UTF-8.
// QString holds such a name losslessly: each byte that is not part of valid UTF-8 becomes one
// of the code units U+DC80 to U+DCFF, which no valid text contains, and goes back to that byte.

// The name from the system's bytes (a command-line argument, a directory entry).
QString fileNameFromBytes(const QByteArray& bytes);

// The system's bytes of a name: the inverse of fileNameFromBytes, and UTF-8 for any other text.
QByteArray fileNameBytes(const QString& name);

// The name as a terminal may show it: each byte that is not UTF-8 as "\xE9", control characters
// as "\t", "\n", "\r", "\x1B" or "\u0085", and the backslash itself as "\\", so that nothing
// is ambiguous and nothing steers the terminal.
QString printableFileName(const QString& name);

// The name as text for JSON and other Unicode-only output: bytes that are not UTF-8 become
// U+FFFD.
QString unicodeFileName(const QString& name);
