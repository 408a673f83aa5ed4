/*
 * Holds the window and GL context pointers and an ordered list of event handlers, so that one
 * poller can pass SDL events to several modules.
 */
#include "platform/host/native_window.h"

#include <utility>
#include <vector>

namespace sk::native {
namespace {

SDL_Window* gWindow = nullptr;
void* gContext = nullptr;

struct Entry {
  int id;
  EventHandler fn;
};
std::vector<Entry>& handlers() {
  static std::vector<Entry> h;
  return h;
}
int nextId = 1;

}  // namespace

SDL_Window* window() {
  return gWindow;
}
void* glContext() {
  return gContext;
}
void setWindow(SDL_Window* w, void* ctx) {
  gWindow = w;
  gContext = ctx;
}

int addEventHandler(EventHandler handler) {
  handlers().push_back({nextId, std::move(handler)});
  return nextId++;
}

void removeEventHandler(int id) {
  std::erase_if(handlers(), [id](const Entry& e) { return e.id == id; });
}

// The loop walks the live vector, so a handler must not add or remove handlers while it runs.
void dispatchEvent(const SDL_Event& e) {
  for (auto& h : handlers()) h.fn(e);
}

}  // namespace sk::native
