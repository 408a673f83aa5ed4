// The built-in GLSL, one string per piece, in this order:
//   shared pieces   kDisplayOut (tone mapping, gamma), kLitShading (sky, probes, lighting,
//                   the sun's highlights)
//   lit surfaces    kLitVertex (per-vertex lighting and shadow), kLitFragment (decals, shadow
//                   taps, highlights, mirrors)
//   depth           kDepthVertex, kDepthFragment (shadow map and depth pre-pass)
//   particles       kParticleVertex, kParticleFragment
//   sky             kSkyVertex, kSkyColour, kSkyFragment, kSkyGridVertex, kSkyGridFragment
//   post-processing kFullscreenVertex, kBloomPrefilter, kBloomDown, kBloomUp, kTaaResolve,
//                   kFinalBlit, kCopy, kFxaa
//   kFallbackFragment (magenta, for a shader that failed to compile)
#include "platform/gl/shader_sources.h"

namespace sk::shaders {

// This piece has to come before each shader that calls it, since GLSL wants a function declared
// before its use: the lit, particle and sky shaders call toDisplay, while kFinalBlit calls acesFit
// and encodeGamma directly. DISPLAY_TONEMAP wins over DISPLAY_GAMMA, and both over DISPLAY_OUT, so
// u_displayTonemap exists only in the variant that decides at run time. Linear 1.0 is scaled to
// 0.8, comes out of acesFit at about 0.75 and leaves encodeGamma at about 0.88. The gamma fit
// gives 1.0077 for an input of 1, which its final min cuts back to 1.
const char* const kDisplayOut = R"(
// Display colours from linear light: the ACES fit (Narkowicz), which keeps bright paint and sun
// highlights from clipping flat, then gamma.
vec3 acesFit(vec3 c) {
  c *= 0.8;
  return clamp((c * (2.51 * c + 0.03)) / (c * (2.43 * c + 0.59) + 0.14), 0.0, 1.0);
}
// Gamma 2.2 from a fit on the square root (within one level of 255 in 8 bits, two in the
// deepest shadows): a software rasteriser pays about ten times as much for pow.
vec3 encodeGamma(vec3 c) {
  c = clamp(c, 0.0, 1.0);
  vec3 r = sqrt(c);
  return min(r * (1.2513 + 0.2492 * c) - 0.4928 * c, vec3(1.0));
}
// Shaders drawing straight to the screen tone-map as they draw (the lit ones know whether the
// camera does: DISPLAY_TONEMAP or DISPLAY_GAMMA); those drawing into an HDR target leave it to
// the output pass.
#if defined(DISPLAY_OUT) && !defined(DISPLAY_TONEMAP) && !defined(DISPLAY_GAMMA)
uniform float u_displayTonemap;
#endif
vec3 toDisplay(vec3 c) {
#if defined(DISPLAY_TONEMAP)
  return encodeGamma(acesFit(c));
#elif defined(DISPLAY_GAMMA)
  return encodeGamma(c);
#elif defined(DISPLAY_OUT)
  return encodeGamma(u_displayTonemap > 0.5 ? acesFit(c) : c);
#else
  return c;
#endif
}
)";

// The vertex stage calls lightSurface and the pixel stage sunHighlight, so a change to the
// Fresnel, roughness or coat terms of one must be made in the other, or SUN_HIGHLIGHT variants
// change their look. The 0.7 in bakedShadowShare is likewise the sky factor lightSurface uses in
// full shadow. Roughness is held at 0.04 or more because at 0 with NdotH of 1 highlight would
// divide zero by zero. A probe fades over the outer quarter of its radius: with radius 8, a point
// 7 away gets (8 - 7) / 2 = 0.5 of its picture.
const char* const kLitShading = R"(
uniform vec4 _Color;
uniform vec4 _EmissionColor;
uniform float _Glossiness;
uniform float _Metallic;
uniform float _ClearCoat;
uniform vec3 u_cameraPos;
uniform vec3 u_sunDir;         // towards the sun
uniform vec3 u_sunColor;
uniform vec3 u_ambientSky;
uniform vec3 u_ambientEquator;
uniform vec3 u_ambientGround;
uniform vec3 u_skyTop;
uniform vec3 u_skyHorizon;
uniform vec3 u_skyGround;
uniform float u_reflectionIntensity;
uniform samplerCube u_probeCube;
uniform vec4 u_probePos;       // the cube-map probe: position, radius
uniform vec4 u_probeInfo;      // on, intensity, mip level of the roughest reflection

const float PI = 3.14159265;

// x to the fifth, without pow.
float pow5(float x) {
  float x2 = x * x;
  return x2 * x2 * x;
}

vec3 skyAt(vec3 d, float rough) {
  float y = d.y;
  // One pow for either side of the horizon (a software rasteriser runs both sides of a branch).
  float t = pow(min(abs(y), 1.0), y >= 0.0 ? 0.5 : 0.35);
  vec3 c = mix(u_skyHorizon, y >= 0.0 ? u_skyTop : u_skyGround, t);
  vec3 avg = (u_skyTop + 2.0 * u_skyHorizon + u_skyGround) * 0.25;
  return mix(c, avg, rough * rough);
}

// The nearest cube-map probe's picture in direction d from P (blurred by roughness through its
// mips) and its weight, which fades to 0 at the probe's radius.
vec4 probeAt(vec3 P, vec3 d, float rough) {
  if (u_probeInfo.x < 0.5) return vec4(0.0);
  float w = clamp((u_probePos.w - length(P - u_probePos.xyz)) / max(u_probePos.w * 0.25, 1e-3), 0.0, 1.0);
  if (w <= 0.0) return vec4(0.0);
  // The cube's faces are laid out for a right-handed world: z flips.
  return vec4(textureLod(u_probeCube, vec3(d.x, d.y, -d.z), rough * u_probeInfo.z).rgb * u_probeInfo.y, w);
}

// What a surface at P reflects in direction d: the probe's picture, fading to the sky gradient.
vec3 envAt(vec3 P, vec3 d, float rough) {
  vec4 probe = probeAt(P, d, rough);
  return mix(skyAt(d, rough), probe.rgb, probe.a);
}

