// SPDX-License-Identifier: MIT
#include "curvefit.h"

#include <gsl/gsl_blas.h>
#include <gsl/gsl_cdf.h>
#include <gsl/gsl_errno.h>
#include <gsl/gsl_multifit_nlinear.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

// The model: the charge balance of the solution after v of titrant,
//   [H⁺] − Kw/[H⁺] ± c·v/(V₀ + v) + c·Ve/(V₀ + v)·(z₀ − n̄) = 0,
// where c is the titrant's concentration (its cation counts +, an acid titrant's anion −),
// c·Ve the analyte's amount (Ve the titrant that one proton of it takes), V₀ the sample's volume,
// z₀ the charge of the analyte's fully protonated form (0 for an acid, the number of protons
// for a base, whose form without them is neutral) and n̄ the mean number of protons it has given
// up at that [H⁺], from its pKa. Kw = 1e-14 and concentrations stand for activities (25 °C, no
// ionic-strength correction). The parameters are Ve, each pKa and, unless given, log₁₀ c; the
// pH of each point follows from the balance by Newton's method, and its derivatives with
// respect to the parameters from the balance's own (implicit differentiation), so GSL's
// trust-region solver gets an exact Jacobian.
//
// Each point is weighted by 1/σ², σ² = σpH² + (slope·σV)²: a reading near a jump, where a
// small error in the volume moves the pH far, counts less. The intervals are those of the
// covariance scaled by the residuals' own variance, with Student's t.
namespace {

constexpr double kLn10 = 2.302585092994046;
constexpr std::size_t kMaxProtons = 3;
constexpr double kKw = 1e-14;
// A meter's reading (±0.01 pH and its rounding) and a burette's (0.2 % of the range).
constexpr double kSigmaPh = 0.01;
constexpr double kSigmaVolumeShare = 0.002;
// The range a pKa may take: beyond it a pH curve in water shows nothing of it.
constexpr double kLowestPka = -1;
constexpr double kHighestPka = 15;
// And it lies within the pH range recorded widened by this much on either side: further out, little
// of its buffer (pKa ± 1) was recorded, and a pKa there stands in for misfit at the curve's end
// (ammonia's curve met by a diprotic base with a pKa of 0.5).
constexpr double kPkaBeyondRange = 0.75;
// A pKa this far beyond that range stops the solver (see runAway).
constexpr double kRunAwayPka = 1;
// A pKa whose 95 % interval is wider than ± this is not determined by the curve.
constexpr double kMaxPkaSpread = 0.3;
// The residuals' runs of one sign: fewer than expected by this many standard deviations is a
// pattern the model does not follow.
constexpr double kMaxRunsDeficit = 3;
// Residuals this many times what each point may be off by mean the model misses the curve.
constexpr double kMaxNoiseMultiple = 10;
constexpr int kMaxIterations = 40;
// The Newton step on a point's pH after which the pH is known to about 1e-12 (see solvePh).
constexpr double kNewtonLastStep = 1e-6;
constexpr qsizetype kFittedCurvePoints = 200;

struct Problem
{
    FitModel model;
    // Measured from the first point.
    std::vector<double> titrant;
    std::vector<double> ph;
    std::vector<double> weight;
    double sampleVolume = 0;
    // Fixed when given; else the last parameter is its log₁₀.
    std::optional<double> titrantMolPerL;
    // The pH solved at each point for the parameters last asked about: the Jacobian is asked
    // for where the residuals were just computed.
    mutable std::vector<double> solvedAt;
    mutable std::vector<double> solved;
    // The Jacobian last computed (points × parameters), where, and the pH there: each point's pH
    // for parameters near those is predicted from it before it is solved.
    mutable std::vector<double> slopesAt;
    mutable std::vector<double> slopes;
    mutable std::vector<double> slopedPh;

    // Forgets what was solved: the solves start afresh.
    void forgetSolved() const
    {
        solvedAt.clear();
        solved.clear();
        slopesAt.clear();
    }

