// Platform-internal: the GUI's draw items split by whether they change. What looks the same as
// in the last frames (panels, labels, a dial's face, the map's outline, the buttons at rest) is
// drawn once into a texture of the screen's size and copied to the screen as a few rectangles
// around it, in one blended pass; what changes (digits, the needle, the dots) is drawn over it
// as ever. A software rasteriser pays per layer per pixel: a panel with its text and shadows is
// then one layer, and its small triangles (glyphs, anti-aliased fringes) are set up once.
//
// The picture stays the same: the texture holds the still items blended as the screen would
// blend them (premultiplied), it is copied texel for texel, and an item that comes after a
// changing one it overlaps is drawn as a changing one, so that the order of what covers what
// never changes.
#pragma once

#include <imgui.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/held_scene_picture.h"
#include "platform/core/math.h"
#include "platform/ui/held_scene.h"

namespace sk {

class StillLayer {
 public:
  StillLayer() = default;
  ~StillLayer();
  StillLayer(const StillLayer&) = delete;
  StillLayer& operator=(const StillLayer&) = delete;

  // The triangles added to list since its last close are what owner drew as its part; an
  // owner is the same object from frame to frame (a widget's object, a component).
  void close(ImDrawList* list, const void* owner, int part);
  // Draws the frame's lists into the bound window framebuffer: the still items from the
  // texture (drawn into it again when they changed), the others as they are. Off: every item
  // as it is. While the scene is frozen (the game's clock stands), hold keeps its picture
  // and tells the window not to draw it again; a frame the window left undrawn starts from it.
  // Needs the GUI's GL back end started and its context current.
  void render(const ImDrawData& frame, bool on, bool frozen, HeldScenePicture* hold);
  // Forgets the items of a scene that goes (their owners go with it).
  void reset();
  // The GL objects: freed while the context lives, or only forgotten once it has gone.
  void releaseGpu(bool contextAlive);

  struct Stats {
    int stillItems = 0;      // drawn from the texture in the last frame
    int liveItems = 0;       // drawn as they are in the last frame
    long builds = 0;         // times the texture was drawn
    float copiedPixels = 0;  // area of the rectangles copied from the texture, last frame
    long heldFrames = 0;     // frames that started from the held scene
  };
  const Stats& stats() const { return stats_; }

 private:
  struct Item {
    const ImDrawList* list = nullptr;
    const void* owner = nullptr;  // nullptr: drawn by no one known, always live
    int part = 0;
    int idx0 = 0, idx1 = 0;  // range of the list's index buffer
    int vtx0 = 0, vtx1 = 0;  // range of its vertex buffer
    uint64_t hash = 0;
    Vec2 min{0, 0}, max{0, 0};  // bounds on screen, whole pixels
    bool still = false;
  };
  struct Seen {
    uint64_t hash = 0;
    int stableFrames = 0;
    int settleFrames = 0;  // frames unchanged before it counts as still
    bool wasStill = false;
    long frame = 0;
  };
  struct Mark {
    int idx = 0, vtx = 0;
  };
  struct Rect {
    Vec2 min, max;
  };
  // A still item as the texture holds it.
  struct Held {
    uint64_t key = 0, hash = 0;
    Vec2 min, max;
  };

  void collect(const ImDrawData& frame);
  void measure(Item& it) const;
  void decide(Vec2 screen);
  bool buildTexture(Vec2 screen);
  bool changedRegions(std::vector<Rect>& dirty) const;
  void mergeRects();
  static void mergeOverlapping(std::vector<Rect>& rects);
  void drawLive(Vec2 screen, bool skipped, bool holding);
  void drawOpaque(unsigned texture, Vec2 screen);
  void append(const Item& it, ImDrawList& dst, const Rect* clip) const;
  bool ensureTarget(Vec2 screen);
  void startScratch(Vec2 screen);

  std::unordered_map<const ImDrawList*, Mark> marks_;
  std::vector<Item> items_;
  std::unordered_map<uint64_t, Seen> seen_;  // by owner and part
  long frame_ = 0;
  uint64_t builtFor_ = 0;    // the still items in the texture (0: none)
  std::vector<Held> built_;  // they, in their order
  std::vector<Held> held_;   // the still items of this frame
  std::vector<Rect> rects_;
  std::unique_ptr<ImDrawList> scratch_;  // the lists handed to the GL back end
  unsigned fbo_ = 0, texture_ = 0;
  int width_ = 0, height_ = 0;
  HeldScene kept_;
  uint64_t lastFrame_ = 0;  // every item of the last frame, as one number
  bool failed_ = false;     // no render target: everything is drawn as it is
  Stats stats_;
};

}  // namespace sk
