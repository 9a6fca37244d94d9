#include "lumenfox/math/parabola/ballistic_trajectory_equation.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace Lumenfox::Math::Parabola {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
// An extremum whose value, computed to twice the working precision, is within this many units of
// rounding of the sum of the terms' sizes is a multiple root: moving each coefficient by a unit in
// its last place would make it one. Only this relative test decides a multiple root; an absolute
// one would depend on the roots' scale.
constexpr double kMultipleRoot = kEpsilon;

// The value and slope of c[0] x^n + ... + c[n] at x, and the sum of its terms' sizes.
template <std::size_t N>
void Evaluate(const std::array<double, N>& c, double x, double& value, double& slope, double& size) {
    value = c[0];
    slope = 0.0;
    size = std::abs(c[0]);
    const double magnitude = std::abs(x);
    for (std::size_t i = 1; i < N; ++i) {
        slope = slope * x + value;
        value = value * x + c[i];
        size = size * magnitude + std::abs(c[i]);
    }
}

// At x: the value as if computed in twice the precision (Horner's scheme carrying each product's
// and each sum's rounding error, exact through fma), the curvature and the sum of the terms' sizes.
template <std::size_t N>
void EvaluateExactly(const std::array<double, N>& c, double x, double& value, double& curvature, double& size) {
    double sum = c[0];
    double error = 0.0;
    double slope = 0.0;
    double half = 0.0;
    size = std::abs(c[0]);
    const double magnitude = std::abs(x);
    for (std::size_t i = 1; i < N; ++i) {
        half = half * x + slope;
        slope = slope * x + sum;
        const double product = sum * x;
        const double productError = std::fma(sum, x, -product);
        const double next = product + c[i];
        const double part = next - product;
        const double sumError = (product - (next - part)) + (c[i] - part);
        error = error * x + (productError + sumError);
        sum = next;
        size = size * magnitude + std::abs(c[i]);
    }
    value = sum + error;
    curvature = 2.0 * half;
}

// Distinct real roots in ascending order, each with its multiplicity.
struct RealRoots {
    std::array<double, 4> x{};
    std::array<int, 4> multiplicity{};
    int count = 0;

    void Add(double root, int times) {
        const auto i = static_cast<std::size_t>(count++);
        x[i] = root;
        multiplicity[i] = times;
    }
};

// The roots of c[0] x^2 + c[1] x + c[2] (c[0] not zero, no coefficient beyond a square's range).
// The discriminant is exact to the last bit (each product keeps its rounding error through fma)
// and is tested as the polynomial's value at its extremum is below, so the test holds at every
// scale; the smaller root comes from the product of the roots, exact beside a large one.
RealRoots Roots(const std::array<double, 3>& c) {
    RealRoots out;
    const double a = c[0];
    const double b = c[1];
    const double square = b * b;
    const double squareError = std::fma(b, b, -square);
    const double product = 4.0 * a * c[2];
    const double productError = std::fma(4.0 * a, c[2], -product);
    const double discriminant = (square - product) + (squareError - productError);
    if (std::abs(discriminant) <= kMultipleRoot * (3.0 * square + std::abs(product))) {
        out.Add(-b / (2.0 * a), 2);
        return out;
    }
    if (discriminant < 0.0) return out;
    const double t = -0.5 * (b + std::copysign(std::sqrt(discriminant), b));
    const double first = t / a;
    const double second = c[2] / t;
    out.Add(std::min(first, second), 1);
    out.Add(std::max(first, second), 1);
    return out;
}

// The root of c in (lo, hi), where c changes sign once and is negative at lo when lowNegative:
// Newton's steps from x while they stay in the bracket and converge, halving the bracket
// otherwise, so that the root is never lost. It ends where the value is down to the rounding of
// the terms (x is then a root of coefficients within that rounding; one last Newton step takes
// what the value still tells) or the step to the last bit.
template <std::size_t N>
double RootInBracket(const std::array<double, N>& c, double lo, double hi, bool lowNegative, double x) {
    double step = hi - lo;
    double stepBefore = step;
    for (int i = 0; i < 200; ++i) {
        double value = 0.0;
        double slope = 0.0;
        double size = 0.0;
        Evaluate(c, x, value, slope, size);
        double next = x - value / slope;
        if (std::abs(value) <= 2.0 * kEpsilon * size) return next >= lo && next <= hi ? next : x;
        if ((value < 0.0) == lowNegative) {
            lo = x;
        } else {
            hi = x;
        }
        if (!(next > lo && next < hi) || 2.0 * std::abs(next - x) > std::abs(stepBefore)) next = 0.5 * (lo + hi);
        stepBefore = step;
        step = next - x;
        x = next;
        if (std::abs(step) <= 2.0 * kEpsilon * std::abs(x) || hi - lo <= 2.0 * kEpsilon * std::max(-lo, hi)) break;
    }
    return x;
}

