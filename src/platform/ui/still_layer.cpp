// The GUI's still items in a texture. Sections, in order:
//   recording     close: the items as the widgets and components draw them
//   sorting       collect, measure, decide: which items are still this frame
//   the texture   ensureTarget, buildTexture, mergeRects
//   the screen    append, drawLive (with the held scene), render
#include "platform/ui/still_layer.h"

#include <epoxy/gl.h>
#include <imgui_impl_opengl3.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/log.h"

namespace sk {
namespace {

// Frames an item must look the same before it goes into the texture, and the most it waits
// after changing again and again (a digit that settles for a moment and changes on).
constexpr int kSettleFrames = 3;
constexpr int kMaxSettleFrames = 480;
// Owners not seen for this many frames are forgotten.
constexpr long kForgetFrames = 600;

uint64_t mix(uint64_t h, uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h * 0xff51afd7ed558ccdull;
}

uint64_t keyOf(const void* owner, int part) {
  return mix(reinterpret_cast<uintptr_t>(owner), static_cast<uint64_t>(part) + 1);
}

bool overlap(Vec2 amin, Vec2 amax, Vec2 bmin, Vec2 bmax) {
  return amin.x < bmax.x && bmin.x < amax.x && amin.y < bmax.y && bmin.y < amax.y;
}

// The texture's colours are premultiplied: copied with "one, one minus alpha" they blend
// over the screen exactly as their items did.
void premultipliedBlend(const ImDrawList*, const ImDrawCmd*) {
  glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void noBlend(const ImDrawList*, const ImDrawCmd*) {
  glDisable(GL_BLEND);
}

ImDrawData drawDataOf(ImDrawList* list, Vec2 screen) {
  ImDrawData d;
  d.Valid = true;
  d.CmdListsCount = 1;
  d.CmdLists = nullptr;  // set by the caller, which owns the pointer array
  d.TotalVtxCount = list->VtxBuffer.Size;
  d.TotalIdxCount = list->IdxBuffer.Size;
  d.DisplayPos = {0, 0};
  d.DisplaySize = {screen.x, screen.y};
  d.FramebufferScale = {1, 1};
  return d;
}

void renderList(ImDrawList* list, Vec2 screen) {
  list->_PopUnusedDrawCmd();
  ImDrawData d = drawDataOf(list, screen);
  ImDrawList* lists[1] = {list};
  d.CmdLists = lists;
  ImGui_ImplOpenGL3_RenderDrawData(&d);
}

}  // namespace

StillLayer::~StillLayer() = default;

void StillLayer::close(ImDrawList* list, const void* owner, int part) {
  if (!list) return;
  Mark& m = marks_[list];
  if (list->IdxBuffer.Size > m.idx) {
    Item it;
    it.list = list;
    it.owner = owner;
    it.part = part;
    it.idx0 = m.idx;
    it.idx1 = list->IdxBuffer.Size;
    it.vtx0 = m.vtx;
    it.vtx1 = list->VtxBuffer.Size;
    items_.push_back(it);
  }
  m = {list->IdxBuffer.Size, list->VtxBuffer.Size};
}

// The frame's items in drawing order, what nobody closed as items of no owner.
void StillLayer::collect(const ImDrawData& frame) {
  std::vector<Item> ordered;
  ordered.reserve(items_.size() + 8);
  for (int l = 0; l < frame.CmdListsCount; ++l) {
    const ImDrawList* list = frame.CmdLists[l];
    Item gap;
    gap.list = list;
    for (const Item& it : items_) {
      if (it.list != list) continue;
      if (it.idx0 > gap.idx0) {
        gap.idx1 = it.idx0;
        gap.vtx1 = it.vtx0;
        ordered.push_back(gap);
      }
      ordered.push_back(it);
      gap.idx0 = it.idx1;
      gap.vtx0 = it.vtx1;
    }
    if (list->IdxBuffer.Size > gap.idx0) {
      gap.idx1 = list->IdxBuffer.Size;
      gap.vtx1 = list->VtxBuffer.Size;
      ordered.push_back(gap);
    }
  }
  items_.swap(ordered);
  for (Item& it : items_) measure(it);
}

// What an item draws, as one number, and its bounds in whole pixels.
void StillLayer::measure(Item& it) const {
  const ImDrawList& l = *it.list;
  uint64_t h = 0x51ed270b27f1a3c5ull;
  for (const ImDrawCmd& c : l.CmdBuffer) {
    const int a = std::max(it.idx0, static_cast<int>(c.IdxOffset));
    const int b = std::min(it.idx1, static_cast<int>(c.IdxOffset + c.ElemCount));
    if (a >= b) continue;
    h = mix(h, reinterpret_cast<uintptr_t>(c.TextureId));
    uint32_t clip[4];
    std::memcpy(clip, &c.ClipRect, sizeof clip);
    for (uint32_t v : clip) h = mix(h, v);
    for (int i = a; i < b; ++i)
      h = mix(h, static_cast<uint64_t>(c.VtxOffset + l.IdxBuffer[i]) - it.vtx0);
  }
  Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
  for (int v = it.vtx0; v < it.vtx1; ++v) {
    const ImDrawVert& d = l.VtxBuffer[v];
    uint32_t words[5];
    static_assert(sizeof(ImDrawVert) == sizeof words);
    std::memcpy(words, &d, sizeof words);
    h = mix(mix(mix(h, words[0] | static_cast<uint64_t>(words[1]) << 32),
                words[2] | static_cast<uint64_t>(words[3]) << 32),
            words[4]);
    lo = glm::min(lo, Vec2(d.pos.x, d.pos.y));
    hi = glm::max(hi, Vec2(d.pos.x, d.pos.y));
  }
  it.hash = h;
  // A pixel's worth of margin for the anti-aliased fringe a rasteriser may touch.
  it.min = glm::floor(lo) - Vec2(1, 1);
  it.max = glm::ceil(hi) + Vec2(1, 1);
}

// Still: drawn the same for a few frames, and over no item that changes.
void StillLayer::decide(Vec2 screen) {
  std::vector<Rect> live;
  for (Item& it : items_) {
    it.min = glm::clamp(it.min, Vec2(0, 0), screen);
    it.max = glm::clamp(it.max, Vec2(0, 0), screen);
    bool still = false;
    if (it.owner) {
      Seen& s = seen_[keyOf(it.owner, it.part)];
      if (s.frame != frame_) {
        s.frame = frame_;
        if (s.settleFrames == 0) s.settleFrames = kSettleFrames;
        if (it.hash == s.hash) {
          ++s.stableFrames;
        } else {
          // A still item changed: the texture is drawn again, so it waits longer next time.
          if (s.wasStill) s.settleFrames = std::min(s.settleFrames * 2, kMaxSettleFrames);
          s.hash = it.hash;
          s.stableFrames = 0;
        }
        still = s.stableFrames >= s.settleFrames;
        bool under = false;
        for (const Rect& r : live) under = under || overlap(it.min, it.max, r.min, r.max);
        // Under a moving item now and then (a number as the needle swings past): leaving the
        // texture is as good as a change, so that it does not go in and out of it.
        if (still && under) {
          if (s.wasStill) {
            s.settleFrames = std::min(s.settleFrames * 2, kMaxSettleFrames);
            s.stableFrames = 0;
          }
          still = false;
        }
        s.wasStill = still;
      }
    }
    it.still = still;
    if (!still) live.push_back({it.min, it.max});
  }
  if (frame_ % kForgetFrames == 0)
    std::erase_if(seen_,
                  [this](const auto& kv) { return kv.second.frame < frame_ - kForgetFrames; });
}

bool StillLayer::ensureTarget(Vec2 screen) {
  const int w = static_cast<int>(screen.x), h = static_cast<int>(screen.y);
  if (fbo_ && w == width_ && h == height_) return true;
  releaseGpu(true);
  if (w <= 0 || h <= 0) return false;
  GLint oldTexture = 0, oldFbo = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &oldTexture);
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &oldFbo);
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  // Copied texel for texel onto whole pixels: no filtering.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(oldFbo));
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(oldTexture));
  if (!complete) {
    logWarning("GUI: no target for its still items; every item is drawn each frame");
    releaseGpu(true);
    failed_ = true;
    return false;
  }
  width_ = w;
  height_ = h;
  builtFor_ = 0;
  return true;
}

