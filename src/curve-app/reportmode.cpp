// SPDX-License-Identifier: MIT
#include "reportmode.h"

#include "analysis.h"
#include "filename.h"
#include "fitprefetch.h"
#include "inputvalues.h"
#include "keptinputs.h"
#include "keptstore.h"
#include "number.h"
#include "pointsfile.h"
#include "replicates.h"
#include "report.h"
#include "spreadsheetexport.h"

#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QSettings>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Starts from a fresh CommandLine, so nothing parsed before the error reaches the caller along
// with it.
CommandLine usageError(const QString& error)
{
    CommandLine command;
    command.mode = CommandLine::Mode::Error;
    command.error = error;
    return command;
}

// The options that take a positive number: --titrant 0.1 or --titrant=0.1.
struct NumberOption
{
    // The option as typed, dashes included; parseCommandLine also matches it with "=" appended.
    const char16_t* name;
    // Completes "NAME needs ..." in the error messages, so it has to read as a noun phrase.
    const char16_t* what;
};
constexpr NumberOption kTitrant { u"--titrant", u"the titrant's concentration in mol/L" };
constexpr NumberOption kSample { u"--sample", u"the sample's volume in mL" };
constexpr NumberOption kRatio { u"--ratio", u"mol of titrant per mol of analyte" };

