// SPDX-License-Identifier: MIT
// The live readings of simulated benches for run_bench.py's class figures: titration-curve
// --publish --follow shares a file's run but has no meter, so this publishes each bench's
// reading twice a second, with the topic and payload a bench's window sends: a pH that wanders
// by a few hundredths around PH (7 when not given), "stable".
//
// usage: bench_class_readings HOST:PORT CLASS BENCH[=PH]... (until killed)
#include "brokeraddress.h"
#include "classtopics.h"
#include "mqttclient.h"
#include "payloads.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTimer>

#include <cmath>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    QString error;
    const std::optional<BrokerAddress> address
        = arguments.size() >= 4 ? parseBrokerAddress(arguments[1], false, &error) : std::nullopt;
    if (!address) {
        std::fprintf(stderr, "usage: bench_class_readings HOST:PORT CLASS BENCH[=PH]... %s\n",
            qPrintable(error));
        return 2;
    }
    struct Bench
    {
        BenchIdentity identity;
        double ph = 7;
    };
    QList<Bench> benches;
    for (const QString& argument : arguments.mid(3)) {
        const QStringList parts = argument.split(u'=');
        benches.append({ { arguments[2], parts[0] }, parts.size() > 1 ? parts[1].toDouble() : 7 });
    }
    const int count = int(benches.size());

    MqttClient client;
    if (!client.start(*address, {})) {
        std::fprintf(stderr, "bench_class_readings: %s\n", qPrintable(client.error()));
        return 1;
    }
    // One bench every 500 / COUNT ms, so that each sends twice a second, spread evenly.
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(std::max(1, 500 / count));
    qsizetype next = 0;
    qint64 sent = 0;
    QObject::connect(&timer, &QTimer::timeout, &client, [&] {
        const Bench& bench = benches[next];
        next = (next + 1) % benches.size();
        const SharedReading reading { bench.ph + 0.02 * std::sin(double(sent++) / 7.0),
            QStringLiteral("stable"), 120 };
        client.publish(benchTopics(bench.identity.className, bench.identity.bench).reading,
            readingPayload(bench.identity, reading, QDateTime::currentMSecsSinceEpoch()), 0, false);
    });
    QObject::connect(&client, &MqttClient::connected, &timer, qOverload<>(&QTimer::start));
    return QCoreApplication::exec();
}
