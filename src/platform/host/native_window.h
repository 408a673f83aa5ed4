// Platform-internal: the native window and its events, shared by the platform modules that
// need them (the window device owns them; the GUI draws into them; input reads the events).
// Game code never includes this header.
#pragma once

#include <functional>

struct SDL_Window;
union SDL_Event;

namespace sk::native {

// nullptr in headless runs.
SDL_Window* window();
void* glContext();
// Set by the window device when it has made (or destroyed) the window and its GL context.
void setWindow(SDL_Window* window, void* glContext);

// Every SDL event the window device polls reaches these handlers, in the order added.
using EventHandler = std::function<void(const SDL_Event&)>;
int addEventHandler(EventHandler handler);
void removeEventHandler(int id);
void dispatchEvent(const SDL_Event& e);

}  // namespace sk::native