// Where to start looking for the root beside an extremum at e (value v, curvature w): the parabola
// through it reaches zero sqrt(2|v|/|w|) away. Falls back to the middle of (lo, hi).
double StartBeside(double e, double v, double w, double direction, double lo, double hi) {
    const double guess = e + direction * std::sqrt(2.0 * std::abs(v) / std::abs(w));
    return guess > lo && guess < hi ? guess : 0.5 * (lo + hi);
}

// The real roots of c of degree 3 or 4, balanced (see Balanced). Between two neighbouring roots of
// the derivative the polynomial is monotone, so a sign change there holds exactly one simple root,
// which is bracketed and refined; an extremum whose value is zero up to the coefficients' last
// bits is a multiple root. Nothing is missed or invented beyond what those bits leave undecided.
template <std::size_t N>
RealRoots Roots(const std::array<double, N>& c) {
    constexpr std::size_t degree = N - 1;
    std::array<double, N - 1> derivative{};
    for (std::size_t i = 0; i < degree; ++i) derivative[i] = c[i] * static_cast<double>(degree - i);
    const RealRoots critical = Roots(derivative);

    // Every root lies strictly inside (-bound, bound) (Cauchy's bound).
    double bound = 0.0;
    for (std::size_t i = 1; i < N; ++i) bound = std::max(bound, std::abs(c[i]));
    bound = 1.0 + bound / std::abs(c[0]);

    RealRoots out;
    const int leadSign = c[0] < 0.0 ? -1 : 1;
    double lo = -bound;
    int loSign = degree % 2 == 0 ? leadSign : -leadSign;
    double loValue = 0.0;
    double loCurvature = 0.0;
    bool loCritical = false;
    bool merging = false;
    for (int k = 0; k <= critical.count; ++k) {
        const bool isCritical = k < critical.count;
        double hi = bound;
        int hiSign = leadSign;
        double hiValue = 0.0;
        double hiCurvature = 0.0;
        if (isCritical) {
            hi = critical.x[static_cast<std::size_t>(k)];
            double size = 0.0;
            EvaluateExactly(c, hi, hiValue, hiCurvature, size);
            hiSign = std::abs(hiValue) <= kMultipleRoot * size ? 0 : hiValue < 0.0 ? -1 : 1;
        }
        if (loSign * hiSign < 0) {
            // Start beside the extremum nearer zero, or (no extremum) at the inflection point.
            double start = 0.5 * (lo + hi);
            if (loCritical && (!isCritical || std::abs(loValue) <= std::abs(hiValue))) {
                start = StartBeside(lo, loValue, loCurvature, 1.0, lo, hi);
            } else if (isCritical) {
                start = StartBeside(hi, hiValue, hiCurvature, -1.0, lo, hi);
            } else {
                const double inflection = -c[1] / (static_cast<double>(degree) * c[0]);
                start = std::clamp(inflection, std::nextafter(lo, hi), std::nextafter(hi, lo));
            }
            out.Add(RootInBracket(c, lo, hi, loSign < 0, start), 1);
            merging = false;
        }
        if (isCritical && hiSign == 0) {
            const int times = critical.multiplicity[static_cast<std::size_t>(k)];
            if (merging) {
                // Neighbouring extrema both at zero: one cluster, a root of higher multiplicity.
                const auto last = static_cast<std::size_t>(out.count - 1);
                out.x[last] = 0.5 * (out.x[last] + hi);
                out.multiplicity[last] = std::min(static_cast<int>(degree), out.multiplicity[last] + times);
            } else {
                out.Add(hi, std::min(static_cast<int>(degree), times + 1));
                merging = true;
            }
        } else if (hiSign != 0) {
            merging = false;
        }
        // An interval that starts at a zero (a multiple root) holds no further root.
        lo = hi;
        loSign = hiSign;
        loValue = hiValue;
        loCurvature = hiCurvature;
        loCritical = isCritical;
    }
    return out;
}