// The sun's specular lobe for a sun of colour 1 and a Fresnel term of 1, before the sun's NdotL:
// GGX x Smith x pi / (4 NdotV), with NdotV cancelled (one division).
float highlight(float NdotH, float NdotV, float NdotL, float rough) {
  float a2 = rough * rough * rough * rough;
  float d = NdotH * NdotH * (a2 - 1.0) + 1.0;
  float k = (rough + 1.0) * (rough + 1.0) * 0.125;
  return a2 * NdotL / (4.0 * d * d * (NdotV * (1.0 - k) + k) * (NdotL * (1.0 - k) + k));
}

vec3 skyHemisphere(vec3 N) {
  float up = N.y;
  return up >= 0.0 ? mix(u_ambientEquator, u_ambientSky, up) : mix(u_ambientEquator, u_ambientGround, -up);
}

vec3 skyFresnel(vec3 F0, float rough, float NdotV) {
  return F0 + (max(vec3(1.0 - rough), F0) - F0) * pow5(1.0 - NdotV);
}

// An unlit surface's light was baked from the sun and the sky's hemisphere (tools/content): the
// share of it left in the sun's full shadow, the sky's alone and dimmed as a lit surface's is
// under a caster.
vec3 bakedShadowShare(vec3 N) {
  vec3 hemi = skyHemisphere(N);
  return 0.7 * hemi / max(u_sunColor * max(dot(N, normalize(u_sunDir)), 0.0) + hemi, vec3(1e-3));
}

// The sun (shadowed by sh), the sky's hemisphere light and its reflection, and a clear coat, at a
// vertex: the light that the albedo scales comes back, what the surface adds over it (its
// reflections and highlights) in added. With SUN_HIGHLIGHT the sun's highlights are the pixels'
// (sunHighlight). NdotV comes back for the reflective variant.
vec3 lightSurface(vec3 albedo, vec3 N, vec3 V, vec3 P, float sh, out vec3 added, out float NdotV) {
  vec3 L = normalize(u_sunDir);
  float rough = clamp(1.0 - _Glossiness, 0.04, 1.0);
  float metal = clamp(_Metallic, 0.0, 1.0);
  float NdotL = max(dot(N, L), 0.0);
  NdotV = max(dot(N, V), 1e-3);
  vec3 H = normalize(L + V);
  float NdotH = max(dot(N, H), 0.0);
  float VdotH = max(dot(V, H), 0.0);
  vec3 F0 = mix(vec3(0.04), albedo, metal);
  vec3 F = F0 + (1.0 - F0) * pow5(1.0 - VdotH);
  vec3 kd = (1.0 - F) * (1.0 - metal);
  vec3 sun = u_sunColor * NdotL * sh;
  vec3 R = reflect(-V, N);
  // Faces turned from the sun keep their sky light: their shadow term is only self-shadowing.
  float skyShade = mix(1.0, sh, smoothstep(0.05, 0.25, NdotL));
  float occl = mix(0.55, 1.0, skyShade);
  // Under a caster the sky is partly hidden too: shadows keep their shape in the ambient light.
  vec3 light = kd * (sun + skyHemisphere(N) * mix(0.7, 1.0, skyShade));
  added = envAt(P, R, rough) * skyFresnel(F0, rough, NdotV) * u_reflectionIntensity * occl;
#ifndef SUN_HIGHLIGHT
  added += highlight(NdotH, NdotV, NdotL, rough) * F * sun;
#endif

  // Clear coat: a smooth varnish over the paint, the glossy highlight and mirror of a car body.
#ifdef CLEAR_COAT
  float Fc = 0.04 + 0.96 * pow5(1.0 - NdotV);
  vec3 coat = Fc * envAt(P, R, 0.05) * u_reflectionIntensity * occl;
#ifndef SUN_HIGHLIGHT
  coat += 0.04 * highlight(NdotH, NdotV, NdotL, 0.05) * sun;
#endif
  light *= 1.0 - Fc * _ClearCoat;
  added = added * (1.0 - Fc * _ClearCoat) + _ClearCoat * coat;
#endif
  return light;
}

// The sun's highlights at a pixel, unshadowed: the material's and the clear coat's, which
// lightSurface leaves to the pixels with SUN_HIGHLIGHT (a glossy lobe falls between vertices).
vec3 sunHighlight(vec3 albedo, vec3 N, vec3 V) {
  vec3 L = normalize(u_sunDir);
  float NdotL = max(dot(N, L), 0.0);
  float NdotV = max(dot(N, V), 1e-3);
  vec3 H = normalize(L + V);
  float NdotH = max(dot(N, H), 0.0);
  float VdotH = max(dot(V, H), 0.0);
  vec3 F0 = mix(vec3(0.04), albedo, clamp(_Metallic, 0.0, 1.0));
  vec3 h = highlight(NdotH, NdotV, NdotL, clamp(1.0 - _Glossiness, 0.04, 1.0)) *
           (F0 + (1.0 - F0) * pow5(1.0 - VdotH));
#ifdef CLEAR_COAT
  float Fc = 0.04 + 0.96 * pow5(1.0 - NdotV);
  h = h * (1.0 - Fc * _ClearCoat) + _ClearCoat * 0.04 * highlight(NdotH, NdotV, NdotL, 0.05);
#endif
  return h * u_sunColor * NdotL;
}
)";

