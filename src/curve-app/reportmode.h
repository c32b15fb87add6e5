// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>

#include <cstdio>

// Exit statuses of titration-curve.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFileFailed = 1;
inline constexpr int kExitUsage = 2;

// What the command line asks for.
struct CommandLine
{
    enum class Mode { Window, Report, Help, Version, Error };
    Mode mode = Mode::Window;
    bool json = false;
    QStringList files;
    QString error; // for Mode::Error
};

// Parses the arguments after the program's name.
CommandLine parseCommandLine(const QStringList& arguments);

QString usageText();

// Prints the report of each file to out (one block, or one JSON line, per file) and returns the
// exit status: kExitOk when every file was analysed, kExitFileFailed when any failed.
int runReport(const QStringList& files, bool json, std::FILE* out);
