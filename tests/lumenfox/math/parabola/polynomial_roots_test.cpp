#include <gtest/gtest.h>

#include <Eigen/Core>
#include <unsupported/Eigen/Polynomials>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "lumenfox/math/parabola/ballistic_trajectory_equation.hpp"

namespace {

using Lumenfox::Math::Parabola::BallisticTrajectoryEquation;

// Coefficients from the highest power down, as the solvers take them.
using Coefficients = std::vector<double>;

// Runs the solver of the polynomial's degree; the roots it returns, in its order.
std::vector<double> Solve(const Coefficients& c) {
    std::array<double, 4> s{};
    int count = 0;
    switch (c.size()) {
        case 3: count = BallisticTrajectoryEquation::SolveQuadric(c[0], c[1], c[2], s[0], s[1]); break;
        case 4: count = BallisticTrajectoryEquation::SolveCubic(c[0], c[1], c[2], c[3], s[0], s[1], s[2]); break;
        case 5: count = BallisticTrajectoryEquation::SolveQuartic(c[0], c[1], c[2], c[3], c[4], s[0], s[1], s[2], s[3]); break;
        default: ADD_FAILURE() << "no solver of degree " << c.size() - 1;
    }
    return {s.begin(), s.begin() + count};
}

// |p(x)| over the sum of |c_i x^i|: how much the coefficients must move for x to be an exact root.
double BackwardError(const Coefficients& c, double x) {
    long double value = 0.0L;
    long double scale = 0.0L;
    for (double ci : c) {
        value = value * x + ci;
        scale = scale * std::abs(x) + std::abs(ci);
    }
    return scale == 0.0L ? 0.0 : static_cast<double>(std::abs(value) / scale);
}

// The real roots by an independent method: the eigenvalues of the companion matrix, those whose
// imaginary part is within rounding of their size.
std::vector<double> ReferenceRealRoots(const Coefficients& c) {
    Eigen::VectorXd lowestFirst(static_cast<Eigen::Index>(c.size()));
    for (std::size_t i = 0; i < c.size(); ++i) lowestFirst[static_cast<Eigen::Index>(i)] = c[c.size() - 1 - i];
    Eigen::PolynomialSolver<double, Eigen::Dynamic> solver(lowestFirst);
    std::vector<double> real;
    for (const std::complex<double>& root : solver.roots()) {
        if (std::abs(root.imag()) <= 1e-7 * std::abs(root)) real.push_back(root.real());
    }
    return real;
}

std::string Describe(const Coefficients& c) {
    std::ostringstream out;
    out.precision(17);
    for (double ci : c) out << ci << ' ';
    return out.str();
}

void ExpectRoots(const Coefficients& c, const std::vector<double>& expected, double tolerance = 1e-9) {
    std::vector<double> roots = Solve(c);
    ASSERT_EQ(roots.size(), expected.size()) << Describe(c);
    for (std::size_t i = 0; i < roots.size(); ++i) EXPECT_NEAR(roots[i], expected[i], tolerance) << Describe(c) << i;
}

TEST(PolynomialRoots, ZeroToleranceIsOpen) {
    EXPECT_FALSE(BallisticTrajectoryEquation::IsZero(1e-9));
    EXPECT_FALSE(BallisticTrajectoryEquation::IsZero(-1e-9));
    EXPECT_TRUE(BallisticTrajectoryEquation::IsZero(0.99e-9));
    EXPECT_TRUE(BallisticTrajectoryEquation::IsZero(-0.99e-9));
    EXPECT_TRUE(BallisticTrajectoryEquation::IsZero(0.0));
}

// The counts and the order in which each closed form hands its roots out.
TEST(PolynomialRoots, KnownPolynomialsInTheirOrder) {
    ExpectRoots({1, -2, 1}, {1});
    ExpectRoots({1, 0, -1}, {1, -1});
    ExpectRoots({2, -2, -4}, {2, -1});
    ExpectRoots({1, 0, 1}, {});
    ExpectRoots({1, -6, 11, -6}, {3, 2, 1});
    ExpectRoots({1, 0, 0, 8}, {-2});
    ExpectRoots({1, 0, -3, 4}, {-2.1958233454456}, 1e-9);
    ExpectRoots({1, 0, 0, 0}, {0});
    ExpectRoots({1, -3, 3, -1}, {1});
    ExpectRoots({1, 0, -5, 0, 4}, {-1, -2, 2, 1});
    ExpectRoots({1, 0, -2, 0, 1}, {-1, 1}, 1e-7);
    ExpectRoots({1, 0, 0, -1, 0}, {1, 0});
    ExpectRoots({1, 0, 1, 0, 1}, {});
    // (x + 51.25)(x + 57.625)^2: the single root, then the double one once.
    ExpectRoots({1, 166.5, 9227.203125, 170182.83203125}, {-51.25, -57.625});
    // x (x - 1)(x - 2)(x + 3): y = 0 is a root of the shifted quartic, so it comes last.
    ExpectRoots({1, 0, -7, 6, 0}, {2, 1, -3, 0});
    // x^2 (x^2 - 4): the double root at the shift once.
    ExpectRoots({1, 0, -4, 0, 0}, {2, 0, -2});
    // The lower pair first when q >= 0, all four from the largest down when q < 0.
    ExpectRoots({1, -1, -19, 49, -30}, {1, -5, 3, 2});
    ExpectRoots({1, 1, -19, -49, -30}, {5, -1, -2, -3});
    // (x - 1)^2 (x + 1)(x - 2): the double root once where it falls in that order.
    ExpectRoots({1, -3, 1, 3, -2}, {1, -1, 2});
}

// A zero leading coefficient leaves a polynomial of lower degree, solved as such.
TEST(PolynomialRoots, ZeroLeadingCoefficientSolvesTheLowerDegree) {
    ExpectRoots({0, 2, -4}, {2});
    ExpectRoots({0, 0, 5}, {});
    ExpectRoots({0, 0, 0}, {});
    ExpectRoots({0, 1, -3, 2}, {2, 1});
    ExpectRoots({0, 0, 3, -1}, {1.0 / 3.0});
    ExpectRoots({0, 1, -6, 11, -6}, {3, 2, 1});
    ExpectRoots({0, 0, 1, 0, -1}, {1, -1});
    ExpectRoots({0, 0, 0, 4, 2}, {-0.5});
}

TEST(PolynomialRoots, NonFiniteCoefficientsHaveNoRoots) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Coefficients& c : std::vector<Coefficients>{{nan, 1, 1}, {1, inf, 1}, {1, 0, 0, nan}, {inf, 1, 2, 3, 4},
                                                           {1, -2, 1, 0, -inf}}) {
        EXPECT_TRUE(Solve(c).empty()) << Describe(c);
    }
}

