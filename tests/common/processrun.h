// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// A program run to its end by a test.
struct Finished
{
    int status = -1; // -1: it crashed or did not end within a minute
    QByteArray out;
    QByteArray err;
};

Finished runProcess(const QString& program, const QStringList& arguments,
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
    const QString& workingDirectory = {});
