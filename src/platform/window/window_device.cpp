// The window device. Sections, in order:
//   captures, --leave-out     frame read-backs for tests and screenshots; parts left out
//   WindowDevice: the frame   beginFrame (events, requests), render, endFrame (swap, stats)
//   WindowDevice: window      openWindow, openContext (GL or GL ES), startContext, close
//   WindowDevice: display     updateDrawable, handle (SDL events), applyRequests
//   WindowDevice: pacing      followFrameCost (dynamic resolution), limitFrameRate
//   WindowDevice: options     --screenshot*, --quality, --render-scale
//   WindowDevice: statistics  countFrame, printFrameStats; takeScreenshots
//   the module's functions    makeWindowDevice, captureNextFrame, writePng
#include "platform/window/window_device.h"

#include "platform/window/browser_page.h"
#include "platform/window/loading_screen.h"
#include "platform/window/screenshot.h"

#include <SDL2/SDL.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/core/engine.h"
#include "platform/core/held_scene_picture.h"
#include "platform/core/log.h"
#include "platform/gl/gl.h"
#include "platform/gl/pass_times.h"
#include "platform/gl/renderer.h"
#include "platform/host/app_config.h"
#include "platform/host/native_window.h"
#include "platform/render/display_state.h"
#include "platform/render/dynamic_resolution.h"
#include "platform/render/frame_renderer.h"
#include "platform/render/gpu_resources.h"
#include "platform/render/quality.h"
#include "platform/render/screen.h"

