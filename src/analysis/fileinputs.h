// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

class QSettings;

// What the user gave for one titration file beyond its points: the sample's description, the
// inputs of the concentration, and the points left out. Kept per file, so the next file starts
// empty rather than with the last student's titrant.
struct FileInputs
{
    QString sampleName;
    QString operatorName;
    QString notes;
    std::optional<double> titrantMolPerL;
    std::optional<double> sampleMl;
    std::optional<double> ratio; // none: one mol of titrant per mol of analyte
    // The rows left out by the user (each a point's number in its run), in increasing order: of
    // the file's only run, or of its first.
    QList<int> excludedRows;
    // Of a file with several runs, the rows left out of the others, by the run's index in the
    // file (1 for the second); runs without any are absent.
    QMap<int, QList<int>> excludedRowsOfOtherRuns;
    // The rows the user took in (doubtful points left out by default, or rows left out before),
    // in increasing order, by the run's index in the file (0 for the first or only one); runs
    // without any are absent.
    // Kept as points by saveKeptInputs (keptinputs.h), not by saveFileInputs.
    QMap<int, QList<int>> includedRows;

    bool operator==(const FileInputs& other) const;
};

// The settings group that holds a file's inputs: one per absolute path, so two "data.txt" in
// different folders keep their own, and "a/./b.csv" and "a/b.csv" share theirs.
QString fileInputsGroup(const QString& path);

// Writes the path that the file's group stands for, which names the group for a reader.
void nameFileInputsGroup(QSettings& settings, const QString& path);

// A file's inputs as stored in settings; empty for a file never stored. Numbers that are not
// positive and rows that are not positive are dropped as if never given.
FileInputs loadFileInputs(QSettings& settings, const QString& path);
// Stores a file's inputs but for the rows taken in; empty inputs remove the file's group.
void saveFileInputs(QSettings& settings, const QString& path, const FileInputs& inputs);

// The rows left out of every run, by the run's index in the file (0 for the first or only one),
// as PointExclusion::chosenExclusions gives them; runs without any are absent.
QMap<int, QList<int>> excludedRowsByRun(const FileInputs& inputs);
void setExcludedRowsByRun(FileInputs& inputs, const QMap<int, QList<int>>& rows);
