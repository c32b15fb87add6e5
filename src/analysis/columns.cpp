// SPDX-License-Identifier: MIT
#include "columns.h"

#include "points.h"
#include "pointsfile.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

// Words that make a column something else whatever else its name says.
const QSet<QString>& otherWords()
{
    static const QSet<QString> words { // time
        "time", "zeit", "uhrzeit", "temps", "tiempo", "hora", "elapsed", "clock", "date", "datum",
        "sec", "secs", "second", "seconds", "minute", "minutes", "hour", "hours",
        // temperature
        "temperature", "temp", "temperatur", "température", "temperatura", "celsius", "kelvin",
        // conductivity
        "conductivity", "cond", "leitfähigkeit", "conductivité", "conductividad", "siemens", "µs",
        "μs", "us", "ms",
        // potential
        "potential", "potentiel", "potencial", "voltage", "spannung", "tension", "volt", "volts",
        "mv", "emf", "redox", "orp", "e", "u",
        // derivatives
        "derivative", "deriv", "derivation", "ableitung", "dérivée", "derivee", "derivada", "slope",
        "steigung",
        // Gran's functions that alkalinity templates compute beside the pH ("F1" = (V0 + V)·10^-pH)
        "gran", "f1", "f2"
    };
    return words;
}

// The words of otherWords that name an electrode's potential.
const QSet<QString>& potentialWords()
{
    static const QSet<QString> words { "potential", "potentiel", "potencial", "voltage", "spannung",
        "tension", "volt", "volts", "mv", "emf", "redox", "orp", "e", "u" };
    return words;
}

// Words that, alone, say little: a column that names nothing else with them is Other.
const QSet<QString>& weakOtherWords()
{
    // quantityOf asks for these last, so "t (s)" is Other while "pH point" is still the pH.
    static const QSet<QString> words { "t", "s", "min", "h", "c", "k", "n", "no", "nr", "number",
        "index", "point", "points", "row", "count", "counts" };
    return words;
}

const QSet<QString>& dropWords()
{
    // A drop word outranks a pH or volume word unless a volume unit stands beside it: "Drop
    // volume" alone is Other.
    static const QSet<QString> words { "drop", "drops", "tropfen", "goutte", "gouttes", "gota",
        "gotas" };
    return words;
}

const QSet<QString>& volumeWords()
{
    static const QSet<QString> words { "volume", "vol", "v", "titrant", "added", "addition",
        "burette", "bürette", "volumen", "zugabe", "ajouté", "añadido" };
    return words;
}

// "dpH", "d2pH", "dV", "d²V", "dmV": the parts of a derivative's name.
bool isDerivativeWord(const QString& word)
{
    // Written for one case-folded word: "d²pH/dV²" arrives as "d²ph" and "dv²", and both match.
    static const QRegularExpression pattern(QStringLiteral("^d[2²]?(ph|v|mv)[2²]?$"));
    return pattern.match(word).hasMatch();
}

// The name's words, case-folded: runs of letters and digits ("cm³" is one word, "°C" is "c").
QStringList wordsOf(const QString& folded)
{
    QStringList words;
    QString word;
    // Any other character ends a word, so "pH_1" gives "ph" and "1", whereas "pH1" stays the
    // single word "ph1" and is not recognised as pH.
    for (const QChar c : folded) {
        if (c.isLetterOrNumber()) {
            word += c;
        } else if (!word.isEmpty()) {
            words.append(word);
            word.clear();
        }
    }
    // A name that ends in a letter or digit has no separator to close its last word.
    if (!word.isEmpty())
        words.append(word);
    return words;
}

bool anyIn(const QStringList& words, const QSet<QString>& set)
{
    return std::any_of(
        words.begin(), words.end(), [&](const QString& w) { return set.contains(w); });
}

struct HeaderCell
{
    QString run; // the run prefix, or empty
    Quantity quantity = Quantity::Unknown;
    bool potential = false; // names a potential (an Other quantity)
    bool volts = false; // a potential whose name gives volts, not millivolts
};