// Light is worked out twice, with sh 1 into v_lit and sh 0 into v_dark, and the pixel blends the
// two. displayCurve fits a parabola through three texels: for roots 0.2 to 0.8, mid is 0.5, h is
// 0.3, slope (d2 - d0) / 0.6 and q (d2 - 2 d1 + d0) / 0.18, so u_texelHigh must exceed u_texelLow
// in each channel. ADDED_LIGHT relies on LIGHT_APART, without which vertexLight folds the added
// part into light. Doubling x makes s2.x 4, so the normal's x ends up halved, as a stretched
// surface needs. a_instanceModel takes locations 4 to 7.
const char* const kLitVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in mat4 a_instanceModel;
uniform mat4 u_model;
uniform mat4 u_viewProj;
uniform vec4 _MainTex_ST;
#if defined(VERTEX_DISPLAY) || defined(DISPLAY_TEXEL)
uniform float _RimAmt;
uniform float _RimPwr;
uniform vec4 _RimColor;
uniform vec4 u_fogColor;
uniform vec3 u_fogParams;      // start, end, on
// How much of the colour reaches the camera through the fog (1: all of it).
float fogAt(vec3 P) {
#ifdef FOG
  if (u_fogParams.z < 0.5) return 1.0;
  float d = length(u_cameraPos - P);
  return clamp((u_fogParams.y - d) / max(u_fogParams.y - u_fogParams.x, 1e-4), 0.0, 1.0);
#else
  return 1.0;
#endif
}
vec3 rimAt(vec3 n, vec3 P) {
  if (_RimAmt <= 0.0) return vec3(0.0);
  float rimV = max(dot(normalize(n), normalize(u_cameraPos - P)), 0.0);
  return _RimColor.rgb * pow(1.0 - rimV, max(_RimPwr, 0.0)) * _RimAmt * 0.1;
}
#endif
#ifdef DISPLAY_TEXEL
// Three texels across the texture's span (a tenth of its texels below the first, a tenth above
// the last), as the pixels read them: the square root of their linear light.
uniform vec3 u_texelLow;
uniform vec3 u_texelHigh;
// The display colour of (texel x lit + add) through the fog, as a polynomial in the square
// root s of the texel's light, c + s (k + s q): through the display colours of the three
// texels, within a level of 255 or so over the span. The vertex's c, k, q come back in a
// matrix's columns.
mat3 displayCurve(vec3 lit, vec3 add, float f, vec3 fogIn) {
#ifdef TEXTURED
  vec3 lo = u_texelLow, hi = u_texelHigh, mid = (lo + hi) * 0.5, h = (hi - lo) * 0.5;
  vec3 d0 = toDisplay(f * (lit * lo * lo + add) + fogIn);
  vec3 d1 = toDisplay(f * (lit * mid * mid + add) + fogIn);
  vec3 d2 = toDisplay(f * (lit * hi * hi + add) + fogIn);
  vec3 slope = (d2 - d0) / (2.0 * h), q = (d2 - 2.0 * d1 + d0) / (2.0 * h * h);
  return mat3(d1 - mid * (slope - q * mid), slope - 2.0 * q * mid, q);
#else
  return mat3(vec3(0.0), toDisplay(f * (lit + add) + fogIn), vec3(0.0));
#endif
}
out vec3 v_add;
out vec3 v_addDark;
out vec3 v_curve;
out vec3 v_curveDark;
#endif
out vec3 v_worldPos;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out vec3 v_localPos;
out vec3 v_localNormal;
#ifdef VERTEX_LIT
out vec3 v_lit;
#endif
#ifdef VERTEX_SHADOWS
// The vertex's colour in the sun's shadow, and where it falls in the shadow map (the sun's
// projection is orthographic, so the coordinates blend exactly across the triangle) with how
// much a shadow there darkens it.
uniform mat4 u_shadowMatrix;
uniform vec4 u_shadowParams;
uniform vec4 u_shadowRange;
uniform float u_receiveShadows;
out vec3 v_dark;
out vec4 v_shadowCoord;
vec4 vertexShadow(vec3 worldPos, vec3 n) {
  if (u_shadowParams.x <= 0.0 || u_receiveShadows < 0.5) return vec4(0.5, 0.5, 0.0, 0.0);
  float NdotL = dot(n, normalize(u_sunDir));
  float slope = sqrt(max(1.0 - NdotL * NdotL, 0.0));
  vec4 p = u_shadowMatrix * vec4(worldPos + n * (u_shadowParams.x * (0.5 + slope)), 1.0);
  // Shadows fade out towards the shadow's range: the vertex's fade, blended across the triangle
  // (the receivers' triangles are a few metres, the fade 6 m wide).
  vec3 toCam = worldPos - u_shadowRange.xyz;
  float far2 = u_shadowRange.w * u_shadowRange.w;
  float fade = smoothstep(far2, far2 * 0.7, dot(toCam, toCam));
  return vec4(p.xyz / p.w, NdotL > 0.0 ? u_shadowParams.y * fade : 0.0);
}
#endif
#if defined(VERTEX_DISPLAY) || defined(DISPLAY_TEXEL)
out float v_alpha;
#endif
#ifdef ADDED_LIGHT
out vec3 v_litAdd;
out vec3 v_darkAdd;
#endif
#if defined(VERTEX_LIT) && !defined(UNLIT)
// The vertex's light as its pixels take it: with ADDED_LIGHT the light that the pixel's albedo
// scales and what it adds; with LIGHT_APART the light on the vertex's albedo (the texel scales
// it) and what it adds; else all of it, the texel scaling it all.
void vertexLight(vec3 albedo, vec3 N, vec3 V, vec3 P, float sh, out vec3 light, out vec3 add) {
  float NdotV;
  light = lightSurface(albedo, N, V, P, sh, add, NdotV);
  add += _EmissionColor.rgb;
#ifndef ADDED_LIGHT
  light *= albedo;
#endif
#ifndef LIGHT_APART
  light += add;
  add = vec3(0.0);
#endif
}
#endif
invariant gl_Position;
void main() {
#ifdef INSTANCED
  mat4 model = a_instanceModel;
#else
  mat4 model = u_model;
#endif
  vec4 world = model * vec4(a_position, 1.0);
  mat3 m = mat3(model);
  // Inverse transpose for rotation and scale without shear.
  vec3 s2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
  v_normal = m * (a_normal / max(s2, vec3(1e-8)));
  v_worldPos = world.xyz;
  v_uv = a_uv * _MainTex_ST.xy + _MainTex_ST.zw;
  v_color = a_color;
  v_localPos = a_position;
  v_localNormal = a_normal;
  // What the vertex's light adds over the texel (LIGHT_APART), lit and in the sun's shadow.
  vec3 addLit = vec3(0.0), addDark = vec3(0.0);
#ifdef VERTEX_LIT
  // Surfaces are lit at their vertices (the levels from High up add the sun's highlights per
  // pixel); the pixels blend between them.
  vec3 albedo = _Color.rgb * a_color.rgb;
#ifdef UNLIT
  v_lit = albedo + _EmissionColor.rgb;
#ifdef VERTEX_SHADOWS
  v_dark = albedo * bakedShadowShare(normalize(v_normal)) + _EmissionColor.rgb;
  v_shadowCoord = vertexShadow(world.xyz, normalize(v_normal));
#endif
#else
  vec3 N = normalize(v_normal);
  vec3 V = normalize(u_cameraPos - world.xyz);
  vertexLight(albedo, N, V, world.xyz, 1.0, v_lit, addLit);
#ifdef VERTEX_SHADOWS
  vertexLight(albedo, N, V, world.xyz, 0.0, v_dark, addDark);
  v_shadowCoord = vertexShadow(world.xyz, N);
#endif
#ifdef ADDED_LIGHT
  v_litAdd = addLit;
  v_darkAdd = addDark;
#endif
#endif
#endif
#ifdef VERTEX_DISPLAY
  // Nothing left to do per pixel: the vertex's display colour (rim light, fog and tone mapping
  // included) is only blended across the triangle.
  v_lit = mix(u_fogColor.rgb, v_lit + addLit + rimAt(v_normal, world.xyz), fogAt(world.xyz));
  v_alpha = _Color.a * a_color.a;
#ifdef _ALPHAPREMULTIPLY_ON
  v_lit *= v_alpha;
#endif
  v_lit = toDisplay(v_lit);
#endif
#ifdef DISPLAY_TEXEL
  {
    float f = fogAt(world.xyz);
    vec3 add = rimAt(v_normal, world.xyz), fogIn = (1.0 - f) * u_fogColor.rgb;
    mat3 lit = displayCurve(v_lit, add + addLit, f, fogIn);
    v_add = lit[0], v_lit = lit[1], v_curve = lit[2];
#ifdef VERTEX_SHADOWS
    mat3 dark = displayCurve(v_dark, add + addDark, f, fogIn);
    v_addDark = dark[0], v_dark = dark[1], v_curveDark = dark[2];
#else
    v_addDark = v_add, v_curveDark = v_curve;
#endif
    v_alpha = _Color.a * a_color.a;
  }
#endif
  gl_Position = u_viewProj * world;
}
)";

