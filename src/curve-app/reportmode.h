// SPDX-License-Identifier: MIT
#pragma once

#include "fileinputs.h"
#include "filereport.h"
#include "report.h"

#include <QStringList>

#include <cstdio>
#include <optional>

// Exit statuses of titration-curve.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFileFailed = 1; // a file could not be analysed, or the report written
inline constexpr int kExitUsage = 2;

// What the command line asks for.
struct CommandLine
{
    enum class Mode { Window, Report, Pdf, Xlsx, Help, Version, Error };
    Mode mode = Mode::Window;
    bool json = false;
    QStringList files;
    QString error; // for Mode::Error
    ReportOptions options;
    // For Mode::Pdf and Mode::Xlsx: the file written, and the numbers and texts given, which take
    // the place of the ones stored for the file.
    QString pdf;
    QString xlsx;
    FileInputs givenInputs;
};

// Parses the arguments after the program's name.
CommandLine parseCommandLine(const QStringList& arguments);

QString usageText();

// The report of the command's one file (Mode::Pdf, Mode::Xlsx) with the inputs kept for it and
// the command's in their place; none with the reason in `error` when the file cannot be read.
std::optional<FileReport> commandReport(const CommandLine& command, QString* error);

// Writes the command's one file as an .xlsx workbook (points and results, see
// spreadsheetexport.h). Returns kExitOk, or kExitFileFailed with the reason on standard error
// (the file there before stays as it was).
int runXlsx(const CommandLine& command);

// Begins the fit of the file's first run as the window will show it when nothing is kept for the
// file, on another core (FitPrefetch): read and analysed as the report does.
void beginWindowFit(const QString& path);

// Prints the report of each file to out (per run: one block, or one JSON line) and returns the
// exit status: kExitOk when every file was analysed, kExitFileFailed when any failed or the
// report could not be written (the reason on standard error).
int runReport(const QStringList& files, bool json, const ReportOptions& options, std::FILE* out);