HeaderCell headerCell(const QString& name)
{
    const QString run = runPrefix(name);
    const QString rest = run.isEmpty() ? name : name.mid(name.indexOf(u':') + 1);
    const bool potential = namesPotential(rest);
    const QStringList words = wordsOf(rest.toCaseFolded());
    const bool volts = potential && !words.contains(QStringLiteral("mv"))
        && (words.contains(QStringLiteral("v")) || words.contains(QStringLiteral("volt"))
            || words.contains(QStringLiteral("volts")));
    return HeaderCell { run, quantityOf(rest), potential, volts };
}

// How a message names a column: its header name, or its position.
QString columnLabel(const QStringList& header, int column)
{
    constexpr qsizetype kLongest = 24;
    // The data can have more columns than the header, so the index is checked; such a column, like
    // one with a blank name, is called by its position counted from 1.
    const QString name = column < header.size() ? header[column].trimmed() : QString();
    return name.isEmpty() ? QStringLiteral("column %1").arg(column + 1)
                          : quotedCell(name, kLongest);
}

// The columns' labels, at most six of them, so that a message stays short.
QString columnLabels(const QStringList& header, const QList<int>& columns)
{
    constexpr qsizetype kListed = 6;
    QStringList labels;
    for (qsizetype i = 0; i < columns.size() && i < kListed; ++i)
        labels.append(columnLabel(header, columns[i]));
    if (columns.size() > kListed)
        labels.append(QStringLiteral("…"));
    return labels.join(QStringLiteral(", "));
}

// "the columns are 'Time (s)', 'pH'": those with names.
QString allColumns(const QStringList& header)
{
    QList<int> named;
    for (int c = 0; c < header.size(); ++c) {
        if (!header[c].trimmed().isEmpty())
            named.append(c);
    }
    return QStringLiteral("the columns are ") + columnLabels(header, named);
}

// Callers rely on this not returning: the code after a call goes on as if the bad case were
// excluded.
[[noreturn]] void fail(const QString& message)
{
    throw PointsFileError(message);
}

const QString kKeepOnly = QStringLiteral("keep only the volume and pH columns");

QString roleName(Quantity role)
{
    return role == Quantity::Volume ? QStringLiteral("volume") : QStringLiteral("pH");
}

// Columns, taken from `candidates`, that could hold the role: those named for it, or else the one
// column that names nothing and holds numbers. Returns -1 when none could; throws when several.
class RunChooser
{
public:
    // Keeps references, so the three lists must outlive the chooser. The cells must already cover
    // each column index passed to choose, because they are read without a bounds check;
    // holdsNumbers may be shorter.
    RunChooser(
        const QStringList& header, const QList<HeaderCell>& cells, const QList<bool>& holdsNumbers)
        : m_header(header)
        , m_cells(cells)
        , m_holdsNumbers(holdsNumbers)
    {
    }

    // The run of `columns`; `shared` are columns of no run that stand in for a missing one.
    RunColumns choose(const QString& name, const QList<int>& columns, const QList<int>& shared)
    {
        RunColumns run { name, -1, -1, false, {} };
        const QString where = name.isEmpty() ? QString() : QStringLiteral(" of %1").arg(name);
        run.volume = named(Quantity::Volume, columns, shared, where);
        run.ph = named(Quantity::PH, columns, shared, where);
        if (run.volume < 0 && run.ph < 0) {
            if (name.isEmpty()) {
                fail(QStringLiteral("The header names no volume and no pH column (%1); name them, "
                                    "e.g. 'Volume (mL)' and 'pH'")
                         .arg(allColumns(m_header)));
            }
            run.problem = QStringLiteral("%1 has no volume and no pH column").arg(name);
            return run;
        }
        if (run.volume < 0)
            run.volume = unnamed(Quantity::Volume, columns, run, where);
        if (run.ph < 0 && !potential(columns, shared, run, where))
            run.ph = unnamed(Quantity::PH, columns, run, where);
        return run;
    }

private:
    int named(Quantity role, const QList<int>& columns, const QList<int>& shared,
        const QString& where) const
    {
        // The run's own columns come first and the shared ones only fill a gap: with "Volume
        // (mL)", "Run 1: pH" and "Run 2: pH", both runs take column 0 as their volume.
        QList<int> found = ofQuantity(role, columns);
        if (found.isEmpty())
            found = ofQuantity(role, shared);
        // Ambiguity throws for a named run too, unlike a missing column, which only marks that
        // run.
        if (found.size() > 1) {
            fail(QStringLiteral("Several columns%1 could be the %2: %3; %4")
                     .arg(where, roleName(role), columnLabels(m_header, found), kKeepOnly));
        }
        return found.isEmpty() ? -1 : found.front();
    }

