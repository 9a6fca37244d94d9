/*
 * Computes launch velocities under constant gravity, on top of closed-form polynomial solvers. The
 * quartic solver goes through a cubic and then two quadratics. Each solver returns how many real
 * roots it found, stores them from the first output on, leaves NaN in the rest and polishes the
 * roots against its own coefficients. A moving target leads to a polynomial in the flight time,
 * quartic for a fixed launch speed and quadratic for a fixed lateral speed, while a fixed target
 * is solved directly. Velocity outputs are zeroed first, so a failed call leaves zero vectors.
 */
#include "lumenfox/math/parabola/ballistic_trajectory_equation.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace Lumenfox::Math::Parabola {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kThird = 0.3333333333333333;
constexpr double kTwoTwentySevenths = 0.07407407407407407;
constexpr double kPiThird = 1.0471975511965976;
// How far below zero a difference of two terms of size `scale` may fall by rounding alone.
// A discriminant this small against the size of its terms is zero up to rounding.
constexpr double kDiscriminantTolerance = 1e-12;
// About 1.4e-14, and multiplied by the size of the terms before use, so it is a relative limit.
constexpr double kRoundingSlack = 64.0 * std::numeric_limits<double>::epsilon();

// The value and slope of c[0] x^n + ... + c[n] at x.
template <std::size_t N>
void Evaluate(const std::array<double, N>& c, double x, double& value, double& slope) {
    value = c[0];
    slope = 0.0;
    for (std::size_t i = 1; i < N; ++i) {
        // The slope is updated first because it needs the value from before this coefficient. For
        // x^2 - 2 at x = 3, value and slope run (1, 0), (3, 1), (7, 6).
        slope = slope * x + value;
        value = value * x + c[i];
    }
}

// The closed forms lose digits to cancellation (a small root beside a large one, the substitution
// shift); a few Newton steps on the original polynomial win them back. A step is kept only while it
// lowers the residual, so a root never wanders off to a neighbour.
template <std::size_t N>
double Polish(const std::array<double, N>& c, double x) {
    double value = 0.0;
    double slope = 0.0;
    Evaluate(c, x, value, slope);
    for (int step = 0; step < 4 && value != 0.0; ++step) {
        // At a repeated root the slope can be zero, and the division below would give no usable
        // step.
        if (slope == 0.0 || !std::isfinite(slope)) break;
        const double next = x - value / slope;
        double nextValue = 0.0;
        double nextSlope = 0.0;
        Evaluate(c, next, nextValue, nextSlope);
        // Written as a negated less-than so that a NaN residual also ends the loop and keeps the
        // last good x.
        if (!(std::abs(nextValue) < std::abs(value))) break;
        x = next;
        value = nextValue;
        slope = nextSlope;
    }
    return x;
}

// The array holds one pointer per possible root, N - 1 being the degree. Entries from count on are
// not touched and keep their NaN.
template <std::size_t N>
void PolishAll(const std::array<double, N>& c, int count, std::array<double*, N - 1> roots) {
    for (int i = 0; i < count; ++i) *roots[static_cast<std::size_t>(i)] = Polish(c, *roots[static_cast<std::size_t>(i)]);
}

