// Platform-internal: what one scene holds for the renderer. Components enter the lists when
// they are enabled and leave when disabled, so a frame never searches the object tree.
#pragma once

#include <algorithm>
#include <vector>

#include "platform/core/scene.h"

namespace sk {

class MeshRenderer;
class Camera;
class Light;
class PostProcessVolume;
class ParticleSystem;
class TrailRenderer;

template <class T>
struct Roster {
  std::vector<T*> items;
  void add(T* p) {
    if (std::find(items.begin(), items.end(), p) == items.end()) items.push_back(p);
  }
  void remove(T* p) {
    auto it = std::find(items.begin(), items.end(), p);
    if (it == items.end()) return;
    *it = items.back();
    items.pop_back();
  }
};

class RenderWorld : public SceneSystem {
 public:
  explicit RenderWorld(Scene& s) : scene(&s) {}
  Scene* scene;
  Roster<MeshRenderer> renderers;
  Roster<Camera> cameras;
  Roster<Light> lights;
  Roster<PostProcessVolume> volumes;
  Roster<ParticleSystem> particles;
  Roster<TrailRenderer> trails;
};

}  // namespace sk