    // Without a pH column, named or the one unnamed column of numbers: the one column that names
    // a potential becomes the run's readings. Returns whether one did.
    bool potential(
        const QList<int>& columns, const QList<int>& shared, RunColumns& run, const QString& where)
    {
        if (!unnamedOf(columns).isEmpty())
            return false;
        QList<int> found = potentialsOf(columns);
        if (found.isEmpty())
            found = potentialsOf(shared);
        if (found.isEmpty())
            return false;
        if (found.size() > 1) {
            fail(QStringLiteral("No column%1 holds the pH, and several could be the potential: "
                                "%2; keep only the volume and potential columns")
                     .arg(where, columnLabels(m_header, found)));
        }
        const int column = found.front();
        if (m_cells[column].volts) {
            fail(QStringLiteral("The column %1 holds a potential in volts, and potentials are read "
                                "in mV: write them in mV and name the column e.g. 'E (mV)'")
                     .arg(columnLabel(m_header, column)));
        }
        run.ph = column;
        run.signal = Signal::Potential;
        return true;
    }

    QList<int> potentialsOf(const QList<int>& columns) const
    {
        QList<int> found;
        for (const int c : columns) {
            if (m_cells[c].potential && c < m_holdsNumbers.size() && m_holdsNumbers[c])
                found.append(c);
        }
        return found;
    }

    QList<int> unnamedOf(const QList<int>& columns) const
    {
        QList<int> found;
        for (const int c : columns) {
            if (m_cells[c].quantity == Quantity::Unknown && c < m_holdsNumbers.size()
                && m_holdsNumbers[c])
                found.append(c);
        }
        return found;
    }

    int unnamed(Quantity role, const QList<int>& columns, RunColumns& run, const QString& where)
    {
        const QList<int> found = unnamedOf(columns);
        if (found.size() > 1) {
            fail(QStringLiteral("No column%1 is named as the %2, and several could be it: %3; %4")
                     .arg(where, roleName(role), columnLabels(m_header, found), kKeepOnly));
        }
        if (found.size() == 1)
            return found.front();
        if (run.name.isEmpty()) {
            fail(QStringLiteral("No column holds the %1 (%2)")
                     .arg(roleName(role), allColumns(m_header)));
        }
        run.problem = QStringLiteral("%1 has no %2 column").arg(run.name, roleName(role));
        return -1;
    }

    QList<int> ofQuantity(Quantity role, const QList<int>& columns) const
    {
        QList<int> found;
        for (const int c : columns) {
            if (m_cells[c].quantity == role)
                found.append(c);
        }
        return found;
    }

    const QStringList& m_header;
    const QList<HeaderCell>& m_cells;
    const QList<bool>& m_holdsNumbers;
};

// The volume and pH columns in column order pair up as (volume, pH) or (pH, volume) groups: the
// same quantities repeated, one titration a group. Returns the groups' columns, or nothing.
QList<QList<int>> repeatedGroups(const QList<HeaderCell>& cells)
{
    // Columns of other quantities are passed over, so a time column between two groups does not
    // disturb the pairing.
    QList<int> taken;
    int volumes = 0;
    for (int c = 0; c < cells.size(); ++c) {
        if (cells[c].quantity == Quantity::Volume || cells[c].quantity == Quantity::PH) {
            taken.append(c);
            volumes += cells[c].quantity == Quantity::Volume ? 1 : 0;
        }
    }
    // Fewer than four columns cannot be two pairs. Equal numbers of volumes and pHs also make the
    // count even, which keeps taken[i + 1] in range below.
    if (taken.size() < 4 || volumes * 2 != taken.size())
        return {};
    QList<QList<int>> groups;
    for (qsizetype i = 0; i < taken.size(); i += 2) {
        // Volume, volume, pH, pH fails here at the first pair. chooseColumns then tries a single
        // nameless run, which throws because several columns could be the volume.
        if (cells[taken[i]].quantity == cells[taken[i + 1]].quantity)
            return {};
        groups.append({ taken[i], taken[i + 1] });
    }
    return groups;
}