// c[0] x^n + ... + c[n] as the polynomial in y = x / 2^exponent times a power of two, with the
// leading coefficient in [1, 2) and the others below 2: only exponents change, so the polynomial
// is exactly the one given, and the roots are near one whatever their scale.
template <std::size_t N>
std::array<double, N> Balanced(const std::array<double, N>& c, int& exponent) {
    const int lead = std::ilogb(c[0]);
    exponent = std::numeric_limits<int>::min();
    for (std::size_t i = 1; i < N; ++i) {
        if (c[i] == 0.0) continue;
        // |c[i] / c[0]| < 2^power; the least e with 2^(e i) >= 2^power is ceil(power / i).
        const int power = std::ilogb(c[i]) - lead + 1;
        const int n = static_cast<int>(i);
        exponent = std::max(exponent, power >= 0 ? (power + n - 1) / n : -(-power / n));
    }
    if (exponent == std::numeric_limits<int>::min()) exponent = 0;
    std::array<double, N> out{};
    for (std::size_t i = 0; i < N; ++i) out[i] = std::ldexp(c[i], -exponent * static_cast<int>(i) - lead);
    return out;
}

// The cubic's order: three roots from the largest down; a double root after the single one.
void InCubicOrder(const RealRoots& r, int exponent, std::array<double*, 3> out) {
    const auto at = [&](int i) { return std::ldexp(r.x[static_cast<std::size_t>(i)], exponent); };
    if (r.count == 2 && r.multiplicity[0] > 1 && r.multiplicity[1] == 1) {
        *out[0] = at(1);
        *out[1] = at(0);
        return;
    }
    if (r.count == 2 && r.multiplicity[1] > 1 && r.multiplicity[0] == 1) {
        *out[0] = at(0);
        *out[1] = at(1);
        return;
    }
    for (int i = 0; i < r.count; ++i) *out[static_cast<std::size_t>(i)] = at(r.count - 1 - i);
}

template <typename... T>
bool AllFinite(T... c) {
    return (std::isfinite(c) && ...);
}

engine::Vector3 HorizontalPart(const engine::Vector3& v) { return {v.x, 0.0f, v.z}; }

engine::Vector3 NormalizedOrZero(const engine::Vector3& v) {
    const float length = glm::length(v);
    // A zero vector stays zero instead of becoming NaN, which matters when the target is straight
    // above or below.
    return length > 0.0f ? v / length : engine::Vector3(0.0f);
}

}  // namespace

// An absolute tolerance with open ends; NaN fails both comparisons and so does not count as zero.
bool BallisticTrajectoryEquation::IsZero(double d) { return d > -1e-9 && d < 1e-9; }

int BallisticTrajectoryEquation::SolveQuadric(double c0, double c1, double c2, double& s0, double& s1) {
    s0 = kNaN;
    s1 = kNaN;
    // An infinite or NaN coefficient has no roots to speak of.
    if (!AllFinite(c0, c1, c2)) return 0;
    if (c0 == 0.0) {
        if (c1 == 0.0) return 0;
        s0 = -c2 / c1;
        return 1;
    }
    // Scaled by a power of two so that the squares neither overflow nor underflow.
    const int exponent = std::ilogb(std::max({std::abs(c0), std::abs(c1), std::abs(c2)}));
    const RealRoots roots =
        Roots(std::array<double, 3>{std::ldexp(c0, -exponent), std::ldexp(c1, -exponent), std::ldexp(c2, -exponent)});
    // The larger root first.
    if (roots.count > 0) s0 = roots.x[static_cast<std::size_t>(roots.count - 1)];
    if (roots.count > 1) s1 = roots.x[0];
    return roots.count;
}

int BallisticTrajectoryEquation::SolveCubic(double c0, double c1, double c2, double c3, double& s0, double& s1,
                                            double& s2) {
    s0 = kNaN;
    s1 = kNaN;
    s2 = kNaN;
    if (!AllFinite(c0, c1, c2, c3)) return 0;
    if (c0 == 0.0) return SolveQuadric(c1, c2, c3, s0, s1);
    int exponent = 0;
    const RealRoots roots = Roots(Balanced<4>({c0, c1, c2, c3}, exponent));
    InCubicOrder(roots, exponent, {&s0, &s1, &s2});
    return roots.count;
}

