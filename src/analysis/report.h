// SPDX-License-Identifier: MIT
#pragma once

#include "analysis.h"
#include "curvefit.h"
#include "pointexclusion.h"
#include "pointsfile.h"
#include "precision.h"
#include "titrationshape.h"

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
    // The points left out and the doubtful points taken in that the window kept for the file;
    // false: none of them.
    bool keptExclusions = true;
    // Rows (1, 2, … in each run) left out besides, from the command line.
    QList<int> excludedRows;
    // The whole curve fitted to the chemistry; false (--no-fit): not fitted, and each run's fit
    // says so (kNotFitted).
    bool fit = true;
};

// The fit's note where the report was asked for without the fit.
inline constexpr char kNotFitted[] = "not fitted (--no-fit)";

// The rows left out of each run of a file (by the run's index), each with why.
using LeftOutByRun = QMap<int, QMap<int, QString>>;

// The rows left out of the runs: those kept (rows by run, as the window keeps them), those the
// file marks (rows by run) and those given on the command line, in every run. Throws ReportError
// for a given row that a run does not have.
LeftOutByRun leftOutOfRuns(const QList<Run>& runs, const QMap<int, QList<int>>& kept,
    const QList<int>& given, const QMap<int, QList<int>>& marked = {});

// The results of one run of a file.
struct RunReport
{
    QString name; // empty for a file with one titration
    PointTable table;
    // The points that break the titration's shape, left out of the analysis (those taken in are
    // not among them).
    QList<DoubtfulPoint> doubtful;
    Analysis analysis;
    std::optional<double> concentration;
    QList<LeftOutPoint> leftOut; // in recorded order
    // The whole curve fitted to the chemistry, with the titrant and sample given.
    FitOutcome fit {};
    // Which values of the table's method data stood in for inputs not given, and whether the
    // concentration had its inputs.
    bool methodSampleUsed = false;
    bool methodTitrantUsed = false;
    bool concentrationInputs = false;
    // The titrant and sample volume the fit takes, those given or named by the method data, in
    // the unit of the run's volumes.
    FitInputs fitInputs {};
};

// The run's curve fitted with its fitInputs.
FitOutcome fitRun(const RunReport& run);

// The results that are not all finite numbers (values too large to compute with); the message
// says so for the user.
class ReportError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
    QString message() const { return QString::fromUtf8(what()); }
};

// Throws ReportError when a result or the concentration is not a finite number: no report shows
// "inf" or "nan".
void requireFinite(const Analysis& analysis, std::optional<double> concentration);

// The analyte's concentration from an analysis of volumes in `unit`, the sample's volume given in
// millilitres: the same as with the volumes converted to millilitres.
std::optional<double> analyteConcentration(
    const Analysis& analysis, const ConcentrationInput& input, const VolumeUnit& unit);

// Each run of the file analysed, in file order, in the unit of its volumes (the sample's volume
// of the options, in millilitres, converted to it), without its doubtful points and the rows left
// out, and fitted unless the options say not to (fitRun). A doubtful point whose row is among
// `included` (rows by run, as the window keeps those the user took in) is used unless left out.
// Throws ReportError when a result is not a finite number.
QList<RunReport> analyseRuns(const PointsFile& data, const ReportOptions& options,
    const LeftOutByRun& leftOut = {}, const QMap<int, QList<int>>& included = {});

// "row 16 (2.45 mL, pH 6.45)" ("row 16 (2.45 mL, -120.3 mV)" for a potential): a point left out of
// the table, with its values as recorded.
QString leftOutPointText(const PointTable& table, const LeftOutPoint& point);

// The results of one run as a block of text for a terminal, headed by the file's name (and the
// run's), control characters in them escaped.
QString reportText(const QString& file, const RunReport& run);
QString reportTextError(const QString& file, const QString& error);

// Text as a JSON string: in quotes, with quotes, backslashes and control characters escaped.
QByteArray jsonString(const QString& text);

// The results of one run as one line of JSON (no line end).
QByteArray reportJson(const QString& file, const RunReport& run);
QByteArray reportJsonError(const QString& file, const QString& error);

// The points as CSV: header "volume_mL,pH" (the unit's text after "volume_"; "mV" for a table of
// potentials), then one "volume,pH"
// line per point in recorded order, "." decimals, each number as formatRecorded writes it with the
// decimals recorded for it (the shortest form where the table has none). When the row of some
// point (rowOfPoint(rows, index)) is among excludedRows, a third column "excluded" holds "yes" for
// each such point and nothing for the others; a column without numbers, so that the program reads
// the file back as the same points.
QByteArray pointsCsv(
    const PointTable& table, const QList<int>& rows = {}, const QList<int>& excludedRows = {});
