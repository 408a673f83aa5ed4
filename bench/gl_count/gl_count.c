// Measurement only: an LD_PRELOAD library that counts what a game built on SDL 2 asks of GL per
// frame (draw calls, triangles of the direct draws, fragments that pass the depth test per
// framebuffer binding: GL_SAMPLES_PASSED queries) and prints the averages at exit. It wraps the
// GL entry points that the game fetches through SDL_GL_GetProcAddress, so it needs nothing of
// the game but its calls. bench/render_frame.sh --peer builds it and runs the peer with it.
//   GL_COUNT_SKIP=frames to leave out at the start (default 300)
//   GL_COUNT_PIXELS=window pixels for the overdraw factor (default 1280*720)
//   GL_COUNT_QUERIES=0: only the times of the swaps (the frames shown per second)
//   GL_COUNT_SHOT=file.ppm GL_COUNT_SHOT_AT=N: the picture of the N-th frame shown
#define _GNU_SOURCE
#include <GL/gl.h>
#include <GL/glext.h>
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

typedef void* (*GetProc)(const char*);
typedef void (*Swap)(void*);

enum { kMaxSeg = 64 };

// One framebuffer binding's share of a frame: what was drawn into it until the next binding.
typedef struct {
  GLuint fbo, query;
  long draws, tris;
} Segment;

// A segment's totals over the counted frames (segments are matched by their order in a frame).
typedef struct {
  GLuint fbo;
  double draws, tris, samples;
  long frames;
} SegTotal;

static GetProc realGet;
static Segment seg[kMaxSeg];
static int nseg, queryOpen, userQuery;
static SegTotal total[kMaxSeg];
static long frames, counted, skip = -1;
static double frameDraws, frameTris, frameSamples, pixels;
static int
    timingOnly;  // GL_COUNT_QUERIES=0: only the swaps' times, nothing that could slow a frame
enum { kMaxSwaps = 1 << 16 };
static double swapTime[kMaxSwaps];
static long swaps;

static double now(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (double)ts.tv_sec + (double)ts.tv_nsec * 1e-9;
}

// Frames shown per second over the last two thirds of the run (the first third holds the
// loading screens and the start).
static void reportRate(void) {
  if (swaps < 10) return;
  double t1 = swapTime[swaps - 1], t0 = swapTime[0] + (t1 - swapTime[0]) / 3;
  long k = 0;
  while (k < swaps - 1 && swapTime[k] < t0) ++k;
  if (swaps - 1 - k < 3) return;
  fprintf(stderr, "gl_count shown fps=%.2f swaps=%ld over=%.2f s\n",
          (double)(swaps - 1 - k) / (t1 - swapTime[k]), swaps - 1 - k, t1 - swapTime[k]);
}

static PFNGLBEGINQUERYPROC pBeginQuery;
static PFNGLENDQUERYPROC pEndQuery;
static PFNGLGENQUERIESPROC pGenQueries;
static PFNGLDELETEQUERIESPROC pDeleteQueries;
static PFNGLGETQUERYOBJECTUI64VPROC pGetQuery64;
static PFNGLBINDFRAMEBUFFERPROC pBindFramebuffer;
static void(APIENTRY* pDrawArrays)(GLenum, GLint, GLsizei);
static void(APIENTRY* pDrawElements)(GLenum, GLsizei, GLenum, const void*);
static PFNGLDRAWARRAYSINSTANCEDPROC pDrawArraysInstanced;
static PFNGLDRAWELEMENTSINSTANCEDPROC pDrawElementsInstanced;
static PFNGLDRAWELEMENTSBASEVERTEXPROC pDrawElementsBaseVertex;
static PFNGLDRAWRANGEELEMENTSPROC pDrawRangeElements;
static PFNGLDRAWELEMENTSINSTANCEDBASEVERTEXPROC pDrawElementsInstancedBaseVertex;
static PFNGLDRAWELEMENTSINSTANCEDBASEVERTEXBASEINSTANCEPROC pDrawElementsIBVBI;
static PFNGLDRAWELEMENTSINDIRECTPROC pDrawElementsIndirect;
static PFNGLMULTIDRAWELEMENTSINDIRECTPROC pMultiDrawElementsIndirect;
static PFNGLDRAWARRAYSINDIRECTPROC pDrawArraysIndirect;
static PFNGLMULTIDRAWARRAYSINDIRECTPROC pMultiDrawArraysIndirect;
static PFNGLBEGINQUERYPROC pUserBeginQuery;
static void(APIENTRY* pGetIntegerv)(GLenum, GLint*);