// A square root's argument of a - b that came out negative only by rounding counts as zero.
double RoundedToZero(double difference, double scale) {
    // A difference further below zero than the slack is returned unchanged, so the caller can
    // still see that no real root exists.
    return difference < 0.0 && difference > -kRoundingSlack * scale ? 0.0 : difference;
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

// Solves x^2 + 2px + q = 0 after dividing by c0, which must not be zero. For x^2 - 3x + 2, p =
// -1.5 and D = 0.25, giving 2 and then 1.
int BallisticTrajectoryEquation::SolveQuadric(double c0, double c1, double c2, double& s0, double& s1) {
    s0 = kNaN;
    s1 = kNaN;
    const double p = c1 / (2.0 * c0);
    const double q = c2 / c0;
    const double D = p * p - q;
    int count = 0;
    // Tested before the sign, so a slightly negative D still yields the double root instead of
    // none.
    if (IsZero(D)) {
        s0 = -p;
        count = 1;
    } else if (D < 0.0) {
        return 0;
    } else {
        const double root = std::sqrt(D);
        s0 = root - p;
        s1 = -root - p;
        count = 2;
    }
    PolishAll<3>({c0, c1, c2}, count, {&s0, &s1});
    return count;
}

int BallisticTrajectoryEquation::SolveCubic(double c0, double c1, double c2, double c3, double& s0, double& s1,
                                            double& s2) {
    s0 = kNaN;
    s1 = kNaN;
    s2 = kNaN;
    const double A = c1 / c0;
    const double B = c2 / c0;
    const double C = c3 / c0;
    const double sqA = A * A;
    // Substituting x = y - A/3 removes the square term and leaves y^3 + 3py + 2q = 0. The sign of
    // D = q^2 + p^3 then decides how many real roots there are. As in the quadratic, c0 must not
    // be zero.
    const double p = kThird * (-kThird * sqA + B);
    const double q = 0.5 * (kTwoTwentySevenths * A * sqA - kThird * A * B + C);
    const double cbP = p * p * p;
    const double D = q * q + cbP;

    int count = 0;
    // D is a difference of q^2 and -p^3, which shrink with the sixth power of the roots' size: an
    // absolute tolerance would take three small, distinct roots for a double one. Zero here means
    // zero to within the rounding of its two terms.
    if (std::abs(D) <= kDiscriminantTolerance * (q * q + std::abs(cbP))) {
        // With D zero as well, p vanishes too, and all three roots coincide at y = 0.
        if (IsZero(q)) {
            s0 = 0.0;
            count = 1;
        } else {
            // One single root and one double root. For y^3 - 3y + 2, p = -1 and q = 1, so u = -1
            // and the roots are -2 and 1.
            const double u = std::cbrt(-q);
            s0 = 2.0 * u;
            s1 = -u;
            count = 2;
        }
    } else if (D < 0.0) {
        // Three distinct real roots, found by trigonometry. A negative D implies p < 0 and q^2 <
        // -p^3, so the square roots are real and the acos argument stays within -1 and 1. Roots 1,
        // 2, 3 give p = -1/3, q = 0 and phi = 30 degrees, hence y = 1, 0, -1 and, after the shift
        // of -2, x = 3, 2, 1.
        const double phi = kThird * std::acos(-q / std::sqrt(-cbP));
        const double t = 2.0 * std::sqrt(-p);
        s0 = t * std::cos(phi);
        s1 = -t * std::cos(phi + kPiThird);
        s2 = -t * std::cos(phi - kPiThird);
        count = 3;
    } else {
        const double root = std::sqrt(D);
        s0 = std::cbrt(root - q) - std::cbrt(root + q);
        count = 1;
    }

    // The shift back to x must precede the polishing, which evaluates the original coefficients
    // and not the reduced ones.
    const double shift = kThird * A;
    std::array<double*, 3> roots{&s0, &s1, &s2};
    for (int i = 0; i < count; ++i) *roots[static_cast<std::size_t>(i)] -= shift;
    PolishAll<4>({c0, c1, c2, c3}, count, roots);
    return count;
}

int BallisticTrajectoryEquation::SolveQuartic(double c0, double c1, double c2, double c3, double c4, double& s0,
                                              double& s1, double& s2, double& s3) {
    s0 = kNaN;
    s1 = kNaN;
    s2 = kNaN;
    s3 = kNaN;
    const double A = c1 / c0;
    const double B = c2 / c0;
    const double C = c3 / c0;
    const double D = c4 / c0;
    const double sqA = A * A;
    // Substituting x = y - A/4 removes the cubic term and leaves y^4 + py^2 + qy + r = 0; c0 must
    // not be zero.
    const double p = -0.375 * sqA + B;
    const double q = 0.125 * sqA * A - 0.5 * A * B + C;
    const double r = -0.01171875 * sqA * sqA + 0.0625 * sqA * B - 0.25 * A * C + D;

    std::array<double*, 4> roots{&s0, &s1, &s2, &s3};
    int count = 0;
    if (IsZero(r)) {
        // y (y^3 + p y + q) = 0
        count = SolveCubic(1.0, 0.0, p, q, s0, s1, s2);
        *roots[static_cast<std::size_t>(count++)] = 0.0;
    } else {
        double z = 0.0;
        double unused1 = 0.0;
        double unused2 = 0.0;
        // One real root z of this cubic is enough to split the quartic into two quadratics, so the
        // other two outputs are discarded.
        SolveCubic(1.0, -0.5 * p, -r, 0.5 * r * p - 0.125 * q * q, z, unused1, unused2);

        // u and v hold squares until their roots are taken below. If either is truly negative,
        // this z gives no real factors and the result is no roots.
        double u = RoundedToZero(z * z - r, z * z + std::abs(r));
        double v = RoundedToZero(2.0 * z - p, 2.0 * std::abs(z) + std::abs(p));
        if (IsZero(u)) {
            u = 0.0;
        } else if (u > 0.0) {
            u = std::sqrt(u);
        } else {
            return 0;
        }
        if (IsZero(v)) {
            v = 0.0;
        } else if (v > 0.0) {
            v = std::sqrt(v);
        } else {
            return 0;
        }

        // Multiplying the two factors gives the linear term 2mu, which has to equal q, so m takes
        // the sign of q. For y^4 - 5y^2 + 4, z = 2, u = 0 and v = 3, and the factors y^2 + 3y + 2
        // and y^2 - 3y + 2 give -1, -2, 2, 1: the roots come unsorted.
        const double m = q < 0.0 ? -v : v;
        count = SolveQuadric(1.0, m, z - u, s0, s1);
        double t0 = kNaN;
        double t1 = kNaN;
        const int second = SolveQuadric(1.0, -m, z + u, t0, t1);
        // The second pair is appended right after however many roots the first factor gave,
        // leaving no gap.
        if (second > 0) *roots[static_cast<std::size_t>(count)] = t0;
        if (second > 1) *roots[static_cast<std::size_t>(count + 1)] = t1;
        count += second;
    }

    const double shift = 0.25 * A;
    for (int i = 0; i < count; ++i) *roots[static_cast<std::size_t>(i)] -= shift;
    PolishAll<5>({c0, c1, c2, c3, c4}, count, roots);
    return count;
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
    const engine::Vector3 diff = target - proj_pos;
    const engine::Vector3 diffXZ = HorizontalPart(diff);
    const float x = glm::length(diffXZ);
    const float y = diff.y;
    const float speed = proj_speed;
    const float speed2 = speed * speed;
    const float root = speed2 * speed2 - gravity * (gravity * x * x + 2.0f * y * speed2);
    // The target is out of reach at this speed, whatever the angle.
    if (root < 0.0f) return 0;

    const float rootSqrt = std::sqrt(root);
    // With speed 10, gravity 10 and a level target 6 away, rootSqrt is 80 and the angles are about
    // 18.4 and 71.6 degrees. For a target straight above, atan2 copes with the zero divisor and
    // both angles are 90 degrees.
    const float low = std::atan2(speed2 - rootSqrt, gravity * x);
    const float high = std::atan2(speed2 + rootSqrt, gravity * x);
    const engine::Vector3 dir = NormalizedOrZero(diffXZ);
    const engine::Vector3 up(0.0f, 1.0f, 0.0f);
    s0 = dir * std::cos(low) * speed + up * std::sin(low) * speed;
    // The angles coincide at the very edge of the range, where one arc remains.
    if (high != low) {
        s1 = dir * std::cos(high) * speed + up * std::sin(high) * speed;
        return 2;
    }
    return 1;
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