// Needs kDisplayOut and kLitShading ahead of it, and the same keywords as kLitVertex so that the
// ins meet their outs. VERTEX_DISPLAY and DISPLAY_TEXEL return early with display colours, so
// nothing after them may be relied on there. A texel of linear 0.25 gives t = 0.5 and the colour
// v_add + 0.5 * (v_lit + 0.5 * v_curve). A shadow weight of 0.8 with taps reading 0.5 leaves shade
// 0.6. The mirror's five weights sum to 1 (0.36 + 4 * 0.16), keeping its brightness. Fog comes
// after the mirror so that it covers reflections, and toDisplay comes last.
const char* const kLitFragment = R"(
in vec3 v_worldPos;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec3 v_localPos;
in vec3 v_localNormal;
#ifdef VERTEX_LIT
in vec3 v_lit;
#endif
#ifdef VERTEX_SHADOWS
in vec3 v_dark;
in vec4 v_shadowCoord;
#endif
#if defined(VERTEX_DISPLAY) || defined(DISPLAY_TEXEL)
in float v_alpha;
#endif
#ifdef DISPLAY_TEXEL
in vec3 v_add;
in vec3 v_addDark;
in vec3 v_curve;
in vec3 v_curveDark;
#endif
#ifdef ADDED_LIGHT
in vec3 v_litAdd;
in vec3 v_darkAdd;
#endif
out vec4 o_color;
uniform float _Cutoff;
uniform float _Reflectivity;
uniform float _FlipX;
uniform sampler2D _MainTex;
uniform sampler2D _ReflectionTex;
uniform sampler2DShadow u_shadowMap;
uniform vec4 u_shadowParams;   // texel in metres (0: off), strength, texel in uv, soft
uniform vec4 u_shadowRange;    // the main camera's position, the distance that gets shadows
uniform vec4 u_fogColor;
uniform vec3 u_fogParams;      // start, end, on
uniform vec2 u_viewport;
uniform float _RimAmt;         // 0..10: rim light, 0 off
uniform float _RimPwr;         // how tightly the rim hugs the silhouette
uniform vec4 _RimColor;
uniform float _DecAmt;         // 0..1: the decal layer (twin stripes), 0 off
uniform vec4 _DecalColor;
uniform float u_hasPlanar;     // a planar reflection was rendered for this camera

// The decal layer: twin stripes along the object's length, over every face but its flanks.
vec3 withDecal(vec3 albedo) {
  float x = abs(v_localPos.x);
  float fw = max(fwidth(x), 1e-4);
  float band = smoothstep(0.10 - fw, 0.10 + fw, x) * (1.0 - smoothstep(0.28 - fw, 0.28 + fw, x));
  float flank = smoothstep(0.55, 0.8, abs(normalize(v_localNormal).x));
  return mix(albedo, _DecalColor.rgb, clamp(_DecAmt, 0.0, 1.0) * _DecalColor.a * band * (1.0 - flank));
}

// One bilinear comparison at c in the shadow map; with SOFT_SHADOWS, near enough to the eye,
// two bilinear ones three quarters of a texel out along a diagonal instead: a soft edge about
// two texels wide, the same at every pixel. (A software rasteriser runs both sides of a branch,
// so four taps only on a shadow's edge cost every pixel five and cut the soft edge off in
// steps where the first tap already read a whole shadow or none.)
float shadowTaps(vec3 c, bool near) {
#ifdef SOFT_SHADOWS
  float o = near && u_shadowParams.w > 0.5 ? 0.75 * u_shadowParams.z : 0.0;
  return 0.5 * (texture(u_shadowMap, vec3(c.x + o, c.y - o, c.z)) +
                texture(u_shadowMap, vec3(c.x - o, c.y + o, c.z)));
#else
  return texture(u_shadowMap, c);
#endif
}

#ifdef VERTEX_SHADOWS
// The shadow's taps (shadowTaps) at the vertices' coordinates, weighted by the vertices' fade
// and facing, by which the lit and the shadowed colour of the vertices blend. (A software
// rasteriser runs both sides of a branch: whatever the pixel works out beside the taps, every
// pixel pays, so the fade is the vertices'.)
float vertexShadowTap() {
  if (v_shadowCoord.w <= 0.0) return 1.0;
#ifdef SOFT_SHADOWS
  // Beyond 60 % of the shadow's range its texels are a pixel or two on the screen: the one
  // bilinear tap is as soft there.
  vec3 toCam = v_worldPos - u_shadowRange.xyz;
  bool near = dot(toCam, toCam) < u_shadowRange.w * u_shadowRange.w * 0.36;
#else
  const bool near = false;
#endif
  return 1.0 - v_shadowCoord.w * (1.0 - shadowTaps(v_shadowCoord.xyz, near));
}
#endif