    int pkaCount() const { return model.strong ? 0 : model.protons; }
    int parameterCount() const { return 1 + pkaCount() + (titrantMolPerL ? 0 : 1); }
};

struct Parameters
{
    double perProton = 0;
    std::vector<double> pKa;
    double titrant = 0;
};

Parameters unpack(const Problem& problem, const gsl_vector* x)
{
    Parameters p;
    p.perProton = gsl_vector_get(x, 0);
    for (int k = 0; k < problem.pkaCount(); ++k)
        p.pKa.push_back(gsl_vector_get(x, std::size_t(1 + k)));
    p.titrant = problem.titrantMolPerL
        ? *problem.titrantMolPerL
        : std::pow(10.0, gsl_vector_get(x, std::size_t(1 + problem.pkaCount())));
    return p;
}

// The balance at one point, and what its derivatives need.
struct Balance
{
    double value = 0;
    double dPh = 0; // ∂/∂pH
    double analyte = 0; // c·Ve/(V₀ + v)
    double charge = 0; // z₀ − n̄
    double h = 0;
    // Per pKa k: E[j·1(j ≥ k)] − n̄·P(j ≥ k), the share of n̄ that pKa k moves.
    std::array<double, kMaxProtons> pkaShare {};
};

// Without `shares` the pKa's shares are left out: solving for the pH needs only the value and its
// slope.
Balance balance(const FitModel& model, const Parameters& p, double sample, double v, double ph,
    bool shares = true)
{
    Balance b;
    b.h = std::exp(-kLn10 * ph);
    const double total = sample + v;
    b.analyte = p.titrant * p.perProton / total;
    const double titrant = p.titrant * v / total;
    const double z0 = model.base ? model.protons : 0;
    double mean = 0;
    double variance = 0;
    if (model.strong) {
        mean = model.base ? 0 : model.protons;
    } else {
        // Forms with j protons given up, in the log domain: ln w_j = Σ_{k≤j} ln10·(pH − pKa_k).
        const std::size_t forms = p.pKa.size() + 1;
        std::array<double, kMaxProtons + 1> share {};
        for (std::size_t j = 1; j < forms; ++j)
            share[j] = share[j - 1] + kLn10 * (ph - p.pKa[j - 1]);
        const auto top = std::max_element(share.begin(), share.begin() + forms);
        const double highest = *top;
        double sum = 0;
        for (auto j = share.begin(); j != share.begin() + forms; ++j) {
            *j = j == top ? 1.0 : std::exp(*j - highest); // exp(0) is 1
            sum += *j;
        }
        double square = 0;
        for (std::size_t j = 0; j < forms; ++j) {
            share[j] /= sum;
            mean += double(j) * share[j];
            square += double(j * j) * share[j];
        }
        variance = std::max(0.0, square - mean * mean);
        for (std::size_t k = 1; shares && k < forms; ++k) {
            double weighted = 0;
            double above = 0;
            for (std::size_t j = k; j < forms; ++j) {
                weighted += double(j) * share[j];
                above += share[j];
            }
            b.pkaShare[k - 1] = weighted - mean * above;
        }
    }
    b.charge = z0 - mean;
    const double sign = model.base ? -1.0 : 1.0;
    b.value = b.h - kKw / b.h + sign * titrant + b.analyte * b.charge;
    b.dPh = -kLn10 * (b.h + kKw / b.h) - b.analyte * kLn10 * variance;
    return b;
}

// The pH where the balance holds: Newton's method from `guess`, kept inside a bracket that
// halves when a step would leave it (the balance falls as the pH rises). Newton's error after a
// step is about (F''/2F')·step², and the balance's terms are exponentials of the pH whose
// F''/F' stays within ln 10, so a step below 1e-6 leaves the pH within about 1e-12: it is taken,
// and that ends it, before the bracket is looked at (a converged point is the bracket's own end,
// so a further step would not lie inside it and would start the halving over).
double solvePh(const FitModel& model, const Parameters& p, double sample, double v, double guess)
{
    double low = -3;
    double high = 17;
    double ph = std::clamp(guess, low, high);
    for (int i = 0; i < 100; ++i) {
        const Balance b = balance(model, p, sample, v, ph, false);
        if (!std::isfinite(b.value))
            return std::numeric_limits<double>::quiet_NaN();
        const double step = -b.value / b.dPh;
        if (std::abs(step) < kNewtonLastStep)
            return ph + step;
        (b.value > 0 ? low : high) = ph;
        double next = ph + step;
        if (!(next > low && next < high))
            next = (low + high) / 2;
        ph = next;
    }
    return ph;
}

// The model's pH at each point for the parameters x, or false where the balance has none.
bool solveAll(const Problem& problem, const gsl_vector* x)
{
    const std::vector<double> at(x->data, x->data + x->size);
    if (at == problem.solvedAt && problem.solved.size() == problem.ph.size())
        return true;
    const Parameters p = unpack(problem, x);
    // The solver's steps are small beside the curve's: each point's pH for the parameters asked
    // about before is a close start, and closer still that pH moved along the Jacobian to the
    // parameters asked about now. Without either, the previous point's pH.
    const std::size_t n = problem.ph.size();
    const bool warm = problem.solved.size() == n;
    if (!warm)
        problem.solved.assign(n, 0);
    const std::size_t count = x->size;
    const bool sloped = problem.slopesAt.size() == count && problem.slopes.size() == n * count
        && problem.slopedPh.size() == n;
    std::array<double, kMaxProtons + 2> moved {};
    for (std::size_t j = 0; sloped && j < count; ++j)
        moved[j] = at[j] - problem.slopesAt[j];
    problem.solvedAt.clear();
    double guess = problem.ph.front();
    for (std::size_t i = 0; i < n; ++i) {
        double start = warm ? problem.solved[i] : guess;
        if (sloped) {
            double predicted = problem.slopedPh[i];
            for (std::size_t j = 0; j < count; ++j)
                predicted += problem.slopes[i * count + j] * moved[j];
            if (std::isfinite(predicted))
                start = predicted;
        }
        const double ph
            = solvePh(problem.model, p, problem.sampleVolume, problem.titrant[i], start);
        if (!std::isfinite(ph))
            return false;
        problem.solved[i] = ph;
        guess = ph;
    }
    problem.solvedAt = at;
    return true;
}

int residuals(const gsl_vector* x, void* data, gsl_vector* f)
{
    const auto& problem = *static_cast<const Problem*>(data);
    if (!solveAll(problem, x))
        return GSL_EDOM;
    for (std::size_t i = 0; i < problem.ph.size(); ++i)
        gsl_vector_set(f, i, problem.solved[i] - problem.ph[i]);
    return GSL_SUCCESS;
}

int jacobian(const gsl_vector* x, void* data, gsl_matrix* J)
{
    const auto& problem = *static_cast<const Problem*>(data);
    if (!solveAll(problem, x))
        return GSL_EDOM;
    const Parameters p = unpack(problem, x);
    for (std::size_t i = 0; i < problem.ph.size(); ++i) {
        const double v = problem.titrant[i];
        const Balance b = balance(problem.model, p, problem.sampleVolume, v, problem.solved[i]);
        // dpH/dθ = −(∂F/∂θ)/(∂F/∂pH)
        const double perUnit = -1 / b.dPh;
        gsl_matrix_set(J, i, 0, perUnit * p.titrant / (problem.sampleVolume + v) * b.charge);
        for (int k = 0; k < problem.pkaCount(); ++k)
            gsl_matrix_set(
                J, i, std::size_t(1 + k), perUnit * b.analyte * kLn10 * b.pkaShare[std::size_t(k)]);
        if (!problem.titrantMolPerL)
            gsl_matrix_set(
                J, i, std::size_t(1 + problem.pkaCount()), perUnit * kLn10 * -(b.h - kKw / b.h));
    }
    const std::size_t count = x->size;
    problem.slopes.resize(problem.ph.size() * count);
    for (std::size_t i = 0; i < problem.ph.size(); ++i) {
        for (std::size_t j = 0; j < count; ++j)
            problem.slopes[i * count + j] = gsl_matrix_get(J, i, j);
    }
    problem.slopesAt = problem.solvedAt;
    problem.slopedPh = problem.solved;
    return GSL_SUCCESS;
}

struct Solution
{
    std::vector<double> x;
    std::vector<double> covariance; // p × p, scaled by the residual variance
    double chiSquare = 0; // weighted
    double rmsPh = 0;
    std::vector<double> residual;
    bool converged = false;
};

// The range of pKa that a candidate may end with: within the pH recorded widened by
// kPkaBeyondRange, and within what water shows.
std::pair<double, double> pkaRange(const Problem& problem)
{
    const auto [lowest, highest] = std::minmax_element(problem.ph.cbegin(), problem.ph.cend());
    return { std::max(kLowestPka, *lowest - kPkaBeyondRange),
        std::min(kHighestPka, *highest + kPkaBeyondRange) };
}

// Whether a pKa has run kRunAwayPka beyond that range: there the curve no longer depends on it
// (a weak acid with a pKa 2.5 below the lowest pH recorded has given up 99.7 % of its proton
// there, as a strong one would), so the solver only drifts on and the candidate is refused
// whatever it ends with.
bool runAway(const Problem& problem, const gsl_vector* x)
{
    const auto [from, to] = pkaRange(problem);
    for (int k = 0; k < problem.pkaCount(); ++k) {
        const double pKa = gsl_vector_get(x, std::size_t(1 + k));
        if (pKa < from - kRunAwayPka || pKa > to + kRunAwayPka)
            return true;
    }
    return false;
}

// GSL's driver, gsl_multifit_nlinear_driver, step by step: iterations until the step, the
// gradient or the count says stop. It also stops where a parameter has run so far beyond
// what the curve can show that the candidate would be refused even if it converged there, when
// told to stop there.
int iterate(const Problem& problem, gsl_multifit_nlinear_workspace* work, bool stopRunAway)
{
    int status = GSL_CONTINUE;
    int info = 0;
    std::size_t iteration = 0;
    do {
        status = gsl_multifit_nlinear_iterate(work);
        // No step that lowers the cost from the start: more iterations will not find one.
        if (status == GSL_ENOPROG && iteration == 0)
            return GSL_EMAXITER;
        ++iteration;
        status = gsl_multifit_nlinear_test(1e-10, 1e-10, 0, &info, work);
        if (status == GSL_CONTINUE && stopRunAway
            && runAway(problem, gsl_multifit_nlinear_position(work)))
            return GSL_EMAXITER;
    } while (status == GSL_CONTINUE && iteration < std::size_t(kMaxIterations));
    // The step, the gradient or the cost no longer changes within the machine's precision.
    if (status == GSL_ETOLF || status == GSL_ETOLX || status == GSL_ETOLG)
        status = GSL_SUCCESS;
    if (iteration >= std::size_t(kMaxIterations) && status != GSL_SUCCESS)
        status = GSL_EMAXITER;
    return status;
}

// With `candidate`, a pKa that runs away ends the fit unconverged (see runAway).
Solution solve(const Problem& problem, const std::vector<double>& start, bool candidate = true)
{
    const std::size_t n = problem.ph.size();
    const std::size_t p = start.size();
    gsl_multifit_nlinear_fdf fdf {};
    fdf.f = residuals;
    fdf.df = jacobian;
    fdf.fvv = nullptr;
    fdf.n = n;
    fdf.p = p;
    fdf.params = const_cast<Problem*>(&problem);
    gsl_multifit_nlinear_parameters settings = gsl_multifit_nlinear_default_parameters();
    const std::unique_ptr<gsl_multifit_nlinear_workspace, void (*)(gsl_multifit_nlinear_workspace*)>
        work(gsl_multifit_nlinear_alloc(gsl_multifit_nlinear_trust, &settings, n, p),
            gsl_multifit_nlinear_free);
    std::vector<double> x0 = start;
    std::vector<double> weights = problem.weight;
    gsl_vector_view xv = gsl_vector_view_array(x0.data(), p);
    gsl_vector_view wv = gsl_vector_view_array(weights.data(), n);

    Solution solution;
    if (gsl_multifit_nlinear_winit(&xv.vector, &wv.vector, &fdf, work.get()) != GSL_SUCCESS)
        return solution;
    const int status = iterate(problem, work.get(), candidate);
    const gsl_vector* x = gsl_multifit_nlinear_position(work.get());
    const gsl_vector* f = gsl_multifit_nlinear_residual(work.get());
    for (std::size_t j = 0; j < p; ++j)
        solution.x.push_back(gsl_vector_get(x, j));
    gsl_blas_ddot(f, f, &solution.chiSquare);
    if (status != GSL_SUCCESS || !std::isfinite(solution.chiSquare))
        return solution;

    // The unweighted residuals, and the covariance from the weighted Jacobian.
    std::vector<double> unweighted(n);
    gsl_vector_view uv = gsl_vector_view_array(unweighted.data(), n);
    if (residuals(x, fdf.params, &uv.vector) != GSL_SUCCESS)
        return solution;
    double square = 0;
    for (const double r : unweighted)
        square += r * r;
    solution.rmsPh = std::sqrt(square / double(n));
    solution.residual = std::move(unweighted);

    const std::unique_ptr<gsl_matrix, void (*)(gsl_matrix*)> covariance(
        gsl_matrix_alloc(p, p), gsl_matrix_free);
    if (gsl_multifit_nlinear_covar(gsl_multifit_nlinear_jac(work.get()), 0.0, covariance.get())
        != GSL_SUCCESS)
        return solution;
    const double variance = solution.chiSquare / double(n - p);
    for (std::size_t i = 0; i < p; ++i) {
        for (std::size_t j = 0; j < p; ++j)
            solution.covariance.push_back(gsl_matrix_get(covariance.get(), i, j) * variance);
    }
    solution.converged = std::all_of(solution.covariance.cbegin(), solution.covariance.cend(),
        [](double c) { return std::isfinite(c); });
    return solution;
}

// Wald–Wolfowitz: how many standard deviations fewer runs of one sign the residuals have than
// independent ones would.
double runsDeficit(const std::vector<double>& residual)
{
    double plus = 0;
    double minus = 0;
    double runs = 0;
    int last = 0;
    for (const double r : residual) {
        const int sign = r > 0 ? 1 : (r < 0 ? -1 : 0);
        if (sign == 0)
            continue;
        (sign > 0 ? plus : minus) += 1;
        if (sign != last)
            runs += 1;
        last = sign;
    }
    const double n = plus + minus;
    if (plus < 2 || minus < 2)
        return n > 10 ? std::numeric_limits<double>::infinity() : 0;
    const double expected = 2 * plus * minus / n + 1;
    const double variance = 2 * plus * minus * (2 * plus * minus - n) / (n * n * (n - 1));
    return (expected - runs) / std::sqrt(variance);
}

double weightOf(double slope, double range)
{
    const double sigmaVolume = kSigmaVolumeShare * range;
    return 1 / (kSigmaPh * kSigmaPh + slope * slope * sigmaVolume * sigmaVolume);
}

// The weights for a first fit: with the slope of the data around each point.
std::vector<double> weightsOf(const QList<Point>& curve)
{
    const double range = curve.constLast().volume - curve.constFirst().volume;
    std::vector<double> weights;
    for (qsizetype i = 0; i < curve.size(); ++i) {
        const qsizetype a = std::max<qsizetype>(0, i - 1);
        const qsizetype b = std::min(curve.size() - 1, i + 1);
        weights.push_back(
            weightOf((curve[b].ph - curve[a].ph) / (curve[b].volume - curve[a].volume), range));
    }
    return weights;
}

// The weights with the fitted model's slope at each point: the data's own slope carries its
// noise into the weights (a reading pushed up steepens its neighbourhood and so counts less).
// `solved` holds the model's pH at each point, where each solve starts.
std::vector<double> modelWeights(
    const Problem& problem, const Parameters& p, double range, const std::vector<double>& solved)
{
    const double step = 1e-4 * range;
    std::vector<double> weights;
    for (std::size_t i = 0; i < problem.ph.size(); ++i) {
        const double v = problem.titrant[i];
        const double guess = solved[i];
        const double after = solvePh(problem.model, p, problem.sampleVolume, v + step, guess);
        const double before
            = solvePh(problem.model, p, problem.sampleVolume, std::max(0.0, v - step), guess);
        weights.push_back(weightOf((after - before) / (v + step - std::max(0.0, v - step)), range));
    }
    return weights;
}

// A fitted model with its criterion, or why it is no candidate.
struct Candidate
{
    FitModel model;
    Solution solution;
    double criterion = std::numeric_limits<double>::infinity();
    QString refusal;
};

Candidate fitModel(
    const FitModel& model, const Problem& base, const QList<Point>& curve, double firstEquivalence)
{
    Candidate candidate { model, {}, std::numeric_limits<double>::infinity(), {} };
    Problem problem = base;
    problem.model = model;
    const double start = curve.constFirst().volume;
    const double range = curve.constLast().volume - start;

    std::vector<double> x0 { firstEquivalence };
    std::vector<double> pKa;
    for (int k = 0; k < problem.pkaCount(); ++k)
        pKa.push_back(std::clamp(phAt(curve, start + (k + 0.5) * firstEquivalence), 1.0, 13.0));
    std::sort(pKa.begin(), pKa.end());
    x0.insert(x0.end(), pKa.cbegin(), pKa.cend());

    // Without the titrant's concentration: 0.1 mol/L to start with, 0.01 and 1 mol/L where the
    // fit does not converge from there.
    const std::vector<double> titrantGuesses
        = problem.titrantMolPerL ? std::vector<double> { 0 } : std::vector<double> { -1, -2, 0 };
    for (const double logTitrant : titrantGuesses) {
        std::vector<double> start0 = x0;
        if (!problem.titrantMolPerL)
            start0.push_back(logTitrant);
        problem.forgetSolved();
        candidate.solution = solve(problem, start0);
        if (candidate.solution.converged)
            break;
    }
    if (!candidate.solution.converged) {
        candidate.refusal = QStringLiteral("the fit does not converge");
        return candidate;
    }
    const std::vector<double>& x = candidate.solution.x;
    if (!(x[0] > 0 && x[0] <= 2 * range)) {
        candidate.refusal = QStringLiteral("its equivalence volume lies outside the recording");
        return candidate;
    }
    // A pKa far outside the pH range recorded is not determined by the curve: the model with
    // one proton fewer describes it as well.
    const auto [from, to] = pkaRange(problem);
    for (int k = 0; k < problem.pkaCount(); ++k) {
        const double value = x[std::size_t(1 + k)];
        if (!(value > from && value < to)) {
            candidate.refusal
                = QStringLiteral("pKa %1 (%2) lies at the edge of what this curve shows")
                      .arg(k + 1)
                      .arg(value, 0, 'f', 1);
            return candidate;
        }
    }
    // Each proton leaves harder than the one before, and each pKa is determined by the curve:
    // else the model with one proton fewer describes it as well.
    const std::size_t count = x.size();
    for (int k = 0; k < problem.pkaCount(); ++k) {
        const std::size_t i = std::size_t(1 + k);
        if (k > 0 && !(x[i] > x[i - 1])) {
            candidate.refusal = QStringLiteral("its pKa are not in increasing order");
            return candidate;
        }
        const double spread
            = 1.96 * std::sqrt(std::max(0.0, candidate.solution.covariance[i * count + i]));
        if (!(spread <= kMaxPkaSpread)) {
            candidate.refusal = QStringLiteral("pKa %1 is not determined by the curve (± %2)")
                                    .arg(k + 1)
                                    .arg(spread, 0, 'f', 1);
            return candidate;
        }
    }
    const double n = double(problem.ph.size());
    const double p = double(x.size());
    if (n - p - 1 <= 0) {
        candidate.refusal = QStringLiteral("too few points for its parameters");
        return candidate;
    }
    candidate.criterion
        = n * std::log(candidate.solution.chiSquare / n) + 2 * p + 2 * p * (p + 1) / (n - p - 1);
    return candidate;
}

Estimate estimate(double value, double variance, double t)
{
    const double half = t * std::sqrt(std::max(0.0, variance));
    return { value, value - half, value + half };
}

struct Choice
{
    std::optional<Candidate> best;
    QString refusal;
};

// The models of the curve's direction whose protons lie within one of the jumps the derivative
// found (all of them when it found none): each proton the curve shows is a jump, or a buffer
// beside one, so two protons more than the jumps cannot each have a pKa the curve determines.
Choice choose(const Problem& problem, const QList<Point>& curve, double firstEquivalence, bool base,
    qsizetype jumps)
{
    const QList<FitModel> models { { 1, true, base }, { 1, false, base }, { 2, false, base },
        { 3, false, base } };
    Choice choice;
    QStringList reasons;
    for (const FitModel& model : models) {
        if (jumps > 0 && std::abs(model.protons - jumps) > 1)
            continue;
        Candidate candidate = fitModel(model, problem, curve, firstEquivalence);
        if (!candidate.refusal.isEmpty()) {
            reasons.append(model.name() + QStringLiteral(": ") + candidate.refusal);
            continue;
        }
        if (!choice.best || candidate.criterion < choice.best->criterion)
            choice.best = std::move(candidate);
    }
    if (!choice.best)
        choice.refusal = QStringLiteral("No model of the chemistry fits the curve (%1).")
                             .arg(reasons.join(QStringLiteral("; ")));
    return choice;
}

void setUpGsl()
{
    // GSL's default handler aborts the program; its status codes are checked instead.
    static const bool done = [] {
        gsl_set_error_handler_off();
        return true;
    }();
    (void)done;
}

// At most kMaxFittedPoints of the curve, evenly spread over its points, its first and last
// among them: where the recording was dense (near a jump) the points taken stay dense.
QList<Point> pointsToFit(const QList<Point>& curve)
{
    if (curve.size() <= kMaxFittedPoints)
        return curve;
    QList<Point> taken;
    taken.reserve(kMaxFittedPoints);
    const double step = double(curve.size() - 1) / double(kMaxFittedPoints - 1);
    for (qsizetype k = 0; k < kMaxFittedPoints; ++k)
        taken.append(curve.at(qsizetype(std::lround(double(k) * step))));
    return taken;
}

} // namespace

