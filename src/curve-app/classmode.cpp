// SPDX-License-Identifier: MIT
#include "classmode.h"

#include "benchpublisher.h"
#include "classlistener.h"
#include "classreport.h"
#include "classstate.h"
#include "classtopics.h"
#include "filefollower.h"
#include "filename.h"
#include "filerun.h"
#include "pointsfile.h"
#include "reportmode.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const char* const kPasswordVariable = "TITRATION_MQTT_PASSWORD";
// The retained messages come right after the subscription; this long without one, all came.
constexpr int kQuietMs = 500;
constexpr int kClassWaitMs = 3000;

ClassCommand usageError(const QString& error)
{
    ClassCommand command;
    command.error = error;
    return command;
}

void say(const QString& text)
{
    std::fprintf(stderr, "titration-curve: %s\n", text.toUtf8().constData());
}

int signalPipe[2] = { -1, -1 };

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

// Calls quit on SIGINT and SIGTERM, from the event loop.
void onInterrupt(QObject* context, std::function<void()> quit)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, std::move(quit));
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

} // namespace

bool isClassCommand(const QStringList& arguments)
{
    for (const QString& argument : arguments) {
        if (argument == u"--")
            return false;
        if (argument == u"--publish" || argument == u"--class" || argument.startsWith(u"--publish=")
            || argument.startsWith(u"--class="))
            return true;
    }
    return false;
}

ClassCommand parseClassCommand(const QStringList& arguments)
{
    ClassCommand command;
    QString publish;
    QString broker;
    bool tls = false;
    bool report = false;
    bool optionsEnded = false;
    QStringList files;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (optionsEnded || !argument.startsWith(u'-') || argument == u"-") {
            files << argument;
            continue;
        }
        bool valued = false;
        for (const auto& [name, target] :
            { std::pair { u"--publish", &publish }, std::pair { u"--broker", &broker },
                std::pair { u"--class", &command.bench.className },
                std::pair { u"--bench", &command.bench.bench },
                std::pair { u"--user", &command.login.user },
                std::pair { u"--cafile", &command.address.caFile } }) {
            const QString option = QString::fromUtf16(name);
            if (argument == option) {
                if (i + 1 == arguments.size())
                    return usageError(QStringLiteral("%1 needs a value").arg(option));
                *target = arguments[++i];
            } else if (argument.startsWith(option + u'=')) {
                *target = argument.mid(option.size() + 1);
            } else {
                continue;
            }
            valued = true;
        }
        if (valued)
            continue;
        if (argument == u"--tls")
            tls = true;
        else if (argument == u"--follow")
            command.follow = true;
        else if (argument == u"--report")
            report = true;
        else if (argument == u"--json")
            command.json = true;
        else if (argument == u"--summary")
            command.summary = true;
        else if (argument == u"--")
            optionsEnded = true;
        else if (argument == u"--password" || argument.startsWith(u"--password="))
            return usageError(QStringLiteral("the password never goes on the command line: set %1")
                                  .arg(QLatin1StringView(kPasswordVariable)));
        else
            return usageError(QStringLiteral("unknown option '%1'").arg(argument));
    }

    const QString className = command.bench.className;
    if (QString problem = nameProblem(className, QStringLiteral("class")); !problem.isEmpty())
        return usageError(
            className.isNull() ? QStringLiteral("--class needs the class's name") : problem);
    if (!command.address.caFile.isEmpty() && !tls)
        return usageError(QStringLiteral("--cafile needs --tls"));
    const bool publishing = !publish.isNull();
    if (publishing) {
        if (!broker.isNull())
            return usageError(QStringLiteral("--publish names the broker: leave out --broker"));
        if (report || command.json || command.summary)
            return usageError(QStringLiteral("--report, --json and --summary are the teacher's: "
                                             "leave them out of --publish"));
        if (QString problem = nameProblem(command.bench.bench, QStringLiteral("bench"));
            !problem.isEmpty())
            return usageError(command.bench.bench.isNull()
                    ? QStringLiteral("--publish needs --bench NAME")
                    : problem);
        if (files.size() != 1)
            return usageError(QStringLiteral("--publish shares one file"));
        command.file = files.constFirst();
        command.mode = ClassCommand::Mode::Publish;
    } else {
        if (broker.isNull())
            return usageError(QStringLiteral("--class needs --broker HOST[:PORT]"));
        if (!command.bench.bench.isNull() || command.follow)
            return usageError(QStringLiteral("--bench and --follow go with --publish"));
        if (!files.isEmpty())
            return usageError(QStringLiteral("--class reads no file"));
        if ((command.json || command.summary) && !report)
            return usageError(QStringLiteral("--json and --summary need --report"));
        command.mode = report ? ClassCommand::Mode::Report : ClassCommand::Mode::Window;
    }
    QString error;
    const std::optional<BrokerAddress> address
        = parseBrokerAddress(publishing ? publish : broker, tls, &error);
    if (!address)
        return usageError(error);
    const QString caFile = command.address.caFile;
    command.address = *address;
    command.address.caFile = caFile;
    if (!command.login.user.isEmpty()) {
        command.login.password = qEnvironmentVariable(kPasswordVariable);
        // Not handed on to programs this one starts.
        qunsetenv(kPasswordVariable);
    }
    return command;
}

