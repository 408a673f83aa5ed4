// OpenAL Soft's extension header (from Debian's libopenal-dev, linked into the browser
// libraries' folder as AL/openal-soft-alext.h) over Emscripten's OpenAL, whose al.h leaves out
// the calling-convention macros it uses. Emscripten answers "absent" for the extensions the
// game asks about, and the game does without them.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#ifndef AL_APIENTRY
#define AL_APIENTRY
#endif
#ifndef ALC_APIENTRY
#define ALC_APIENTRY
#endif
#ifndef AL_API
#define AL_API extern
#endif
#ifndef ALC_API
#define ALC_API extern
#endif

#include <AL/openal-soft-alext.h>