static long triangles(GLenum mode, long count) {
  if (mode == GL_TRIANGLES) return count / 3;
  if (mode == GL_TRIANGLE_STRIP || mode == GL_TRIANGLE_FAN) return count > 2 ? count - 2 : 0;
  return 0;
}

static void closeSegment(void) {
  if (queryOpen) pEndQuery(GL_SAMPLES_PASSED);
  queryOpen = 0;
}

static void openSegment(GLuint fbo) {
  if (nseg > 0 && seg[nseg - 1].fbo == fbo) return;  // bound again: the same pass goes on
  closeSegment();
  if (nseg >= kMaxSeg || !pBeginQuery) return;
  Segment* s = &seg[nseg++];
  s->fbo = fbo;
  s->draws = s->tris = 0;
  if (!s->query) pGenQueries(1, &s->query);
  // A query of the game's own on the same target would clash: count that segment without one.
  if (!userQuery) {
    pBeginQuery(GL_SAMPLES_PASSED, s->query);
    queryOpen = 1;
  }
}

static void counted_draw(GLenum mode, long count, long instances) {
  if (nseg == 0) openSegment(0);
  Segment* s = &seg[nseg - 1];
  s->draws++;
  s->tris += triangles(mode, count) * instances;
}

static void APIENTRY wBindFramebuffer(GLenum target, GLuint fbo) {
  pBindFramebuffer(target, fbo);
  if (target == GL_FRAMEBUFFER || target == GL_DRAW_FRAMEBUFFER) openSegment(fbo);
}
static void APIENTRY wDrawArrays(GLenum m, GLint f, GLsizei c) {
  counted_draw(m, c, 1);
  pDrawArrays(m, f, c);
}
static void APIENTRY wDrawElements(GLenum m, GLsizei c, GLenum t, const void* i) {
  counted_draw(m, c, 1);
  pDrawElements(m, c, t, i);
}
static void APIENTRY wDrawArraysInstanced(GLenum m, GLint f, GLsizei c, GLsizei n) {
  counted_draw(m, c, n);
  pDrawArraysInstanced(m, f, c, n);
}
static void APIENTRY wDrawElementsInstanced(GLenum m, GLsizei c, GLenum t, const void* i,
                                            GLsizei n) {
  counted_draw(m, c, n);
  pDrawElementsInstanced(m, c, t, i, n);
}
static void APIENTRY wDrawElementsBaseVertex(GLenum m, GLsizei c, GLenum t, void* i, GLint b) {
  counted_draw(m, c, 1);
  pDrawElementsBaseVertex(m, c, t, i, b);
}
static void APIENTRY wDrawRangeElements(GLenum m, GLuint s, GLuint e, GLsizei c, GLenum t,
                                        const void* i) {
  counted_draw(m, c, 1);
  pDrawRangeElements(m, s, e, c, t, i);
}
static void APIENTRY wDrawElementsInstancedBaseVertex(GLenum m, GLsizei c, GLenum t, const void* i,
                                                      GLsizei n, GLint b) {
  counted_draw(m, c, n);
  pDrawElementsInstancedBaseVertex(m, c, t, i, n, b);
}
static void APIENTRY wDrawElementsIBVBI(GLenum m, GLsizei c, GLenum t, const void* i, GLsizei n,
                                        GLint b, GLuint bi) {
  counted_draw(m, c, n);
  pDrawElementsIBVBI(m, c, t, i, n, b, bi);
}
// Indirect draws: counted as draws; their triangles are in the buffer (GALLIUM_HUD's
// primitives-generated counts them for both games).
static void APIENTRY wDrawElementsIndirect(GLenum m, GLenum t, const void* i) {
  counted_draw(m, 0, 0);
  pDrawElementsIndirect(m, t, i);
}
static void APIENTRY wMultiDrawElementsIndirect(GLenum m, GLenum t, const void* i, GLsizei n,
                                                GLsizei st) {
  for (GLsizei k = 0; k < n; ++k) counted_draw(m, 0, 0);
  pMultiDrawElementsIndirect(m, t, i, n, st);
}
static void APIENTRY wDrawArraysIndirect(GLenum m, const void* i) {
  counted_draw(m, 0, 0);
  pDrawArraysIndirect(m, i);
}
static void APIENTRY wMultiDrawArraysIndirect(GLenum m, const void* i, GLsizei n, GLsizei st) {
  for (GLsizei k = 0; k < n; ++k) counted_draw(m, 0, 0);
  pMultiDrawArraysIndirect(m, i, n, st);
}
static void APIENTRY wBeginQuery(GLenum target, GLuint id) {
  if (target == GL_SAMPLES_PASSED || target == GL_ANY_SAMPLES_PASSED ||
      target == GL_ANY_SAMPLES_PASSED_CONSERVATIVE) {
    closeSegment();
    userQuery = 1;
  }
  pUserBeginQuery(target, id);
}