void main() {
#ifdef VERTEX_DISPLAY
  // Lit, tone-mapped and faded at the vertices.
#ifdef _ALPHATEST_ON
  if (v_alpha < _Cutoff) discard;
#endif
  o_color = vec4(v_lit, v_alpha);
  return;
#endif
#ifdef DISPLAY_TEXEL
  // Lit, fogged and in display colours at the vertices: the pixel puts the square root of its
  // texel's light through the vertices' curve.
#ifdef TEXTURED
  vec4 texel = texture(_MainTex, v_uv);
  vec3 t = sqrt(texel.rgb);
#else
  const vec4 texel = vec4(1.0);
  const vec3 t = vec3(1.0);
#endif
  float a = v_alpha * texel.a;
#ifdef _ALPHATEST_ON
  if (a < _Cutoff) discard;
#endif
#ifdef VERTEX_SHADOWS
  float shade = vertexShadowTap();
  vec3 lit = v_add + t * (v_lit + t * v_curve);
  if (shade < 1.0) lit = mix(v_addDark + t * (v_dark + t * v_curveDark), lit, shade);
  o_color = vec4(lit, a);
#else
  o_color = vec4(v_add + t * (v_lit + t * v_curve), a);
#endif
  return;
#endif
#ifdef TEXTURED
  vec4 tex = texture(_MainTex, v_uv);
#else
  // Untextured materials skip the sample of a white texel.
  const vec4 tex = vec4(1.0);
#endif
  float alpha = _Color.a * tex.a * v_color.a;
#ifdef _ALPHATEST_ON
  if (alpha < _Cutoff) discard;
#endif
  // Lit at the vertices (emission included), blended by the shadow's taps.
  float sh = 1.0;
#ifdef VERTEX_SHADOWS
  sh = vertexShadowTap();
#endif
#ifdef ADDED_LIGHT
  vec3 albedo = _Color.rgb * tex.rgb * v_color.rgb;
#ifdef DECAL
  albedo = withDecal(albedo);
#endif
#ifdef VERTEX_SHADOWS
  vec3 color = albedo * mix(v_dark, v_lit, sh) + mix(v_darkAdd, v_litAdd, sh);
#else
  vec3 color = albedo * v_lit + v_litAdd;
#endif
#ifdef SUN_HIGHLIGHT
  vec3 N = normalize(v_normal);
  if (!gl_FrontFacing) N = -N;
  color += sunHighlight(albedo, N, normalize(u_cameraPos - v_worldPos)) * sh;
#endif
#elif defined(VERTEX_SHADOWS)
  vec3 color = mix(v_dark, v_lit, sh) * tex.rgb;
#else
  vec3 color = v_lit * tex.rgb;
#endif
#ifdef REFLECTIVE
  float NdotV = max(dot(normalize(v_normal), normalize(u_cameraPos - v_worldPos)), 1e-3);
#endif
#ifdef RIM
  float rimV = max(dot(normalize(v_normal), normalize(u_cameraPos - v_worldPos)), 0.0);
  color += _RimColor.rgb * pow(1.0 - rimV, max(_RimPwr, 0.0)) * _RimAmt * 0.1;
#endif
#ifdef REFLECTIVE
  if (u_hasPlanar > 0.5) {
    // The mirror camera's picture at this pixel (its camera is upright, so x flips), blurred
    // by roughness with a few taps, weighted by Schlick's term with the reflectivity at normal
    // incidence, its grazing peak lowered on rough floors.
    float rough = clamp(1.0 - _Glossiness, 0.04, 1.0);
    vec2 sc = gl_FragCoord.xy / u_viewport;
    if (_FlipX > 0.5) sc.x = 1.0 - sc.x;
    vec2 r = vec2(rough * rough * 0.04);
    r.x *= u_viewport.y / u_viewport.x;
#ifdef SHARP_MIRROR
    vec3 refl = texture(_ReflectionTex, sc).rgb;
#else
    vec3 refl = texture(_ReflectionTex, sc).rgb * 0.36;
    refl += texture(_ReflectionTex, sc + vec2(r.x, 0.5 * r.y)).rgb * 0.16;
    refl += texture(_ReflectionTex, sc + vec2(-r.x, -0.5 * r.y)).rgb * 0.16;
    refl += texture(_ReflectionTex, sc + vec2(-0.5 * r.x, r.y)).rgb * 0.16;
    refl += texture(_ReflectionTex, sc + vec2(0.5 * r.x, -r.y)).rgb * 0.16;
#endif
    float R0 = clamp(_Reflectivity, 0.0, 1.0);
    float fr = R0 + (max(1.0 - rough, R0) - R0) * pow5(1.0 - NdotV);
    // A wet road shows the car's shadow too: the shade dims what the puddle mirrors.
    color = mix(color, refl * mix(0.5, 1.0, sh), fr);
  }
#endif
#ifdef FOG
  if (u_fogParams.z > 0.5) {
    float d = length(u_cameraPos - v_worldPos);
    float f = clamp((u_fogParams.y - d) / max(u_fogParams.y - u_fogParams.x, 1e-4), 0.0, 1.0);
    color = mix(u_fogColor.rgb, color, f);
  }
#endif
#ifdef _ALPHAPREMULTIPLY_ON
  color *= alpha;
#endif
  o_color = vec4(toDisplay(color), alpha);
}
)";

// The world position is worked out first and then projected, in two steps, just as kLitVertex
// does. Folding u_viewProj * u_model into one matrix would round differently, and invariant
// gl_Position only promises equal results for equal expressions, so pixels of the lit pass could
// miss the stored depth. Change both shaders together, and define INSTANCED for both passes of a
// draw or for neither. The instance matrix fills attribute locations 4 to 7, one column each.
const char* const kDepthVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 4) in mat4 a_instanceModel;
uniform mat4 u_model;
uniform mat4 u_viewProj;
invariant gl_Position;
void main() {
#ifdef INSTANCED
  mat4 model = a_instanceModel;
#else
  mat4 model = u_model;
#endif
  // The lit vertex shader's sums in its order, so that a depth pre-pass matches it exactly.
  vec4 world = model * vec4(a_position, 1.0);
  gl_Position = u_viewProj * world;
}
)";

// The depth itself comes from the rasteriser; the white colour matters only if a colour target is
// bound and its writes are on. There is no discard, so a triangle writes depth over its whole
// area, including texels that _ALPHATEST_ON would cut out in the lit shader.
const char* const kDepthFragment = R"(
out vec4 o_color;
void main() { o_color = vec4(1.0); }
)";

