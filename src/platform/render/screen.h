// The screen the game draws to: its size, full-screen flag and refresh rate, and resolution
// requests. Headless runs report the configured size and never change it.
#pragma once

namespace sk::screen {

int width();
int height();
bool fullscreen();
void setFullscreen(bool on);
// The display's own resolution (the desktop mode; headless: the configured size).
int displayWidth();
int displayHeight();
// Hz of the display the window is on (60 when unknown or headless).
int refreshRate();
// The size the game renders at: applied by the window device at the start of the next frame,
// the last request wins. The picture is scaled to the window; the desktop's mode never changes.
// A size above the display's, or below an eighth of it (16 pixels at least), is clamped with a
// log line.
void requestResolution(int width, int height, bool fullscreen);
// pixels within what requestResolution accepts for a display of displayPixels.
int clampedSize(int pixels, int displayPixels);

}  // namespace sk::screen
