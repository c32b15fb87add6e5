// SPDX-License-Identifier: MIT
#pragma once

#include "analysis.h"
#include "curvefit.h"
#include "pointsfile.h"
#include "precision.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <stdexcept>

// What report mode is told besides the files.
struct ReportOptions
{
    // The volume in the beaker before the first addition (mL), for Gran's plot.
    std::optional<double> sampleMl;
    // Titrant, sample and ratio for the analyte's concentration.
    std::optional<ConcentrationInput> concentration;
    // After the runs, the statistics of all of them as replicates.
    bool summary = false;
};

// The results of one run of a file.
struct RunReport
{
    QString name; // empty for a file with one titration
    PointTable table;
    Analysis analysis;
    std::optional<double> concentration;
    // The whole curve fitted to the chemistry, with the titrant and sample given.
    FitOutcome fit {};
};

// The results that are not all finite numbers (values too large to compute with); the message
// says so for the user.
class ReportError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
    QString message() const { return QString::fromUtf8(what()); }
};

// The analyte's concentration from an analysis of volumes in `unit`, the sample's volume given in
// millilitres: the same as with the volumes converted to millilitres.
std::optional<double> analyteConcentration(
    const Analysis& analysis, const ConcentrationInput& input, const VolumeUnit& unit);

// Each run of the file analysed, in file order, in the unit of its volumes (the sample's volume
// of the options, in millilitres, converted to it). Throws ReportError when a result is not a
// finite number.
QList<RunReport> analyseRuns(const PointsFile& data, const ReportOptions& options);

// The results of one run as a block of text for a terminal, headed by the file's name (and the
// run's), control characters in them escaped.
QString reportText(const QString& file, const RunReport& run);
QString reportTextError(const QString& file, const QString& error);

// Text as a JSON string: in quotes, with quotes, backslashes and control characters escaped.
QByteArray jsonString(const QString& text);

// The results of one run as one line of JSON (no line end).
QByteArray reportJson(const QString& file, const RunReport& run);
QByteArray reportJsonError(const QString& file, const QString& error);

// The points as CSV: header "volume_mL,pH" (the unit's text after "volume_"), then one "volume,pH"
// line per point in recorded order, "." decimals, each number as formatRecorded writes it with the
// decimals recorded for it (the shortest form where the table has none). When the row of some
// point (rowOfPoint(rows, index)) is among excludedRows, a third column "excluded" holds "yes" for
// each such point and nothing for the others; a column without numbers, so that the program reads
// the file back as the same points.
QByteArray pointsCsv(
    const PointTable& table, const QList<int>& rows = {}, const QList<int>& excludedRows = {});