// Positions arrive in world space, so there is no model matrix, and a_position serves directly as
// the point from which the fragment shader measures fog. Location 1, the normal of the lit layout,
// stays unused while uv and colour keep their usual locations 2 and 3. The uv passes through
// without _MainTex_ST, and has to run from 0 to 1 across the quad for the untextured puff to be
// centred on it.
const char* const kParticleVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform mat4 u_viewProj;
out vec2 v_uv;
out vec4 v_color;
out vec3 v_worldPos;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  v_worldPos = a_position;
  gl_Position = u_viewProj * vec4(a_position, 1.0);
}
)";

// Without a texture the puff's alpha is (1 - r) squared, where r is the squared distance from the
// centre: halfway to the edge r is 0.25 and alpha 0.56, and at the corners r is 2, which the clamp
// turns into 0. Fog tints the colour and thins the particle too, down to 30 % of its alpha: with
// fog from 20 to 120, a particle 70 away has f = 0.5 and keeps 0.65 of it. Premultiplying has to
// follow the fog, because it must use the thinned alpha, and it happens on linear light, before
// toDisplay.
const char* const kParticleFragment = R"(
in vec2 v_uv;
in vec4 v_color;
in vec3 v_worldPos;
out vec4 o_color;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform float u_hasTexture;
uniform vec3 u_cameraPos;
uniform vec4 u_fogColor;
uniform vec3 u_fogParams;
void main() {
  vec4 c = _Color * v_color;
  if (u_hasTexture > 0.5) {
    c *= texture(_MainTex, v_uv);
  } else {
    // A soft round puff.
    vec2 d = v_uv * 2.0 - 1.0;
    float r = dot(d, d);
    c.a *= clamp(1.0 - r, 0.0, 1.0) * clamp(1.0 - r, 0.0, 1.0);
  }
  if (u_fogParams.z > 0.5) {
    float d = length(u_cameraPos - v_worldPos);
    float f = clamp((u_fogParams.y - d) / max(u_fogParams.y - u_fogParams.x, 1e-4), 0.0, 1.0);
    c.rgb = mix(u_fogColor.rgb, c.rgb, f);
    c.a *= mix(0.3, 1.0, f);
  }
#ifdef _ALPHAPREMULTIPLY_ON
  c.rgb *= c.a;
#endif
  o_color = vec4(toDisplay(c.rgb), c.a);
}
)";

// One triangle covers the screen without a vertex buffer: IDs 0, 1 and 2 give the corners (-1,
// -1), (3, -1) and (-1, 3), and the parts outside are clipped. With z equal to w the sky lands at
// depth 1, the far end, so against a depth buffer cleared to 1 it passes a less-or-equal test but
// not a strict less. Despite its name v_dir is a point on the far plane, from which kSkyFragment
// subtracts the camera's position. As gl_Position.w is 1 at the three corners, that point is
// blended linearly over the screen.
const char* const kSkyVertex = R"(
out vec3 v_dir;
uniform mat4 u_invViewProj;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vec4 w = u_invViewProj * vec4(p, 1.0, 1.0);
  v_dir = w.xyz / w.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The sky's light in a direction: the gradient, the sun and its halo, the cloud layer and the
// fog at the horizon. cloudLod raises the cloud layer's mip level (the grid's corners stand for
// a whole cell of pixels).
const char* const kSkyColour = R"(
uniform vec4 _SkyColor;
uniform vec4 _HorizonColor;
uniform vec4 _GroundColor;
uniform float _Exponent;
uniform float _SunSize;
uniform vec3 u_sunDir;
uniform vec3 u_sunColor;
uniform vec4 u_fogColor;
uniform vec3 u_fogParams;
uniform sampler2D _MainTex;    // the cloud layer: white puffs, alpha their cover
uniform float u_hasTexture;
vec3 skyColour(vec3 d, float cloudLod) {
  float y = d.y;
  // One pow for either side of the horizon (a software rasteriser runs both sides of a branch).
  bool above = y >= 0.0;
  float t = pow(above ? y : min(-y * 4.0, 1.0), above ? max(_Exponent, 0.01) : 0.6);
  vec3 c = mix(_HorizonColor.rgb, above ? _SkyColor.rgb : _GroundColor.rgb, t);
  float s = max(dot(d, normalize(u_sunDir)), 0.0);
  if (_SunSize > 0.0) {
    float disc = smoothstep(1.0 - _SunSize * 0.02, 1.0 - _SunSize * 0.015, s);
    float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4;
    // s to the 200th by squaring (128 + 64 + 8), not pow.
    float s16 = s8 * s8, s32 = s16 * s16, s64 = s32 * s32, s128 = s64 * s64;
    c += u_sunColor * (disc * 20.0 + s128 * s64 * s8 * 0.6 + s8 * 0.12);
  }
  // Clouds on a flat layer overhead, thinning towards the horizon; lit from the sun's side.
  if (u_hasTexture > 0.5 && y > 0.0) {
    // One bilinear tap at a mip level set by the height (the layer's texels shrink towards the
    // horizon): no derivatives and no second level, where the sky covers half the screen.
    vec4 cl = textureLod(_MainTex, d.xz / (y + 0.12) * 0.22, (1.0 - y) * 3.0 + cloudLod);
    float cover = cl.a * smoothstep(0.0, 0.3, y);
    vec3 lit = cl.rgb * (u_sunColor * (0.55 + 0.45 * s) + _HorizonColor.rgb * 0.5);
    c = mix(c, lit, cover * 0.9);
  }
  // Fog tints the horizon so that far geometry melts into the sky.
  if (u_fogParams.z > 0.5) c = mix(c, u_fogColor.rgb, (1.0 - smoothstep(0.0, 0.25, abs(y))) * 0.85);
  return c;
}
)";

// Needs kDisplayOut and kSkyColour ahead of it, the latter also for u_sunDir. The normalising has
// to be done per pixel, since a blend of points on the far plane does not have unit length. As a
// patch, alpha rises with the cosine, so y must be less than z: with 0.985 and 0.996 (about 10 and
// 5 degrees), a pixel at 0.9905 gets alpha 0.5, and beyond 10 degrees it gets 0, leaving the grid
// as it was when blended by alpha. Both skies go through toDisplay before that blend, so their
// colours meet in the same space. With the patch off, alpha is 1.
const char* const kSkyFragment = R"(
in vec3 v_dir;
out vec4 o_color;
uniform vec3 u_cameraPos;
uniform vec4 u_sunPatch;       // drawn as the sun's patch over the grid: on, the cosines of the
                               // angles from the sun where it fades out and where it is whole
