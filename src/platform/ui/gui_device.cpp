// The GUI device over Dear ImGui. Sections, in order:
//   clickClip             the buttons' click sound
//   GuiDevice::Impl       the ImGui context and its GL side, the screen, SDL events, pointers,
//                         clicks, the scene fade and the frame that draws the canvases
//   pointers and queries  pointerDown/Move/Up, screenRectOf, tap, focus
//   overlays and stats    setOverlay, clearOverlay, stats
//   the frame and scenes  gui, sceneChanging, sceneChanged, shutdown
//   options               guiDeviceOptions (--leave-out hud) and the device's registration
#include "platform/ui/gui_device.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_engine.h"
#include "platform/core/log.h"
#include "platform/host/app_config.h"
#include "platform/host/native_window.h"
#include "platform/input/input.h"
#include "platform/ui/focus_nav.h"
#include "platform/ui/font_atlas.h"
#include "platform/ui/immediate_frame.h"
#include "platform/ui/palette.h"
#include "platform/ui/pointer_router.h"
#include "platform/ui/press_feedback.h"
#include "platform/ui/retained_items.h"
#include "platform/ui/sprite.h"
#include "platform/ui/still_layer.h"
#include "platform/ui/ui_layout.h"
#include "platform/ui/widget_painter.h"

namespace sk {

// The pointer that the keyboard's and the pads' presses use.
constexpr int kFocusPointer = 99;

// A scene comes in out of the loading screen's colour.
constexpr float kFadeSeconds = 0.35f;
constexpr Color kFadeColour{0.055f, 0.075f, 0.13f, 1};

// The click of a pressed button: a short, soft knock of our own making.
const AudioClip& clickClip() {
  // Synthesised on the first call and shared by later ones.
  static const AudioClip clip = [] {
    // Multiplied before dividing: 44100 * 45 / 1000 gives 1984 samples, about 45 ms.
    const int rate = 44100, n = rate * 45 / 1000;
    std::vector<int16_t> s(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      float t = static_cast<float>(i) / rate;
      // The phase is f * t, so the pitch heard falls twice as fast as f: from 1700 Hz to about 890
      // Hz at the end, while f itself only reaches 1295.
      float f = 1700.0f - 9000.0f * t;  // falls a little, like a key giving way
      // Both decays run nearly to silence within the clip (about 0.007 and 0.35 * 0.067 at 45 ms),
      // so the cut at its end makes no second click.
      float v = std::sin(6.2831853f * f * t) * std::exp(-t * 110.0f) +
                0.35f * std::sin(6.2831853f * 420.0f * t) * std::exp(-t * 60.0f);
      // The two tones could add up to 1.35, hence the clamp; the factor 20000 then stays well
      // inside the 16-bit range.
      s[static_cast<size_t>(i)] = static_cast<int16_t>(std::clamp(v, -1.0f, 1.0f) * 20000.0f);
    }
    return AudioClip(1, rate, std::move(s));
  }();
  return clip;
}

struct GuiDevice::Impl {
  Engine& engine;
  GuiDeviceOptions options;
  ImGuiContext* context = nullptr;
  FontAtlas fonts;
  PointerRouter router;
  FocusNavigator focus;
  UiLayout layout;
  std::vector<UiPointerEvent> queue;
  std::function<void()> overlay;  // a full-screen layer (an ad) that takes the input
  // Presses as the immediate-mode GUI sees them, across frames.
  std::map<int, Vec2> downAt, now;
  Vec2 mouse{-1e9f, -1e9f};
  Vec2 screen{0, 0};
  int eventHandler = 0;
  std::map<SDL_FingerID, int> fingers;
  Stats stats;
  bool recording = false;
  std::vector<GuiItem> items;  // of the last pass, while recording
  PressFeedback feedback;
  StillLayer still;
  HeldScenePicture held;  // the window's scene, kept while the game stands still
  float clock = 0;        // unscaled seconds, for the press animation
  float fade = 0;         // seconds of the fade-in left
  bool fadeNext = false;  // a scene load was asked for: the next scene fades in

  // The GPU end, made when a window with a GL context exists.
  SDL_Window* glWindow = nullptr;
  void* glContext = nullptr;
  // Entries stay until stopGpu(), so a sprite whose pixels change under the same uid keeps its
  // first texture.
  std::unordered_map<uint64_t, GLuint> textures;  // by sprite uid