struct Reproducer {
    const char* what;
    Coefficients c;
    // The real roots of the double coefficients (to 17 digits), ascending.
    std::vector<double> roots;
    double relativeTolerance;
};

// Polynomials that lost or invented roots when the zero tests were absolute, or when two roots
// were merged by the closed form.
TEST(PolynomialRoots, RootsAtEveryScale) {
    const std::vector<Reproducer> cases = {
        {"tiny constant", {1, 0, -1e-10}, {-1e-5, 1e-5}, 1e-12},
        {"roots 1e-6 apart", {1, -2.000001, 1.000001}, {0.99999999977800468, 1.0000010002219955}, 1e-8},
        {"four small roots", {1, -0.01, 3.5e-5, -5e-8, 2.4e-11},
         {0.001, 0.0020000000000000041, 0.0029999999999999874, 0.0040000000000000087}, 1e-9},
        {"huge leading coefficient", {-750340685873.7014, 1, 0.16802586558948965},
         {-4.7321468258352243e-7, 4.7321601531146699e-7}, 1e-12},
        {"tiny leading coefficient", {8.373794362252861e-11, 1, 0.37811668184180647, -0.5754022561346815},
         {-11942017641.084037, -0.97081617585641858, 0.59269949395445691}, 1e-12},
        {"double root beside a single one", {1, 166.5, 9227.203125, 170182.83203125}, {-57.625, -51.25}, 1e-12},
        {"triple root far out", {1, -3e6, 3e12, -1e18}, {1e6}, 1e-9},
        {"all roots at zero but one", {2, -6, 0, 0, 0}, {0, 3}, 1e-12},
    };
    for (const Reproducer& r : cases) {
        std::vector<double> roots = Solve(r.c);
        std::sort(roots.begin(), roots.end());
        ASSERT_EQ(roots.size(), r.roots.size()) << r.what;
        for (std::size_t i = 0; i < roots.size(); ++i) {
            EXPECT_NEAR(roots[i], r.roots[i], r.relativeTolerance * std::abs(r.roots[i]) + 1e-300) << r.what << " root " << i;
            EXPECT_LE(BackwardError(r.c, roots[i]), 1e-15) << r.what << " root " << i;
        }
    }
}

