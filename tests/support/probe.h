// Test components that record what the engine calls, in order.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"

namespace sk::test {

// One list shared by all probes in the program, created on first use. Nothing here empties it, so
// entries from an earlier test stay until a caller clears them.
inline std::vector<std::string>& journal() {
  static std::vector<std::string> j;
  return j;
}

class Probe : public Component {
 public:
  // Probes built without a label all write as "p", for example "p.create", and can't be told apart
  // in the journal.
  explicit Probe(std::string l = "p") : label(std::move(l)) {}
  std::string label;
  Ref<GameObject> target;
  Ref<Probe> peer;
  int ticks = 0;

  void onCreate() override { journal().push_back(label + ".create"); }
  void onEnable() override { journal().push_back(label + ".enable"); }
  void onDisable() override { journal().push_back(label + ".disable"); }
  void onStart() override { journal().push_back(label + ".start"); }
  void onUpdate() override { journal().push_back(label + ".update"); }
  void onFixedUpdate() override { journal().push_back(label + ".fixed"); }
  void onGui() override { journal().push_back(label + ".gui"); }
  void onDestroy() override { journal().push_back(label + ".destroy"); }
  // Counts in ticks only and leaves the journal alone, so calling it doesn't disturb an expected
  // order of events.
  void tick() { ++ticks; }

  static void describe(ComponentBuilder<Probe>& b) {
    b.field("label", &Probe::label)
        .field("target", &Probe::target)
        .field("peer", &Probe::peer)
        .field("ticks", &Probe::ticks)
        .op("tick", &Probe::tick);
  }
};

}  // namespace sk::test