// A column that holds numbers under a name that says nothing known, left over beside the
// columns chosen by name, could be the volume or the pH as well: a misspelt "Voulme" beside a
// "Burette Reading" would otherwise leave the burette's falling readings taken as the volume.
void refuseUnknownLeftOver(const QStringList& header, const QList<HeaderCell>& cells,
    const QList<bool>& holdsNumbers, const QList<RunColumns>& runs)
{
    // May contain -1 from runs with a problem. That matches no column in the search below, but has
    // to be filtered out before the labels are made.
    QList<int> chosen;
    for (const RunColumns& run : runs)
        chosen << run.volume << run.ph;
    QList<int> left;
    for (int c = 0; c < cells.size(); ++c) {
        // Columns recognised as something else, such as a time, and columns without numbers may be
        // left over; only an unknown name with numbers is in doubt.
        if (cells[c].quantity == Quantity::Unknown && c < holdsNumbers.size() && holdsNumbers[c]
            && !chosen.contains(c))
            left.append(c);
    }
    if (left.isEmpty())
        return;
    QList<int> taken;
    for (const int c : std::as_const(chosen)) {
        if (c >= 0)
            taken.append(c);
    }
    fail(QStringLiteral("Besides %1, taken by name, %2 %3 numbers under a name not known here and "
                        "could be the volume or the pH; %4")
             .arg(columnLabels(header, taken), columnLabels(header, left),
                 left.size() == 1 ? QStringLiteral("holds") : QStringLiteral("hold"), kKeepOnly));
}

} // namespace

// The order of the tests decides: differences, other quantities and derivatives first, then
// counted drops, then pH and volume, and the weak words last. "Temperature at pH 7" is thus Other,
// although it contains "ph".
Quantity quantityOf(QStringView name)
{
    const QString folded = name.toString().toCaseFolded();
    // Case folding turns the Greek capital delta into the small one, but leaves the mathematical
    // increment sign as it is, so both are tested.
    if (folded.contains(u'δ') || folded.contains(u'∆'))
        return Quantity::Other; // a difference: ΔpH/ΔV
    const QStringList words = wordsOf(folded);
    if (anyIn(words, otherWords()) || std::any_of(words.begin(), words.end(), isDerivativeWord))
        return Quantity::Other;
    const bool ph = words.contains(QStringLiteral("ph"));
    const bool unit = std::any_of(words.begin(), words.end(),
        [](const QString& w) { return volumeUnitOfWord(w).has_value(); });
    const bool volume = unit || anyIn(words, volumeWords());
    if (anyIn(words, dropWords()) && !unit)
        return Quantity::Other; // counted drops, not millilitres
    // "Volume at pH 7" ends here. As Unknown it can still be taken by RunChooser for a missing
    // role if it holds numbers.
    if (ph && volume)
        return Quantity::Unknown; // names both: decides nothing
    if (ph)
        return Quantity::PH;
    if (volume)
        return Quantity::Volume;
    // wordsOf drops "#" as a separator, so it is looked for in the whole name.
    if (anyIn(words, weakOtherWords()) || folded.contains(u'#'))
        return Quantity::Other;
    return Quantity::Unknown;
}

bool namesPotential(QStringView name)
{
    const QString folded = name.toString().toCaseFolded();
    if (folded.contains(u'δ') || folded.contains(u'∆'))
        return false;
    const QStringList words = wordsOf(folded);
    if (std::any_of(words.begin(), words.end(), isDerivativeWord))
        return false;
    bool potential = false;
    for (const QString& word : words) {
        if (potentialWords().contains(word))
            potential = true;
        else if (otherWords().contains(word) || dropWords().contains(word)
            || word == QStringLiteral("ph"))
            return false;
    }
    return potential;
}

std::optional<VolumeUnit> volumeUnitIn(QStringView name)
{
    std::optional<VolumeUnit> unit;
    for (const QString& word : wordsOf(name.toString().toCaseFolded())) {
        // When several words are units, the last one wins.
        if (const std::optional<VolumeUnit> found = volumeUnitOfWord(word))
            unit = found;
    }
    return unit;
}