int BallisticTrajectoryEquation::SolveQuartic(double c0, double c1, double c2, double c3, double c4, double& s0,
                                              double& s1, double& s2, double& s3) {
    s0 = kNaN;
    s1 = kNaN;
    s2 = kNaN;
    s3 = kNaN;
    if (!AllFinite(c0, c1, c2, c3, c4)) return 0;
    if (c0 == 0.0) return SolveCubic(c1, c2, c3, c4, s0, s1, s2);
    int exponent = 0;
    const std::array<double, 5> c = Balanced<5>({c0, c1, c2, c3, c4}, exponent);
    const RealRoots roots = Roots(c);
    std::array<double*, 4> out{&s0, &s1, &s2, &s3};
    if (roots.count == 0) return 0;

    // The order is Ferrari's: x = y - c1 / 4 c0 turns the quartic into y^4 + p y^2 + q y + r. When
    // r is zero, y = 0 is a root and comes last, after the other three in the cubic's order.
    // Otherwise the roots come in the pairs of its two quadratic factors, each pair the larger
    // first: the real pair alone, or for four real roots the lower pair first when q >= 0 and all
    // four from the largest down when q < 0.
    const double shift = -0.25 * c[1] / c[0];
    double shiftValue = 0.0;
    double unusedCurvature = 0.0;
    double shiftSize = 0.0;
    EvaluateExactly(c, shift, shiftValue, unusedCurvature, shiftSize);
    std::size_t nearest = 0;
    for (std::size_t i = 1; i < static_cast<std::size_t>(roots.count); ++i)
        if (std::abs(roots.x[i] - shift) < std::abs(roots.x[nearest] - shift)) nearest = i;
    const bool rootAtShift = std::abs(shiftValue) <= kMultipleRoot * shiftSize &&
                             std::abs(roots.x[nearest] - shift) <= 1e-6 * std::max(1.0, std::abs(shift));

    std::array<double, 4> ordered{};
    int count = 0;
    if (rootAtShift) {
        RealRoots rest = roots;
        if (--rest.multiplicity[nearest] == 0) {
            for (std::size_t i = nearest; i + 1 < static_cast<std::size_t>(rest.count); ++i) {
                rest.x[i] = rest.x[i + 1];
                rest.multiplicity[i] = rest.multiplicity[i + 1];
            }
            --rest.count;
        }
        std::array<double, 3> cubic{};
        InCubicOrder(rest, 0, {&cubic[0], &cubic[1], &cubic[2]});
        for (int i = 0; i < rest.count; ++i) ordered[static_cast<std::size_t>(count++)] = cubic[static_cast<std::size_t>(i)];
        ordered[static_cast<std::size_t>(count++)] = roots.x[nearest];
    } else {
        std::array<double, 4> m{};
        int n = 0;
        for (std::size_t i = 0; i < static_cast<std::size_t>(roots.count); ++i)
            for (int k = 0; k < roots.multiplicity[i] && n < 4; ++k) m[static_cast<std::size_t>(n++)] = roots.x[i];
        const double A = c[1] / c[0];
        const double q = 0.125 * A * A * A - 0.5 * A * c[2] / c[0] + c[3] / c[0];
        if (n == 4 && q >= 0.0) {
            ordered = {m[1], m[0], m[3], m[2]};
        } else {
            for (int i = 0; i < n; ++i) ordered[static_cast<std::size_t>(i)] = m[static_cast<std::size_t>(n - 1 - i)];
        }
        count = n;
    }
    // Each root once, in the order above.
    int found = 0;
    for (int i = 0; i < count; ++i) {
        const double y = ordered[static_cast<std::size_t>(i)];
        bool seen = false;
        for (int j = 0; j < found; ++j) seen = seen || ordered[static_cast<std::size_t>(j)] == y;
        if (!seen) ordered[static_cast<std::size_t>(found++)] = y;
    }
    for (int i = 0; i < found; ++i)
        *out[static_cast<std::size_t>(i)] = std::ldexp(ordered[static_cast<std::size_t>(i)], exponent);
    return found;
}

