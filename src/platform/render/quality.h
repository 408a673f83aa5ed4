// Picture quality: the named table of quality levels, multisampling, level of detail, vertical
// sync, the target frame rate, scene fog and the render scale of dynamic resolution. One set per
// engine; the window device applies what needs the GPU at the start of the next frame.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace sk {

enum class ShadowQuality { Disable, HardOnly, All };
// Where the lit shaders light a surface: at its vertices (the pixels blend between them), or
// there with the sun's highlights on glossy surfaces worked out at every pixel.
enum class LightingQuality { PerVertex, PerPixel };
// How textures are read between their mip levels: the nearest level (one sample per pixel,
// the cheapest) or a blend of the two nearest (trilinear).
enum class TextureFiltering { Bilinear, Trilinear };

struct QualityLevel {
  std::string name;
  ShadowQuality shadows = ShadowQuality::All;
  int shadowResolution = 1024;  // texels along one side of the shadow map
  float shadowDistance = 60;    // metres from the camera that receive shadows
  int msaa = 0;                 // 0, 2, 4 or 8 samples per pixel
  int maximumLODLevel = 0;      // finest level of detail that may be drawn; 0 allows all
  float lodBias = 1;            // > 1 keeps finer levels of detail further away
  int particleBudget = 1000;    // live particles per system at most
  bool softParticles = false;
  LightingQuality lighting = LightingQuality::PerPixel;
  bool planarReflections = true;  // mirrors draw the scene a second time
  // Edges smoothed by a pass over the finished picture: a fraction of what multisampling costs a
  // GPU that pays for every sample's shading and memory (software, many phones).
  bool postAntialiasing = false;
  TextureFiltering filtering = TextureFiltering::Trilinear;
  int anisotropy = 1;  // samples along a slanted view at most; 1: off (clamped to the GPU's)
  // Share of each mirror's own resolution (its picture is seen blurred through its surface).
  float mirrorScale = 1;
  // The gradient sky worked out at every pixel instead of at the corners of a grid over the
  // screen (the same picture within 5 levels of 255, at three times the sky's cost on a
  // software rasteriser): no built-in level asks for it.
  bool skyPerPixel = false;
  // The opaque draws' depth first, so that the lighting runs once per pixel: it pays only where
  // many lit surfaces overlap; drawn front to back, the race view's opaque pass shades about 0.9
  // fragments per pixel, and the extra pass cost more than it saved (no built-in level).
  bool depthPrepass = false;
};

struct Fog {
  bool enabled = false;
  Color color{0.62f, 0.70f, 0.80f, 1};
  float start = 40;  // linear fog: none before start, full at end (metres from the camera)
  float end = 300;
};

class Engine;

class Quality {
 public:
  Quality();

  // The table: very low .. ultra. Game data may replace it.
  const std::vector<QualityLevel>& levels() const { return levels_; }
  void setLevels(std::vector<QualityLevel> levels);
  std::vector<std::string> names() const;

  int level() const { return level_; }
  const QualityLevel& current() const { return levels_[level_]; }
  // Out-of-range indices are clamped. Without expensive changes the multisample count of the
  // new level is not applied (it re-creates render targets).
  void setLevel(int index, bool applyExpensiveChanges = true);
  // A level asked for at launch (--quality): set now, and what the first scene starts with in
  // place of the stored choice. The settings screen can still change it afterwards.
  void setLaunchLevel(int index);
  std::optional<int> launchLevel() const { return launchLevel_; }

  // 0, 2, 4 or 8; other values are rounded down to the nearest of these.
  int msaa() const { return msaa_; }
  void setMsaa(int samples);
  int maximumLODLevel() const { return levels_[level_].maximumLODLevel; }
  void setMaximumLODLevel(int lod);
  int particleBudget() const { return levels_[level_].particleBudget; }
  ShadowQuality shadows() const { return levels_[level_].shadows; }

  // 0 or 1 (other values count as 1 when not 0).
  int vSyncCount() const { return vsync_; }
  void setVSyncCount(int n) { vsync_ = n != 0 ? 1 : 0; }
  // Frames per second the main loop is held to; <= 0: as fast as possible (or vsync).
  int targetFrameRate() const { return targetFps_; }
  void setTargetFrameRate(int fps) { targetFps_ = fps; }

  Fog& fog() { return fog_; }
  const Fog& fog() const { return fog_; }
  void setFogEnabled(bool on) { fog_.enabled = on; }

  // Share of the screen resolution that every camera drawing to the screen renders at (the
  // output pass scales the picture up to the window).
  float renderScale() const { return renderScale_; }
  void setRenderScale(float s);

  // Back to the built-in table and its defaults (tests).
  void reset();

 private:
  std::vector<QualityLevel> levels_;
  int level_ = 0;
  std::optional<int> launchLevel_;
  int msaa_ = 0;
  int vsync_ = 0;
  int targetFps_ = -1;
  float renderScale_ = 1;
  Fog fog_;
};

// The engine's quality settings.
Quality& quality(Engine& engine);

}  // namespace sk
