/*
 * Filters samples in place with a second-order section whose design can change without a jump. A
 * settled design runs in transposed direct form; moveTo switches to a state-variable form and
 * ramps its parameters linearly, and the last ramp sample switches back. Both forms keep their
 * memory in s1 and s2, so those mean different things depending on whether remaining is zero, and
 * enterRamp and leaveRamp convert them at each switch.
 */
#include "dsp/common/SmoothedBiquad.h"

#include <cmath>

namespace
{
// With the numerator equal to the denominator the output is the input. Coefficients are ordered
// b0, b1, b2, a1, a2, with a0 divided out.
bool isIdentity (const SmoothedBiquad::Coefficients& c) noexcept
{
    return c[0] == 1.0f && c[1] == c[3] && c[2] == c[4];
}

float flush (float value, float limit) noexcept
{
    return std::abs (value) < limit ? 0.0f : value;
}

// Zero-input output of the state-variable form for one sample; advances the state.
struct SvfStep
{
    double a1, a2, a3, m1, m2;

    double zeroInput (double& ic1, double& ic2) const noexcept
    {
        // The same recursion as rampSample with x = 0, which is why m0 is not needed here.
        const auto v3 = -ic2;
        const auto v1 = a1 * ic1 + a2 * v3;
        const auto v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0 * v1 - ic1;
        ic2 = 2.0 * v2 - ic2;
        return m1 * v1 + m2 * v2;
    }
};

template <typename Svf>
SvfStep stepOf (const Svf& p) noexcept
{
    const auto g = (double) p.g, k = (double) p.k;
    const auto a1 = 1.0 / (1.0 + g * (g + k));
    return { a1, g * a1, g * g * a1, (double) p.m1, (double) p.m2 };
}
} // namespace

SmoothedBiquad::Svf SmoothedBiquad::toSvf (const Coefficients& c) noexcept
{
    // The bilinear transform undone: the analogue prototype of the digital design, as
    // den (s) = A2 s^2 + A1 s + A0 and num (s) = B2 s^2 + B1 s + B0.
    const double b0 = c[0], b1 = c[1], b2 = c[2], a1 = c[3], a2 = c[4];
    constexpr double tiny = 1.0e-12;
    // The floors keep the square roots and divisions below finite when a pole sits at z = -1 (A2)
    // or z = 1 (A0), and keep the damping from going negative.
    const auto A2 = std::fmax (1.0 - a1 + a2, tiny);
    const auto A1 = std::fmax (2.0 * (1.0 - a2), 0.0);
    const auto A0 = std::fmax (1.0 + a1 + a2, tiny);
    const auto B2 = b0 - b1 + b2, B1 = 2.0 * (b0 - b2), B0 = b0 + b1 + b2;

    const auto g = std::sqrt (A0 / A2);
    Svf p;
    p.g = (float) g;
    p.k = (float) (A1 / std::sqrt (A0 * A2));
    // For the design 1, 0, 0, 0, 0 this gives g = 1, k = 2, m0 = 1 and m1 = m2 = 0, so only the
    // input is passed on.
    const auto m0 = B2 / A2;
    p.m0 = (float) m0;
    p.m1 = (float) (B1 * g / A0 - m0 * (double) p.k);
    p.m2 = (float) (B0 / A0 - m0);
    return p;
}

void SmoothedBiquad::reset (const Coefficients& design) noexcept
{
    designed = design;
    hasDesign = true;
    clearState();
}

void SmoothedBiquad::clearState() noexcept
{
    // Zero state means silence in both forms, so a running ramp can be dropped without converting;
    // the newest design then applies at once.
    s1 = s2 = 0.0f;
    remaining = 0;
}

void SmoothedBiquad::moveTo (const Coefficients& design, int rampSamples) noexcept
{
    if (! hasDesign)
    {
        reset (design);
        return;
    }
    // Repeating the same design leaves a running ramp alone instead of restarting it.
    if (design == designed)
        return;

    // Must run before designed is overwritten, as it converts from the old design. During a ramp
    // the state is already converted and the new ramp starts from the current values.
    if (remaining == 0)
        enterRamp();
    designed = design;
    target = toSvf (design);

    remaining = rampSamples > 1 ? rampSamples : 1;
    const auto steps = (float) remaining;
    // From g = 0.1 to 0.3 in 4 samples the step is 0.05: 0.15, 0.2, 0.25, then the target itself.
    step.g = (target.g - now.g) / steps;
    step.k = (target.k - now.k) / steps;
    step.m0 = (target.m0 - now.m0) / steps;
    step.m1 = (target.m1 - now.m1) / steps;
    step.m2 = (target.m2 - now.m2) / steps;
}