// Range of a launch at 45 degrees, whose sine and cosine are both c, down to height zero. Speed
// 10, gravity 10 and height 0 give 10. Gravity must not be zero.
float BallisticTrajectoryEquation::BallisticRange(float speed, float gravity, float initial_height) {
    constexpr float c = 0.70710677f;
    const float horizontal = speed * c;
    const float vertical = speed * c;
    return (horizontal / gravity) * (vertical + std::sqrt(speed * speed * c * c + 2.0f * gravity * initial_height));
}

int BallisticTrajectoryEquation::SolveBallisticArc(const engine::Vector3& proj_pos, float proj_speed,
                                                   const engine::Vector3& target, float gravity, engine::Vector3& s0,
                                                   engine::Vector3& s1) {
    s0 = engine::Vector3(0.0f);
    s1 = engine::Vector3(0.0f);
    // In double: speed^4 and g^2 x^2 are far apart in size at point-blank range, and single
    // precision loses the flat shot's angle to their difference.
    const double dx = static_cast<double>(target.x) - proj_pos.x;
    const double dz = static_cast<double>(target.z) - proj_pos.z;
    const double x = std::hypot(dx, dz);
    const double y = static_cast<double>(target.y) - proj_pos.y;
    const double g = gravity;
    const double speed = proj_speed;
    const double speed2 = speed * speed;
    const double root = speed2 * speed2 - g * (g * x * x + 2.0 * y * speed2);
    if (root < 0.0) return 0;

    // tan(low) = (speed^2 - sqrt(root)) / (g x), taken as (g x^2 + 2 y speed^2) / ((speed^2 + sqrt(root)) x),
    // its equal without the difference of two near values (and right for g = 0, the straight line).
    const double rootSqrt = std::sqrt(root);
    const double low = std::atan2(g * x * x + 2.0 * y * speed2, (speed2 + rootSqrt) * x);
    const double high = std::atan2(speed2 + rootSqrt, g * x);
    const double dirX = x > 0.0 ? dx / x : 0.0;
    const double dirZ = x > 0.0 ? dz / x : 0.0;
    const auto velocity = [&](double angle) {
        const double horizontal = std::cos(angle) * speed;
        return engine::Vector3(static_cast<float>(dirX * horizontal), static_cast<float>(std::sin(angle) * speed),
                               static_cast<float>(dirZ * horizontal));
    };
    s0 = velocity(low);
    // One way only at the edge of reach, and without gravity (the steep "arc" would never come down).
    if (root == 0.0 || g == 0.0 || high == low) return 1;
    s1 = velocity(high);
    return 2;
}

int BallisticTrajectoryEquation::SolveBallisticArc(const engine::Vector3& proj_pos, float proj_speed,
                                                   const engine::Vector3& target_pos,
                                                   const engine::Vector3& target_velocity, float gravity,
                                                   engine::Vector3& s0, engine::Vector3& s1) {
    s0 = engine::Vector3(0.0f);
    s1 = engine::Vector3(0.0f);
    const double H = static_cast<double>(target_pos.x) - proj_pos.x;
    const double K = static_cast<double>(target_pos.y) - proj_pos.y;
    const double J = static_cast<double>(target_pos.z) - proj_pos.z;
    const double P = target_velocity.x;
    const double Q = target_velocity.y;
    const double R = target_velocity.z;
    const double S = proj_speed;
    const double L = -0.5 * static_cast<double>(gravity);

    // |v| t = S t with v t = (H + P t, K + Q t - L t^2, J + R t): squared, a quartic in the flight time.
    std::array<double, 4> times{};
    // Gravity must not be zero, since L * L is the leading coefficient.
    const int count = SolveQuartic(L * L, -2.0 * Q * L, Q * Q - 2.0 * K * L - S * S + P * P + R * R,
                                   2.0 * K * Q + 2.0 * H * P + 2.0 * J * R, K * K + H * H + J * J, times[0],
                                   times[1], times[2], times[3]);
    // At most four: an insertion sort, which also keeps the optimiser's bounds checks quiet.
    for (int i = 1; i < count; ++i) {
        // Sorting puts the shortest flight first, so s0 receives the earliest hit. Only the first
        // count entries take part, which keeps NaN out of the comparisons.
        for (int j = i; j > 0 && times[static_cast<std::size_t>(j)] < times[static_cast<std::size_t>(j - 1)]; --j)
            std::swap(times[static_cast<std::size_t>(j)], times[static_cast<std::size_t>(j - 1)]);
    }

    std::array<engine::Vector3*, 2> solutions{&s0, &s1};
    int found = 0;
    for (int i = 0; i < count && found < 2; ++i) {
        const double t = times[static_cast<std::size_t>(i)];
        // A time of zero or less is no future hit, and the velocity below is divided by t.
        if (t <= 0.0) continue;
        *solutions[static_cast<std::size_t>(found++)] =
            engine::Vector3(static_cast<float>((H + P * t) / t), static_cast<float>((K + Q * t - L * t * t) / t),
                            static_cast<float>((J + R * t) / t));
    }
    return found;
}