void main() {
  vec3 d = normalize(v_dir - u_cameraPos);
  float a = u_sunPatch.x > 0.5 ? smoothstep(u_sunPatch.y, u_sunPatch.z, dot(d, normalize(u_sunDir))) : 1.0;
  o_color = vec4(toDisplay(skyColour(d, 0.0)), a);
}
)";

// The sky of the levels that light per vertex: a grid of strips over the screen (one instance a
// row) whose corners take the sky's colour, so that its pixels only blend; the sun's disc, too
// sharp for the grid, is drawn over it as a patch of the per-pixel sky.
const char* const kSkyGridVertex = R"(
out vec4 v_color;
uniform mat4 u_invViewProj;
uniform vec2 u_grid;           // columns, rows
void main() {
  vec2 cell = vec2(float(gl_VertexID / 2), float(gl_InstanceID + gl_VertexID % 2));
  vec2 p = cell / u_grid * 2.0 - 1.0;
  vec4 w = u_invViewProj * vec4(p, 1.0, 1.0);
  // The corners stand for a cell of pixels: the cloud layer one mip level and a half softer.
  v_color = vec4(toDisplay(skyColour(normalize(w.xyz / w.w), 1.5)), 1.0);
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The corner colours have already been through toDisplay in kSkyGridVertex, so converting again
// here would brighten the sky. Blending finished colours is only close to the true sky while the
// cells stay small, which is why coarser grids show first in the horizon's gradient and the sun's
// halo.
const char* const kSkyGridFragment = R"(
in vec4 v_color;
out vec4 o_color;
void main() { o_color = v_color; }
)";

// Three vertices without any attributes make one triangle over the whole target: IDs 0, 1 and 2
// get uv (0, 0), (2, 0) and (0, 2), hence positions (-1, -1), (3, -1) and (-1, 3). The visible
// part is exactly uv 0 to 1, and there is no diagonal on which two triangles would shade pixels
// twice. A draw call of fewer than three vertices shows nothing. Its z of 0 is the middle of the
// depth range, so unlike the sky's triangle it does not lie behind the scene, and passes using it
// should run with the depth test off.
const char* const kFullscreenVertex = R"(
out vec2 v_uv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  v_uv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The four taps are averaged first and then capped at 64, so a single extreme pixel cannot flood
// the bloom levels. Brightness is the largest channel and scales all three alike, which keeps the
// hue. With threshold 1 and knee 0.5, u_threshold is (1, 0.5, 1, 0.5): brightness 0.5 gives
// nothing, 1 keeps 0.125 of itself, and at 1.5 the curve's 0.5 meets the straight line's 1.5 - 1,
// so there is no step. Brightness 3 keeps 2 / 3. The knee must be above 0, as the last component
// divides by it; the 1e-4 guards black pixels.
const char* const kBloomPrefilter = R"(
in vec2 v_uv;
out vec4 o_color;
uniform sampler2D u_source;
uniform vec2 u_texel;
uniform vec4 u_threshold;  // threshold, threshold - knee, 2 knee, 0.25 / knee
void main() {
  vec3 c = vec3(0.0);
  c += texture(u_source, v_uv + u_texel * vec2(-1.0, -1.0)).rgb;
  c += texture(u_source, v_uv + u_texel * vec2(1.0, -1.0)).rgb;
  c += texture(u_source, v_uv + u_texel * vec2(-1.0, 1.0)).rgb;
  c += texture(u_source, v_uv + u_texel * vec2(1.0, 1.0)).rgb;
  c *= 0.25;
  c = min(c, vec3(64.0));
  float br = max(c.r, max(c.g, c.b));
  float rq = clamp(br - u_threshold.y, 0.0, u_threshold.z);
  rq = u_threshold.w * rq * rq;
  c *= max(rq, br - u_threshold.x) / max(br, 1e-4);
  o_color = vec4(c, 1.0);
}
)";

// The swizzles of d give the four diagonal corners, each weighted a quarter, so a flat area keeps
// its value from level to level. When u_texel is one source texel and the target is half the
// source's size, each tap falls where four texels meet: with linear filtering the four taps then
// average 16 texels evenly, which steadies small bright spots. Nearest filtering would read only
// four of them.
const char* const kBloomDown = R"(
in vec2 v_uv;
out vec4 o_color;
uniform sampler2D u_source;
uniform vec2 u_texel;
void main() {
  vec4 d = u_texel.xyxy * vec4(-1.0, -1.0, 1.0, 1.0);
  vec3 c = texture(u_source, v_uv + d.xy).rgb + texture(u_source, v_uv + d.zy).rgb +
           texture(u_source, v_uv + d.xw).rgb + texture(u_source, v_uv + d.zw).rgb;
  o_color = vec4(c * 0.25, 1.0);
}
)";

// The nine taps form a tent with weights 1 2 1, 2 4 2, 1 2 1, which add up to the 16 divided out
// at the end. The result is added to u_base at full strength, so levels pile up: a flat 1 in each
// of three levels comes out as 1 + 1 + 1 = 3, and adding a level brightens the bloom unless the
// intensity is lowered. The chain has to run from the smallest level up, since u_source must
// already hold the sum of those below it. The target must be neither of the two textures, as GL
// leaves reading the texture being drawn undefined.
const char* const kBloomUp = R"(
in vec2 v_uv;
out vec4 o_color;
uniform sampler2D u_source;   // the smaller level, blurred
uniform sampler2D u_base;     // this level before blurring
uniform vec2 u_texel;
void main() {
  vec4 d = u_texel.xyxy * vec4(1.0, 1.0, -1.0, 0.0);
  vec3 s = texture(u_source, v_uv - d.xy).rgb + texture(u_source, v_uv - d.wy).rgb * 2.0 +
           texture(u_source, v_uv - d.zy).rgb + texture(u_source, v_uv + d.zw).rgb * 2.0 +
           texture(u_source, v_uv).rgb * 4.0 + texture(u_source, v_uv + d.xw).rgb * 2.0 +
           texture(u_source, v_uv + d.zy).rgb + texture(u_source, v_uv + d.wy).rgb * 2.0 +
           texture(u_source, v_uv + d.xy).rgb;
  o_color = vec4(texture(u_base, v_uv).rgb + s * (1.0 / 16.0), 1.0);
}
)";