TEST(PolynomialRoots, OutputsBeyondTheCountAreNaN) {
    double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
    EXPECT_EQ(BallisticTrajectoryEquation::SolveQuadric(1, 0, 1, s0, s1), 0);
    EXPECT_TRUE(std::isnan(s0) && std::isnan(s1));
    EXPECT_EQ(BallisticTrajectoryEquation::SolveCubic(1, 0, 0, 8, s0, s1, s2), 1);
    EXPECT_TRUE(std::isnan(s1) && std::isnan(s2));
    EXPECT_EQ(BallisticTrajectoryEquation::SolveQuartic(1, 0, 1, 0, 1, s0, s1, s2, s3), 0);
    EXPECT_TRUE(std::isnan(s0) && std::isnan(s1) && std::isnan(s2) && std::isnan(s3));
}

// Random polynomials with roots well apart, built from their factors so that the real roots are
// known; the leading coefficient and the root sizes spread the coefficients over several orders
// of magnitude.
class RandomPolynomials {
public:
    explicit RandomPolynomials(unsigned seed) : rng_(seed) {}

    // A polynomial with `real` real roots and (degree - real) / 2 complex pairs.
    Coefficients Make(int degree, int real) {
        for (;;) {
            std::vector<double> roots;
            for (int i = 0; i < real; ++i) roots.push_back(Magnitude() * Sign());
            if (!WellApart(roots)) continue;
            Coefficients c{std::pow(10.0, Uniform(-3.0, 3.0)) * Sign()};
            for (double r : roots) c = Times(c, {1.0, -r});
            for (int pair = 0; pair < (degree - real) / 2; ++pair) {
                // (x - a)^2 + b^2 with b at least a quarter of the pair's size: never near real.
                const double a = Magnitude() * Sign();
                const double b = std::max(0.25 * std::abs(a), Magnitude());
                c = Times(c, {1.0, -2.0 * a, a * a + b * b});
            }
            return c;
        }
    }

private:
    double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
    double Sign() { return Uniform(0.0, 1.0) < 0.5 ? -1.0 : 1.0; }
    // Root sizes from 0.1 to 100.
    double Magnitude() { return std::pow(10.0, Uniform(-1.0, 2.0)); }
    static bool WellApart(const std::vector<double>& roots) {
        for (std::size_t i = 0; i < roots.size(); ++i)
            for (std::size_t j = i + 1; j < roots.size(); ++j)
                if (std::abs(roots[i] - roots[j]) < 0.1 * std::max(std::abs(roots[i]), std::abs(roots[j])))
                    return false;
        return true;
    }
    static Coefficients Times(const Coefficients& a, const Coefficients& b) {
        Coefficients out(a.size() + b.size() - 1, 0.0);
        for (std::size_t i = 0; i < a.size(); ++i)
            for (std::size_t j = 0; j < b.size(); ++j) out[i + j] += a[i] * b[j];
        return out;
    }

    std::mt19937_64 rng_;
};

struct SweepCase {
    int degree;
    int realRoots;
};

class PolynomialSweep : public ::testing::TestWithParam<SweepCase> {};