QString FitModel::name() const
{
    static const char* const counts[] = { "", "monoprotic", "diprotic", "triprotic" };
    const QString kind = base ? QStringLiteral("base") : QStringLiteral("acid");
    const QString count = QString::fromLatin1(counts[std::clamp(protons, 1, 3)]);
    if (protons == 1)
        return (strong ? QStringLiteral("strong ") : QStringLiteral("weak ")) + count + u' ' + kind;
    return (strong ? QStringLiteral("strong ") : QString()) + count + u' ' + kind;
}

FitInputs fitInputs(
    std::optional<double> titrantMolPerL, std::optional<double> sampleMl, const VolumeUnit& unit)
{
    return { titrantMolPerL,
        sampleMl ? std::optional(unit.fromMillilitres(*sampleMl)) : std::nullopt };
}

double modelPh(const FitModel& model, double perProton, const QList<double>& pKa,
    double titrantMolPerL, double sampleVolume, double titrant)
{
    Parameters p { perProton, std::vector<double>(pKa.cbegin(), pKa.cend()), titrantMolPerL };
    return solvePh(model, p, sampleVolume, titrant, 7);
}

FitOutcome fitCurve(const Analysis& analysis, const FitInputs& inputs)
{
    if (analysis.signal == Signal::Potential) {
        // The charge balance gives the pH; a potential's E0 is not known to turn it into one.
        return { std::nullopt,
            QStringLiteral("The fit needs pH readings: a potential (mV) curve is not fitted.") };
    }
    setUpGsl();
    const QList<Point> curve = pointsToFit(analysis.curve);
    constexpr qsizetype kMinFitPoints = 8;
    if (curve.size() < kMinFitPoints)
        return { std::nullopt,
            QStringLiteral("The fit needs at least %1 points.").arg(kMinFitPoints) };
    const double start = curve.constFirst().volume;
    const double range = curve.constLast().volume - start;
    if (!(range > 0))
        return { std::nullopt, QStringLiteral("The fit needs points at more than one volume.") };

    Problem problem;
    for (const Point& p : curve) {
        problem.titrant.push_back(p.volume - start);
        problem.ph.push_back(p.ph);
    }
    problem.weight = weightsOf(curve);
    problem.titrantMolPerL = inputs.titrantMolPerL;
    const bool sampleAssumed = !(inputs.sampleVolume && *inputs.sampleVolume > 0);
    problem.sampleVolume = sampleAssumed ? range : *inputs.sampleVolume;

    const double firstEquivalence = analysis.equivalencePoints.isEmpty()
        ? range / 2
        : analysis.equivalencePoints.constFirst().volume - start;
    const bool base = analysis.direction == Direction::Falling;
    Choice choice
        = choose(problem, curve, firstEquivalence, base, analysis.equivalencePoints.size());
    if (!choice.best)
        return { std::nullopt, choice.refusal };
    Candidate& best = *choice.best;
    problem.model = best.model;
    {
        std::vector<double> values = best.solution.x;
        gsl_vector_view view = gsl_vector_view_array(values.data(), values.size());
        // The model's pH at each point: where the solves of the pH start from.
        problem.solved = problem.ph;
        for (std::size_t i = 0; i < problem.solved.size(); ++i)
            problem.solved[i] += best.solution.residual[i];
        problem.solvedAt.clear();
        problem.weight
            = modelWeights(problem, unpack(problem, &view.vector), range, problem.solved);
        Solution reweighted = solve(problem, best.solution.x);
        if (reweighted.converged)
            best.solution = std::move(reweighted);
    }
    // The residuals against what each point may be off by (the meter's noise, and near a jump
    // the burette's): ten times that and the model misses the curve's shape.
    const double spread
        = std::sqrt(best.solution.chiSquare / double(problem.ph.size() - best.solution.x.size()));
    if (!(spread <= kMaxNoiseMultiple))
        return { std::nullopt,
            QStringLiteral("The fit cannot be trusted: its residuals (RMS %1 pH) are %2 times "
                           "what a meter's noise and the burette explain, so the %3 model does "
                           "not describe this curve.")
                .arg(best.solution.rmsPh, 0, 'f', 2)
                .arg(spread, 0, 'f', 0)
                .arg(best.model.name()) };

    const double deficit = runsDeficit(best.solution.residual);
    if (deficit > kMaxRunsDeficit)
        return { std::nullopt,
            QStringLiteral("The fit cannot be trusted: its residuals run in long stretches of "
                           "one sign (%1 standard deviations fewer runs than noise gives), so "
                           "the %2 model does not describe this curve.")
                .arg(deficit, 0, 'f', 1)
                .arg(best.model.name()) };

    const std::vector<double>& x = best.solution.x;
    const std::vector<double>& cov = best.solution.covariance;
    const std::size_t p = x.size();
    const double t = gsl_cdf_tdist_Pinv(0.975, double(curve.size()) - double(p));
    CurveFit fit;
    fit.model = best.model;
    fit.rmsPh = best.solution.rmsPh;
    fit.sampleVolume = problem.sampleVolume;
    fit.sampleAssumed = sampleAssumed;
    fit.curvePoints = analysis.curve.size();
    fit.fittedPoints = curve.size();
    for (int k = 1; k <= best.model.protons; ++k) {
        const double volume = start + k * x[0];
        if (volume > curve.constLast().volume)
            break;
        fit.equivalenceVolumes.append(estimate(volume, double(k * k) * cov[0], t));
    }
    for (int k = 0; k < problem.pkaCount(); ++k) {
        const std::size_t i = std::size_t(1 + k);
        fit.pKa.append(estimate(x[i], cov[i * p + i], t));
        // The model was chosen on its first weights; the interval shown is of the final ones.
        const double spread = fit.pKa.constLast().high - x[i];
        if (!(spread <= kMaxPkaSpread))
            return { std::nullopt,
                QStringLiteral("The fit cannot be trusted: pKa %1 of the %2 model is not "
                               "determined by the curve (± %3).")
                    .arg(k + 1)
                    .arg(best.model.name())
                    .arg(spread, 0, 'f', 2) };
    }
    const Parameters fitted = [&] {
        std::vector<double> values = x;
        gsl_vector_view view = gsl_vector_view_array(values.data(), p);
        return unpack(problem, &view.vector);
    }();
    if (!problem.titrantMolPerL) {
        const std::size_t i = p - 1;
        const double half = t * std::sqrt(std::max(0.0, cov[i * p + i]));
        fit.titrantMolPerL
            = Estimate { fitted.titrant, std::pow(10.0, x[i] - half), std::pow(10.0, x[i] + half) };
    }
    if (inputs.titrantMolPerL && !sampleAssumed)
        fit.concentration = *inputs.titrantMolPerL * x[0] / problem.sampleVolume;

    for (std::size_t i = 0; i < problem.ph.size(); ++i)
        fit.residuals.append({ curve[qsizetype(i)].volume, -best.solution.residual[i] });
    double guess = curve.constFirst().ph;
    for (qsizetype i = 0; i < kFittedCurvePoints; ++i) {
        const double v = range * double(i) / double(kFittedCurvePoints - 1);
        const double ph = solvePh(best.model, fitted, problem.sampleVolume, v, guess);
        guess = ph;
        fit.fittedCurve.append({ start + v, ph });
    }

    // Without the sample's volume: the same model fitted with half and twice the one assumed.
    if (sampleAssumed) {
        for (const double factor : { 0.5, 2.0 }) {
            Problem other = problem;
            other.sampleVolume = problem.sampleVolume * factor;
            other.solvedAt.clear(); // its pH at each point are where the solves start
            const Solution moved = solve(other, x, false);
            // Unknown how far the assumption moves the results: none is given as if it were 0.
            if (!moved.converged)
                return { std::nullopt,
                    QStringLiteral("The fit cannot be trusted without the sample's volume: with "
                                   "half or twice the volume assumed the %1 model does not "
                                   "converge, so how far the assumption moves it is not known. "
                                   "Give the sample's volume.")
                        .arg(best.model.name()) };
            const double furthest = double(std::max<qsizetype>(1, fit.equivalenceVolumes.size()));
            fit.dilutionVolumeShift
                = std::max(fit.dilutionVolumeShift, furthest * std::abs(moved.x[0] - x[0]));
            for (int k = 0; k < problem.pkaCount(); ++k) {
                const std::size_t i = std::size_t(1 + k);
                fit.dilutionPkaShift = std::max(fit.dilutionPkaShift, std::abs(moved.x[i] - x[i]));
            }
        }
    }
    // A pKa that the assumed dilution moves further than the fit pins each one is not determined
    // by the curve: the model then stands in for the sample's volume (a strong acid's curve with
    // the wrong dilution is met by a weak diprotic one).
    if (fit.dilutionPkaShift > kMaxPkaSpread)
        return { std::nullopt,
            QStringLiteral("The fit cannot be trusted without the sample's volume: half or twice "
                           "the volume assumed moves a pKa of the %1 model by %2, so the curve "
                           "does not determine it. Give the sample's volume.")
                .arg(best.model.name())
                .arg(fit.dilutionPkaShift, 0, 'f', 2) };
    const auto finite = [](const QList<Estimate>& list) {
        return std::all_of(list.cbegin(), list.cend(), [](const Estimate& e) {
            return std::isfinite(e.value) && std::isfinite(e.low) && std::isfinite(e.high);
        });
    };
    if (!finite(fit.equivalenceVolumes) || !finite(fit.pKa) || !std::isfinite(fit.rmsPh)
        || (fit.titrantMolPerL && !finite({ *fit.titrantMolPerL }))
        || !std::isfinite(fit.dilutionVolumeShift) || !std::isfinite(fit.dilutionPkaShift))
        return { std::nullopt,
            QStringLiteral("The fit cannot be trusted: its results are too large to compute "
                           "with.") };
    return { std::move(fit), {} };
}