// A number as a user types it, whatever the locale: as in a cell ("0.1", "0,1"), or with an
// exponent ("1e-1", "1,5e-1").
std::optional<double> commandLineNumber(const QString& text)
{
    if (const std::optional<double> cell = parseNumber(text))
        return cell;
    QString number = text.trimmed();
    if (!number.contains(u'.') && number.count(u',') == 1)
        number.replace(u',', u'.');
    bool ok = false;
    const double value = QLocale::c().toDouble(number, &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// The value of an option given as "--name VALUE" or "--name=VALUE": none when the argument is
// another option; an error when the value is missing.
std::optional<QString> optionValue(
    const QStringList& arguments, qsizetype& i, const QString& name, bool* missing)
{
    const QString& argument = arguments[i];
    *missing = false;
    if (argument == name) {
        if (i + 1 == arguments.size()) {
            *missing = true;
            return QString();
        }
        return arguments[++i];
    }
    if (argument.startsWith(name + u'='))
        return argument.mid(name.size() + 1);
    return std::nullopt;
}

} // namespace

CommandLine parseCommandLine(const QStringList& arguments)
{
    CommandLine command;
    bool report = false;
    bool texts = false;
    bool optionsEnded = false;
    std::optional<double> titrant;
    std::optional<double> sample;
    std::optional<double> ratio;
    bool leftOutOptions = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (optionsEnded || !argument.startsWith(u'-') || argument == u"-") {
            command.files << argument;
            continue;
        }
        bool number = false;
        for (const auto& [option, value] : { std::pair { kTitrant, &titrant },
                 std::pair { kSample, &sample }, std::pair { kRatio, &ratio } }) {
            const QString name = QString::fromUtf16(option.name);
            QString text;
            if (argument == name) {
                if (i + 1 == arguments.size())
                    return usageError(QStringLiteral("%1 needs %2").arg(name, option.what));
                text = arguments[++i];
            } else if (argument.startsWith(name + u'=')) {
                text = argument.mid(name.size() + 1);
            } else {
                continue;
            }
            const std::optional<double> parsed = commandLineNumber(text);
            if (!parsed || !(*parsed > 0) || !std::isfinite(*parsed)) {
                return usageError(QStringLiteral("%1 needs %2, a number above 0, not '%3'")
                                      .arg(name, option.what, text));
            }
            *value = parsed;
            number = true;
        }
        if (number)
            continue;
        // The options that take a text: the files written (--pdf OUT.pdf or --pdf=OUT.pdf), and
        // the report's texts (--name "Vinegar 3B"), which may be empty.
        struct TextOption
        {
            const char16_t* name;
            const char16_t* what;
            QString* value;
            bool* given;
        };
        bool output = false;
        const TextOption textOptions[] = {
            { u"--pdf", u"the name of the report's file", &command.pdf, &output },
            { u"--xlsx", u"the name of the spreadsheet's file", &command.xlsx, &output },
            { u"--name", u"the sample's name", &command.givenInputs.sampleName, &texts },
            { u"--operator", u"the operator's name", &command.givenInputs.operatorName, &texts },
            { u"--notes", u"the notes", &command.givenInputs.notes, &texts },
        };
        bool taken = false;
        for (const TextOption& option : textOptions) {
            const QString name = QString::fromUtf16(option.name);
            bool missing = false;
            const std::optional<QString> value = optionValue(arguments, i, name, &missing);
            if (!value)
                continue;
            if (missing || (option.given == &output && value->isEmpty()))
                return usageError(QStringLiteral("%1 needs %2").arg(name, option.what));
            *option.value = *value;
            *option.given = true;
            taken = true;
        }
        if (taken)
            continue;
        if (argument == u"--exclude" || argument.startsWith(u"--exclude=")) {
            if (argument == u"--exclude" && i + 1 == arguments.size())
                return usageError(QStringLiteral("--exclude needs rows, as in --exclude 16,22"));
            const QString text = argument == u"--exclude" ? arguments[++i] : argument.mid(10);
            for (const QString& part : text.split(u',')) {
                bool ok = false;
                const int row = part.trimmed().toInt(&ok);
                if (!ok || row < 1)
                    return usageError(QStringLiteral(
                        "--exclude needs rows from 1, as in --exclude 16,22, not '%1'")
                                          .arg(text));
                command.options.excludedRows.append(row);
            }
            leftOutOptions = true;
        } else if (argument == u"--no-kept") {
            command.options.keptExclusions = false;
            leftOutOptions = true;
        } else if (argument == u"--") {
            optionsEnded = true;
        } else if (argument == u"--report") {
            report = true;
        } else if (argument == u"--json") {
            command.json = true;
        } else if (argument == u"--summary") {
            command.options.summary = true;
        } else if (argument == u"--no-fit") {
            command.options.fit = false;
        } else if (argument == u"--help" || argument == u"-h") {
            command.mode = CommandLine::Mode::Help;
            return command;
        } else if (argument == u"--version" || argument == u"-v") {
            command.mode = CommandLine::Mode::Version;
            return command;
        } else {
            return usageError(QStringLiteral("unknown option '%1'").arg(argument));
        }
    }

    if (command.json && !report)
        return usageError(QStringLiteral("--json needs --report"));
    if (command.options.summary && !report)
        return usageError(QStringLiteral("--summary needs --report"));
    if (!command.options.fit && !report)
        return usageError(QStringLiteral("--no-fit needs --report"));
    if (!command.pdf.isEmpty() && !command.xlsx.isEmpty())
        return usageError(QStringLiteral("--pdf and --xlsx: give one of them"));
    if (!command.pdf.isEmpty() || !command.xlsx.isEmpty()) {
        const QString option
            = command.pdf.isEmpty() ? QStringLiteral("--xlsx") : QStringLiteral("--pdf");
        // The numbers given take the place of the file's own, each on its own.
        if (report)
            return usageError(
                QStringLiteral("%1 writes a report of its own: leave out --report").arg(option));
        if (command.files.size() != 1)
            return usageError(QStringLiteral("%1 writes the report of one file").arg(option));
        command.mode = command.pdf.isEmpty() ? CommandLine::Mode::Xlsx : CommandLine::Mode::Pdf;
        command.givenInputs.titrantMolPerL = titrant;
        command.givenInputs.sampleMl = sample;
        command.givenInputs.ratio = ratio;
        return command;
    }
    if (texts)
        return usageError(QStringLiteral("--name, --operator and --notes need --pdf or --xlsx"));
    if (!report) {
        if (leftOutOptions)
            return usageError(QStringLiteral("--exclude and --no-kept need --report or --pdf"));
        if (titrant || sample || ratio)
            return usageError(
                QStringLiteral("--titrant, --sample and --ratio need --report or --pdf"));
        if (command.files.size() > 1)
            return usageError(
                QStringLiteral("the window shows one file; use --report for several"));
        return command;
    }
    if (command.files.isEmpty())
        return usageError(QStringLiteral("--report needs a file"));
    if ((titrant || ratio) && !sample)
        return usageError(QStringLiteral("the concentration needs --sample as well as --titrant"));
    if (ratio && !titrant)
        return usageError(QStringLiteral("--ratio needs --titrant and --sample"));
    command.mode = CommandLine::Mode::Report;
    command.options.sampleMl = sample;
    if (titrant)
        command.options.concentration = ConcentrationInput { *titrant, *sample, ratio.value_or(1) };
    return command;
}