TEST_P(PolynomialSweep, EveryRootAccurateAndNoneMissed) {
    const SweepCase sweep = GetParam();
    RandomPolynomials random(1000u * static_cast<unsigned>(sweep.degree) + static_cast<unsigned>(sweep.realRoots));
    int failures = 0;
    for (int trial = 0; trial < 1500 && failures < 5; ++trial) {
        const Coefficients c = random.Make(sweep.degree, sweep.realRoots);
        const std::vector<double> roots = Solve(c);
        const std::vector<double> reference = ReferenceRealRoots(c);
        bool ok = roots.size() == reference.size();
        for (double x : roots) ok = ok && BackwardError(c, x) <= 1e-12;
        for (double expected : reference) {
            ok = ok && std::any_of(roots.begin(), roots.end(), [&](double x) {
                return std::abs(x - expected) <= 1e-6 * std::max(1.0, std::abs(expected));
            });
        }
        if (!ok) {
            ++failures;
            std::ostringstream found;
            found.precision(17);
            for (double x : roots) found << x << " (" << BackwardError(c, x) << ") ";
            ADD_FAILURE() << "coefficients " << Describe(c) << "gave " << roots.size() << " roots: " << found.str()
                          << "reference has " << reference.size();
        }
    }
}

// k (x^2 - a^2)(x^2 - b^2): the resolvent's root z then has z^2 = r exactly, and rounding alone
// decides the sign of z^2 - r under the square root.
TEST(PolynomialRoots, BiquadraticsKeepTheirFourRoots) {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> exponent(-1.0, 2.0);
    for (int trial = 0; trial < 2000; ++trial) {
        const double a = std::pow(10.0, exponent(rng));
        const double b = std::pow(10.0, exponent(rng));
        const double k = std::pow(10.0, 1.5 * exponent(rng) - 1.5);
        if (std::abs(a - b) < 0.1 * std::max(a, b)) continue;
        const Coefficients c{k, 0.0, -k * (a * a + b * b), 0.0, k * a * a * b * b};
        const std::vector<double> roots = Solve(c);
        ASSERT_EQ(roots.size(), 4u) << Describe(c);
        for (double x : roots) EXPECT_LE(BackwardError(c, x), 1e-12) << Describe(c) << x;
    }
}

// A polynomial built from chosen factors, with its distinct real roots ascending; when they are not
// known, only the reference tells them.
struct Built {
    Coefficients c;
    std::vector<double> roots;
    bool known = true;
};

using Rng = std::mt19937_64;

double Uniform(Rng& rng, double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); }
double Sign(Rng& rng) { return Uniform(rng, 0.0, 1.0) < 0.5 ? -1.0 : 1.0; }
double Exp10(Rng& rng, double lo, double hi) { return std::pow(10.0, Uniform(rng, lo, hi)); }
int Integer(Rng& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

Coefficients Times(const Coefficients& a, const Coefficients& b) {
    Coefficients out(a.size() + b.size() - 1, 0.0);
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < b.size(); ++j) out[i + j] += a[i] * b[j];
    return out;
}

// lead * (x - r) for each root * each (x - a)^2 + b^2 with b at least a quarter of |a|.
Built FromFactors(double lead, const std::vector<double>& roots, int pairs, Rng& rng, double pairLo, double pairHi) {
    Built out{{lead}, {}};
    for (double r : roots) out.c = Times(out.c, {1.0, -r});
    for (int k = 0; k < pairs; ++k) {
        const double a = Exp10(rng, pairLo, pairHi) * Sign(rng);
        const double b = std::max(0.25 * std::abs(a), Exp10(rng, pairLo, pairHi));
        out.c = Times(out.c, {1.0, -2.0 * a, a * a + b * b});
    }
    out.roots = roots;
    std::sort(out.roots.begin(), out.roots.end());
    out.roots.erase(std::unique(out.roots.begin(), out.roots.end()), out.roots.end());
    return out;
}

