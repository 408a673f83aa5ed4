// Scene and template files: the object trees a scene author sets up, read into a scene or into
// the template store. The format is described in assets/README.md.
//
// A load is all or nothing: on the first fault the objects it made are removed again and the
// result names the file and the place (object path, component, field).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/core/engine.h"

namespace sk {

// Bounds that keep a hostile or broken file from hanging the game or exhausting its memory.
struct FileLimits {
  size_t maxFileBytes = 8u << 20;
  size_t maxDepth = 96;  // JSON nesting of objects and lists
  size_t maxValues = 1u << 20;
  size_t maxListSize = 65536;
  size_t maxStringBytes = 65536;
  size_t maxKeyBytes = 128;
  size_t maxNameBytes = 256;      // object names and tags
  size_t maxObjects = 50000;      // scene objects one file makes, template copies included
  size_t maxTemplateNesting = 8;  // templates placed inside templates
};

// Builds the objects of a scene file (`{"objects": [...]}`) into into, inside one batch, so that
// creation handlers run only after the whole scene exists. file labels messages.
LoadResult loadSceneText(std::string_view text, const std::string& file, Scene& into,
                         const FileLimits& limits = {});

// Builds a template file (`{"root": {...}}`) into the template store and returns its root.
LoadResult loadTemplateText(std::string_view text, const std::string& file, Scene& store,
                            GameObject*& root, const FileLimits& limits = {});

}  // namespace sk