namespace sk {
namespace {

// A level of the built-in table by number from 0 or by name; -1 if none.
int qualityLevelOf(const std::string& v) {
  auto names = Quality().names();
  auto it = std::find(names.begin(), names.end(), v);
  if (it != names.end()) return static_cast<int>(it - names.begin());
  char* end = nullptr;
  long n = std::strtol(v.c_str(), &end, 10);
  bool number = !v.empty() && v[0] >= '0' && v[0] <= '9' && !*end;
  return number && n < static_cast<long>(names.size()) ? static_cast<int>(n) : -1;
}

bool renderScaleOf(const std::string& v, double& out) {
  char* end = nullptr;
  out = std::strtod(v.c_str(), &end);
  return !v.empty() && !*end && out >= 0.1 && out <= 2;
}

std::vector<std::function<void(const ScreenImage&)>>& captures() {
  static std::vector<std::function<void(const ScreenImage&)>> c;
  return c;
}

const bool optionsRegistered = [] {
  registerOption(
      {"--screenshot-every", "S", "write a PNG of the screen every S seconds (needs --out)"});
  registerOption({"--out", "DIR", "folder of the screenshots of --screenshot-every"});
  registerOption({"--screenshot-at-frame", "N FILE", "write a PNG of frame N to FILE"});
  registerOption({"--quality", "LEVEL", "picture quality: a level's number from 0 or its name"},
                 [](const std::string& v) -> std::string {
                   if (qualityLevelOf(v) >= 0) return "";
                   std::string names;
                   for (const std::string& n : Quality().names())
                     names += (names.empty() ? "" : ", ") + n;
                   return "--quality wants a level from 0 to " +
                          std::to_string(Quality().names().size() - 1) + " or its name (" + names +
                          "), got '" + v + "'";
                 });
  registerOption({"--render-scale", "S", "draw the scene at S times the window's size (0.1 to 2)"},
                 [](const std::string& v) -> std::string {
                   double f = 0;
                   return renderScaleOf(v, f)
                              ? ""
                              : "--render-scale wants a number from 0.1 to 2, got '" + v + "'";
                 });
  registerOption({"--frame-stats", "", "print frames per second (after 2 s) at exit"});
  registerOption({"--pass-times", "", "with --frame-stats: GPU milliseconds per pass and frame"});
  registerOption({"--gles", "", "draw through OpenGL ES 3.0 (also $SKIDLINE_GLES=1)"});
  registerOption({"--pass-fragments", "",
                  "with --frame-stats: fragments drawn per pass and screen pixel (overdraw)"});
  registerOption({"--leave-out", "PARTS",
                  "draw the frame without PARTS, a comma list of sky, textures, hud and shading "
                  "(Mesa's software rasteriser), to see what each costs"},
                 [](const std::string& v) -> std::string {
                   for (const std::string& part : optionItems(v))
                     if (part != "sky" && part != "textures" && part != "hud" && part != "shading")
                       return "--leave-out: no part called '" + part +
                              "' (sky, textures, hud, shading)";
                   return "";
                 });
  return true;
}();

// --leave-out: the renderer's parts, and llvmpipe's fragment shading, which it leaves out when
// told before the context starts (triangles are still set up and rasterised; the picture is its
// debug colours).
void leaveOut(const AppConfig& cfg) {
  render::LeftOut& l = render::leftOut();
  l = render::LeftOut{};
  for (const std::string& part : optionItems(cfg.option("--leave-out"))) {
    if (part == "sky") l.sky = true;
    if (part == "textures") l.textures = true;
    if (part == "shading") {
      const char* perf = std::getenv("LP_PERF");
      std::string v = perf && *perf ? std::string(perf) + ",no_shade" : "no_shade";
      setenv("LP_PERF", v.c_str(), 1);
    }
  }
}

class WindowDevice : public EngineModule {
 public:
  WindowDevice(const AppConfig& cfg, Engine& engine) : engine_(engine) {
    auto& d = display::state();
    d = display::State{};
    d.width = d.displayW = cfg.width;
    d.height = d.displayH = cfg.height;
    d.fullscreen = cfg.fullscreen;
    leaveOut(cfg);
    if (!cfg.headless) openWindow(cfg);
    renderer_ = std::make_unique<render::Renderer>(engine, context_ != nullptr);
    if (context_ && !renderer_->hasGpu()) {
      logError("window: the renderer cannot start on this GL; drawing nothing");
    }
    engine.setService<render::FrameRenderer>(renderer_.get());
    if (window_)
      engine.setLoadProgressHandler([this](const std::string&, float fraction) {
        auto& shown = display::state();
        if (fraction <= 0) ++loads_;
        // With --screenshot-every, each load's screen is kept once its title shows.
        std::function<void()> shoot;
        if (shotEvery_ > 0 && loadShot_ != loads_ && !engine_.loadingTitle().empty())
          shoot = [this] {
            loadShot_ = loads_;
            char name[64];
            std::snprintf(name, sizeof name, "loading_%05d.png", loads_);
            writePng(readBack(), shotDir_ + "/" + name);
          };
        render::drawLoadingFrame(window_, shown.drawableW, shown.drawableH, fraction,
                                 engine_.loadingTitle(), shoot);
      });
    readScreenshotOptions(cfg);
    readPictureOptions(cfg);
  }

  ~WindowDevice() override {
    engine_.setLoadProgressHandler(nullptr);
    close();
  }

  void beginFrame(Engine& e) override {
    frameStart_ = std::chrono::steady_clock::now();
    if (window_) {
      SDL_Event ev;
      while (SDL_PollEvent(&ev)) {
        native::dispatchEvent(ev);
        handle(ev, e);
      }
    }
    applyRequests();
  }

  void render(Scene& s) override {
    // A scene standing still whose last picture the GUI keeps is not drawn again.
    const HeldScenePicture* held = engine_.service<HeldScenePicture>();
    sceneHeld_ = held && held->held;
    if (!sceneHeld_) renderer_->renderScene(s);
    // What draws after the scene and before the swap is the GUI.
    render::beginTimedPass(render::TimedPass::Ui);
  }

  void endFrame(Engine& e) override {
    if (!window_) {
      captures().clear();
      return;
    }
    countFrame();
    takeScreenshots(e);
    if (!captures().empty()) {
      ScreenImage img = readBack();
      auto list = std::move(captures());
      captures().clear();
      for (auto& fn : list) fn(img);
    }
    reportGlErrors();
    browser::publishFrame(e);
    SDL_GL_SwapWindow(window_);
    followFrameCost(e);
    limitFrameRate();
  }