// `count` roots of sizes 10^lo to 10^hi, either sign, each at least 10% of its size from the others.
std::vector<double> ApartRoots(Rng& rng, int count, double lo, double hi) {
    for (;;) {
        std::vector<double> roots;
        for (int i = 0; i < count; ++i) roots.push_back(Exp10(rng, lo, hi) * Sign(rng));
        bool apart = true;
        for (std::size_t i = 0; i < roots.size(); ++i)
            for (std::size_t j = i + 1; j < roots.size(); ++j)
                apart = apart && std::abs(roots[i] - roots[j]) >= 0.1 * std::max(std::abs(roots[i]), std::abs(roots[j]));
        if (apart) return roots;
    }
}

struct RootClass {
    const char* name;
    int degree;
    Built (*make)(Rng&);
};

Built Spread(Rng& rng, int degree, int real) {
    return FromFactors(Exp10(rng, -3, 3) * Sign(rng), ApartRoots(rng, real, -6, 6), (degree - real) / 2, rng, -6, 6);
}

Built Small(Rng& rng, int degree) {
    return FromFactors(Exp10(rng, -3, 3) * Sign(rng), ApartRoots(rng, degree, -5, -3), 0, rng, 0, 0);
}

// Two roots 1e-6 of their size apart, the others well away from them, at any scale.
Built NearDouble(Rng& rng, int degree) {
    const double scale = Exp10(rng, -6, 6);
    std::vector<double> roots = ApartRoots(rng, degree - 1, 0, 2);
    roots.push_back(roots[0] * (1.0 + 1e-6));
    for (double& r : roots) r *= scale;
    return FromFactors(Exp10(rng, -3, 3) * Sign(rng), roots, 0, rng, 0, 0);
}

// An exact double root (small integers times a power of two, so the coefficients are exact),
// with distinct single roots or a complex pair beside it.
Built ExactDouble(Rng& rng, int degree) {
    const double scale = std::ldexp(1.0, Integer(rng, -20, 20));
    const double lead = std::ldexp(Sign(rng), Integer(rng, -10, 10));
    std::vector<int> picks;
    while (static_cast<int>(picks.size()) < degree - 1) {
        const int k = Integer(rng, -64, 64);
        if (std::find(picks.begin(), picks.end(), k) == picks.end()) picks.push_back(k);
    }
    std::vector<double> roots{picks[0] * scale, picks[0] * scale};
    const bool pair = degree == 4 && Integer(rng, 0, 2) == 0;
    if (!pair)
        for (std::size_t i = 1; i < picks.size(); ++i) roots.push_back(picks[i] * scale);
    Built out = FromFactors(lead, roots, 0, rng, 0, 0);
    if (pair) {
        // x^2 + p x + q with p^2 < 4 q.
        const int p = Integer(rng, -30, 30);
        const int q = p * p / 4 + Integer(rng, 1, 200);
        out.c = Times(out.c, {1.0, p * scale, q * scale * scale});
    }
    if (degree == 4 && !pair && Integer(rng, 0, 1) == 0) {
        // Two double roots: (x - a)^2 (x - b)^2.
        out = FromFactors(lead, {roots[0], roots[0], roots[2], roots[2]}, 0, rng, 0, 0);
    }
    return out;
}

// Coefficients of order one under a leading coefficient 1e-12 to 1e-3 or 1e3 to 1e12: one root runs
// far out (or all crowd in). Only the reference knows the roots.
Built ExtremeLead(Rng& rng, int degree) {
    Built out{{(Uniform(rng, 0, 1) < 0.5 ? Exp10(rng, -12, -3) : Exp10(rng, 3, 12)) * Sign(rng)}, {}, false};
    for (int i = 0; i < degree; ++i) out.c.push_back(Uniform(rng, -1.0, 1.0));
    return out;
}