// Where the texture no longer holds what the still items draw: the bounds of the items that
// left it, changed or came in. Empty when nothing changed; false when it is to be drawn whole
// (no texture yet, or the items in it came in another order).
bool StillLayer::changedRegions(std::vector<Rect>& dirty) const {
  if (builtFor_ == 0) return false;
  auto id = [](const Held& h) { return mix(h.key, h.hash); };
  std::unordered_map<uint64_t, int> now;
  for (size_t i = 0; i < held_.size(); ++i) now.emplace(id(held_[i]), static_cast<int>(i));
  std::unordered_map<uint64_t, int> before;
  for (size_t i = 0; i < built_.size(); ++i) before.emplace(id(built_[i]), static_cast<int>(i));
  int last = -1;
  for (const Held& h : built_) {
    auto it = now.find(id(h));
    if (it == now.end()) {
      dirty.push_back({h.min, h.max});
      continue;
    }
    if (it->second < last) return false;
    last = it->second;
  }
  for (const Held& h : held_)
    if (!before.count(id(h))) dirty.push_back({h.min, h.max});
  mergeOverlapping(dirty);
  return true;
}

// Draws the still items into the texture where it does not hold them: only over what changed,
// or all of it.
bool StillLayer::buildTexture(Vec2 screen) {
  held_.clear();
  uint64_t sig = 0;
  for (const Item& it : items_)
    if (it.still) {
      held_.push_back({keyOf(it.owner, it.part), it.hash, it.min, it.max});
      sig = mix(mix(sig, held_.back().key), it.hash);
    }
  if (sig == 0) {
    rects_.clear();
    built_.clear();
    builtFor_ = 0;
    return true;
  }
  if (!ensureTarget(screen)) return false;
  if (sig == builtFor_) return true;
  std::vector<Rect> dirty;
  float area = 0;
  bool partly = changedRegions(dirty);
  for (const Rect& r : dirty) area += (r.max.x - r.min.x) * (r.max.y - r.min.y);
  if (area > 0.5f * screen.x * screen.y) partly = false;
  if (!partly) dirty.assign(1, {{0, 0}, screen});
  startScratch(screen);
  for (const Rect& r : dirty)
    for (const Item& it : items_)
      if (it.still && overlap(it.min, it.max, r.min, r.max)) append(it, *scratch_, &r);
  GLint oldFbo = 0;
  GLfloat oldClear[4];
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &oldFbo);
  glGetFloatv(GL_COLOR_CLEAR_VALUE, oldClear);
  const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
  GLint box[4];
  glGetIntegerv(GL_SCISSOR_BOX, box);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glEnable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 0);
  for (const Rect& r : dirty) {
    // The texture's rows run up the screen.
    glScissor(static_cast<GLint>(r.min.x), static_cast<GLint>(screen.y - r.max.y),
              static_cast<GLsizei>(r.max.x - r.min.x), static_cast<GLsizei>(r.max.y - r.min.y));
    glClear(GL_COLOR_BUFFER_BIT);
  }
  renderList(scratch_.get(), screen);
  glClearColor(oldClear[0], oldClear[1], oldClear[2], oldClear[3]);
  glScissor(box[0], box[1], box[2], box[3]);
  if (!scissor) glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(oldFbo));
  builtFor_ = sig;
  built_ = held_;
  ++stats_.builds;
  mergeRects();
  return true;
}

