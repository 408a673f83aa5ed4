#include "platform/window/loading_screen.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "platform/window/face_text.h"
#include "platform/window/pixel_font.h"

namespace sk::render {
namespace {

void fill(int x, int y, int w, int h, float r, float g, float b) {
  if (w <= 0 || h <= 0) return;
  glScissor(x, y, w, h);
  glClearColor(r, g, b, 1);
  glClear(GL_COLOR_BUFFER_BIT);
}

// Text centred on x, its top at y (GL's y runs up), in font pixels of cell screen pixels.
void pixelText(std::string_view text, int cx, int top, int cell, float r, float g, float b) {
  int x = cx - pixelTextWidth(text, cell) / 2;
  for (char c : text) {
    auto rows = pixelGlyph(c);
    for (int row = 0; row < 7; ++row)
      for (int col = 0; col < 5; ++col)
        if (rows[row] & (1u << (4 - col)))
          fill(x + col * cell, top - (row + 1) * cell, cell, cell, r, g, b);
    x += 6 * cell;
  }
}

}  // namespace

void drawLoadingFrame(SDL_Window* window, int width, int height, float fraction,
                      std::string_view title, const std::function<void()>& beforeSwap) {
  using Clock = std::chrono::steady_clock;
  static Clock::time_point last{};
  static std::string lastTitle;
  auto now = Clock::now();
  const bool newTitle = title != lastTitle;
  if (fraction < 1.0f && fraction > 0.0f && !newTitle && now - last < std::chrono::milliseconds(16))
    return;
  last = now;
  lastTitle = title;

  GLint fbo = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &fbo);
  GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
  GLfloat clear[4];
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  GLboolean mask[4];
  glGetBooleanv(GL_COLOR_WRITEMASK, mask);

  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glEnable(GL_SCISSOR_TEST);
  // The garage's night blue, a track of the bar and its amber fill.
  fill(0, 0, width, height, 0.055f, 0.075f, 0.13f);
  int barW = std::max(width * 3 / 5, 40), barH = std::max(height / 40, 6);
  int x = (width - barW) / 2, y = height / 4;
  fill(x - 3, y - 3, barW + 6, barH + 6, 0.18f, 0.22f, 0.32f);
  fill(x, y, static_cast<int>(static_cast<float>(barW) * std::clamp(fraction, 0.0f, 1.0f)), barH,
       1.0f, 0.62f, 0.1f);
  // A row of dots that fills with the bar, for a screen that reads as busy at a glance.
  for (int i = 0; i < 5; ++i) {
    bool lit = fraction * 5 > static_cast<float>(i);
    int d = barH * 2;
    int dx = width / 2 + (i - 2) * d * 2 - d / 2;
    fill(dx, height / 2 - d / 2, d, d, lit ? 1.0f : 0.25f, lit ? 0.62f : 0.3f, lit ? 0.1f : 0.42f);
  }
  // The scene's name over the bar, and LOADING under it, sized by the screen's short side, in
  // the GUI's face (the pixel font where it cannot be read).
  const int shortSide = std::min(width, height);
  const int cell = std::max(2, shortSide / 110);
  const Rgb bg{0.055f, 0.075f, 0.13f};
  if (!title.empty() &&
      !faceText(title, width / 2, height * 3 / 4 + cell * 5, cell * 9, {0.95f, 0.96f, 1.0f}, bg))
    pixelText(title, width / 2, height * 3 / 4 + cell * 4, cell, 0.95f, 0.96f, 1.0f);
  const int small = std::max(1, cell / 2);
  if (!faceText("LOADING", width / 2, y - barH - small * 2, small * 9, {0.55f, 0.62f, 0.78f}, bg))
    pixelText("LOADING", width / 2, y - barH - small * 3, small, 0.55f, 0.62f, 0.78f);
  if (beforeSwap) beforeSwap();
  SDL_GL_SwapWindow(window);
  SDL_PumpEvents();

  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(fbo));
  if (!scissor) glDisable(GL_SCISSOR_TEST);
  glClearColor(clear[0], clear[1], clear[2], clear[3]);
  glColorMask(mask[0], mask[1], mask[2], mask[3]);
}

}  // namespace sk::render
