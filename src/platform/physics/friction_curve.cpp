#include "platform/physics/friction_curve.h"

#include <cmath>
#include <initializer_list>

namespace sk {

float WheelFrictionCurve::evaluate(float slip) const {
  float s = std::fabs(slip);
  if (!(s == s)) return 0;  // NaN slip: no grip rather than a NaN force
  if (s <= 0) return 0;
  if (s < extremumSlip) {
    // Cubic Hermite from (0, 0) with twice the secant slope to the extremum with slope 0;
    // it reduces to the parabola v * t * (2 - t).
    float t = s / extremumSlip;
    return extremumValue * t * (2 - t);
  }
  if (s < asymptoteSlip) {
    float t = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
    return extremumValue + (asymptoteValue - extremumValue) * t * t * (3 - 2 * t);
  }
  return asymptoteValue;
}

bool sanitizeFrictionCurve(WheelFrictionCurve& c, const WheelFrictionCurve& fallback,
                           const char** problem) {
  const char* fault = nullptr;
  auto note = [&](const char* what) {
    if (!fault) fault = what;
  };
  auto finite = [&](float& v, float fb, const char* name) {
    if (!std::isfinite(v)) {
      v = fb;
      note(name);
    }
  };
  finite(c.extremumSlip, fallback.extremumSlip, "a slip that is not a finite number");
  finite(c.extremumValue, fallback.extremumValue, "a value that is not a finite number");
  finite(c.asymptoteSlip, fallback.asymptoteSlip, "a slip that is not a finite number");
  finite(c.asymptoteValue, fallback.asymptoteValue, "a value that is not a finite number");
  finite(c.stiffness, fallback.stiffness, "a stiffness that is not a finite number");
  constexpr float kMinSlip = 1e-4f;
  if (c.extremumSlip < kMinSlip) {
    c.extremumSlip = kMinSlip;
    note("an extremum slip that is not positive");
  }
  if (c.asymptoteSlip < c.extremumSlip) {
    // Out of order: keep the extremum and go flat at the asymptote value right after it.
    c.asymptoteSlip = c.extremumSlip;
    note("an asymptote slip below the extremum slip");
  }
  for (float* v : {&c.extremumValue, &c.asymptoteValue, &c.stiffness})
    if (*v < 0) {
      *v = 0;
      note("a negative value or stiffness");
    }
  if (problem) *problem = fault;
  return fault == nullptr;
}

}  // namespace sk