  void sceneChanged(Scene&) override { renderer_->sweep(); }

  void shutdown(Engine&) override { close(); }

 private:
  void openWindow(const AppConfig& cfg) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      logError("window: cannot start SDL video (", SDL_GetError(), "); running headless");
      return;
    }
    sdlVideo_ = true;
    // SDL minimises a full-screen window that loses the focus, and minimising pauses: where
    // focus loss must not pause (the test suite's shared display), it must not minimise either.
    if (!focusPauses()) SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // Desktop GL 3.3 core first; where the driver has none (phones' GPUs often offer only
    // GLES), or when asked, OpenGL ES 3.0, which is the same feature set the renderer keeps to.
    const bool es = wantsGles(cfg);
    if (!es && openContext(cfg, ContextKind::Desktop)) return;
    if (!openContext(cfg, ContextKind::Es)) logError("window: no OpenGL context; running headless");
  }

  enum class ContextKind { Desktop, Es };

  static bool wantsGles(const AppConfig& cfg) {
#if defined(__EMSCRIPTEN__)
    // A browser's WebGL 2 is OpenGL ES 3.0.
    (void)cfg;
    return true;
#endif
    const char* v = std::getenv("SKIDLINE_GLES");
    return cfg.has("--gles") || (v && std::string(v) == "1");
  }

  static void setContextAttributes(ContextKind kind) {
    if (kind == ContextKind::Es) {
      // EGL for ES contexts on X11 too, as on phones and Wayland.
      SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
      SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
      SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
      SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
      SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "0");
      SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
      SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
      SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Cameras without post-processing draw into the window itself.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  }