  Impl(Engine& e, GuiDeviceOptions o) : engine(e), options(std::move(o)), fonts(options.fontDir) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    context = ImGui::CreateContext();
    ImGui::SetCurrentContext(context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini next to the game
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;  // the input module owns the cursor
    screen = {static_cast<float>(std::max(options.width, 1)),
              static_cast<float>(std::max(options.height, 1))};
    setLastGuiScreen(screen);
    if (previous) ImGui::SetCurrentContext(previous);
    router.onPress = [this](GameObject& pressed) {
      feedback.clicked(&pressed, clock);
      playClick();
    };
  }

  // The backends find their records through the current context, so it is selected first and
  // destroyed last. After shutdown(), stopGpu() has nothing left to do.
  ~Impl() {
    ImGui::SetCurrentContext(context);
    stopGpu();
    ImGui::DestroyContext(context);
  }

  // True only while the window and context the backends were started with are still the live ones
  // and that context is current, since GL calls go to whichever context is current.
  bool gpuUsable() const {
    return glWindow && native::window() == glWindow && native::glContext() == glContext &&
           SDL_GL_GetCurrentContext() == glContext;
  }

  // Called at the start of every pass, so the backends follow a window that appears late or is
  // replaced. glWindow is set only when both have started; after a failure it stays null and the
  // next pass tries again.
  void startGpu() {
    SDL_Window* w = native::window();
    void* ctx = native::glContext();
    if (glWindow && (w != glWindow || ctx != glContext)) stopGpu();
    if (glWindow || !w || !ctx) return;
    // epoxy's query below and the renderer's start both need the context to be current.
    if (SDL_GL_GetCurrentContext() != ctx) return;
    const char* glsl = epoxy_is_desktop_gl() ? "#version 330 core" : "#version 300 es";
    if (!ImGui_ImplSDL2_InitForOpenGL(w, ctx)) {
      logError("GUI: the SDL backend did not start; the GUI is not drawn");
      return;
    }
    if (!ImGui_ImplOpenGL3_Init(glsl)) {
      // Undoes the half that did start, because a second start of the SDL backend on the same
      // ImGui context would assert.
      ImGui_ImplSDL2_Shutdown();
      logError("GUI: the OpenGL backend did not start; the GUI is not drawn");
      return;
    }
    glWindow = w;
    glContext = ctx;
  }

  // The GL objects die with their context: they are only freed while it still exists.
  void stopGpu() {
    if (!glWindow) return;
    still.releaseGpu(gpuUsable());
    if (gpuUsable()) {
      for (auto& [s, id] : textures) glDeleteTextures(1, &id);
      ImGui_ImplOpenGL3_Shutdown();
      ImGui_ImplSDL2_Shutdown();
    } else {
      // The window (and its context) went first, as at exit: the GL objects went with it, but
      // the backends' own records are ours to free. Both are plain data; the SDL backend's
      // shutdown also frees its cursors while SDL's video still runs.
      ImGuiIO& io = ImGui::GetIO();
      if (SDL_WasInit(SDL_INIT_VIDEO) && io.BackendPlatformUserData) {
        ImGui_ImplSDL2_Shutdown();
      } else {
        ImGui::MemFree(io.BackendPlatformUserData);
      }
      ImGui::MemFree(io.BackendRendererUserData);
      io.BackendRendererUserData = nullptr;
      io.BackendPlatformUserData = nullptr;
      io.BackendRendererName = io.BackendPlatformName = nullptr;
    }
    textures.clear();
    glWindow = nullptr;
    glContext = nullptr;
  }

