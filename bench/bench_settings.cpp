// SPDX-License-Identifier: MIT
// The curve window with the settings that an older version left after many files (each file's
// inputs kept without its points and without the time of its last use) against none: opening a
// file, and typing into its inputs. Each iteration is one keystroke into the titrant's field (a
// digit, then Backspace, in turn) with the events it causes; the settings files are looked at
// after each one, outside the timing, to count how often they are written.
#include "curvefiles.h"
#include "curvesession.h"
#include "curvewindow.h"
#include "widgetbenchmarks.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <cstdlib>

#include <sys/stat.h>

namespace {

// A file's identity and time of change: a write through QSettings replaces the file.
struct Stamp
{
    ino_t inode = 0;
    qint64 changedNs = 0;

    bool operator==(const Stamp&) const = default;
};

Stamp stampOf(const QString& path)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return { st.st_ino, qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec };
}

// Counts the writes of every *.conf file under a folder, by looking at them when asked.
class SettingsWrites
{
public:
    explicit SettingsWrites(const QString& folder)
        : m_folder(folder)
    {
        look();
        m_writes = 0;
    }

    int look()
    {
        const QDir dir(m_folder);
        for (const QString& name : dir.entryList({ QStringLiteral("*.conf") }, QDir::Files)) {
            const Stamp now = stampOf(dir.filePath(name));
            Stamp& seen = m_seen[name];
            if (!(now == seen)) {
                ++m_writes;
                seen = now;
            }
        }
        return m_writes;
    }

private:
    QString m_folder;
    QHash<QString, Stamp> m_seen;
    int m_writes = 0;
};

void key(QWidget* widget, Qt::Key code, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &release);
}

// range(0): the files an older version kept inputs for, 0 or 100 000.
void BM_TypeIntoInputs(benchmark::State& state)
{
    QTemporaryDir config;
    const QString folder = config.filePath(QStringLiteral("Vornak"));
    if (!config.isValid() || !QDir().mkpath(folder)
        || !writeOldSettings(folder + QStringLiteral("/titration-curve.conf"), int(state.range(0))))
        std::abort();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
    const QString data = config.filePath(QStringLiteral("acetic.csv"));
    QFile file(data);
    const QByteArray content = csvFile(operatorTitration(aceticAcid(), 45, 1));
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        std::abort();
    file.close();

    QElapsedTimer opening;
    opening.start();
    auto window = std::make_unique<CurveWindow>();
    window->show();
    if (!window->openFile(data))
        std::abort();
    QCoreApplication::processEvents();
    const double openMs = double(opening.nsecsElapsed()) / 1e6;

    auto* titrant = window->findChild<QLineEdit*>(QStringLiteral("titrantConcentration"));
    titrant->setFocus();
    key(titrant, Qt::Key_0, QStringLiteral("0"));
    key(titrant, Qt::Key_Period, QStringLiteral("."));
    key(titrant, Qt::Key_1, QStringLiteral("1"));
    QCoreApplication::processEvents();
    window->session().flush();

    SettingsWrites writes(folder);
    QElapsedTimer typing;
    typing.start();
    bool digit = true;
    for (auto _ : state) {
        if (digit)
            key(titrant, Qt::Key_5, QStringLiteral("5"));
        else
            key(titrant, Qt::Key_Backspace, QString());
        digit = !digit;
        QCoreApplication::processEvents();
        state.PauseTiming();
        writes.look();
        state.ResumeTiming();
    }
    const double typingSeconds = double(typing.nsecsElapsed()) / 1e9;
    const int whileTyping = writes.look();
    // A pause in the typing: what waits is written once.
    QElapsedTimer pause;
    pause.start();
    while (pause.elapsed() < 1500) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    const int afterPause = writes.look() - whileTyping;

    state.counters["open_ms"] = openMs;
    state.counters["writes_typing"] = whileTyping;
    state.counters["typing_s"] = typingSeconds;
    state.counters["writes_after_pause"] = afterPause;
    window.reset();
}
BENCHMARK(BM_TypeIntoInputs)
    ->ArgName("old_entries")
    ->Arg(0)
    ->Arg(100000)
    ->Iterations(400)
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return runWidgetBenchmarks(argc, argv);
}
