// What the ballistic solvers cost a call.
//
// BM_SolveQuartic solves 4,096 random quartics in turn (coefficients built from four real roots,
// two real roots and a complex pair, or two complex pairs, sizes 0.1 to 100, leading coefficient
// 1e-3 to 1e3), so that every branch of the closed form is taken; the time is per call.
//
// BM_SolveBallisticArcMoving aims at 4,096 random moving targets (up to 60 units away, moving up to
// 8 units a second, launch speed 20 to 40) with the fixed-speed solver; the time is per call.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "engine/core/math.hpp"
#include "lumenfox/math/parabola/ballistic_trajectory_equation.hpp"

namespace {

using Lumenfox::Math::Parabola::BallisticTrajectoryEquation;

constexpr std::size_t kInputs = 4096;

std::vector<std::array<double, 5>> RandomQuartics() {
    std::mt19937_64 rng(42);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto sign = [&] { return unit(rng) < 0.5 ? -1.0 : 1.0; };
    auto size = [&] { return std::pow(10.0, unit(rng) * 3.0 - 1.0) * sign(); };
    auto times = [](const std::vector<double>& a, const std::vector<double>& b) {
        std::vector<double> out(a.size() + b.size() - 1, 0.0);
        for (std::size_t i = 0; i < a.size(); ++i)
            for (std::size_t j = 0; j < b.size(); ++j) out[i + j] += a[i] * b[j];
        return out;
    };
    std::vector<std::array<double, 5>> out;
    for (std::size_t i = 0; i < kInputs; ++i) {
        std::vector<double> c{std::pow(10.0, unit(rng) * 6.0 - 3.0)};
        const int pairs = static_cast<int>(i % 3);
        for (int r = 0; r < 4 - 2 * pairs; ++r) c = times(c, {1.0, -size()});
        for (int p = 0; p < pairs; ++p) {
            const double a = size();
            const double b = std::abs(size());
            c = times(c, {1.0, -2.0 * a, a * a + b * b});
        }
        out.push_back({c[0], c[1], c[2], c[3], c[4]});
    }
    return out;
}

void BM_SolveQuartic(benchmark::State& state) {
    const auto inputs = RandomQuartics();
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
BENCHMARK(BM_SolveQuartic);

struct MovingShot {
    engine::Vector3 from;
    engine::Vector3 target;
    engine::Vector3 velocity;
    float speed;
};

void BM_SolveBallisticArcMoving(benchmark::State& state) {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<float> spread(-1.0f, 1.0f);
    std::vector<MovingShot> shots;
    for (std::size_t i = 0; i < kInputs; ++i) {
        shots.push_back({{spread(rng) * 5.0f, spread(rng) * 5.0f, spread(rng) * 5.0f},
                         {spread(rng) * 60.0f, spread(rng) * 10.0f, spread(rng) * 60.0f},
                         {spread(rng) * 8.0f, spread(rng) * 2.0f, spread(rng) * 8.0f},
                         30.0f + 10.0f * spread(rng)});
    }
    std::size_t i = 0;
    for (auto _ : state) {
        const MovingShot& shot = shots[i++ % kInputs];
        engine::Vector3 s0, s1;
        int count = BallisticTrajectoryEquation::SolveBallisticArc(shot.from, shot.speed, shot.target, shot.velocity,
                                                                   9.81f, s0, s1);
        benchmark::DoNotOptimize(count);
        benchmark::DoNotOptimize(s0);
        benchmark::DoNotOptimize(s1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SolveBallisticArcMoving);

}  // namespace
