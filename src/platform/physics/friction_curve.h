// The tyre's friction curve: grip as a coefficient of the wheel's load against slip.
#pragma once

namespace sk {

// Rises from (0, 0) to (extremumSlip, extremumValue), falls to (asymptoteSlip, asymptoteValue)
// with zero slope at both points, and stays flat beyond. Values are coefficients of the load.
struct WheelFrictionCurve {
  float extremumSlip = 0.4f;    // slip ratio of the peak
  float extremumValue = 1.0f;   // times the load
  float asymptoteSlip = 0.8f;   // slip ratio from which the curve stays flat
  float asymptoteValue = 0.5f;  // times the load
  float stiffness = 1.0f;       // scales the whole curve

  bool operator==(const WheelFrictionCurve&) const = default;

  // The curve at |slip|, without stiffness.
  float evaluate(float slip) const;
  // The highest value the curve reaches.
  float peak() const { return extremumValue > asymptoteValue ? extremumValue : asymptoteValue; }

  template <class B>
  static void describe(B& b) {
    b.field("extremumSlip", &WheelFrictionCurve::extremumSlip)
        .field("extremumValue", &WheelFrictionCurve::extremumValue)
        .field("asymptoteSlip", &WheelFrictionCurve::asymptoteSlip)
        .field("asymptoteValue", &WheelFrictionCurve::asymptoteValue)
        .field("stiffness", &WheelFrictionCurve::stiffness);
  }
  static constexpr const char* kTypeName = "WheelFrictionCurve";
};

inline constexpr WheelFrictionCurve kDefaultForwardFriction{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
inline constexpr WheelFrictionCurve kDefaultSidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};

// A curve that evaluates to finite, non-negative values: non-finite fields take the fallback's,
// negative values and stiffness become 0, slips out of order are put in order. Returns false
// (and names the first fault in problem) when anything had to change.
bool sanitizeFrictionCurve(WheelFrictionCurve& c, const WheelFrictionCurve& fallback,
                           const char** problem = nullptr);

}  // namespace sk
