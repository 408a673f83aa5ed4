// Platform-internal: the "window" device (SDL window, GL context, events, renderer, present)
// and frame capture for screenshots and tests.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sk {

class EngineModule;
class Engine;
struct AppConfig;

struct ScreenImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // top row first
  // RGBA of pixel (x, y) counted from the top left.
  const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// Headless when cfg.headless or when no window can be made (logged).
std::unique_ptr<EngineModule> makeWindowDevice(const AppConfig& cfg, Engine& engine);

// The next presented frame is read back and handed to fn (no-op headless).
void captureNextFrame(std::function<void(const ScreenImage&)> fn);
bool writePng(const ScreenImage& img, const std::string& path);

}  // namespace sk