VolumeUnit volumeUnitOf(QStringView name)
{
    return volumeUnitIn(name).value_or(VolumeUnit {});
}

QString runPrefix(QStringView name)
{
    constexpr qsizetype kLongest = 40;
    const qsizetype colon = name.indexOf(u':');
    // Covers both a name without a colon (-1) and one that starts with it (0).
    if (colon <= 0)
        return {};
    const QStringView prefix = name.first(colon).trimmed();
    // The prefix must mean nothing itself and the rest must be a known quantity, Other included.
    // "Run 1: Time" belongs to "Run 1", but "Volume: mL" has no run, since its prefix already
    // names a quantity.
    if (prefix.isEmpty() || prefix.size() > kLongest || quantityOf(prefix) != Quantity::Unknown
        || quantityOf(name.sliced(colon + 1)) == Quantity::Unknown)
        return {};
    return withoutControls(prefix);
}

QList<RunColumns> chooseColumns(const QStringList& header, const QList<bool>& holdsNumbers)
{
    QList<HeaderCell> cells;
    for (const QString& name : header)
        cells.append(headerCell(name));
    const int columns = int(qMax(header.size(), holdsNumbers.size()));
    while (cells.size() < columns)
        cells.append(HeaderCell {});
    // A name over a column without a single number (`cTiter = 0.5 mol/l` beside V and pH) is a
    // note in the header, not a column to choose, where another column of its quantity holds
    // numbers; a run's columns stay its own, even empty.
    const auto withNumbers = [&](Quantity quantity) {
        for (int c = 0; c < columns; ++c) {
            if (cells[c].quantity == quantity && holdsNumbers.value(c))
                return true;
        }
        return false;
    };
    for (const Quantity quantity : { Quantity::Volume, Quantity::PH }) {
        if (!withNumbers(quantity))
            continue;
        for (int c = 0; c < columns; ++c) {
            if (cells[c].quantity == quantity && cells[c].run.isEmpty() && !holdsNumbers.value(c))
                cells[c].quantity = Quantity::Unknown;
        }
    }

    const bool namesNothing = std::all_of(cells.begin(), cells.end(),
        [](const HeaderCell& cell) { return cell.quantity == Quantity::Unknown; });
    if (namesNothing) {
        QList<int> numbers;
        for (int c = 0; c < holdsNumbers.size(); ++c) {
            if (holdsNumbers[c])
                numbers.append(c);
        }
        if (numbers.size() > 2) {
            fail(QStringLiteral("Nothing names the volume and the pH column, and several hold "
                                "numbers: %1; %2 (volume first), or name them in a header line "
                                "(e.g. volume and pH)")
                     .arg(columnLabels(header, numbers), kKeepOnly));
        }
        return { RunColumns { QString(), 0, 1, true, {} } };
    }

    RunChooser chooser(header, cells, holdsNumbers);
    QList<QString> runNames;
    QList<QList<int>> runColumns;
    QList<int> shared;
    for (int c = 0; c < columns; ++c) {
        const QString& run = cells[c].run;
        if (run.isEmpty()) {
            shared.append(c);
            continue;
        }
        qsizetype at = runNames.indexOf(run);
        if (at < 0) {
            at = runNames.size();
            runNames.append(run);
            runColumns.append(QList<int> {});
        }
        runColumns[at].append(c);
    }

    QList<RunColumns> runs;
    if (!runNames.isEmpty()) {
        for (qsizetype i = 0; i < runNames.size(); ++i)
            runs.append(chooser.choose(runNames[i], runColumns[i], shared));
    } else {
        const QList<QList<int>> groups = repeatedGroups(cells);
        for (qsizetype i = 0; i < groups.size(); ++i)
            runs.append(chooser.choose(QStringLiteral("Run %1").arg(i + 1), groups[i], {}));
        if (runs.isEmpty())
            runs.append(chooser.choose(QString(), shared, {}));
    }
    refuseUnknownLeftOver(header, cells, holdsNumbers, runs);
    return runs;
}