  // A window and a current context of the kind, or neither (the window is closed again, so
  // that the next kind loads its own GL library).
  bool openContext(const AppConfig& cfg, ContextKind kind) {
    setContextAttributes(kind);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (cfg.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("Skidline", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               cfg.width, cfg.height, flags);
    if (!window_) {
      logError("window: cannot open a ", cfg.width, "x", cfg.height, " window (", SDL_GetError(),
               ")");
      return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
      if (kind == ContextKind::Es)
        logWarning("window: no OpenGL ES 3.0 context (", SDL_GetError(), ")");
      else
        logWarning("window: no OpenGL 3.3 core context (", SDL_GetError(),
                   "); trying OpenGL ES 3.0");
      SDL_DestroyWindow(window_);
      window_ = nullptr;
      return false;
    }
    startContext();
    return true;
  }

  void startContext() {
    SDL_GL_MakeCurrent(window_, context_);
    browser::watchVisibility(engine_);
    glErrorReported_ = false;
    gpu::setContextAlive(true);
    native::setWindow(window_, context_);
    SDL_DisplayMode mode;
    auto& d = display::state();
    if (SDL_GetDesktopDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0) {
      d.displayW = mode.w;
      d.displayH = mode.h;
      d.refreshRate = mode.refresh_rate > 0 ? mode.refresh_rate : 60;
    }
    updateDrawable();
    vsync_ = -1;
    logInfo("window: ", reinterpret_cast<const char*>(glGetString(GL_RENDERER)), ", ",
            reinterpret_cast<const char*>(glGetString(GL_VERSION)));
  }

  void close() {
    printFrameStats();
    if (renderer_) {
      engine_.setService<render::FrameRenderer>(nullptr);
      renderer_->shutdown();
      renderer_.reset();
    }
    if (context_) {
      browser::stopWatching();
      native::setWindow(nullptr, nullptr);
      gpu::setContextAlive(false);
      SDL_GL_DeleteContext(context_);
      context_ = nullptr;
    }
    if (window_) {
      SDL_DestroyWindow(window_);
      window_ = nullptr;
    }
    // SDL video stays up until the process ends: quitting it unloads the GL driver, and a new
    // window (the next scene test, say) would load it again for nothing.
    sdlVideo_ = false;
  }

  // A GL error means a call that this context refused (often one that desktop GL has and GLES
  // not): said once, with the first code, and the frame goes on as drawn.
  void reportGlErrors() {
    GLenum first = glGetError();
    if (first == GL_NO_ERROR) return;
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
    if (glErrorReported_) return;
    glErrorReported_ = true;
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", first);
    logError("renderer: GL error ", code, " in a frame on ",
             reinterpret_cast<const char*>(glGetString(GL_VERSION)), "; drawing on");
  }

  void updateDrawable() {
    auto& d = display::state();
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    d.drawableW = std::max(1, w);
    d.drawableH = std::max(1, h);
    if (!fixedResolution_) {
      d.width = d.drawableW;
      d.height = d.drawableH;
    }
#if defined(__EMSCRIPTEN__)
    // A page's screen is its canvas, which fills the browser's view (SDL names the monitor's).
    d.displayW = d.drawableW;
    d.displayH = d.drawableH;
#endif
  }

  // SKIDLINE_FOCUS_PAUSE=0 keeps a window that loses the focus running: the test suite runs
  // many windows on one virtual display, where each new one takes the focus from the others.
  static bool focusPauses() {
    const char* v = std::getenv("SKIDLINE_FOCUS_PAUSE");
    return !v || std::string(v) != "0";
  }

  void handle(const SDL_Event& ev, Engine& e) {
    switch (ev.type) {
      case SDL_QUIT:
        e.quit();
        break;
      case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) updateDrawable();
        // A desktop's background: the window hidden or another window in front.
        if (ev.window.event == SDL_WINDOWEVENT_MINIMIZED ||
            (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST && focusPauses()))
          e.setApplicationPaused(true);
        if (ev.window.event == SDL_WINDOWEVENT_RESTORED ||
            (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && focusPauses()))
          e.setApplicationPaused(false);
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        e.setApplicationPaused(true);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        e.setApplicationPaused(false);
        break;
      default:
        break;
    }
  }

  void setFullscreen(bool on) {
#if defined(__EMSCRIPTEN__)
    // The canvas fills the page already, and only a tap may take a browser to full screen (the
    // page's first tap does): SDL's try would shrink the canvas to the monitor's mode.
    (void)on;
#else
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
#endif
  }

  // Resolution, full screen and vertical sync asked for since the last frame.
  void applyRequests() {
    auto& d = display::state();
    if (!window_) {
      // Headless: the virtual screen takes the requested size at once.
      if (d.requestPending) {
        d.width = d.requestW;
        d.height = d.requestH;
        d.fullscreen = d.requestFullscreen;
        d.requestPending = false;
      }
      d.fullscreenChanged = false;
      return;
    }
    if (d.requestPending) {
      // The game renders at the requested size and the output pass scales it to the window, as
      // a phone's fixed-size surface does: full screen keeps the desktop's own mode, and a
      // windowed request leaves the window as the player sized it.
      d.requestPending = false;
      if (d.requestFullscreen != d.fullscreen) setFullscreen(d.requestFullscreen);
      d.fullscreen = d.requestFullscreen;
      fixedResolution_ = true;
      updateDrawable();
      d.width = d.requestW;
      d.height = d.requestH;
      d.fullscreenChanged = false;
    }
    if (d.fullscreenChanged) {
      d.fullscreenChanged = false;
      setFullscreen(d.fullscreen);
      fixedResolution_ = false;
      updateDrawable();
    }
    int v = quality(engine_).vSyncCount();
#if defined(__EMSCRIPTEN__)
    // A page draws at its animation frames, at the display's rate, whatever vertical sync says.
    v = vsync_;
#endif
    if (v != vsync_) {
      vsync_ = v;
      if (SDL_GL_SetSwapInterval(v) != 0 && v)
        logWarning("window: vertical sync is not available (", SDL_GetError(), ")");
    }
  }

