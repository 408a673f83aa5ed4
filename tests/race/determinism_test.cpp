// The simulation's results are pinned: a headless race of a shipped map for a fixed number of
// fixed-length frames, hashed over every car's pose (exact float bits) and the standings. A
// change to physics, driving or the race's rules that moves any car changes the hash; if the
// change is meant, re-pin kRaceHash with the value the failure prints.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/io/asset_files.h"
#include "race/GameManager.h"
#include "support/prefs_dir.h"
#include "vehicle/controller.h"

namespace game::test {
namespace {

// superMarioMap, 1200 frames of 1/60 s (the countdown and 16 s of racing).
constexpr uint64_t kRaceHash = 0xf62601aaae66bb1eull;

struct Fnv1a {
  uint64_t h = 0xcbf29ce484222325ull;
  void bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 0x100000001b3ull;
  }
  void f(float v) {
    uint32_t u;
    std::memcpy(&u, &v, sizeof u);
    bytes(&u, sizeof u);
  }
  void text(const std::string& s) { bytes(s.data(), s.size() + 1); }
};

// Races the map from a fresh engine and returns the hash; furthest is the longest way a car
// went from where it stood at the start.
uint64_t raceHash(float& furthest) {
  sk::test::PrefsDir prefs;
  sk::Engine engine;
  engine.setService(&prefs.store);
  sk::installAssetFiles(engine);
  EXPECT_TRUE(engine.loadSceneNow("superMarioMap"));
  engine.frame(1.0f / 60);
  auto cars = engine.scene().findObjectsOfType<controller>();
  std::vector<sk::Vec3> start;
  for (controller* c : cars) start.push_back(c->transform().position());
  for (int i = 1; i < 1200; ++i) engine.frame(1.0f / 60);

  Fnv1a hash;
  furthest = 0;
  for (size_t i = 0; i < cars.size(); ++i) {
    sk::Transform& t = cars[i]->transform();
    sk::Vec3 p = t.position();
    sk::Quat q = t.rotation();
    furthest = std::max(furthest, glm::length(p - start[i]));
    hash.text(cars[i]->carName);
    for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) hash.f(v);
  }
  GameManager* m = engine.scene().findObjectOfType<GameManager>();
  EXPECT_NE(m, nullptr);
  if (m)
    for (const vehicle& v : m->standings()) {
      hash.text(v.name);
      hash.bytes(&v.node, sizeof v.node);
    }
  EXPECT_GE(cars.size(), 2u);
  return hash.h;
}

TEST(Determinism, AHeadlessRaceOfAShippedMapEndsInThePinnedState) {
  float furthest = 0, again = 0;
  uint64_t h = raceHash(furthest);
  EXPECT_GT(furthest, 50) << "the cars should have raced, not stood";
  // The same race twice in one process: nothing left over from the first changes the second.
  EXPECT_EQ(raceHash(again), h);
  Fnv1a hash;
  hash.h = h;
  char found[32];
  std::snprintf(found, sizeof found, "0x%016llxull", static_cast<unsigned long long>(hash.h));
  EXPECT_EQ(hash.h, kRaceHash) << "the race ended elsewhere; if the change is meant, set "
                               << "kRaceHash in " << __FILE__ << " to " << found;
}

}  // namespace
}  // namespace game::test
