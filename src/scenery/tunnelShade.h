// The shade of a map's covered stretches on the cars that pass through them. Cars take no
// shadow from the scenery (the tunnel's inside is baked dark), so each car's renderers get the
// tunnel's shares of the sun's and the sky's light, eased from the portals inwards.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/registry.h"

namespace sk {
class GameObject;
class MeshRenderer;
}  // namespace sk

namespace game {

// One covered stretch: its centre line from portal to portal and its cross-section.
struct coveredStretch {
  std::vector<sk::Vec3> centre;  // m, in the world; two points or more
  float halfWidth = 15;          // m: from the centre line to the walls
  float height = 7.6;            // m: the roof's underside over the centre line's height
  static void describe(sk::RecordBuilder<coveredStretch>& b) {
    b.field("centre", &coveredStretch::centre)
        .field("halfWidth", &coveredStretch::halfWidth)
        .field("height", &coveredStretch::height);
  }
};

class tunnelShade : public sk::Component {
 public:
  std::vector<coveredStretch> stretches;
  float ease = 12;        // m: from a portal inwards, over which the daylight fades
  float sunInside = 0;    // 0..1: the sun's share deep inside
  float skyInside = 0.35;  // 0..1: the sky's share deep inside (the tunnel's lamps stand in)
  std::vector<std::string> tags{"Player", "AI"};  // the objects shaded: the cars

  void onStart() override;
  void onUpdate() override;

  // How deep in the shade a point is: 0 in the open, 1 beyond the portals' easing.
  float shadeAt(sk::Vec3 p) const;

  static void describe(sk::ComponentBuilder<tunnelShade>& b);

 private:
  struct Shaded {
    sk::Ref<sk::GameObject> object;
    std::vector<sk::Ref<sk::MeshRenderer>> renderers;
  };
  void checkStretches();
  void findShaded();
  float stretchShade(const coveredStretch& s, sk::Vec3 p) const;

  std::vector<Shaded> shaded_;
  double nextSearch_ = 0;  // s of the real clock: the cars are looked for again then
};

}  // namespace game
