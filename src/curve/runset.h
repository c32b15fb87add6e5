// SPDX-License-Identifier: MIT
#pragma once

#include "analysis.h"
#include "pointsfile.h"
#include "replicates.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>
#include <utility>

// The titrations the curve window compares: the runs of the file opened, then those of the files
// added beside it (File › Add run…, several files dropped), each shown or hidden. Decided without
// widgets; the window reads the files and analyses the runs.
class RunSet
{
public:
    struct Entry
    {
        QString path; // the file's absolute path
        // Named as the file names it, "Run 2" for the second of runs without names; empty for a
        // file's only run.
        Run run;
        bool hidden = false;
        // The run's place among its file's runs, which stays when others are hidden or removed:
        // what is kept per run of a file follows it.
        int fileRun = 0;
    };

    const QList<Entry>& entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.isEmpty(); }

    // The runs of one file in place of everything: the file opened.
    void open(const QString& path, const QList<Run>& runs);
    // The runs of the file opened, read anew, in place of its old ones; the added runs stay, a
    // run that keeps its name keeps its hidden state, and one removed stays removed. Nothing
    // once every run of the file was removed.
    void reload(const QList<Run>& runs);
    // Adds a file's runs after the others. False, adding nothing, when its runs are shown already
    // (the same absolute path).
    bool add(const QString& path, const QList<Run>& runs);
    // Removes a run; the last one is kept. When only hidden runs are left the first is shown,
    // so that the plot always shows a run.
    void remove(qsizetype index);
    // Hides or shows a run; the last run shown stays shown.
    void setHidden(qsizetype index, bool hidden);

    // The file opened, whose runs come first; empty once all of them were removed.
    QString openedPath() const { return m_opened; }
    // Whether any run comes from a file other than the one opened.
    bool hasAddedRuns() const;

    // The name each entry is shown with. The runs of a single file keep the names the file gives
    // them (empty for a file's only run); beside other files each is named by its file, "a.csv"
    // or "a.csv: Run 2", with as many of its folders as tell two files of the same name apart
    // ("class-a/data.txt", "class-b/data.txt").
    QStringList names() const;

    // The indexes of the entries shown, in order.
    QList<qsizetype> shownIndexes() const;
    // The runs shown, in order, named as names() gives; when the set's files have volumes in
    // different units, in millilitres, so that they share the plot's axis.
    QList<Run> shownRuns() const;
    // How many files the runs shown come from.
    qsizetype shownFiles() const;

    // Each run's key, which stays while runs are hidden, removed, added or reloaded: what is kept
    // per run (the points left out) follows it. The opened file's runs have their place in the
    // file as key; an added file's runs follow after kRunsPerFile times the file's number.
    static constexpr int kRunsPerFile = 1 << 16;
    int runKey(qsizetype entry) const;
    // The number of the file whose runs take keys from fileNumber(path) * kRunsPerFile; -1 for
    // a file not in the set.
    int fileNumber(const QString& path) const { return m_fileNumbers.value(path, -1); }
    // The files of the runs, each once, in order.
    QStringList files() const;
    // Rows by run key from rows by each file's own runs (its place in the file), and back.
    using RowsByRun = QMap<int, QList<int>>;
    RowsByRun byRunKey(const std::function<RowsByRun(const QString& path)>& rowsOfFile) const;
    RowsByRun ofFile(const RowsByRun& byKey, const QString& path) const;

private:
    void showOneWhenAllHidden();

    QList<Entry> m_entries;
    QString m_opened;
    QSet<QString> m_removed; // the names of the opened file's runs removed
    QHash<QString, int> m_fileNumbers; // by path; never reused while the set lasts
};

// Files read to be shown as runs: each as its absolute path with its runs, in the order given,
// and for each that could not be read a line saying why ("b.csv: The file is empty").
struct RunFiles
{
    QList<std::pair<QString, QList<Run>>> files;
    QStringList failures;
};
RunFiles readRunFiles(const QStringList& paths);

// The table with its volumes in millilitres, their decimals as fine as before.
PointTable inMillilitres(PointTable table);

// The paths of dropped files; none when any of them is not a local file.
QStringList localFiles(const QList<QUrl>& urls);

// The shortest ends of the paths ("data.txt", "class-a/data.txt", …) that tell different paths
// apart; the same path gets the same name.
QStringList distinctFileNames(const QStringList& paths);

// What the runs table shows of the runs: each entry's numbers, and the statistics of the shown
// ones.
struct RunComparison
{
    struct Line
    {
        QString name;
        QColor colour; // as drawn; none for a hidden run
        bool shown = true;
        QString equivalence; // "25.00 mL" in the file's unit, "none"; empty when hidden
        QString concentration; // "0.1000 mol/L"; empty when hidden or there is none
        QString gran; // Gran's volume for the first equivalence point, "25.01 mL"; or empty
        QString pka; // the first half-equivalence pH where it is the pKa, "4.76"; or empty
    };
    QList<Line> lines; // one per entry
    ReplicateSummary summary; // of the shown runs, in mL
};

// The comparison of the set's runs; shownAnalyses holds the analysis of each shown entry in
// order. The concentration with the same inputs for every run, when given.
RunComparison compareRuns(const RunSet& set, const QList<Analysis>& shownAnalyses,
    const std::optional<ConcentrationInput>& input);

// What the statistics leave out, under the table: "Statistics of 2 of 3 runs: left out, without
// an equivalence point: c.csv"; empty when they take in every run.
QString comparisonNote(const RunComparison& comparison);
