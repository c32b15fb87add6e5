// SPDX-License-Identifier: MIT
#pragma once

#include "brokeraddress.h"
#include "payloads.h"

#include <QStringList>

// --publish and --class: the command lines of the class view.
struct ClassCommand
{
    enum class Mode { Publish, Report, Window, Error };
    Mode mode = Mode::Error;
    QString error;
    BrokerAddress address;
    BrokerLogin login;
    BenchIdentity bench; // the class's name; the bench's for --publish
    bool follow = false;
    bool json = false;
    bool summary = false;
    QString file;
};

// Whether the arguments ask for the class view (--publish or --class).
bool isClassCommand(const QStringList& arguments);
// The password comes from TITRATION_MQTT_PASSWORD, never from the arguments.
ClassCommand parseClassCommand(const QStringList& arguments);
QString classUsageText();

// Carries out a command of the class view but the window: the usage error (status 2), --publish
// or --report.
int runClassCommand(const ClassCommand& command);

// Publishes FILE's run (needs a QCoreApplication); with --follow until SIGINT or SIGTERM. The
// exit status: 0 once the broker took the run, 1 when it could not be reached, refused the login
// or refused the publish (the reason on standard error).
int runPublish(const ClassCommand& command);
// Prints the class's state after waiting at most 3 s for the retained messages.
int runClassReport(const ClassCommand& command);