static void report(void) {
  if (counted == 0) return;
  fprintf(stderr, "gl_count seen=%ld\n", frames);
  fprintf(stderr, "gl_count frames=%ld draws=%.1f triangles=%.0f overdraw=%.3f\n", counted,
          frameDraws / counted, frameTris / counted, frameSamples / counted / pixels);
  for (int i = 0; i < kMaxSeg && total[i].frames; ++i)
    fprintf(stderr, "gl_count pass %d fbo=%u draws=%.1f triangles=%.0f fragments=%.3f\n", i,
            total[i].fbo, total[i].draws / total[i].frames, total[i].tris / total[i].frames,
            total[i].samples / total[i].frames / pixels);
}

static void endFrame(void) {
  closeSegment();
  ++frames;
  if (frames > skip) {
    ++counted;
    for (int i = 0; i < nseg; ++i) {
      GLuint64 n = 0;
      if (seg[i].query && pGetQuery64) pGetQuery64(seg[i].query, GL_QUERY_RESULT, &n);
      total[i].fbo = seg[i].fbo;
      total[i].draws += seg[i].draws;
      total[i].tris += seg[i].tris;
      total[i].samples += (double)n;
      total[i].frames++;
      frameDraws += seg[i].draws;
      frameTris += seg[i].tris;
      frameSamples += (double)n;
    }
  }
  nseg = 0;
  userQuery = 0;
  // Some games leave without running atexit handlers: the figures so far, every 100 frames.
  if (counted > 0 && counted % 100 == 0) report();
}