  ImTextureID textureOf(const Sprite& s) {
    // Without a GL window the sprite's address serves as a distinct, non-null id. Such lists never
    // reach the renderer, so it is not used as a GL name.
    if (!glWindow) return reinterpret_cast<ImTextureID>(const_cast<Sprite*>(&s));
    auto it = textures.find(s.uid);
    if (it != textures.end())
      return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(it->second));
    // glTexImage2D reads width * height * 4 bytes whatever the buffer holds: a 64 x 32 sprite must
    // have exactly 8192. A failing sprite gives null and is not cached.
    if (s.width <= 0 || s.height <= 0 ||
        s.rgba.size() != static_cast<size_t>(s.width) * s.height * 4)
      return nullptr;
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // Only level 0 is uploaded. GL's default minifying filter expects mipmaps and would leave the
    // texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamped so that filtering at one edge does not blend in pixels from the opposite one.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // An RGBA row is always a multiple of four bytes, so this alignment fits every width; it is
    // set because unpack state persists between uploads.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, s.width, s.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 s.rgba.data());
    textures[s.uid] = id;
    return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(id));
  }

  // Takes the drawable size, then the window size, and keeps the previous value when both are
  // zero. With no window, the options' or setScreenSize()'s value stands.
  void updateScreen() {
    if (SDL_Window* w = glWindow ? glWindow : native::window()) {
      int dw = 0, dh = 0;
      SDL_GL_GetDrawableSize(w, &dw, &dh);
      if (dw <= 0 || dh <= 0) SDL_GetWindowSize(w, &dw, &dh);
      if (dw > 0 && dh > 0) screen = {static_cast<float>(dw), static_cast<float>(dh)};
    }
    setLastGuiScreen(screen);
  }

  // Window points to drawable pixels (they differ on high-density screens).
  Vec2 toPixels(float x, float y) const {
    SDL_Window* w = native::window();
    if (!w) return {x, y};
    int ww = 0, wh = 0;
    SDL_GetWindowSize(w, &ww, &wh);
    if (ww <= 0 || wh <= 0) return {x, y};
    // With a 1280 x 720 window and a 2560 x 1440 drawable, a click at (640, 360) becomes (1280,
    // 720).
    return {x * screen.x / static_cast<float>(ww), y * screen.y / static_cast<float>(wh)};
  }

  // Gives a new finger the lowest free number: with 1 and 2 down, lifting 1 makes the next finger
  // 1 again. On release the number is looked up first and freed afterwards, so the Up event still
  // carries it.
  int fingerPointer(SDL_FingerID id, bool release) {
    auto it = fingers.find(id);
    int p;
    if (it != fingers.end()) {
      p = it->second;
    } else {
      p = 1;
      while (std::any_of(fingers.begin(), fingers.end(), [p](auto& f) { return f.second == p; }))
        ++p;
      fingers[id] = p;
    }
    if (release) fingers.erase(id);
    return p;
  }

  void onEvent(const SDL_Event& e) {
    switch (e.type) {
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // SDL also reports touches as mouse events under this id; taking those too would press
        // everything twice.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
        queue.push_back({e.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Down : PointerPhase::Up, 0,
                         toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y))});
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) return;
        queue.push_back({PointerPhase::Move, 0,
                         toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))});
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        PointerPhase ph = e.type == SDL_FINGERDOWN ? PointerPhase::Down
                          : e.type == SDL_FINGERUP ? PointerPhase::Up
                                                   : PointerPhase::Move;
        int p = fingerPointer(e.tfinger.fingerId, ph == PointerPhase::Up);
        // SDL's finger coordinates run from 0 to 1 across the window, so they scale straight to
        // pixels without toPixels().
        queue.push_back({ph, p, {e.tfinger.x * screen.x, e.tfinger.y * screen.y}});
        break;
      }
      default:
        break;
    }
  }

  void track(const UiPointerEvent& e, ImmediateFrame& f) {
    // Kept in both places: the frame's copy for this pass, the member for later passes in which
    // the mouse does not move.
    if (e.pointer == 0) f.mouse = mouse = e.position;
    switch (e.phase) {
      case PointerPhase::Down:
        downAt[e.pointer] = now[e.pointer] = e.position;
        break;
      case PointerPhase::Move:
        // A pointer that is not down has no entry, so plain mouse movement never looks like a held
        // press.
        if (now.count(e.pointer)) now[e.pointer] = e.position;
        break;
      case PointerPhase::Up:
        // A release whose press is unknown, for instance because sceneChanging() dropped it, gives
        // no tap.
        if (auto it = downAt.find(e.pointer); it != downAt.end()) {
          f.taps.push_back({it->second, e.position});
          downAt.erase(it);
        }
        now.erase(e.pointer);
        break;
    }
  }

  void playClick() {
    if (auto* audio = engine.service<AudioEngine>()) audio->playInterfaceSound(clickClip(), 0.5f);
  }

  // Over everything: the frame that asks for a new scene already shows the loading screen's
  // colour (its last picture would flash up after the loading screen), and the new scene
  // comes in out of it.
  void drawFade(const DrawKit& kit) {
    float alpha = 0;
    // While a scene is pending the cover is solid and the fade time is left alone; fadeNext tells
    // sceneChanged() to start the fade.
    if (!engine.pendingScene().empty()) {
      fadeNext = true;
      alpha = 1;
    } else if (fade > 0) {
      alpha = fade / kFadeSeconds;
      // Squared, so the cover thins quickly at first: with half the time left (0.175 s) alpha is
      // 0.25. It is taken before time is subtracted, so the first faded frame is fully covered.
      alpha *= alpha;
      // A long first frame (the load itself) must not eat the fade.
      fade -= std::min(engine.time().unscaledDeltaTime, 1.0f / 30);
    }
    stats.fadeAlpha = alpha;
    if (alpha > 0) kit.panel({0, 0}, screen, palette::withAlpha(kFadeColour, alpha), 0, false);
  }

  void frame(Scene& scene) {
    ImGui::SetCurrentContext(context);
    startGpu();
    updateScreen();
    const bool gpu = glWindow && gpuUsable();
    const bool draw = gpu || options.drawWithoutScreen;
    ImGuiIO& io = ImGui::GetIO();
    if (draw) {
      fonts.setForScreen(gpu);
      if (fonts.refresh(*io.Fonts)) {
        ++stats.fontBuilds;
        if (gpu) {
          ImGui_ImplOpenGL3_DestroyFontsTexture();
          ImGui_ImplOpenGL3_CreateFontsTexture();
        }
      }
      if (gpu) {
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
      }
      // One unit is one drawable pixel, on every screen.
      io.DisplaySize = {screen.x, screen.y};
      io.DisplayFramebufferScale = {1, 1};
      io.DeltaTime = std::max(engine.time().unscaledDeltaTime, 1e-4f);
      ImGui::NewFrame();
    }
    stats.fallbackFont = fonts.usingFallback();

    ImmediateFrame f;
    f.mouse = mouse;
    clock += engine.time().unscaledDeltaTime;
    buildLayout(scene, screen, layout);
    std::vector<UiPointerEvent> events;
    events.swap(queue);
    for (const UiPointerEvent& e : events)
      if (e.phase == PointerPhase::Down) focus.pointerUsed();
    const bool overlaid = static_cast<bool>(overlay);
    if (const Input* in = overlaid ? nullptr : engine.service<Input>()) {
      if (GameObject* target = focus.update(layout, focus.read(*in), router.openDropdown()))
        if (const UiNode* n = layout.find(target)) {
          Vec2 c = (n->screenMin() + n->screenMax()) * 0.5f;
          events.push_back({PointerPhase::Down, kFocusPointer, c});
          events.push_back({PointerPhase::Up, kFocusPointer, c});
        }
    }
    for (const UiPointerEvent& e : events) {
      track(e, f);
      if (overlaid) continue;
      router.handle(e, layout);
      if (e.phase != PointerPhase::Move) buildLayout(scene, screen, layout);
    }

    // Without lists the kit draws nothing; the immediate-mode GUI still answers its presses.
    DrawKit kit;
    kit.fonts = &fonts;
    kit.screen = screen;
    kit.texture = [this](const Sprite& s) { return textureOf(s); };
    kit.list = draw ? ImGui::GetBackgroundDrawList() : nullptr;
    // Items are told apart only where they reach a screen.
    kit.layer = gpu && !options.leaveOutDrawing ? &still : nullptr;
    stats.widgetsDrawn = draw ? paintWidgets(layout, router, kit, &feedback, clock) : 0;
    focus.draw(layout, kit);
    kit.endItem(&focus, 0);

    f.kit = kit;
    f.kit.list = draw ? ImGui::GetForegroundDrawList() : nullptr;
    for (auto& [id, d] : downAt) f.held.push_back({d, now.count(id) ? now[id] : d});
    f.clicked = [this] { playClick(); };
    items.clear();
    if (recording) {
      collectRetainedItems(layout, kit, items);
      f.items = &items;
    }
    setCurrentImmediateFrame(&f);
    if (overlaid) {
      f.owner = "overlay";
      auto drawOverlay = overlay;  // it may clear itself
      drawOverlay();
    } else {
      const bool named = recording;
      scene.gui([&f, named](const Component& c) {
        f.endCall();  // what the last component drew outside the calls
        f.drawer = &c;
        f.call = 0;
        if (named) f.owner = c.typeName() + " on " + objectPath(c.gameObject());
      });
    }
    f.endCall();
    setCurrentImmediateFrame(nullptr);
    drawFade(f.kit);

    stats.vertices = 0;
    stats.rendered = false;
    if (!draw) {
      held.held = false;
      return;
    }
    ImGui::Render();
    ImDrawData* data = ImGui::GetDrawData();
    stats.vertices = data ? data->TotalVtxCount : 0;
    if (gpu && data && !options.leaveOutDrawing) {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      still.render(*data, options.stillLayer, engine.time().timeScale == 0, &held);
      stats.rendered = true;
    } else {
      held.held = false;
    }
    stats.stillItems = still.stats().stillItems;
    stats.liveItems = still.stats().liveItems;
    stats.stillBuilds = still.stats().builds;
    stats.heldFrames = still.stats().heldFrames;
  }
};