bool BallisticTrajectoryEquation::SolveBallisticArcLateral(const engine::Vector3& proj_pos, float lateral_speed,
                                                           const engine::Vector3& target_pos, float max_height,
                                                           engine::Vector3& fire_velocity, float& gravity) {
    fire_velocity = engine::Vector3(0.0f);
    gravity = std::numeric_limits<float>::quiet_NaN();
    const engine::Vector3 diffXZ = HorizontalPart(target_pos - proj_pos);
    const float distance = glm::length(diffXZ);
    // Without horizontal distance there is no flight time to derive; gravity is left as NaN.
    if (distance == 0.0f) return false;

    const float time = distance / lateral_speed;
    fire_velocity = diffXZ / distance * lateral_speed;
    const float a = proj_pos.y;
    const float b = max_height;
    const float c = target_pos.y;
    // Gravity is a result here: the parabola passes through height a at launch, b at half the
    // flight time and c on arrival. Heights 0, 5, 0 over 2 seconds give gravity 10 and a vertical
    // speed of 10.
    gravity = -4.0f * (a - 2.0f * b + c) / (time * time);
    fire_velocity.y = -(3.0f * a - 4.0f * b + c) / time;
    return true;
}

bool BallisticTrajectoryEquation::SolveBallisticArcLateral(const engine::Vector3& proj_pos, float lateral_speed,
                                                           const engine::Vector3& target,
                                                           const engine::Vector3& target_velocity,
                                                           float max_height_offset, engine::Vector3& fire_velocity,
                                                           float& gravity, engine::Vector3& impact_point) {
    fire_velocity = engine::Vector3(0.0f);
    impact_point = engine::Vector3(0.0f);
    gravity = 0.0f;
    const engine::Vector3 targetVelXZ = HorizontalPart(target_velocity);
    const engine::Vector3 diffXZ = HorizontalPart(target - proj_pos);

    // Coefficients of |diffXZ + targetVelXZ t| = lateral_speed t, squared. A target 30 away
    // receding at 5, against speed 10, gives -75, 300, 900 and the times 6 and -2; 6 is used, with
    // the impact 60 away.
    const float c0 = glm::dot(targetVelXZ, targetVelXZ) - lateral_speed * lateral_speed;
    const float c1 = 2.0f * glm::dot(diffXZ, targetVelXZ);
    const float c2 = glm::dot(diffXZ, diffXZ);
    double t0 = kNaN;
    double t1 = kNaN;
    const int count = SolveQuadric(c0, c1, c2, t0, t1);
    const bool valid0 = count > 0 && t0 > 0.0;
    const bool valid1 = count > 1 && t1 > 0.0;
    if (!valid0 && !valid1) return false;
    // When both times lie ahead, the earlier interception wins.
    const float t = static_cast<float>(valid0 && valid1 ? std::min(t0, t1) : valid0 ? t0 : t1);

    impact_point = target + target_velocity * t;
    fire_velocity = NormalizedOrZero(HorizontalPart(impact_point - proj_pos)) * lateral_speed;
    const float a = proj_pos.y;
    // The offset counts from the higher end of the flight, so a positive one always yields a
    // positive gravity.
    const float b = std::max(proj_pos.y, impact_point.y) + max_height_offset;
    const float c = impact_point.y;
    gravity = -4.0f * (a - 2.0f * b + c) / (t * t);
    fire_velocity.y = -(3.0f * a - 4.0f * b + c) / t;
    return true;
}

}  // namespace Lumenfox::Math::Parabola
