#pragma once

#include "engine/core/math.hpp"

namespace Lumenfox::Math::Parabola {

// Pure functions that aim a projectile under constant gravity: real-root solvers for polynomials
// of degree 2 to 4 and ballistic aiming solvers built on them (computed in double precision, given
// in single). Gravity is a positive magnitude pulling along -y; +y is up and "horizontal" is the
// x-z plane. Every output is given a defined value on entry, so an early return leaves it.
// Polynomial coefficients run from the highest power down; a zero leading coefficient leaves the
// polynomial of the next lower degree, solved as such. The root solvers are exact at every scale:
// every real root is found to the last bits, none is invented, and a multiple root (an extremum
// whose value is zero to the coefficients' last bit) is returned once.
//
// How: the polynomial is rescaled by powers of two only (x by 2^e, so that the roots are near one;
// the coefficients so that the leading one is in [1, 2)), so it stays exactly the one given. The
// quadratic takes its discriminant to the last bit (fma) and its small root from the product of
// the roots. The cubic and the quartic bracket each sign change between the roots of the
// derivative (found the same way, one degree down) and refine it by safeguarded Newton steps, so
// no simple root is missed; an extremum whose value, computed in twice the precision, is within a
// unit of rounding of its terms is a multiple root. The closed forms' output order is kept (the
// quadratic's larger root first, the cubic's from the largest down, Ferrari's pairs for the
// quartic).
//
// Aiming at fixed speed or fixed lateral speed, at still and moving targets: the still target's
// flat shot takes its angle without the difference of speed^2 and the root (exact at point-blank
// range, and the straight line without gravity); the moving target's flight time is the
// quartic's root (point-blank flights of 1e-5 s included).
//
// The tests prove the solvers against Eigen's companion-matrix solver and against roots built
// from chosen factors over classes of scale (roots 1e-6 to 1e6, small roots, pairs 1e-6 apart,
// exact double roots, extreme leading coefficients), and by shots flown in the engine's fixed
// step; bench/roots_bench.cpp times them beside GSL's gsl_poly_complex_solve.
class BallisticTrajectoryEquation {
public:
    BallisticTrajectoryEquation() = delete;

    // True when d lies strictly inside (-1e-9, 1e-9). An absolute tolerance: the root solvers,
    // which must hold at every scale, test against the size of the terms instead.
    static bool IsZero(double d);

    // Real roots of c0 x^2 + c1 x + c2, larger first (a double root once); s0 and s1 start as NaN.
    // Returns 0 to 2.
    static int SolveQuadric(double c0, double c1, double c2, double& s0, double& s1);

    // Real roots of c0 x^3 + c1 x^2 + c2 x + c3; s0..s2 start as NaN. Three roots come from the
    // largest down, a double root once after the single one, a triple root once. Returns 0 to 3.
    static int SolveCubic(double c0, double c1, double c2, double c3, double& s0, double& s1, double& s2);

    // Real roots of c0 x^4 + c1 x^3 + c2 x^2 + c3 x + c4; s0..s3 start as NaN. A multiple root is
    // returned once. The order is Ferrari's (see the definition). Returns 0 to 4.
    static int SolveQuartic(double c0, double c1, double c2, double c3, double c4, double& s0, double& s1,
                            double& s2, double& s3);

    // Horizontal range of a 45-degree launch at speed from initial_height above the landing plane.
    static float BallisticRange(float speed, float gravity, float initial_height);

    // Launch velocities of speed proj_speed that hit a still target: s0 the flatter arc, s1 the
    // steeper; both start as zero vectors. Returns 0 (out of reach), 1 or 2.
    static int SolveBallisticArc(const engine::Vector3& proj_pos, float proj_speed, const engine::Vector3& target,
                                 float gravity, engine::Vector3& s0, engine::Vector3& s1);

    // Launch velocities of speed proj_speed that meet a target moving at a constant velocity (it does
    // not fall): s0 the earliest hit, s1 the next; both start as zero vectors. Returns 0, 1 or 2.
    static int SolveBallisticArc(const engine::Vector3& proj_pos, float proj_speed, const engine::Vector3& target_pos,
                                 const engine::Vector3& target_velocity, float gravity, engine::Vector3& s0,
                                 engine::Vector3& s1);

    // Launch velocity of horizontal speed lateral_speed that peaks at the absolute height max_height
    // half way and lands on a still target, and the gravity that makes it so. fire_velocity starts as
    // zero and gravity as NaN; false when the target lies straight above or below the launch point.
    static bool SolveBallisticArcLateral(const engine::Vector3& proj_pos, float lateral_speed,
                                         const engine::Vector3& target_pos, float max_height,
                                         engine::Vector3& fire_velocity, float& gravity);

    // The same for a target moving at a constant velocity, with the apex max_height_offset above the
    // higher of launch and impact point; impact_point is where the target is met. The outputs start
    // as zero; false when the target outruns the horizontal speed.
    static bool SolveBallisticArcLateral(const engine::Vector3& proj_pos, float lateral_speed,
                                         const engine::Vector3& target, const engine::Vector3& target_velocity,
                                         float max_height_offset, engine::Vector3& fire_velocity, float& gravity,
                                         engine::Vector3& impact_point);
};

}  // namespace Lumenfox::Math::Parabola