void SmoothedBiquad::enterRamp() noexcept
{
    // The state-variable state whose zero-input response begins as the direct form's.
    now = toSvf (designed);
    // The next two outputs the direct form would give for zero input. Both forms share the same
    // poles, so matching two samples matches the whole tail.
    const auto y0 = (double) s1;
    const auto y1 = (double) s2 - (double) designed[3] * (double) s1;

    const auto response = stepOf (now);
    // The response is linear in the state, so running it from (1, 0) and (0, 1) gives the 2x2
    // system solved below. Each call advances its state, so the order of calls matters.
    double u1 = 1.0, u2 = 0.0, w1 = 0.0, w2 = 1.0;
    const auto p0 = response.zeroInput (u1, u2), p1 = response.zeroInput (u1, u2);
    const auto q0 = response.zeroInput (w1, w2), q1 = response.zeroInput (w1, w2);
    const auto det = p0 * q1 - q0 * p1;

    // An identity design leaves its state unheard: nothing to carry.
    if (std::abs (det) > 1.0e-30 && std::isfinite (det))
    {
        s1 = (float) ((y0 * q1 - q0 * y1) / det);
        s2 = (float) ((p0 * y1 - y0 * p1) / det);
    }
    else
    {
        s1 = s2 = 0.0f;
    }
}

void SmoothedBiquad::leaveRamp() noexcept
{
    if (isIdentity (designed))
    {
        s1 = s2 = 0.0f;
        return;
    }

    // The direct-form state whose zero-input response begins as the ramp's.
    auto ic1 = (double) s1, ic2 = (double) s2;
    const auto response = stepOf (now);
    const auto y0 = response.zeroInput (ic1, ic2);
    const auto y1 = response.zeroInput (ic1, ic2);
    s1 = (float) y0;
    // The inverse of y1 in enterRamp: with a1 = -0.5, y0 = 0.2 and y1 = 0.3, s2 becomes 0.2.
    s2 = (float) (y1 + (double) designed[3] * y0);
}

float SmoothedBiquad::rampSample (float x) noexcept
{
    if (--remaining == 0)
    {
        // Copying the target drops the rounding error the steps have gathered.
        now = target;
    }
    else
    {
        now.g += step.g;
        now.k += step.k;
        now.m0 += step.m0;
        now.m1 += step.m1;
        now.m2 += step.m2;
    }

    const auto g = now.g;
    const auto a1 = 1.0f / (1.0f + g * (g + now.k));
    const auto a2 = g * a1;
    const auto a3 = g * a2;
    const auto v3 = x - s2;
    const auto v1 = a1 * s1 + a2 * v3;
    const auto v2 = s2 + a2 * s1 + a3 * v3;
    s1 = 2.0f * v1 - s1;
    s2 = 2.0f * v2 - s2;
    const auto y = now.m0 * x + now.m1 * v1 + now.m2 * v2;

    // Only after the output is computed, since this rewrites s1 and s2 for the direct form.
    if (remaining == 0)
        leaveRamp();
    return y;
}

void SmoothedBiquad::process (float* samples, size_t numSamples, float flushLimit) noexcept
{
    size_t i = 0;
    for (; i < numSamples && remaining > 0; ++i)
        samples[i] = rampSample (samples[i]);
    // An idle filter leaves the samples untouched, bit for bit.
    if (i < numSamples && ! isIdle())
    {
        // Locals keep the recursion out of memory the samples might alias.
        const auto b0 = designed[0], b1 = designed[1], b2 = designed[2], a1 = designed[3], a2 = designed[4];
        auto z1 = s1, z2 = s2;
        for (; i < numSamples; ++i)
        {
            const auto x = samples[i];
            const auto y = (x * b0) + z1;
            // Uses the old z2, so it must come before z2 is updated.
            z1 = (x * b1) - (y * a1) + z2;
            z2 = (x * b2) - (y * a2);
            samples[i] = y;
        }
        s1 = z1;
        s2 = z2;
    }
    flushDenormals (flushLimit);
}

bool SmoothedBiquad::isIdle() const noexcept
{
    return remaining == 0 && s1 == 0.0f && s2 == 0.0f && isIdentity (designed);
}

void SmoothedBiquad::flushDenormals (float limit) noexcept
{
    s1 = flush (s1, limit);
    s2 = flush (s2, limit);
}

SmoothedBiquad::Coefficients SmoothedBiquad::normalise (const std::array<float, 6>& d) noexcept
{
    // Input order is b0, b1, b2, a0, a1, a2. A zero a0 gives all-zero coefficients instead of a
    // division by zero.
    const auto a0Inv = d[3] != 0.0f ? 1.0f / d[3] : 0.0f;
    return { d[0] * a0Inv, d[1] * a0Inv, d[2] * a0Inv, d[4] * a0Inv, d[5] * a0Inv };
}