const RootClass kClasses[] = {
    {"Spread2", 2, [](Rng& r) { return Spread(r, 2, 2); }},
    {"Spread3", 3, [](Rng& r) { return Spread(r, 3, 3); }},
    {"Spread3Pair", 3, [](Rng& r) { return Spread(r, 3, 1); }},
    {"Spread4", 4, [](Rng& r) { return Spread(r, 4, 4); }},
    {"Spread4Pair", 4, [](Rng& r) { return Spread(r, 4, 2); }},
    {"Small3", 3, [](Rng& r) { return Small(r, 3); }},
    {"Small4", 4, [](Rng& r) { return Small(r, 4); }},
    {"NearDouble2", 2, [](Rng& r) { return NearDouble(r, 2); }},
    {"NearDouble3", 3, [](Rng& r) { return NearDouble(r, 3); }},
    {"NearDouble4", 4, [](Rng& r) { return NearDouble(r, 4); }},
    {"ExactDouble2", 2, [](Rng& r) { return ExactDouble(r, 2); }},
    {"ExactDouble3", 3, [](Rng& r) { return ExactDouble(r, 3); }},
    {"ExactDouble4", 4, [](Rng& r) { return ExactDouble(r, 4); }},
    {"ExtremeLead2", 2, [](Rng& r) { return ExtremeLead(r, 2); }},
    {"ExtremeLead3", 3, [](Rng& r) { return ExtremeLead(r, 3); }},
    {"ExtremeLead4", 4, [](Rng& r) { return ExtremeLead(r, 4); }},
};

// The largest backward error of a set of roots (zero for none).
double WorstBackwardError(const Coefficients& c, const std::vector<double>& roots) {
    double worst = 0.0;
    for (double x : roots) worst = std::max(worst, BackwardError(c, x));
    return worst;
}

// Whether `found` is `expected` root for root, each within a part of its size (or of the largest
// root's, for a root at zero) and a quarter of the gap to its neighbours (ascending lists).
bool SameRoots(const std::vector<double>& found, const std::vector<double>& expected, double part) {
    if (found.size() != expected.size()) return false;
    double largest = 0.0;
    for (double x : expected) largest = std::max(largest, std::abs(x));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        double tolerance = part * std::max(std::abs(expected[i]), 1e-6 * largest);
        if (i > 0) tolerance = std::min(tolerance, 0.25 * (expected[i] - expected[i - 1]));
        if (i + 1 < expected.size()) tolerance = std::min(tolerance, 0.25 * (expected[i + 1] - expected[i]));
        if (!(std::abs(found[i] - expected[i]) <= tolerance)) return false;
    }
    return true;
}

class RootsAgainstReference : public ::testing::TestWithParam<RootClass> {};

// Every real root found, none invented, each multiple root once, and a backward error within ten
// times the reference's (or below 1e-12).
TEST_P(RootsAgainstReference, EveryRealRootAndNoOther) {
    const RootClass& rootClass = GetParam();
    Rng rng(std::hash<std::string>{}(rootClass.name) % 100000u);
    int failures = 0;
    for (int trial = 0; trial < 300 && failures < 5; ++trial) {
        const Built built = rootClass.make(rng);
        std::vector<double> roots = Solve(built.c);
        std::sort(roots.begin(), roots.end());
        std::vector<double> reference = ReferenceRealRoots(built.c);
        std::sort(reference.begin(), reference.end());
        const double allowed = std::max(1e-12, 10.0 * WorstBackwardError(built.c, reference));
        // The chosen roots where they are known, else the reference's, each to a millionth.
        const std::vector<double>& truth = built.known ? built.roots : reference;
        const bool right = SameRoots(roots, truth, 1e-6);
        const double error = WorstBackwardError(built.c, roots);
        if (!right || error > allowed) {
            ++failures;
            std::ostringstream found;
            found.precision(17);
            for (double x : roots) found << x << ' ';
            found << "| expected ";
            for (double x : truth) found << x << ' ';
            ADD_FAILURE() << rootClass.name << ": coefficients " << Describe(built.c) << "gave " << found.str()
                          << "| backward error " << error << " allowed " << allowed;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Classes, RootsAgainstReference, ::testing::ValuesIn(kClasses),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Degrees, PolynomialSweep,
                         ::testing::Values(SweepCase{2, 2}, SweepCase{2, 0}, SweepCase{3, 3}, SweepCase{3, 1},
                                           SweepCase{4, 4}, SweepCase{4, 2}, SweepCase{4, 0}),
                         [](const auto& info) {
                             return "Degree" + std::to_string(info.param.degree) + "Real" +
                                    std::to_string(info.param.realRoots);
                         });

}  // namespace