QString usageText()
{
    return QStringLiteral(
        "Usage: titration-curve [FILE]\n"
        "       titration-curve --report [--json] [--summary] [--no-fit]\n"
        "                       [--titrant MOL_PER_L --sample ML [--ratio R]] FILE...\n"
        "       titration-curve --pdf OUT.pdf|--xlsx OUT.xlsx [--titrant MOL_PER_L]\n"
        "                       [--sample ML] [--ratio R] [--name TEXT] [--operator TEXT]\n"
        "                       [--notes TEXT] FILE\n"
        "\n"
        "Shows the titration curve of FILE, a data.txt saved by titration-logger or a table\n"
        "with volume and pH columns, with its equivalence points (by the derivative and by\n"
        "Gran's plot), half-equivalence points and the analyte's concentration.\n"
        "\n"
        "Options:\n"
        "  --report       print the results of each FILE instead of opening a window, one\n"
        "                 result for each titration (run) a file holds\n"
        "  --json         with --report: one JSON object per run, one per line\n"
        "  --summary      with --report: after the runs, the count, mean, standard deviation\n"
        "                 and relative standard deviation of their first equivalence volumes\n"
        "                 (in mL) and concentrations, runs without an equivalence point left\n"
        "                 out and named\n"
        "  --no-fit       with --report: leave out the curve fit (the slowest part of the\n"
        "                 report); each result says \"not fitted (--no-fit)\"\n"
        "  --titrant MOL_PER_L  with --report or --pdf: the titrant's concentration, for\n"
        "                 the analyte's concentration (needs --sample)\n"
        "  --sample ML    with --report or --pdf: the sample's volume; also the volume in\n"
        "                 the beaker at the start for Gran's plot\n"
        "  --ratio R      with --report or --pdf: mol of titrant per mol of analyte\n"
        "                 (default 1)\n"
        "  --pdf OUT.pdf  write FILE's lab report to OUT.pdf instead of opening a window:\n"
        "                 the sample's name, operator, notes and left-out points kept for\n"
        "                 FILE by the window, with --titrant, --sample and --ratio in place\n"
        "                 of the numbers kept; the first run of a file of several\n"
        "  --exclude ROWS with --report or --pdf: leave out these rows of each run besides\n"
        "                 those the window kept for FILE (rows 1, 2, ... in the run's\n"
        "                 order, as in --exclude 16,22)\n"
        "  --no-kept      with --report or --pdf: none of the window's choices kept for\n"
        "                 FILE: the points it left out are used, the doubtful points\n"
        "                 it took in left out\n"
        "  --xlsx OUT.xlsx  write FILE's points and results as a spreadsheet instead of\n"
        "                 opening a window, as --pdf chooses them\n"
        "  --name TEXT, --operator TEXT, --notes TEXT  with --pdf or --xlsx: the sample's\n"
        "                 name, the operator and the notes, in place of those kept\n"
        "  -h, --help     show this help and exit\n"
        "  -v, --version  show the version and exit\n"
        "\n"
        "Exit status: 0 when every file was analysed, 1 when any file could not be read or\n"
        "analysed or the report could not be written (a PDF that was there stays as it\n"
        "was), 2 for a usage error.\n");
}

namespace {

// What the window keeps for the report's files, looked up by each file's absolute path.
class KeptForReport
{
public:
    explicit KeptForReport(QSettings* settings)
        : m_settings(settings)
        // Nothing kept for any file: no file's path need be looked up.
        , m_any(settings && settings->childGroups().contains(QStringLiteral("files")))
        , m_current(QDir::currentPath())
    {
    }

