/*
 * Feeds the race screen from the race manager. At the start it scales the track's nodes into a
 * unit square for the map line and makes one dot per car; each update then refreshes the dial, the
 * clock and the dots. The line and the dots share frame_, which keeps them aligned. Dots pair with
 * the manager's cars by index, so that list must be filled before onStart runs and keep its order
 * afterwards.
 */
#include "race/raceHud.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "race/GameManager.h"
#include "vehicle/controller.h"
#include "vehicle/trackWaypoints.h"

namespace game {

void raceHud::describe(sk::ComponentBuilder<raceHud>& b) {
  b.field("manager", &raceHud::manager)
      .field("dial", &raceHud::dial)
      .field("raceTime", &raceHud::raceTime)
      .field("map", &raceHud::map)
      .field("dotTemplate", &raceHud::dotTemplate)
      .field("playerDotColor", &raceHud::playerDotColor)
      .field("playerDotScale", &raceHud::playerDotScale)
      .field("hideUnderResults", &raceHud::hideUnderResults);
}

std::string raceHud::formatRaceTime(float seconds) {
  // Negated so that NaN gets the dashes too, like a negative time.
  if (!(seconds >= 0)) return "--:--.--";
  // Rounding once, before splitting, lets a carry reach the minutes: 59.996 s becomes 6000
  // hundredths and prints 1:00.00 rather than 0:60.00.
  long cs = std::lround(static_cast<double>(seconds) * 100);
  char out[32];
  std::snprintf(out, sizeof out, "%ld:%02ld.%02ld", cs / 6000, cs / 100 % 60, cs % 100);
  return out;
}

sk::Vec2 raceHud::MapFrame::toMap(float x, float z) const {
  return {(x - min.x) / span, (z - min.y) / span};
}

raceHud::MapFrame raceHud::frameAround(const std::vector<sk::Vec2>& pts, float margin) {
  MapFrame f;
  if (pts.empty()) return f;
  sk::Vec2 lo = pts[0], hi = pts[0];
  for (sk::Vec2 p : pts) lo = glm::min(lo, p), hi = glm::max(hi, p);
  // The floor keeps span above zero when all points coincide, because toMap divides by it.
  float side = std::max({hi.x - lo.x, hi.y - lo.y, 1e-3f});
  // With a side of 100 and a margin of 0.06, span is 112 and the longer side covers about 0.054 to
  // 0.946 of the map.
  f.span = side * (1 + 2 * margin);
  // The longer side fills the map less its margins; the shorter one is centred.
  f.min = (lo + hi) * 0.5f - sk::Vec2(f.span, f.span) * 0.5f;
  return f;
}

void raceHud::onStart() {
  GameManager* m = manager.get();
  if (!m) throw sk::MissingReference("raceHud has no race manager");
  if (sk::Dial* d = dial.get(); d && m->RR) d->redFrom = m->RR->maxRPM;
  drawTrack();
  // One dot per car, the player's (the manager's last car) made last so it draws on top.
  sk::GameObject* tmpl = dotTemplate.get();
  // Leaving here keeps dots_ empty, so placeDots moves nothing while the dial and clock still
  // update.
  if (!tmpl || !map) return;
  const auto& cars = m->cars();
  for (size_t i = 0; i < cars.size(); ++i) {
    sk::GameObject& dot = scene().instantiate(*tmpl);
    dot.transform().setParent(tmpl->transform().parent(), false);
    dot.setActive(true);
    dots_.emplace_back(&dot);
  }
  if (!dots_.empty()) {
    sk::GameObject& mine = *dots_.back();
    if (auto* img = mine.getComponent<sk::Image>()) img->color = playerDotColor;
    if (auto* rt = mine.getComponent<sk::RectTransform>()) rt->sizeDelta *= playerDotScale;
  }
  tmpl->setActive(false);
}

void raceHud::drawTrack() {
  sk::Polyline* line = map.get();
  sk::GameObject* path = scene().findWithTag("path");
  trackWaypoints* track = path ? path->getComponent<trackWaypoints>() : nullptr;
  if (!line) return;
  if (!track) {
    sk::logWarning("raceHud: no track tagged path; the map stays empty");
    return;
  }
  std::vector<sk::Vec2> ground;
  for (const auto& node : track->nodeList())
    if (const sk::GameObject* n = node.get()) {
      // The map is seen from above: world x and z become its two axes and height is dropped.
      sk::Vec3 p = n->transform().position();
      ground.push_back({p.x, p.z});
    }
  frame_ = frameAround(ground, 0.06f);
  line->points.clear();
  for (sk::Vec2 g : ground) line->points.push_back(frame_.toMap(g.x, g.y));
}

void raceHud::placeDots() {
  const GameManager* m = manager.get();
  sk::RectTransform* area = map ? map->gameObject().getComponent<sk::RectTransform>() : nullptr;
  if (!m || !area) return;
  const auto& cars = m->cars();
  const sk::Vec2 size = area->size();
  for (size_t i = 0; i < dots_.size() && i < cars.size(); ++i) {
    sk::GameObject* dot = dots_[i].get();
    const sk::GameObject* car = cars[i].get();
    auto* rt = dot ? dot->getComponent<sk::RectTransform>() : nullptr;
    if (!rt || !car) continue;
    sk::Vec3 p = car->transform().position();
    sk::Vec2 at = frame_.toMap(p.x, p.z);
    // Map fractions become lengths within the area: (0.5, 0.25) on a 200 by 200 area gives (100,
    // 50).
    rt->setAnchoredPosition(at * size);
  }
}

void raceHud::onUpdate() {
  GameManager* m = manager.get();
  if (!m) return;
  if (sk::Dial* d = dial.get(); d && m->RR) d->value = m->RR->engineRPM;
  if (sk::Text* t = raceTime.get()) t->setText(formatRaceTime(m->raceTime()));
  placeDots();
  // Objects are switched only when the results' state changes, not on every update.
  if (m->resultsShown() != hidden_) {
    hidden_ = m->resultsShown();
    for (auto& o : hideUnderResults)
      if (sk::GameObject* g = o.get()) g->setActive(!hidden_);
  }
}

}  // namespace game

SK_REGISTER_COMPONENT(game::raceHud)