GuiDevice::GuiDevice(Engine& engine, GuiDeviceOptions options)
    : impl_(std::make_unique<Impl>(engine, std::move(options))) {
  impl_->eventHandler = native::addEventHandler([this](const SDL_Event& e) { impl_->onEvent(e); });
  engine.addModule(this);
  engine.setService<GuiDevice>(this);
  engine.setService<HeldScenePicture>(&impl_->held);
}

GuiDevice::~GuiDevice() {
  native::removeEventHandler(impl_->eventHandler);
  impl_->engine.removeModule(this);
  if (impl_->engine.service<GuiDevice>() == this) impl_->engine.setService<GuiDevice>(nullptr);
  if (impl_->engine.service<HeldScenePicture>() == &impl_->held)
    impl_->engine.setService<HeldScenePicture>(nullptr);
}

Vec2 GuiDevice::screenSize() const {
  return impl_->screen;
}

void GuiDevice::setScreenSize(int width, int height) {
  // With a window, updateScreen() would overwrite the value on the next pass.
  if (native::window()) return;
  impl_->screen = {static_cast<float>(std::max(width, 1)), static_cast<float>(std::max(height, 1))};
  setLastGuiScreen(impl_->screen);
}

void GuiDevice::pointerDown(Vec2 p, int pointer) {
  impl_->queue.push_back({PointerPhase::Down, pointer, p});
}
void GuiDevice::pointerMove(Vec2 p, int pointer) {
  impl_->queue.push_back({PointerPhase::Move, pointer, p});
}
void GuiDevice::pointerUp(Vec2 p, int pointer) {
  impl_->queue.push_back({PointerPhase::Up, pointer, p});
}