#define WRAP(name, var, wrapper)  \
  if (strcmp(proc, #name) == 0) { \
    var = (void*)p;               \
    return (void*)wrapper;        \
  }

void* SDL_GL_GetProcAddress(const char* proc) {
  if (!realGet) {
    realGet = (GetProc)dlsym(RTLD_NEXT, "SDL_GL_GetProcAddress");
    const char* s = getenv("GL_COUNT_SKIP");
    skip = s ? atol(s) : 300;
    const char* px = getenv("GL_COUNT_PIXELS");
    pixels = px ? atof(px) : 1280.0 * 720.0;
    const char* q = getenv("GL_COUNT_QUERIES");
    timingOnly = q && strcmp(q, "0") == 0;
    atexit(report);
  }
  void* p = realGet(proc);
  if (!p || timingOnly) return p;
  if (!pBeginQuery) {
    pBeginQuery = (PFNGLBEGINQUERYPROC)realGet("glBeginQuery");
    pEndQuery = (PFNGLENDQUERYPROC)realGet("glEndQuery");
    pGenQueries = (PFNGLGENQUERIESPROC)realGet("glGenQueries");
    pDeleteQueries = (PFNGLDELETEQUERIESPROC)realGet("glDeleteQueries");
    pGetQuery64 = (PFNGLGETQUERYOBJECTUI64VPROC)realGet("glGetQueryObjectui64v");
    pGetIntegerv = (void(APIENTRY*)(GLenum, GLint*))realGet("glGetIntegerv");
  }
  WRAP(glBindFramebuffer, pBindFramebuffer, wBindFramebuffer)
  WRAP(glDrawArrays, pDrawArrays, wDrawArrays)
  WRAP(glDrawElements, pDrawElements, wDrawElements)
  WRAP(glDrawArraysInstanced, pDrawArraysInstanced, wDrawArraysInstanced)
  WRAP(glDrawElementsInstanced, pDrawElementsInstanced, wDrawElementsInstanced)
  WRAP(glDrawElementsBaseVertex, pDrawElementsBaseVertex, wDrawElementsBaseVertex)
  WRAP(glDrawRangeElements, pDrawRangeElements, wDrawRangeElements)
  WRAP(glDrawElementsInstancedBaseVertex, pDrawElementsInstancedBaseVertex,
       wDrawElementsInstancedBaseVertex)
  WRAP(glDrawElementsInstancedBaseVertexBaseInstance, pDrawElementsIBVBI, wDrawElementsIBVBI)
  WRAP(glDrawElementsIndirect, pDrawElementsIndirect, wDrawElementsIndirect)
  WRAP(glMultiDrawElementsIndirect, pMultiDrawElementsIndirect, wMultiDrawElementsIndirect)
  WRAP(glDrawArraysIndirect, pDrawArraysIndirect, wDrawArraysIndirect)
  WRAP(glMultiDrawArraysIndirect, pMultiDrawArraysIndirect, wMultiDrawArraysIndirect)
  WRAP(glBeginQuery, pUserBeginQuery, wBeginQuery)
  return p;
}

// The back buffer of the window, as a binary PPM (rows from the top).
static void shoot(const char* file) {
  typedef void(APIENTRY * ReadPixels)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*);
  typedef void(APIENTRY * Bind)(GLenum, GLuint);
  typedef void(APIENTRY * Buffer)(GLenum);
  typedef void(APIENTRY * Store)(GLenum, GLint);
  ReadPixels read = (ReadPixels)realGet("glReadPixels");
  Bind bind = (Bind)realGet("glBindFramebuffer");
  Buffer readBuffer = (Buffer)realGet("glReadBuffer");
  Store store = (Store)realGet("glPixelStorei");
  void(APIENTRY * geti)(GLenum, GLint*) = (void(APIENTRY*)(GLenum, GLint*))realGet("glGetIntegerv");
  GLint vp[4] = {0, 0, 0, 0}, fbo = 0, pack = 4;
  if (!read || !bind || !readBuffer || !store || !geti) return;
  geti(GL_VIEWPORT, vp);
  geti(GL_READ_FRAMEBUFFER_BINDING, &fbo);
  geti(GL_PACK_ALIGNMENT, &pack);
  int w = vp[2], h = vp[3];
  unsigned char* px = malloc((size_t)w * h * 3);
  if (!px) return;
  bind(GL_READ_FRAMEBUFFER, 0);
  readBuffer(GL_BACK);
  store(GL_PACK_ALIGNMENT, 1);
  read(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, px);
  store(GL_PACK_ALIGNMENT, pack);
  bind(GL_READ_FRAMEBUFFER, (GLuint)fbo);
  FILE* f = fopen(file, "wb");
  if (f) {
    fprintf(f, "P6\n%d %d\n255\n", w, h);
    for (int y = h - 1; y >= 0; --y) fwrite(px + (size_t)y * w * 3, 1, (size_t)w * 3, f);
    fclose(f);
    fprintf(stderr, "gl_count shot %s\n", file);
  }
  free(px);
}

void SDL_GL_SwapWindow(void* window) {
  static Swap realSwap;
  if (!realSwap) realSwap = (Swap)dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
  const char* shot = getenv("GL_COUNT_SHOT");
  const char* at = getenv("GL_COUNT_SHOT_AT");
  if (shot && at && realGet && swaps + 1 == atol(at)) shoot(shot);
  if (pBeginQuery && !timingOnly) endFrame();
  realSwap(window);
  if (swaps < kMaxSwaps) swapTime[swaps++] = now();
  if (swaps % 10 == 0) reportRate();
  if (!pBeginQuery || timingOnly) return;
  GLint fbo = 0;
  if (pGetIntegerv) pGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &fbo);
  openSegment((GLuint)fbo);
}
