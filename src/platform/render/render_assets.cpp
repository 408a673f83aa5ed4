// The asset kinds of the renderer: meshes, materials, textures, render textures and
// post-processing profiles. Bad or missing files give a visible stand-in and a log line.
#include <stb/stb_image.h>

#include <algorithm>
#include <charconv>
#include <optional>
#include <unordered_map>

#include "platform/core/log.h"
#include "platform/render/asset_files.h"
#include "platform/render/material.h"
#include "platform/render/mesh_gen.h"
#include "platform/render/post_process.h"
#include "platform/render/skybox.h"
#include "platform/render/texture.h"

namespace sk {
namespace {

std::shared_ptr<Texture> placeholderTexture() {
  auto t = Texture::checker(64, 0xff00ffffu, 0x200020ffu);
  t->placeholder = true;
  t->mipmaps = false;  // crisp squares at any distance
  return t;
}

std::shared_ptr<Asset> loadTexture(const std::string& name, std::string&) {
  // The empty suffix comes last, for names that carry their own: "road.png" is looked for as
  // road.png.png, road.png.jpg and road.png.jpeg before road.png itself.
  for (const char* ext : {".png", ".jpg", ".jpeg", ""}) {
    auto bytes = readAssetBytes("textures/" + name + ext);
    // Only a missing file moves on to the next suffix. The first one that exists decides, so a
    // broken NAME.png gives the placeholder even when NAME.jpg is there.
    if (!bytes) continue;
    auto t = std::make_shared<Texture>();
    std::string err;
    if (decodeImage(*bytes, *t, err)) return t;
    logError("texture '", name, "': cannot decode ", assetPath("textures/" + name + ext), ": ", err,
             "; using the placeholder");
    return placeholderTexture();
  }
  logWarning("texture '", name, "': no file ", assetPath("textures/" + name + ".png"),
             "; using the placeholder");
  return placeholderTexture();
}

// "NAME" (256 x 256) or "NAME@WxH".
std::shared_ptr<Asset> loadRenderTexture(const std::string& name, std::string& err) {
  int w = 256, h = 256;
  if (auto at = name.find('@'); at != std::string::npos) {
    std::string size = name.substr(at + 1);
    auto x = size.find('x');
    // "NAME@512x256" splits at the x into 512 and 256. A missing x or number, or a side outside 1
    // to 8192, returns nullptr with err set.
    if (x == std::string::npos ||
        std::from_chars(size.data(), size.data() + x, w).ec != std::errc() ||
        std::from_chars(size.data() + x + 1, size.data() + size.size(), h).ec != std::errc() ||
        w < 1 || h < 1 || w > 8192 || h > 8192) {
      err = "render texture '" + name + "': size wants NAME@WIDTHxHEIGHT";
      return nullptr;
    }
  }
  auto rt = std::make_shared<RenderTexture>(w, h, 24);
  // Only marks the target as created; the GPU copy is made at its next use.
  rt->create();
  return rt;
}

std::shared_ptr<Asset> loadMaterial(const std::string& name, std::string& err) {
  if (name == "Default" || name == "Standard") return std::make_shared<Material>("Standard");
  // A copy, since defaultSkyMaterial hands every caller the same object: without it, a change to
  // the loaded asset would reach the built-in sky.
  if (name == "DefaultSky") return std::make_shared<Material>(*defaultSkyMaterial());
  auto text = readAssetText("materials/" + name + ".json");
  if (!text) {
    err = "no material file " + assetPath("materials/" + name + ".json");
    return nullptr;
  }
  auto m = parseMaterial(*text, err);
  // Puts the path ahead of the parser's message, so that a failure names its file.
  if (!m) err = assetPath("materials/" + name + ".json") + ": " + err;
  return m;
}

std::shared_ptr<Asset> loadProfile(const std::string& name, std::string& err) {
  auto text = readAssetText("postprocess/" + name + ".json");
  if (!text) {
    err = "no post-processing profile " + assetPath("postprocess/" + name + ".json");
    return nullptr;
  }
  auto p = parsePostProfile(*text, err);
  if (!p) err = assetPath("postprocess/" + name + ".json") + ": " + err;
  return p;
}

// Kept inside a function so that the map is built on first use: registerBuiltinMesh can then be
// called from another file's static initialiser, whichever file is initialised first.
std::unordered_map<std::string, std::function<std::shared_ptr<MeshData>()>>& builtinMeshes() {
  static std::unordered_map<std::string, std::function<std::shared_ptr<MeshData>()>> m;
  return m;
}

// The lambda is called on the spot, so the loaders are registered during static initialisation;
// the bool only gives that call a place to run.
const bool registered = [] {
  assets().registerKind(MeshData::kAssetKind, [](const std::string& n, std::string& e) {
    return std::static_pointer_cast<Asset>(loadMeshAsset(n, e));
  });
  assets().registerKind(Material::kAssetKind, loadMaterial);
  assets().registerKind(Texture::kAssetKind, loadTexture);
  assets().registerKind(RenderTexture::kAssetKind, loadRenderTexture);
  assets().registerKind(PostProcessProfile::kAssetKind, loadProfile);
  return true;
}();

}  // namespace

// A second registration under the same name replaces the first. loadMeshAsset tests its fixed
// names before this map, so a mesh registered as "box" is never reached; make runs again on each
// load that gets here.
void registerBuiltinMesh(const std::string& name, std::function<std::shared_ptr<MeshData>()> make) {
  builtinMeshes()[name] = std::move(make);
}

std::optional<std::string> unpackObjz(const std::vector<uint8_t>& packed) {
  // The output buffer is 32 times the packed size, up to 64 MiB: 1 MiB packed gets 32 MiB, and
  // from 2 MiB on the cap holds. The decoder cannot grow this buffer, so text that does not fit
  // fails like damaged data.
  constexpr size_t kMaxText = size_t(64) << 20;
  std::string text(std::min(kMaxText, packed.size() * 32), '\0');
  int n = stbi_zlib_decode_buffer(text.data(), static_cast<int>(text.size()),
                                  reinterpret_cast<const char*>(packed.data()),
                                  static_cast<int>(packed.size()));
  if (n < 0) return std::nullopt;
  // Cuts the buffer to the bytes written, or the parser would be handed the zeros behind the text.
  text.resize(static_cast<size_t>(n));
  return text;
}

namespace {

// NAME.obj, else the packed NAME.objz; file names the one read.
std::optional<std::string> readMeshText(const std::string& name, std::string& file) {
  file = "meshes/" + name + ".obj";
  if (auto text = readAssetText(file)) return text;
  auto packed = readAssetBytes("meshes/" + name + ".objz");
  if (!packed) return std::nullopt;
  file = "meshes/" + name + ".objz";
  auto text = unpackObjz(*packed);
  // Returns empty text rather than nullopt, which loadMeshAsset would report as a missing file.
  if (!text) {
    logError("mesh '", name, "': ", assetPath(file), ": not zlib data, or too large once unpacked");
    return std::string();  // parses as "no faces": the placeholder
  }
  return text;
}

}  // namespace

// Fixed names win over registered ones, and those over files, so meshes/box.obj is never read. err
// stays unset because failures are logged here and answered with a box.
std::shared_ptr<MeshData> loadMeshAsset(const std::string& name, std::string& err) {
  (void)err;
  if (name == "box" || name == "cube") return makeBox();
  if (name == "cylinder") return makeCylinder();
  if (name == "sphere") return makeSphere();
  if (name == "plane") return makePlane();
  if (name == "quad") return makePlane(Vec2(1), 1);
  if (name == "wheel") return makeWheel();
  if (name == "rimFace") return makeRimFace();
  if (name == "terrain") return makeTerrainTile();
  if (auto it = builtinMeshes().find(name); it != builtinMeshes().end()) return it->second();
  std::string file;
  auto text = readMeshText(name, file);
  if (!text) {
    logWarning("mesh '", name, "': no file ", assetPath("meshes/" + name + ".obj"),
               "; using a placeholder box");
    return makeBox(Vec3(0.5f));
  }
  std::string perr;
  auto m = parseObj(*text, perr);
  if (!m) {
    logError("mesh '", name, "': ", assetPath(file), ": ", perr, "; using a placeholder box");
    return makeBox(Vec3(0.5f));
  }
  return m;
}

}  // namespace sk