QString classUsageText()
{
    return QStringLiteral(
        "       titration-curve --publish HOST[:PORT] --class NAME --bench NAME [--tls\n"
        "                       [--cafile PEM]] [--user U] [--follow] FILE\n"
        "       titration-curve --class NAME --broker HOST[:PORT] [--tls [--cafile PEM]]\n"
        "                       [--user U] [--report [--json] [--summary]]\n"
        "\n"
        "Class view, over an MQTT broker: --publish shares FILE's titration as the bench\n"
        "NAME of the class (with --follow as the file changes, until interrupted); --class\n"
        "shows the class's benches, or prints their state with --report. Names are letters,\n"
        "digits, '-' and '_'. The password of --user comes from the environment variable\n"
        "TITRATION_MQTT_PASSWORD, never from the command line. --tls verifies the broker's\n"
        "certificate against --cafile or the system's certificate authorities.\n");
}

int runClassCommand(const ClassCommand& command)
{
    switch (command.mode) {
    case ClassCommand::Mode::Error:
        std::fprintf(stderr, "titration-curve: %s\n\n%s", qPrintable(command.error),
            qPrintable(usageText() + u'\n' + classUsageText()));
        return kExitUsage;
    case ClassCommand::Mode::Publish:
        return runPublish(command);
    case ClassCommand::Mode::Report:
        return runClassReport(command);
    case ClassCommand::Mode::Window:
        break;
    }
    return kExitUsage;
}

int runPublish(const ClassCommand& command)
{
    const QString path = QFileInfo(command.file).absoluteFilePath();
    const auto read = [&path](SharedRun& run) {
        try {
            run = sharedRunOfFile(path);
            return true;
        } catch (const PointsFileError& error) {
            say(printableFileName(path) + QStringLiteral(": ") + error.message());
        } catch (const ReportError& error) {
            say(printableFileName(path) + QStringLiteral(": ") + error.message());
        }
        return false;
    };
    SharedRun run;
    if (!read(run))
        return kExitFileFailed;

    BenchPublisher publisher;
    if (!publisher.start({ command.address, command.login, command.bench })) {
        say(publisher.error());
        return kExitFileFailed;
    }
    publisher.setRun(run);
    int status = kExitOk;
    const auto finish = [&](int exitStatus) {
        status = exitStatus;
        // Out of the client's callbacks, so that the last messages go out before the end.
        QTimer::singleShot(0, &publisher, [&publisher] {
            publisher.stop();
            QCoreApplication::quit();
        });
    };
    QObject::connect(&publisher, &BenchPublisher::failed, &publisher, [&](const QString& reason) {
        say(reason);
        finish(kExitFileFailed);
    });
    QString shown;
    const auto stateChanged = [&] {
        if (publisher.state() == BenchPublisher::State::Unreachable && !command.follow) {
            say(publisher.client().error());
            finish(kExitFileFailed);
            return;
        }
        if (!command.follow || publisher.state() == BenchPublisher::State::Failed)
            return;
        // Each change of the line once, as the window shows it.
        const QString text = publisher.statusText();
        if (text != shown) {
            shown = text;
            say(publisher.state() == BenchPublisher::State::Unreachable
                    ? text + QStringLiteral(" (") + publisher.client().error() + u')'
                    : text);
        }
    };
    QObject::connect(&publisher, &BenchPublisher::stateChanged, &publisher, stateChanged);
    stateChanged(); // the broker may have refused the connection already
    QObject::connect(&publisher, &BenchPublisher::deliveredChanged, &publisher, [&] {
        if (!command.follow && publisher.delivered())
            finish(kExitOk);
    });

    FileFollower follower;
    if (command.follow) {
        follower.follow(path);
        QObject::connect(&follower, &FileFollower::changed, &publisher, [&] {
            SharedRun again;
            if (read(again))
                publisher.setRun(again);
            follower.rewatch();
        });
        onInterrupt(&publisher, [&] { finish(kExitOk); });
    }
    QCoreApplication::exec();
    return status;
}

int runClassReport(const ClassCommand& command)
{
    ClassState state(command.bench.className);
    ClassListener listener(state);
    if (!listener.start(command.address, command.login)) {
        say(listener.error());
        return kExitFileFailed;
    }
    int status = kExitOk;
    bool listening = false;
    QTimer quiet;
    quiet.setSingleShot(true);
    quiet.setInterval(kQuietMs);
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(kClassWaitMs);
    const auto print = [&] {
        const QByteArray text = command.json ? classReportJson(state, command.summary)
                                             : classReportText(state, command.summary).toUtf8();
        if (std::fwrite(text.constData(), 1, std::size_t(text.size()), stdout)
                != std::size_t(text.size())
            || std::fflush(stdout) != 0)
            status = kExitFileFailed;
        QCoreApplication::quit();
    };
    const auto fail = [&](const QString& reason) {
        say(reason);
        status = kExitFileFailed;
        QCoreApplication::quit();
    };
    QObject::connect(&listener, &ClassListener::listening, &listener, [&] {
        listening = true;
        quiet.start();
    });
    QObject::connect(&state, &ClassState::benchChanged, &listener, [&] {
        if (listening)
            quiet.start();
    });
    QObject::connect(&listener, &ClassListener::failed, &listener, fail);
    QObject::connect(
        &listener.client(), &MqttClient::disconnected, &listener, [&](const QString& reason) {
            if (!listening)
                fail(reason);
        });
    QObject::connect(&quiet, &QTimer::timeout, &listener, print);
    QObject::connect(&deadline, &QTimer::timeout, &listener, [&] {
        if (listening)
            print();
        else
            fail(QStringLiteral("broker %1 did not answer within 3 s").arg(command.address.text()));
    });
    QCoreApplication::exec();
    listener.stop();
    return status;
}