// The rectangles to copy: the still items' bounds, those that overlap merged, so that no
// pixel is copied twice.
void StillLayer::mergeRects() {
  rects_.clear();
  for (const Item& it : items_)
    if (it.still && it.max.x > it.min.x && it.max.y > it.min.y) rects_.push_back({it.min, it.max});
  mergeOverlapping(rects_);
}

void StillLayer::mergeOverlapping(std::vector<Rect>& rects) {
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < rects.size() && !merged; ++i)
      for (size_t j = i + 1; j < rects.size(); ++j)
        if (overlap(rects[i].min, rects[i].max, rects[j].min, rects[j].max)) {
          rects[i].min = glm::min(rects[i].min, rects[j].min);
          rects[i].max = glm::max(rects[i].max, rects[j].max);
          rects.erase(rects.begin() + static_cast<long>(j));
          merged = true;
          break;
        }
  }
}

void StillLayer::startScratch(Vec2 screen) {
  if (!scratch_) scratch_ = std::make_unique<ImDrawList>(ImGui::GetDrawListSharedData());
  scratch_->_ResetForNewFrame();
  scratch_->PushTextureID(ImGui::GetIO().Fonts->TexID);
  scratch_->PushClipRect({0, 0}, {screen.x, screen.y}, false);
}

// An item's triangles copied to the end of dst, with their textures and clip rectangles (cut
// to clip when given).
void StillLayer::append(const Item& it, ImDrawList& dst, const Rect* clip) const {
  const ImDrawList& l = *it.list;
  for (const ImDrawCmd& c : l.CmdBuffer) {
    if (c.UserCallback) continue;
    const int a = std::max(it.idx0, static_cast<int>(c.IdxOffset));
    const int b = std::min(it.idx1, static_cast<int>(c.IdxOffset + c.ElemCount));
    if (a >= b) continue;
    unsigned lo = ~0u, hi = 0;
    for (int i = a; i < b; ++i) {
      const unsigned v = c.VtxOffset + l.IdxBuffer[i];
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    const int nv = static_cast<int>(hi - lo + 1), ni = b - a;
    Vec2 cmin{c.ClipRect.x, c.ClipRect.y}, cmax{c.ClipRect.z, c.ClipRect.w};
    if (clip) {
      cmin = glm::max(cmin, clip->min);
      cmax = glm::min(cmax, clip->max);
      if (cmin.x >= cmax.x || cmin.y >= cmax.y) continue;
    }
    dst.PushClipRect({cmin.x, cmin.y}, {cmax.x, cmax.y}, false);
    dst.PushTextureID(c.TextureId);
    dst.PrimReserve(ni, nv);
    const unsigned base = dst._VtxCurrentIdx;
    std::memcpy(dst._VtxWritePtr, &l.VtxBuffer[static_cast<int>(lo)],
                static_cast<size_t>(nv) * sizeof(ImDrawVert));
    for (int i = 0; i < ni; ++i)
      dst._IdxWritePtr[i] = static_cast<ImDrawIdx>(base + c.VtxOffset + l.IdxBuffer[a + i] - lo);
    dst._VtxWritePtr += nv;
    dst._IdxWritePtr += ni;
    dst._VtxCurrentIdx += static_cast<unsigned>(nv);
    dst.PopTextureID();
    dst.PopClipRect();
  }
}

// The held scene first (when the window left it undrawn), the copies of the texture, then what
// changes, in its order. While the scene stands still, the window's picture is copied under
// the GUI and with the still items, for the next frames.
void StillLayer::drawLive(Vec2 screen, bool skipped, bool holding) {
  startScratch(screen);
  stats_.copiedPixels = 0;
  const bool whole = skipped && kept_.hasPicture(screen, builtFor_);
  if (whole) {
    drawOpaque(kept_.pictureTexture(), screen);
  } else {
    if (skipped && kept_.hasScene())
      drawOpaque(kept_.sceneTexture(), screen);
    else if (holding)
      kept_.copyScene(screen);
    if (!rects_.empty()) {
      scratch_->AddCallback(premultipliedBlend, nullptr);
      const ImTextureID tex = reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture_));
      for (const Rect& r : rects_) {
        scratch_->AddImage(tex, {r.min.x, r.min.y}, {r.max.x, r.max.y},
                           {r.min.x / screen.x, 1 - r.min.y / screen.y},
                           {r.max.x / screen.x, 1 - r.max.y / screen.y});
        stats_.copiedPixels += (r.max.x - r.min.x) * (r.max.y - r.min.y);
      }
      scratch_->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
    }
    if (holding) {
      renderList(scratch_.get(), screen);
      kept_.copyPicture(screen, builtFor_);
      startScratch(screen);
    }
  }
  for (const Item& it : items_)
    if (!it.still) append(it, *scratch_, nullptr);
  renderList(scratch_.get(), screen);
}