  // Dynamic resolution: the render scale follows what this frame cost, while it is allowed.
  void followFrameCost(Engine& e) {
    float work =
        std::chrono::duration<float>(std::chrono::steady_clock::now() - frameStart_).count();
    float target =
        DynamicResolution::targetSeconds(quality(engine_).targetFrameRate(), screen::refreshRate());
    float scale = quality(engine_).renderScale();
    float next = dynamic_.update(DynamicResolution::allowedIn(e.scene()), scale, work, target);
    if (next != scale) quality(engine_).setRenderScale(next);
  }

  void limitFrameRate() {
#if defined(__EMSCRIPTEN__)
    // A page may not sleep; its animation frames keep the pace.
    return;
#endif
    int fps = quality(engine_).targetFrameRate();
    if (fps <= 0 || quality(engine_).vSyncCount() != 0) return;
    auto next = frameStart_ + std::chrono::nanoseconds(1000000000LL / std::min(fps, 1000));
    std::this_thread::sleep_until(next);
  }

  ScreenImage readBack() {
    auto& d = display::state();
    ScreenImage img;
    img.width = d.drawableW;
    img.height = d.drawableH;
    std::vector<uint8_t> raw(static_cast<size_t>(img.width) * img.height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    img.rgba.resize(raw.size());
    size_t row = static_cast<size_t>(img.width) * 4;
    for (int y = 0; y < img.height; ++y)
      std::copy_n(&raw[(img.height - 1 - y) * row], row, &img.rgba[y * row]);
    return img;
  }

  void readScreenshotOptions(const AppConfig& cfg) {
    if (cfg.has("--screenshot-every")) {
      char* end = nullptr;
      std::string v = cfg.option("--screenshot-every");
      double s = std::strtod(v.c_str(), &end);
      if (v.empty() || *end || !(s > 0)) {
        logError("--screenshot-every wants seconds above 0, got '", v, "'; no screenshots");
      } else if (!cfg.has("--out") || cfg.option("--out").empty()) {
        logError("--screenshot-every needs --out DIR; no screenshots");
      } else {
        shotEvery_ = s;
        shotNext_ = s;
        shotDir_ = cfg.option("--out");
        std::error_code ec;
        std::filesystem::create_directories(shotDir_, ec);
        if (ec) logError("screenshots: cannot make folder '", shotDir_, "': ", ec.message());
      }
    }
    if (cfg.has("--screenshot-at-frame")) {
      std::string v = cfg.option("--screenshot-at-frame");
      auto nl = v.find('\n');
      char* end = nullptr;
      std::string num = v.substr(0, nl);
      long n = std::strtol(num.c_str(), &end, 10);
      if (nl == std::string::npos || num.empty() || *end || n < 1) {
        logError("--screenshot-at-frame wants a frame number from 1 and a file; got '", v, "'");
      } else {
        shotFrame_ = n;
        shotFile_ = v.substr(nl + 1);
      }
    }
    if ((shotEvery_ > 0 || shotFrame_ > 0) && !window_)
      logWarning("screenshots need a window and GL (run under Xvfb); none will be written");
  }

  void readPictureOptions(const AppConfig& cfg) {
    if (cfg.has("--quality")) {
      std::string v = cfg.option("--quality");
      auto names = quality(engine_).names();
      auto it = std::find(names.begin(), names.end(), v);
      char* end = nullptr;
      long n = std::strtol(v.c_str(), &end, 10);
      if (it != names.end())
        quality(engine_).setLaunchLevel(static_cast<int>(it - names.begin()));
      else if (!v.empty() && !*end && n >= 0 && n < static_cast<long>(names.size()))
        quality(engine_).setLaunchLevel(static_cast<int>(n));
      else
        logError("--quality wants a level from 0 to ", names.size() - 1, " or its name, got '", v,
                 "'; keeping ", quality(engine_).current().name);
    }
    if (cfg.has("--render-scale")) {
      std::string v = cfg.option("--render-scale");
      double f = 0;
      if (!renderScaleOf(v, f))
        logError("--render-scale wants a number from 0.1 to 2, got '", v, "'; keeping ",
                 quality(engine_).renderScale());
      else
        quality(engine_).setRenderScale(static_cast<float>(f));
    }
    frameStats_ = cfg.has("--frame-stats") && window_;
    render::setPassTiming(frameStats_ && cfg.has("--pass-times"));
    render::setPassFragments(frameStats_ && cfg.has("--pass-fragments"));
  }

  // Frames after a warm-up of two seconds (loading, the first uploads and compiles).
  // A frame over the GUI's held picture of a still scene (a pause) is not the scene's cost: it
  // is counted apart, its time and work left out of the figures.
  void countFrame() {
    render::endTimedPass();
    if (sceneHeld_) render::leaveOutFrame();
    render::collectPassTimes();
    if (!frameStats_) return;
    auto now = std::chrono::steady_clock::now();
    if (!statsStarted_) {
      statsStarted_ = true;
      statsFrom_ = now + std::chrono::seconds(2);
    }
    if (now < statsFrom_) {
      render::resetPassTimes();
      statsLast_ = now;
      cpuFrom_ = cpuSeconds();
      return;
    }
    if (sceneHeld_) {
      heldSeconds_ += std::chrono::duration<double>(now - statsLast_).count();
      heldCpu_ += cpuSeconds() - cpuLast_;
      ++heldFrames_;
      statsLast_ = now;
      cpuLast_ = cpuSeconds();
      return;
    }
    ++statsFrames_;
    statsLast_ = now;
    cpuLast_ = cpuSeconds();
    const render::FrameStats& f = renderer_->stats();
    drawTotals_.cameras += f.cameras;
    drawTotals_.drawCalls += f.drawCalls;
    drawTotals_.instancedDraws += f.instancedDraws;
    drawTotals_.visibleRenderers += f.visibleRenderers;
    drawTotals_.culledRenderers += f.culledRenderers;
    drawTotals_.stateChanges += f.stateChanges;
    drawTotals_.triangles += f.triangles;
  }

  // The processor time of the whole process (every driver thread): a frame's cost that other
  // programs on the same cores do not inflate.
  static double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  }

