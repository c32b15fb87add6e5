// SPDX-License-Identifier: MIT
#include "titrationcurves.h"

#include <cmath>
#include <random>
#include <set>

namespace {

// Simulates titrations by solving a charge balance for pH. The net charge falls steadily with pH,
// so phAfter can bisect for its zero at a given titrant volume. The recording functions build on
// that: equivalence volumes shape the operator's grid, and each grid volume gets a pH with seeded
// noise. The functions at the end supply the analytes.
constexpr double kKw = 1e-14;

// Net charge (mol/L) of everything in solution at pH; falls as the pH rises.
double netCharge(const Titration& t, double titrantMl, double ph)
{
    const double total = t.sampleMl + titrantMl;
    const double analyte = t.analyteMolPerL * t.sampleMl / total;
    const double titrant = t.titrantMolPerL * titrantMl / total;
    const double h = std::pow(10.0, -ph);

    // Fractions of the analyte's forms with 0, 1, 2, ... protons removed.
    QList<double> weights { 1.0 };
    for (const double pKa : t.pKa)
        weights.append(weights.constLast() * std::pow(10.0, -pKa) / h);
    double sum = 0;
    for (const double w : std::as_const(weights))
        sum += w;
    const int fullCharge = t.baseAnalyte ? int(t.pKa.size()) : 0;
    double analyteCharge = 0;
    for (qsizetype j = 0; j < weights.size(); ++j)
        analyteCharge += double(fullCharge - int(j)) * weights[j] / sum;

    // A strong base brings its cation, a strong acid its anion.
    const double titrantCharge = t.baseAnalyte ? -titrant : titrant;
    const double strongAcid = t.strongAcidMolPerL * t.sampleMl / total;
    return h - kKw / h + titrantCharge - strongAcid + analyte * analyteCharge;
}

} // namespace

double phAfter(const Titration& titration, double titrantMl)
{
    double low = -2;
    double high = 16;
    // A positive charge means the pH is too low, so the lower bound moves up. A hundred halvings
    // shrink the 18-unit bracket below the precision of a double.
    for (int i = 0; i < 100; ++i) {
        const double middle = (low + high) / 2;
        (netCharge(titration, titrantMl, middle) > 0 ? low : high) = middle;
    }
    return (low + high) / 2;
}

QList<double> equivalenceVolumes(const Titration& t)
{
    QList<double> volumes;
    // A base's first equivalence point comes earlier by the strong acid already in the sample,
    // an acid's later.
    const double strong = (t.baseAnalyte ? -1 : 1) * t.strongAcidMolPerL;
    for (int k = 1; k <= t.visibleEquivalences; ++k)
        volumes.append((k * t.analyteMolPerL + strong) * t.sampleMl / t.titrantMolPerL);
    return volumes;
}

QList<double> operatorVolumes(const QList<double>& equivalences, double endMl)
{
    // In tenths of a millilitre, so that the two grids meet exactly.
    std::set<long> tenths;
    for (long v = 0; v <= long(endMl) * 10; v += 10)
        tenths.insert(v);
    for (const double e : equivalences) {
        // The 1e-9 keeps a bound that is a whole tenth from being lost to rounding. For 24.675 mL
        // the bounds 240.75 and 252.75 give 24.1 to 25.2 mL.
        for (long v = long(std::ceil((e - 0.6) * 10 - 1e-9));
             v <= long(std::floor((e + 0.6) * 10 + 1e-9)); ++v)
            tenths.insert(v);
    }
    QList<double> volumes;
    // The set yields ascending volumes and holds one shared by both grids, such as 25.0, just
    // once.
    for (const long v : tenths)
        volumes.append(double(v) / 10);
    return volumes;
}

QList<Point> recordAt(
    const Titration& titration, const QList<double>& volumes, double noise, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> error(-noise, noise);
    QList<Point> points;
    points.reserve(volumes.size());
    // One random number is drawn per volume in order, so inserting a volume changes the noise of
    // the later readings even with the same seed.
    for (const double v : volumes)
        points.append({ v, std::round((phAfter(titration, v) + error(random)) * 100) / 100 });
    return points;
}

QList<Point> recordTitration(const Titration& titration, unsigned seed)
{
    // Taking the last equivalence volume requires visibleEquivalences to be at least 1.
    return recordAt(titration,
        operatorVolumes(
            equivalenceVolumes(titration), equivalenceVolumes(titration).constLast() + 10),
        0.01, seed);
}

QList<Point> recordPotentials(
    const Titration& titration, double e0Mv, double noiseMv, unsigned seed)
{
    constexpr double kMvPerPh = 59.16;
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> error(-noiseMv, noiseMv);
    QList<Point> points;
    for (const double v : operatorVolumes(
             equivalenceVolumes(titration), equivalenceVolumes(titration).constLast() + 10)) {
        const double mv = e0Mv - kMvPerPh * phAfter(titration, v) + error(random);
        points.append({ v, std::round(mv * 10) / 10 });
    }
    return points;
}

// Concentrations chosen so that no equivalence volume falls on the operator's 0.1 mL grid.
Titration strongAcid()
{
    return { "hydrochloric acid", 0.0987, 25, 0.1, { -8 }, false, 1 };
}

Titration aceticAcid()
{
    return { "acetic acid", 0.1013, 25, 0.1, { 4.76 }, false, 1 };
}

Titration ammonia()
{
    return { "ammonia", 0.0973, 25, 0.1, { 9.25 }, true, 1 };
}

Titration phosphoricAcid()
{
    return { "phosphoric acid", 0.0492, 20, 0.1, { 2.15, 7.20, 12.35 }, false, 2 };
}

Titration classAceticAcid()
{
    return { "acetic acid", 0.1, 25, 0.1, { 4.76 }, false, 1 };
}

QList<double> classVolumes()
{
    return { 0, 1, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 23, 24, 24.5, 24.8, 24.9, 25.1, 25.2,
        25.5, 26, 27, 28, 30, 32, 35, 40 };
}

Titration glycine()
{
    return { "glycine", 0.0493, 25, 0.1, { 2.35, 9.78 }, false, 1 };
}

// 0.0486 mol/L carbonate and 0.0312 mol/L bicarbonate: carbonate 0.0798 mol/L in all, with 0.0312
// mol/L of strong acid that made the bicarbonate.
Titration carbonate()
{
    return { "carbonate and bicarbonate", 0.0798, 25, 0.1, { 6.35, 10.33 }, true, 2, 0.0312 };
}

QList<double> evenSteps(double from, double to, double step)
{
    QList<double> volumes;
    for (int i = 0; from + i * step <= to + 1e-9; ++i)
        volumes.append(from + i * step);
    return volumes;
}
