/*
 * Assembles GLSL text from a header, defines and named sources, links it, and keeps the resulting
 * programs for reuse. Material shaders are cached by name and variant bits, while each built-in
 * pass has a slot of its own; both are linked on first request. A material shader that is unknown
 * or does not build is remembered as failed and drawn with a fallback program. The cache owns the
 * programs, so a returned pointer lasts only until its source is registered again or the cache is
 * dropped. Linking needs a current GL context.
 */
#include <map>
#include <unordered_map>

#include "platform/core/log.h"
#include "platform/gl/gl.h"
#include "platform/gl/shader.h"
#include "platform/gl/shader_sources.h"

namespace sk {
namespace {

// The texts carry no version line, since header() is put before them, with the defines in between.
struct Source {
  std::string vertex, fragment, defines;
  bool lit = false;  // built on the shared lighting code
};

// The table is built on the first call, so registering a source works even during static
// initialisation. The reference is mutable: registerShaderSource() adds to this same map or
// replaces entries in it.
std::map<std::string, Source>& sources() {
  static std::map<std::string, Source> s = [] {
    std::map<std::string, Source> m;
    m["Standard"] = {shaders::kLitVertex, shaders::kLitFragment, "", true};
    m["Reflective"] = {shaders::kLitVertex, shaders::kLitFragment, "#define REFLECTIVE 1\n", true};
    m["Unlit"] = {shaders::kLitVertex, shaders::kLitFragment, "#define UNLIT 1\n", true};
    m["Particles"] = {shaders::kParticleVertex, shaders::kParticleFragment, ""};
    // The sky colour code is joined to the fragment text here because program() adds the shared
    // lighting code only to lit sources.
    m["Skybox/Gradient"] = {shaders::kSkyVertex,
                            std::string(shaders::kSkyColour) + shaders::kSkyFragment, ""};
    return m;
  }();
  return s;
}

// The order must match the uniform indices in gl: link() stores the location of name i in u[i]. A
// name inserted or left out in the middle shifts all those after it onto the wrong uniforms.
const char* const kUniformNames[gl::kUniformCount] = {
    "u_model",          "u_viewProj",       "u_invViewProj",
    "u_cameraPos",      "u_viewport",       "_Color",
    "_EmissionColor",   "_Glossiness",      "_Metallic",
    "_Cutoff",          "_ClearCoat",       "_Reflectivity",
    "_FlipX",           "_MainTex",         "_MainTex_ST",
    "_ReflectionTex",   "u_hasTexture",     "u_receiveShadows",
    "u_shadowMap",      "u_shadowMatrix",   "u_shadowParams",
    "u_sunDir",         "u_sunColor",       "u_ambientSky",
    "u_ambientEquator", "u_ambientGround",  "u_skyTop",
    "u_skyHorizon",     "u_skyGround",      "u_reflectionIntensity",
    "u_fogColor",       "u_fogParams",      "_SkyColor",
    "_HorizonColor",    "_GroundColor",     "_Exponent",
    "_SunSize",         "u_source",         "u_base",
    "u_bloom",          "u_texel",          "u_threshold",
    "u_bloomIntensity", "u_tonemap",        "u_gamma",
    "u_current",        "u_history",        "u_depth",
    "u_reproject",      "u_blend",          "u_hasHistory",
    "u_sharpness",      "u_displayTonemap", "_RimAmt",
    "_RimPwr",          "_RimColor",        "_DecAmt",
    "_DecalColor",      "u_hasPlanar",      "u_probeCube",
    "u_probePos",       "u_probeInfo",      "u_shadowRange",
    "u_grid",           "u_sunPatch",       "u_texelLow",
    "u_texelHigh",
};

// The version line has to be the first thing in the text. GLES fragment shaders have no default
// precision for floats or shadow samplers, so both are declared there.
std::string header() {
  if (gl::isDesktop()) return "#version 330 core\n";
  return "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n";
}

// Returns a shader the caller must delete, or 0 with the driver's message in log. The failed
// shader object is already deleted in that case.
GLuint compile(GLenum type, const std::string& src, std::string& log) {
  GLuint s = glCreateShader(type);
  const char* p = src.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buf[4096];
    GLsizei n = 0;
    glGetShaderInfoLog(s, sizeof buf, &n, buf);
    // n is the length without the terminator; messages longer than the buffer are cut off.
    log.assign(buf, n);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Returns null with err naming the stage that failed: vertex, fragment or link. Each failure path
// deletes the GL objects made so far.
std::unique_ptr<gl::Program> link(const std::string& vs, const std::string& fs, std::string& err) {
  std::string log;
  GLuint v = compile(GL_VERTEX_SHADER, vs, log);
  if (!v) {
    err = "vertex shader: " + log;
    return nullptr;
  }
  GLuint f = compile(GL_FRAGMENT_SHADER, fs, log);
  if (!f) {
    glDeleteShader(v);
    err = "fragment shader: " + log;
    return nullptr;
  }
  GLuint id = glCreateProgram();
  glAttachShader(id, v);
  glAttachShader(id, f);
  glLinkProgram(id);
  // An attached shader is only marked for deletion and goes away with the program, so nothing has
  // to track the two shaders after this point.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(id, GL_LINK_STATUS, &ok);
  if (!ok) {
    char buf[4096];
    GLsizei n = 0;
    glGetProgramInfoLog(id, sizeof buf, &n, buf);
    err = "link: " + std::string(buf, n);
    glDeleteProgram(id);
    return nullptr;
  }
  auto p = std::make_unique<gl::Program>();
  p->id = id;
  // Programs are linked on first use, which may be in the middle of a pass that keeps its
  // current program across draws: that one is current again when this returns.
  GLint previous = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
  glUseProgram(id);
  // A uniform the program does not use gets location -1, which the glUniform calls ignore, so
  // passes can set values without knowing the variant.
  for (int i = 0; i < gl::kUniformCount; ++i) p->u[i] = glGetUniformLocation(id, kUniformNames[i]);
  // Samplers keep their units for the life of the program.
  auto unit = [&](int u, int n) {
    // glUniform1i writes to the current program, which is why this one was made current above.
    if (p->u[u] >= 0) glUniform1i(p->u[u], n);
  };
  unit(gl::uMainTex, gl::kUnitMain);
  unit(gl::uShadowMap, gl::kUnitShadow);
  unit(gl::uReflectionTex, gl::kUnitReflection);
  unit(gl::uProbeCube, gl::kUnitProbe);
  unit(gl::uSource, gl::kUnitPost0);
  unit(gl::uBase, gl::kUnitPost0 + 1);
  // Shares its unit with u_base and u_history, as u_source does with u_current. That works as long
  // as no single program samples two textures through the same unit.
  unit(gl::uBloom, gl::kUnitPost0 + 1);
  unit(gl::uCurrent, gl::kUnitPost0);
  unit(gl::uHistory, gl::kUnitPost0 + 1);
  unit(gl::uDepth, gl::kUnitPost0 + 2);
  glUseProgram(static_cast<GLuint>(previous));
  return p;
}

// Turns each feature bit into its define. The tone mapping and no-mirrors bits have none here:
// litDefines() reads the first and program() the second.
std::string variantDefines(uint32_t v) {
  std::string d;
  if (v & gl::kAlphaTest) d += "#define _ALPHATEST_ON 1\n";
  if (v & gl::kPremultiply) d += "#define _ALPHAPREMULTIPLY_ON 1\n";
  if (v & gl::kInstanced) d += "#define INSTANCED 1\n";
  if (v & gl::kTextured) d += "#define TEXTURED 1\n";
  if (v & gl::kVertexLit) d += "#define VERTEX_LIT 1\n";
  if (v & gl::kDisplayOut) d += "#define DISPLAY_OUT 1\n";
  if (v & gl::kShadows) d += "#define SHADOWS 1\n";
  // Soft shadows bring SHADOWS along, so this bit also works without kShadows.
  if (v & gl::kSoftShadows) d += "#define SHADOWS 1\n#define SOFT_SHADOWS 1\n";
  if (v & gl::kClearCoat) d += "#define CLEAR_COAT 1\n";
  if (v & gl::kFog) d += "#define FOG 1\n";
  if (v & gl::kRim) d += "#define RIM 1\n";
  if (v & gl::kDecal) d += "#define DECAL 1\n";
  if (v & gl::kSharpMirror) d += "#define SHARP_MIRROR 1\n";
  if (v & gl::kBakedShadows) d += "#define BAKED_SHADOWS 1\n";
  if (v & gl::kLightApart) d += "#define LIGHT_APART 1\n";
  if (v & gl::kSunHighlight) d += "#define SUN_HIGHLIGHT 1\n";
  return d;
}

// The defines that follow from the variant and the source together: what the vertices do for
// the pixels at the vertex-lit levels drawing display colours.
std::string litDefines(const std::string& sourceDefines, uint32_t v) {
  std::string d;
  // These look at the defines text, not the shader's name, so a reflective source whose defines
  // program() has cleared is treated as a standard one.
  bool reflective = sourceDefines.find("REFLECTIVE") != std::string::npos;
  bool unlit = sourceDefines.find("UNLIT") != std::string::npos;
  // Display output gets exactly one of the two defines, and linear output gets neither.
  if (v & gl::kDisplayOut)
    d += v & gl::kTonemap ? "#define DISPLAY_TONEMAP 1\n" : "#define DISPLAY_GAMMA 1\n";
  // The tests below form one chain, so at most one of VERTEX_DISPLAY, DISPLAY_TEXEL and
  // ADDED_LIGHT is set. A textured, vertex-lit display variant of Standard gets DISPLAY_TEXEL;
  // with the sun's highlight added it counts as linear, and gets ADDED_LIGHT only if kLightApart
  // is set too. VERTEX_SHADOWS is decided apart from the chain.
  bool vertexLit = v & gl::kVertexLit, display = v & gl::kDisplayOut;
  // Unlit surfaces take the sun's shadow only where their baked light asks for it.
  bool shadows = (v & (gl::kShadows | gl::kSoftShadows)) && (!unlit || (v & gl::kBakedShadows));
  // The reflective surface mixes in its mirror per pixel, in linear light; so does the sun's
  // highlight.
  bool linear = reflective || (v & gl::kSunHighlight);
  // Untextured and unshadowed: the vertex's display colour alone.
  if (vertexLit && display && !(v & gl::kTextured) && !shadows && !linear)
    d += "#define VERTEX_DISPLAY 1\n";
  // Textured or shadowed: texel x the vertex's display factor + its fog.
  else if (vertexLit && display && !(v & gl::kPremultiply) && !linear)
    d += "#define DISPLAY_TEXEL 1\n";
  // In linear light the pixel scales the vertex's light by its albedo and adds the rest.
  else if (vertexLit && (v & gl::kLightApart))
    d += "#define ADDED_LIGHT 1\n";
  // The vertex-lit levels with shadows: one shadow tap per pixel between two vertex colours.
  if (vertexLit && shadows) d += "#define VERTEX_SHADOWS 1\n";
  return d;
}

// Keys have the form name#variant, such as Unlit#5. The fallback slots are plain at 0 and
// instanced at 1. The pass array is sized by Fxaa, so Fxaa must stay the last enumerator or a
// later pass would index past the end.
struct Cache {
  std::unordered_map<std::string, std::unique_ptr<gl::Program>> programs;
  std::unordered_map<std::string, bool> failed;  // logged already
  std::unique_ptr<gl::Program> fallback[2];
  std::unique_ptr<gl::Program> passes[static_cast<int>(gl::Pass::Fxaa) + 1];
};
Cache& cache() {
  static Cache c;
  return c;
}

// Instanced draws need their own fallback, because the vertex stage must still read its data per
// instance. Returns null if even this does not build.
gl::Program* fallbackProgram(bool instanced) {
  auto& f = cache().fallback[instanced ? 1 : 0];
  if (!f) {
    std::string err;
    std::string d = header() + (instanced ? "#define INSTANCED 1\n" : "");
    // The lit vertex stage is reused, and only the fragment stage is replaced.
    f = link(d + shaders::kLitShading + shaders::kLitVertex, d + shaders::kFallbackFragment, err);
    if (!f) {
      logError("renderer: the fallback shader does not compile: ", err);
      return nullptr;
    }
    f->fallback = true;
  }
  return f.get();
}

}  // namespace

void registerShaderSource(const std::string& name, const std::string& vertex,
                          const std::string& fragment) {
  // The lit flag stays false, so a registered source gets neither the shared lighting code nor
  // litDefines(), even when it replaces a built-in name.
  sources()[name] = {vertex, fragment, ""};
  // Drop compiled variants of an earlier source of that name.
  auto& c = cache();
  // A match at position 0 is a prefix test. The # ends the name, so registering Glass drops
  // Glass#3 but leaves GlassDark#3 alone.
  std::erase_if(c.programs, [&](auto& kv) { return kv.first.rfind(name + "#", 0) == 0; });
  // Forgetting the failures lets the new source be tried, where program() would otherwise go
  // straight to the fallback.
  std::erase_if(c.failed, [&](auto& kv) { return kv.first.rfind(name + "#", 0) == 0; });
}

// Tells only that a source is known, not that it compiles.
bool hasShader(const std::string& name) {
  return sources().count(name) != 0;
}

namespace gl {

bool isDesktop() {
  return epoxy_is_desktop_gl();
}

// Looks for a linked program first, then for a recorded failure, and only then builds. The result
// is null only when the fallback is needed and cannot be built either.
Program* program(const std::string& shader, uint32_t variant) {
  auto& c = cache();
  std::string key = shader + "#" + std::to_string(variant);
  if (auto it = c.programs.find(key); it != c.programs.end()) return it->second.get();
  bool instanced = variant & kInstanced;
  if (c.failed.count(key)) return fallbackProgram(instanced);
  auto src = sources().find(shader);
  if (src == sources().end()) {
    logError("renderer: no shader named '", shader, "'; drawing in the fallback colour");
    // Recording the failure keeps the message from being logged again on each draw with this key.
    c.failed[key] = true;
    return fallbackProgram(instanced);
  }
  // Without mirrors at the level a reflective surface is a standard one.
  std::string sourceDefines = src->second.defines;
  // This clears a local copy; the registered source keeps its defines for variants that do have
  // mirrors.
  if ((variant & kNoMirrors) && sourceDefines.find("REFLECTIVE") != std::string::npos)
    sourceDefines.clear();
  // The defines must come before the code that tests them. Both stages get the same set, so that
  // what the vertex stage writes matches what the fragment stage reads.
  std::string d = header() + sourceDefines + variantDefines(variant);
  std::string lit = src->second.lit ? shaders::kLitShading : "";
  if (src->second.lit) d += litDefines(sourceDefines, variant);
  std::string err;
  auto p = link(d + shaders::kDisplayOut + lit + src->second.vertex,
                d + shaders::kDisplayOut + lit + src->second.fragment, err);
  if (!p) {
    logError("renderer: shader '", shader,
             "' does not compile; drawing in the fallback colour: ", err);
    c.failed[key] = true;
    return fallbackProgram(instanced);
  }
  Program* raw = p.get();
  // The map holds pointers, so the program itself stays where it is when the table grows and raw
  // remains valid.
  c.programs[key] = std::move(p);
  return raw;
}

// Unlike program(), there is no fallback here: a pass that does not build yields null and callers
// must test for it. Its slot stays empty, so the next call tries again.
Program* passProgram(Pass pass) {
  auto& slot = cache().passes[static_cast<int>(pass)];
  if (slot) return slot.get();
  std::string h = header(), err;
  switch (pass) {
    case Pass::Depth:
      slot = link(h + shaders::kDepthVertex, h + shaders::kDepthFragment, err);
      break;
    case Pass::DepthInstanced:
      slot = link(h + "#define INSTANCED 1\n" + shaders::kDepthVertex, h + shaders::kDepthFragment,
                  err);
      break;
    case Pass::Sky:
    case Pass::SkyDisplay:
      if (pass == Pass::SkyDisplay) h += "#define DISPLAY_OUT 1\n";
      slot = link(h + shaders::kSkyVertex,
                  h + shaders::kDisplayOut + shaders::kSkyColour + shaders::kSkyFragment, err);
      break;
    case Pass::SkyGrid:
    case Pass::SkyGridDisplay:
      if (pass == Pass::SkyGridDisplay) h += "#define DISPLAY_OUT 1\n";
      // Here the sky colour code goes into the vertex stage, where the plain sky passes have it in
      // the fragment stage.
      slot = link(h + shaders::kDisplayOut + shaders::kSkyColour + shaders::kSkyGridVertex,
                  h + shaders::kSkyGridFragment, err);
      break;
    case Pass::BloomPrefilter:
      slot = link(h + shaders::kFullscreenVertex, h + shaders::kBloomPrefilter, err);
      break;
    case Pass::BloomDown:
      slot = link(h + shaders::kFullscreenVertex, h + shaders::kBloomDown, err);
      break;
    case Pass::BloomUp:
      slot = link(h + shaders::kFullscreenVertex, h + shaders::kBloomUp, err);
      break;
    case Pass::Taa:
      slot = link(h + shaders::kFullscreenVertex, h + shaders::kTaaResolve, err);
      break;
    case Pass::Final:
      slot =
          link(h + shaders::kFullscreenVertex, h + shaders::kDisplayOut + shaders::kFinalBlit, err);
      break;
    case Pass::Copy:
      slot = link(h + shaders::kFullscreenVertex, h + shaders::kCopy, err);
      break;
    case Pass::Fxaa:
      slot = link(h + shaders::kFullscreenVertex, h + shaders::kFxaa, err);
      break;
  }
  if (!slot) logError("renderer: a built-in pass does not compile: ", err);
  return slot.get();
}

// Sources are kept, so programs are built again on the next request. Pointers obtained earlier
// must not be used after this.
void dropPrograms() {
  auto& c = cache();
  c.programs.clear();
  c.failed.clear();
  for (auto& f : c.fallback) f.reset();
  for (auto& p : c.passes) p.reset();
}

}  // namespace gl
}  // namespace sk