  void printFrameStats() {
    if (!frameStats_ || statsFrames_ < 2) return;
    double s = std::chrono::duration<double>(statsLast_ - statsFrom_).count() - heldSeconds_;
    auto& d = display::state();
    float scale = quality(engine_).renderScale();
    std::printf(
        "skidline frames: fps=%.2f frames=%ld seconds=%.2f quality=%d scale=%.2f "
        "window=%dx%d scene=%dx%d cpu_ms=%.2f held=%ld\n",
        statsFrames_ / std::max(s, 1e-6), statsFrames_, s, quality(engine_).level(), scale,
        d.drawableW, d.drawableH, std::max(1, static_cast<int>(d.width * scale)),
        std::max(1, static_cast<int>(d.height * scale)),
        (cpuLast_ - cpuFrom_ - heldCpu_) * 1000.0 / static_cast<double>(statsFrames_), heldFrames_);
    const auto& t = render::passTimeTotals();
    if (render::passTiming() && t.frames > 0) {
      std::printf("skidline pass ms per frame:");
      for (int i = 0; i < static_cast<int>(render::TimedPass::Count); ++i)
        std::printf(" %s=%.3f", render::timedPassName(static_cast<render::TimedPass>(i)),
                    t.ms[i] / t.frames);
      std::printf("\n");
    }
    if (render::passFragments() && t.frames > 0) printFragments(t, d.drawableW * d.drawableH);
    const render::FrameStats& a = drawTotals_;
    double n = static_cast<double>(statsFrames_);
    std::printf(
        "skidline draws per frame: cameras=%.1f draws=%.1f instanced=%.1f visible=%.1f "
        "culled=%.1f state_changes=%.1f triangles=%.0f\n",
        a.cameras / n, a.drawCalls / n, a.instancedDraws / n, a.visibleRenderers / n,
        a.culledRenderers / n, a.stateChanges / n, a.triangles / n);
    std::fflush(stdout);
    frameStats_ = false;
  }

