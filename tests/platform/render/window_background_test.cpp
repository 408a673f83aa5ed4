// The window telling the engine that the game went to the background and came back: minimised
// and restored, focus lost and gained, and the mobile will-enter-background events, through a
// real SDL window (Xvfb and Mesa in CI).
#include <SDL.h>

#include "platform/app/native_window.h"
#include "render_fixture.h"

namespace sk::test {
namespace {

using WindowBackground = RenderFixture;

void push(Uint32 type, Uint8 windowEvent = 0) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_WINDOWEVENT) {
    e.window.event = windowEvent;
    e.window.windowID = SDL_GetWindowID(native::window());
  }
  SDL_PushEvent(&e);
}

TEST_F(WindowBackground, EachWayOutPausesTheApplicationAndEachWayBackResumesIt) {
  engine.registerScene("empty", [](Scene&) {});
  ASSERT_TRUE(engine.loadSceneNow("empty"));
  struct Case {
    const char* name;
    Uint32 awayType, backType;
    Uint8 away, back;
  } cases[] = {
      {"minimised", SDL_WINDOWEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED,
       SDL_WINDOWEVENT_RESTORED},
      {"focus", SDL_WINDOWEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST,
       SDL_WINDOWEVENT_FOCUS_GAINED},
      {"mobile", SDL_APP_WILLENTERBACKGROUND, SDL_APP_DIDENTERFOREGROUND, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine.frame(1.0f / 60);
    ASSERT_FALSE(engine.applicationPaused());
    push(c.awayType, c.away);
    engine.frame(1.0f / 60);
    EXPECT_TRUE(engine.applicationPaused());
    push(c.backType, c.back);
    engine.frame(1.0f / 60);
    EXPECT_FALSE(engine.applicationPaused());
  }
}

}  // namespace
}  // namespace sk::test