// u_blend is the history's share: at 0.9 a frame enters with a tenth and has faded to under half
// of that after seven more. Reprojecting by depth follows the camera's movement only; what moves
// by itself is caught by clamping the history to the lowest and highest colour of the 3x3
// neighbourhood, which stops old colours trailing. cross sums the four direct neighbours, so a
// pixel of 0.6 among an average of 0.5 is sharpened to 0.65 at u_sharpness 0.5, within the same
// bounds. Without history, or where the point was off the screen, the current colour is used
// alone.
const char* const kTaaResolve = R"(
in vec2 v_uv;
out vec4 o_color;
uniform sampler2D u_current;
uniform sampler2D u_history;
uniform sampler2D u_depth;
uniform mat4 u_reproject;   // current clip -> previous clip
uniform vec2 u_texel;
uniform float u_blend;
uniform float u_hasHistory;
uniform float u_sharpness;
void main() {
  vec3 cur = texture(u_current, v_uv).rgb;
  if (u_hasHistory < 0.5) { o_color = vec4(cur, 1.0); return; }
  vec3 lo = cur, hi = cur, cross = vec3(0.0);
  for (int y = -1; y <= 1; ++y)
    for (int x = -1; x <= 1; ++x) {
      vec3 s = texture(u_current, v_uv + vec2(x, y) * u_texel).rgb;
      lo = min(lo, s);
      hi = max(hi, s);
      if (x * y == 0 && x + y != 0) cross += s;
    }
  // Resampling the history every frame softens it: sharpen what goes in.
  cur = clamp(cur + (cur - cross * 0.25) * u_sharpness, lo, hi);
  float z = texture(u_depth, v_uv).r * 2.0 - 1.0;
  vec4 prev = u_reproject * vec4(v_uv * 2.0 - 1.0, z, 1.0);
  vec2 puv = prev.xy / prev.w * 0.5 + 0.5;
  if (puv.x < 0.0 || puv.y < 0.0 || puv.x > 1.0 || puv.y > 1.0) { o_color = vec4(cur, 1.0); return; }
  vec3 hist = clamp(texture(u_history, puv).rgb, lo, hi);
  o_color = vec4(mix(cur, hist, u_blend), 1.0);
}
)";

// Needs kDisplayOut ahead of it for acesFit and encodeGamma. The order is fixed: bloom is light,
// so it is added while the colours are linear, then the tone curve brings the sum into range, then
// gamma encodes it. A pixel of 0.9 with bloom 0.5 at intensity 0.2 becomes 1.0, then about 0.75,
// then about 0.88. The two switches are independent, and both must be off for a source that
// toDisplay has already converted, or it would be converted twice. An intensity of 0 leaves out
// the bloom, and alpha is written as 1 whatever the source holds.
const char* const kFinalBlit = R"(
in vec2 v_uv;
out vec4 o_color;
uniform sampler2D u_source;
uniform sampler2D u_bloom;
uniform float u_bloomIntensity;
uniform float u_tonemap;
uniform float u_gamma;
void main() {
  vec3 c = texture(u_source, v_uv).rgb;
  if (u_bloomIntensity > 0.0) c += texture(u_bloom, v_uv).rgb * u_bloomIntensity;
  if (u_tonemap > 0.5) c = acesFit(c);
  if (u_gamma > 0.5) c = encodeGamma(c);
  o_color = vec4(c, 1.0);
}
)";

// Unlike kFinalBlit this keeps the source's alpha and converts nothing, so linear light stays
// linear and display colours stay as they are. Where source and target differ in size, the source
// texture's own filter settings decide how it is scaled.
const char* const kCopy = R"(
in vec2 v_uv;
out vec4 o_color;
uniform sampler2D u_source;
void main() { o_color = texture(u_source, v_uv); }
)";

// Edge smoothing on the finished picture in display colours, at five texel reads a pixel: where
// the pixel and its four neighbours span more brightness than a threshold, it is blended with
// the two neighbours across the edge (those along the steeper brightness change), by up to a
// half where the contrast is high. Flat areas keep their pixel. (An FXAA of nine filtered taps
// cost a software rasteriser 25 ms a frame at 1280x720, this about a fifth of it.) Brightness
// is red and green alone, the blend ramps up linearly: the full luma and a smoothstep cost
// that rasteriser a tenth of the pass and move no pixel by more than a few levels off an edge.
const char* const kFxaa = R"(
in vec2 v_uv;
out vec4 o_color;
uniform sampler2D u_source;
float luma(vec3 c) { return dot(c.rg, vec2(0.35, 0.65)); }
void main() {
  ivec2 size = textureSize(u_source, 0), last = size - 1;
  ivec2 p = min(ivec2(v_uv * vec2(size)), last);
  ivec2 up = min(p + 1, last), down = max(p - 1, ivec2(0));
  vec3 m = texelFetch(u_source, p, 0).rgb;
  vec3 n = texelFetch(u_source, ivec2(p.x, up.y), 0).rgb;
  vec3 s = texelFetch(u_source, ivec2(p.x, down.y), 0).rgb;
  vec3 e = texelFetch(u_source, ivec2(up.x, p.y), 0).rgb;
  vec3 w = texelFetch(u_source, ivec2(down.x, p.y), 0).rgb;
  float lm = luma(m), ln = luma(n), ls = luma(s), le = luma(e), lw = luma(w);
  float lo = min(lm, min(min(ln, ls), min(le, lw)));
  float hi = max(lm, max(max(ln, ls), max(le, lw)));
  float edge = max(0.05, hi * 0.125);
  // Brightness changing along y: a horizontal edge, blended with the pixels above and below.
  bool horizontal = abs(ln + ls - 2.0 * lm) >= abs(le + lw - 2.0 * lm);
  vec3 across = horizontal ? n + s : e + w;
  float amount = clamp((hi - lo) / edge - 1.0, 0.0, 1.0) * 0.25;
  o_color = vec4(m + (across - 2.0 * m) * amount, 1.0);
}
)";

// It reads no inputs, uniforms or keywords, so it fits behind a vertex shader of any variant: GL
// allows vertex outputs that the fragment stage never declares. It can skip toDisplay because
// encodeGamma maps 0 to 0 and 1 to 1, which leaves this colour unchanged by gamma. Keep it free of
// the shared pieces, so that an error in one of them cannot break the fallback as well.
const char* const kFallbackFragment = R"(
out vec4 o_color;
void main() { o_color = vec4(1.0, 0.0, 1.0, 1.0); }
)";

}  // namespace sk::shaders