    KeptInputs load(const QString& path, const QList<Run>& runs) const
    {
        return m_any ? loadKeptInputs(*m_settings, absolute(path), pointsOfRuns(runs))
                     : KeptInputs {};
    }

private:
    // As QFileInfo::absoluteFilePath gives it, with the current folder asked for once, not once
    // a file; a name with a ':' (which Qt may take for a resource) is left to QFileInfo.
    QString absolute(const QString& path) const
    {
        if (path.startsWith(u'/') || path.contains(u':'))
            return path;
        return QDir::cleanPath(m_current + u'/' + path);
    }

    QSettings* m_settings;
    bool m_any;
    QString m_current;
};

// The file's runs analysed with the points left out and taken in that are kept for it (none
// when the options use none).
QList<RunReport> analyseFile(const QString& path, const PointsFile& file,
    const ReportOptions& options, const KeptForReport& kept)
{
    const KeptInputs inputs = options.keptExclusions ? kept.load(path, file.runs) : KeptInputs {};
    const FileExclusions exclusions = fileExclusions(inputs, file.runs, options.keptExclusions);
    return analyseRuns(file, options,
        leftOutOfRuns(file.runs, exclusions.kept, options.excludedRows, exclusions.marked),
        exclusions.included);
}

} // namespace

void beginWindowFit(const QString& path)
{
    FitPrefetch::start([path]() -> std::optional<FitPrefetch::Fitted> {
        ReportOptions options;
        options.keptExclusions = false;
        options.fit = false;
        const QList<RunReport> runs = analyseRuns(readPointsFile(path), options);
        if (runs.isEmpty())
            return std::nullopt;
        return FitPrefetch::Fitted { runs.constFirst().analysis, runs.constFirst().fitInputs };
    });
}

std::optional<FileReport> commandReport(const CommandLine& command, QString* error)
{
    const QString& path = command.files.constFirst();
    PointsFile file;
    try {
        file = readPointsFile(path);
    } catch (const PointsFileError& failure) {
        *error = printableFileName(path) + QStringLiteral(": ") + failure.message();
        return std::nullopt;
    }
    const std::unique_ptr<QSettings> settings = openKeptInputs();
    const KeptInputs kept = loadKeptInputs(*settings, path, pointsOfRuns(file.runs));
    FileInputs inputs = withGivenInputs(kept.inputs, command.givenInputs);
    if (!file.runs.isEmpty())
        inputs = withMethodData(std::move(inputs), file.runs.constFirst().table.method);
    // The same points left out as --report leaves out.
    QMap<int, QList<int>> rows;
    try {
        const FileExclusions exclusions
            = fileExclusions(kept, file.runs, command.options.keptExclusions);
        inputs.includedRows = exclusions.included;
        const LeftOutByRun leftOut = leftOutOfRuns(
            file.runs, exclusions.kept, command.options.excludedRows, exclusions.marked);
        for (auto run = leftOut.cbegin(); run != leftOut.cend(); ++run)
            rows.insert(run.key(), run->keys());
    } catch (const ReportError& failure) {
        *error = printableFileName(path) + QStringLiteral(": ") + failure.message();
        return std::nullopt;
    }
    setExcludedRowsByRun(inputs, rows);
    return fileReport(path, file, inputs, QDateTime::currentDateTime());
}

int runXlsx(const CommandLine& command)
{
    QString error;
    const std::optional<FileReport> report = commandReport(command, &error);
    if (report)
        error = writeTitrationXlsx(report->source, command.xlsx);
    if (error.isEmpty())
        return kExitOk;
    if (report)
        error = QStringLiteral("cannot write %1: %2").arg(printableFileName(command.xlsx), error);
    std::fprintf(stderr, "titration-curve: %s\n", error.toUtf8().constData());
    return kExitFileFailed;
}

