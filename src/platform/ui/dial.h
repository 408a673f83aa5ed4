// A round scale: an arc from startAngle (at minValue) to endAngle (at maxValue) with major and
// minor ticks, numbers at the major ticks (the value over labelDivisor), a red zone from redFrom
// up and a lit arc up to the current value. Angles in degrees, counter-clockwise from the
// right as the canvas turns objects, so that a needle turned by the same angles points at it.
// It only draws: the needle is a separate object.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"

namespace sk {

class Dial : public Component {
 public:
  static constexpr const char* kTypeName = "Dial";

  float minValue = 0;
  float maxValue = 10000;
  float startAngle = 212;  // degrees
  float endAngle = -31;
  float majorStep = 1000;  // a numbered tick every majorStep
  int minorTicks = 1;      // unnumbered ticks between two numbered ones
  float labelDivisor = 1000;
  float redFrom = -1;     // below minValue: no red zone
  float value = 0;        // the lit arc ends here
  float thickness = 10;   // canvas units
  float fontSize = 26;    // canvas units
  float labelInset = 34;  // canvas units from the rim to the numbers' centres
  Color color{1, 1, 1, 0.85f};
  Color redColor{0.95f, 0.2f, 0.15f, 1};
  Color fillColor{1, 0.62f, 0.1f, 0.9f};
  Color trackColor{0.02f, 0.03f, 0.05f, 0.6f};

  // The angle of a value, clamped to the scale.
  float angleOf(float v) const;

  static void describe(ComponentBuilder<Dial>& b) {
    b.field("minValue", &Dial::minValue)
        .field("maxValue", &Dial::maxValue)
        .field("startAngle", &Dial::startAngle)
        .field("endAngle", &Dial::endAngle)
        .field("majorStep", &Dial::majorStep)
        .field("minorTicks", &Dial::minorTicks)
        .field("labelDivisor", &Dial::labelDivisor)
        .field("redFrom", &Dial::redFrom)
        .field("value", &Dial::value)
        .field("thickness", &Dial::thickness)
        .field("fontSize", &Dial::fontSize)
        .field("labelInset", &Dial::labelInset)
        .field("color", &Dial::color)
        .field("redColor", &Dial::redColor)
        .field("fillColor", &Dial::fillColor)
        .field("trackColor", &Dial::trackColor);
  }
};

}  // namespace sk
