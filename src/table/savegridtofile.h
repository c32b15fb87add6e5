// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <stdexcept>

class GridModel;

// A failed file operation: code() is the error number, message() the text the operator sees
// ("File access denied", "I/O error 112", ...).
class EInOutError : public std::runtime_error
{
public:
    explicit EInOutError(int code);

    int code() const { return m_code; }
    QString message() const { return m_message; }

private:
    int m_code;
    QString m_message;
};

// Writes every cell, column by column and row by row within a column, each cell's bytes followed
// by CR LF. The new content replaces fileName as replaceFile() does: in one step, so that a failure
// leaves the old file as it was, except in a folder that takes no new file (written in place).
void SaveGridToFile(const GridModel& grid, const QString& fileName);
