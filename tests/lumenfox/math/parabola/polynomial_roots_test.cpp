#include <gtest/gtest.h>

#include <Eigen/Core>
#include <unsupported/Eigen/Polynomials>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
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

// The real roots by an independent method: the eigenvalues of the companion matrix.
std::vector<double> ReferenceRealRoots(const Coefficients& c) {
    Eigen::VectorXd lowestFirst(static_cast<Eigen::Index>(c.size()));
    for (std::size_t i = 0; i < c.size(); ++i) lowestFirst[static_cast<Eigen::Index>(i)] = c[c.size() - 1 - i];
    Eigen::PolynomialSolver<double, Eigen::Dynamic> solver(lowestFirst);
    std::vector<double> real;
    for (const std::complex<double>& root : solver.roots()) {
        if (std::abs(root.imag()) <= 1e-7 * std::max(1.0, std::abs(root))) real.push_back(root.real());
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

INSTANTIATE_TEST_SUITE_P(Degrees, PolynomialSweep,
                         ::testing::Values(SweepCase{2, 2}, SweepCase{2, 0}, SweepCase{3, 3}, SweepCase{3, 1},
                                           SweepCase{4, 4}, SweepCase{4, 2}, SweepCase{4, 0}),
                         [](const auto& info) {
                             return "Degree" + std::to_string(info.param.degree) + "Real" +
                                    std::to_string(info.param.realRoots);
                         });

}  // namespace