// Answers from the last layout built; min and max are untouched when the object is not in it.
bool GuiDevice::screenRectOf(const GameObject& obj, Vec2& min, Vec2& max) const {
  const UiNode* n = impl_->layout.find(&obj);
  if (!n) return false;
  min = n->screenMin();
  max = n->screenMax();
  return true;
}

// Only queues the two events: the widget acts in the next pass, at the place it had when this was
// called.
bool GuiDevice::tap(const GameObject& obj, int pointer) {
  Vec2 lo, hi;
  if (!screenRectOf(obj, lo, hi)) return false;
  Vec2 c = (lo + hi) * 0.5f;
  pointerDown(c, pointer);
  pointerUp(c, pointer);
  return true;
}

void GuiDevice::focusOn(GameObject& obj) {
  impl_->focus.focusOn(obj);
}

GameObject* GuiDevice::focused() const {
  return impl_->focus.focused();
}

void GuiDevice::setOverlay(std::function<void()> draw) {
  impl_->overlay = std::move(draw);
}
void GuiDevice::clearOverlay() {
  impl_->overlay = nullptr;
}
bool GuiDevice::hasOverlay() const {
  return static_cast<bool>(impl_->overlay);
}

void GuiDevice::recordItems(bool on) {
  impl_->recording = on;
  if (!on) impl_->items.clear();
}

const std::vector<GuiItem>& GuiDevice::items() const {
  return impl_->items;
}

const GuiDevice::Stats& GuiDevice::stats() const {
  return impl_->stats;
}

void GuiDevice::gui(Scene& s) {
  impl_->frame(s);
}

void GuiDevice::sceneChanging(Engine&) {
  impl_->feedback.reset();
  impl_->still.reset();
  impl_->held.held = false;
  impl_->router.reset();
  impl_->focus.reset();
  impl_->layout.nodes.clear();
  impl_->downAt.clear();
  impl_->now.clear();
}

// Only a scene change that a pass saw pending fades in.
void GuiDevice::sceneChanged(Scene&) {
  if (impl_->fadeNext) impl_->fade = kFadeSeconds;
  impl_->fadeNext = false;
}

void GuiDevice::shutdown(Engine&) {
  // stopGpu() works on the current context's backends. The context itself lives on until the
  // destructor.
  ImGui::SetCurrentContext(impl_->context);
  impl_->stopGpu();
}

GuiDeviceOptions guiDeviceOptions(const AppConfig& cfg) {
  GuiDeviceOptions o;
  o.width = cfg.width;
  o.height = cfg.height;
  for (const std::string& part : optionItems(cfg.option("--leave-out")))
    if (part == "hud") o.leaveOutDrawing = true;
  return o;
}

namespace {

// Registers the device during static initialisation, before main() runs; the bool exists only to
// give the lambda a place to run.
const bool kRegistered = [] {
  registerDevice("gui", 400, [](const AppConfig& cfg, Engine& engine) {
    return std::unique_ptr<EngineModule>(
        std::make_unique<GuiDevice>(engine, guiDeviceOptions(cfg)));
  });
  return true;
}();

}  // namespace
}  // namespace sk