namespace {

// A file of the report, read and analysed, or why it could not be.
struct AnalysedFile
{
    QList<RunReport> runs;
    std::optional<QString> error;
};

// The files read and analysed before their runs are fitted side by side.
constexpr qsizetype kFilesPerBatch = 64;

// Each run's fit, on as many threads as the process may run on. A fit is a plain function of
// its run's analysis and fit inputs, sharing nothing, so the results are those of fitting the
// runs one after the other, each put in its run's place whichever thread finishes first.
void fitRuns(QList<AnalysedFile>& batch)
{
    std::vector<RunReport*> runs;
    for (AnalysedFile& file : batch) {
        for (RunReport& run : file.runs)
            runs.push_back(&run);
    }
    if (runs.empty())
        return;
    std::vector<FitOutcome> fits(runs.size());
    std::atomic<std::size_t> next { 0 };
    const auto work = [&] {
        for (std::size_t i = next++; i < runs.size(); i = next++)
            fits[i] = fitRun(*runs[i]);
    };
    const int threads = std::clamp(QThread::idealThreadCount(), 1, int(runs.size()));
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    for (std::thread& thread : pool)
        thread.join();
    for (std::size_t i = 0; i < runs.size(); ++i)
        runs[i]->fit = std::move(fits[i]);
}

} // namespace

int runReport(const QStringList& files, bool json, const ReportOptions& options, std::FILE* out)
{
    const auto write = [out](const QByteArray& text) {
        if (std::fwrite(text.constData(), 1, std::size_t(text.size()), out)
                == std::size_t(text.size())
            && std::fflush(out) == 0)
            return true;
        std::fprintf(
            stderr, "titration-curve: cannot write the report: %s\n", std::strerror(errno));
        return false;
    };
    // The files are read and analysed in batches, the fits of a batch's runs made side by side,
    // then its results written in file order: the same report as one file after the other.
    ReportOptions reading = options;
    reading.fit = false;
    // Opened once: what the window keeps does not change while the report reads it.
    const std::unique_ptr<QSettings> settings = options.keptExclusions ? openKeptInputs() : nullptr;
    const KeptForReport kept(settings.get());
    int status = kExitOk;
    bool first = true;
    QList<ReplicateRun> replicates;
    int filesFailed = 0;
    for (qsizetype from = 0; from < files.size(); from += kFilesPerBatch) {
        const QStringList names = files.mid(from, kFilesPerBatch);
        QList<AnalysedFile> batch;
        for (const QString& file : names) {
            AnalysedFile& analysed = batch.emplace_back();
            try {
                analysed.runs = analyseFile(file, readPointsFile(file), reading, kept);
            } catch (const PointsFileError& error) {
                analysed.error = error.message();
            } catch (const ReportError& error) {
                analysed.error = error.message();
            }
        }
        if (options.fit)
            fitRuns(batch);
        // The batch's results written at once: one write for 64 files, not one a file.
        QByteArray output;
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QString& file = names[i];
            QByteArray text;
            const auto failed = [&](const QString& message) {
                text = json ? reportJsonError(file, message) + '\n'
                            : reportTextError(file, message).toUtf8();
                status = kExitFileFailed;
                ++filesFailed;
            };
            if (batch[i].error) {
                failed(*batch[i].error);
            } else {
                try {
                    for (const RunReport& run : std::as_const(batch[i].runs)) {
                        // Text blocks are set apart by an empty line.
                        if (!json && !text.isEmpty())
                            text += '\n';
                        text
                            += json ? reportJson(file, run) + '\n' : reportText(file, run).toUtf8();
                        replicates.append(replicateRun(file, run.name, run.analysis,
                            run.table.volumeUnit, run.table.volumeDecimals, run.concentration));
                    }
                } catch (const ReportError& error) {
                    failed(error.message());
                }
            }
            if (!json && !first)
                output += '\n';
            first = false;
            output += text;
        }
        if (!write(output))
            return kExitFileFailed;
    }
    if (options.summary) {
        ReplicateSummary summary
            = summariseReplicates(replicates, options.concentration.has_value());
        summary.filesFailed = filesFailed;
        if (!write(json ? replicateSummaryJson(summary) + '\n'
                        : '\n' + replicateSummaryText(summary).toUtf8()))
            return kExitFileFailed;
    }
    return status;
}
