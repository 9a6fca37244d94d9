// What the polynomial root solvers cost a call, beside GSL's general solver on the same inputs.
//
// Each degree (2, 3, 4) has 4,096 random polynomials built from their factors: all roots real, or
// complex pairs in place of two of them, taken in turn so that every branch runs. The argument picks
// the sizes: 0 the everyday range (roots 0.1 to 100, leading coefficient 1e-3 to 1e3), 1 the wide
// one (roots 1e-6 to 1e6, leading coefficient 1e-6 to 1e6). The time is per call.
//
// BM_RootsQuadric, BM_RootsCubic and BM_RootsQuartic are the library's solvers;
// BM_RootsGslComplexSolve/DEGREE/SIZES is gsl_poly_complex_solve (the companion matrix's
// eigenvalues, complex roots included) with its workspace made once outside the loop.
#include <benchmark/benchmark.h>
#include <gsl/gsl_errno.h>
#include <gsl/gsl_poly.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <random>
#include <vector>

#include "lumenfox/math/parabola/ballistic_trajectory_equation.hpp"

namespace {

using Lumenfox::Math::Parabola::BallisticTrajectoryEquation;

constexpr std::size_t kInputs = 4096;

// Coefficients from the highest power down.
std::vector<std::vector<double>> RandomPolynomials(int degree, bool wide) {
    std::mt19937_64 rng(static_cast<unsigned>(1000 * degree + (wide ? 1 : 0)));
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double lowExponent = wide ? -6.0 : -1.0;
    const double highExponent = wide ? 6.0 : 2.0;
    const double leadExponent = wide ? 6.0 : 3.0;
    auto sign = [&] { return unit(rng) < 0.5 ? -1.0 : 1.0; };
    auto size = [&] { return std::pow(10.0, lowExponent + unit(rng) * (highExponent - lowExponent)) * sign(); };
    auto times = [](const std::vector<double>& a, const std::vector<double>& b) {
        std::vector<double> out(a.size() + b.size() - 1, 0.0);
        for (std::size_t i = 0; i < a.size(); ++i)
            for (std::size_t j = 0; j < b.size(); ++j) out[i + j] += a[i] * b[j];
        return out;
    };
    std::vector<std::vector<double>> out;
    for (std::size_t i = 0; i < kInputs; ++i) {
        std::vector<double> c{std::pow(10.0, (2.0 * unit(rng) - 1.0) * leadExponent)};
        const int pairs = static_cast<int>(i % static_cast<std::size_t>(degree / 2 + 1));
        for (int r = 0; r < degree - 2 * pairs; ++r) c = times(c, {1.0, -size()});
        for (int p = 0; p < pairs; ++p) {
            const double a = size();
            const double b = std::abs(size());
            c = times(c, {1.0, -2.0 * a, a * a + b * b});
        }
        out.push_back(c);
    }
    return out;
}

void BM_RootsQuadric(benchmark::State& state) {
    const auto inputs = RandomPolynomials(2, state.range(0) != 0);
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& c = inputs[i++ % kInputs];
        double s0, s1;
        int count = BallisticTrajectoryEquation::SolveQuadric(c[0], c[1], c[2], s0, s1);
        benchmark::DoNotOptimize(count);
        benchmark::DoNotOptimize(s0);
        benchmark::DoNotOptimize(s1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RootsQuadric)->Arg(0)->Arg(1);

void BM_RootsCubic(benchmark::State& state) {
    const auto inputs = RandomPolynomials(3, state.range(0) != 0);
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& c = inputs[i++ % kInputs];
        double s0, s1, s2;
        int count = BallisticTrajectoryEquation::SolveCubic(c[0], c[1], c[2], c[3], s0, s1, s2);
        benchmark::DoNotOptimize(count);
        benchmark::DoNotOptimize(s0);
        benchmark::DoNotOptimize(s2);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RootsCubic)->Arg(0)->Arg(1);

void BM_RootsQuartic(benchmark::State& state) {
    const auto inputs = RandomPolynomials(4, state.range(0) != 0);
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& c = inputs[i++ % kInputs];
        double s0, s1, s2, s3;
        int count = BallisticTrajectoryEquation::SolveQuartic(c[0], c[1], c[2], c[3], c[4], s0, s1, s2, s3);
        benchmark::DoNotOptimize(count);
        benchmark::DoNotOptimize(s0);
        benchmark::DoNotOptimize(s3);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RootsQuartic)->Arg(0)->Arg(1);

void BM_RootsGslComplexSolve(benchmark::State& state) {
    const int degree = static_cast<int>(state.range(0));
    const auto inputs = RandomPolynomials(degree, state.range(1) != 0);
    // GSL takes the coefficients from the lowest power up.
    std::vector<std::vector<double>> lowestFirst;
    for (const auto& c : inputs) lowestFirst.emplace_back(c.rbegin(), c.rend());
    const auto n = static_cast<std::size_t>(degree + 1);
    // A failed solve returns its status rather than aborting the run.
    gsl_set_error_handler_off();
    gsl_poly_complex_workspace* workspace = gsl_poly_complex_workspace_alloc(n);
    std::array<double, 8> roots{};
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& a = lowestFirst[i++ % kInputs];
        int status = gsl_poly_complex_solve(a.data(), n, workspace, roots.data());
        benchmark::DoNotOptimize(status);
        benchmark::DoNotOptimize(roots);
    }
    gsl_poly_complex_workspace_free(workspace);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RootsGslComplexSolve)->ArgsProduct({{2, 3, 4}, {0, 1}});

}  // namespace