// A picture of the whole window, drawn over it without blending.
void StillLayer::drawOpaque(unsigned texture, Vec2 screen) {
  scratch_->AddCallback(noBlend, nullptr);
  scratch_->AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture)), {0, 0},
                     {screen.x, screen.y}, {0, 1}, {1, 0});
  scratch_->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
  stats_.copiedPixels += screen.x * screen.y;
}

void StillLayer::render(const ImDrawData& frame, bool on, bool frozen, HeldScenePicture* hold) {
  ++frame_;
  collect(frame);
  const Vec2 screen{frame.DisplaySize.x, frame.DisplaySize.y};
  on = on && !failed_ && screen.x >= 1 && screen.y >= 1;
  if (on) {
    decide(screen);
    if (!buildTexture(screen)) on = false;
  }
  if (!on) {
    for (Item& it : items_) it.still = false;
    rects_.clear();
    builtFor_ = 0;
  }
  stats_.stillItems = stats_.liveItems = 0;
  for (const Item& it : items_) ++(it.still ? stats_.stillItems : stats_.liveItems);
  const bool skipped = hold && hold->held;
  const bool holding = on && frozen && hold;
  if (on || skipped)
    drawLive(screen, skipped, holding);
  else
    ImGui_ImplOpenGL3_RenderDrawData(const_cast<ImDrawData*>(&frame));
  if (!holding) kept_.release(true);
  // Held only while the GUI too stays the same: what the player changes there (a setting
  // dragged or picked) may change the scene's look, which is then drawn again.
  uint64_t all = 0;
  for (const Item& it : items_) all = mix(mix(all, keyOf(it.owner, it.part)), it.hash);
  if (hold) hold->held = holding && kept_.hasScene() && all == lastFrame_;
  lastFrame_ = all;
  stats_.heldFrames += skipped ? 1 : 0;
  items_.clear();
  marks_.clear();
}

// No GL here: the context may be gone; a held picture is dropped or drawn over at the next frame.
void StillLayer::reset() {
  items_.clear();
  marks_.clear();
  seen_.clear();
  builtFor_ = 0;
  built_.clear();
  rects_.clear();
}

void StillLayer::releaseGpu(bool contextAlive) {
  kept_.release(contextAlive);
  if (contextAlive) {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (texture_) glDeleteTextures(1, &texture_);
  }
  fbo_ = texture_ = 0;
  width_ = height_ = 0;
  builtFor_ = 0;
  rects_.clear();
}

}  // namespace sk