  // Fragments of each pass over the screen's pixels: the overdraw factor, per pass and in all.
  static void printFragments(const render::PassTimeTotals& t, int pixels) {
    double all = 0, per = static_cast<double>(t.frames) * std::max(pixels, 1);
    std::printf("skidline fragments per pixel:");
    for (int i = 0; i < static_cast<int>(render::TimedPass::Count); ++i) {
      std::printf(" %s=%.3f", render::timedPassName(static_cast<render::TimedPass>(i)),
                  t.fragments[i] / per);
      all += t.fragments[i];
    }
    std::printf(" total=%.3f\n", all / per);
  }

  void takeScreenshots(Engine& e) {
    const Time& t = e.time();
    if (shotFrame_ > 0 && static_cast<long>(t.frameCount) == shotFrame_) {
      std::string file = shotFile_;
      captureNextFrame([file](const ScreenImage& img) {
        if (writePng(img, file)) logInfo("screenshot: ", file);
      });
    }
    if (shotEvery_ > 0 && t.unscaledTime >= shotNext_) {
      shotNext_ +=
          shotEvery_ * std::max(1.0, std::floor((t.unscaledTime - shotNext_) / shotEvery_) + 1);
      char name[64];
      std::snprintf(name, sizeof name, "shot_%05d.png", ++shotCount_);
      std::string file = shotDir_ + "/" + name;
      captureNextFrame([file](const ScreenImage& img) { writePng(img, file); });
    }
  }

  Engine& engine_;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool sdlVideo_ = false;
  bool glErrorReported_ = false;
  bool fixedResolution_ = false;
  int vsync_ = -1;
  std::unique_ptr<render::Renderer> renderer_;
  std::chrono::steady_clock::time_point frameStart_;
  DynamicResolution dynamic_;
  double shotEvery_ = 0, shotNext_ = 0;
  std::string shotDir_;
  int shotCount_ = 0;
  int loads_ = 0, loadShot_ = 0;  // scene loads begun, and the last one shot
  long shotFrame_ = 0;
  std::string shotFile_;
  bool frameStats_ = false, statsStarted_ = false;
  long statsFrames_ = 0;
  bool sceneHeld_ = false;  // this frame did not draw the scene
  long heldFrames_ = 0;
  double heldSeconds_ = 0, heldCpu_ = 0;
  render::FrameStats drawTotals_;
  double cpuFrom_ = 0, cpuLast_ = 0;
  std::chrono::steady_clock::time_point statsFrom_, statsLast_;
};

const bool deviceRegistered = [] {
  registerDevice("window", 0,
                 [](const AppConfig& cfg, Engine& e) { return makeWindowDevice(cfg, e); });
  return true;
}();

}  // namespace

std::unique_ptr<EngineModule> makeWindowDevice(const AppConfig& cfg, Engine& engine) {
  return std::make_unique<WindowDevice>(cfg, engine);
}

void captureNextFrame(std::function<void(const ScreenImage&)> fn) {
  captures().push_back(std::move(fn));
}

bool writePng(const ScreenImage& img, const std::string& path) {
  if (img.width <= 0 || img.height <= 0) return false;
  if (!stbi_write_png(path.c_str(), img.width, img.height, 4, img.rgba.data(), img.width * 4)) {
    logError("screenshot: cannot write ", path);
    return false;
  }
  return true;
}

void saveNextFrame(const std::string& path) {
  captureNextFrame([path](const ScreenImage& img) {
    if (writePng(img, path)) logInfo("screenshot: ", path);
  });
}

}  // namespace sk
