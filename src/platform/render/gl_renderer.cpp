#include "platform/render/gl_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

#include "platform/core/log.h"

// Sections:
//   Shaders       the GLSL sources: one lit/unlit/particle/text program, a depth program, image
//                 effects, screen batches
//   Programs      compile, link, uniform lookup
//   Targets       the window (or a frame buffer of our own), the image-effect buffers, the shadow map
//   Views         shadows, opaque pass, blended pass, effects
//   Screen        2D batches, present (the fallback copy), read-back

namespace ng {

namespace {

// ---------------------------------------------------------------------------------------------------------
// Shaders

// Draws of one mesh with one material come as instances of one draw call, up to this many at a time (16
// model and normal matrices stay well inside the uniform space every GL 3.3 driver gives a vertex shader).
constexpr int kMaxInstances = 16;

// The vertex programs that draw instances get their version line and MAX_INSTANCES from `instanced`.
const char* kSceneVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModels[MAX_INSTANCES];
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform mat3 uNormalMats[MAX_INSTANCES];
uniform vec4 uMainST;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vShadow;
void main() {
  vec4 w = uModels[gl_InstanceID] * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = uNormalMats[gl_InstanceID] * aNormal;
  vUv = aUv * uMainST.xy + uMainST.zw;
  vColor = aColor;
  vShadow = uLightViewProj * w;
  gl_Position = uViewProj * w;
}
)";

// The scene's fragment program is built in variants, one per combination of the switches below, each
// with only the code its draws need: the software renderer runs both sides of every branch for every
// fragment, so a branch on a uniform saves nothing, while a variant without the shadow lookups does.
//   KIND         0 standard (lit), 1 unlit, 2 particle, 3 text
//   ALPHA_TEST   cut-out: fragments under the cutoff are discarded
//   PREMULTIPLY  transparent mode: the glow is not faded with the surface
//   SHADOWED     lit by the directional light through the shadow map
//   DIRECTIONAL  a directional light shines
//   POINTS       point lights shine (their number stays a uniform)
const char* kSceneFs = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vShadow;
uniform float uCutoff;
uniform vec4 uColor;
uniform vec4 uEmission;
uniform sampler2D uMainTex;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
uniform vec3 uAmbient;
uniform vec3 uDirectionalDir;
uniform vec3 uDirectionalColor;
uniform int uPointCount;
uniform vec4 uPointPos[8];
uniform vec3 uPointColor[8];
out vec4 fragColor;

float shadowFactor() {
#if SHADOWED
  vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
  if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
  // The mean of nine filtered lookups one texel apart (a 4 x 4 texel footprint weighted 1-f, 1, 1, f on
  // each axis) taken as four filtered lookups placed and weighted to give the same sum.
  vec2 size = vec2(textureSize(uShadowMap, 0));
  vec2 t = p.xy * size - 0.5;
  vec2 b = floor(t);
  vec2 f = t - b;
  vec2 w0 = 2.0 - f, w1 = 1.0 + f;
  vec2 c0 = (b - 1.0 + 1.0 / w0 + 0.5) / size;
  vec2 c1 = (b + 1.0 + f / w1 + 0.5) / size;
  float z = p.z - 0.002;
  float lit = w0.x * w0.y * texture(uShadowMap, vec3(c0.x, c0.y, z)) +
              w1.x * w0.y * texture(uShadowMap, vec3(c1.x, c0.y, z)) +
              w0.x * w1.y * texture(uShadowMap, vec3(c0.x, c1.y, z)) +
              w1.x * w1.y * texture(uShadowMap, vec3(c1.x, c1.y, z));
  lit /= 9.0;
  return mix(1.0, lit, uShadowStrength);
#else
  return 1.0;
#endif
}

void main() {
  vec4 tex = texture(uMainTex, vUv);
  vec4 base;
#if KIND == 3
  base = vec4(uColor.rgb * vColor.rgb, uColor.a * vColor.a * tex.a);
#else
  base = tex * uColor * vColor;
#endif
#if ALPHA_TEST
  if (base.a < uCutoff) discard;
#endif
  vec3 glow = vec3(0.0);
#if KIND == 0
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 light = uAmbient;
#if DIRECTIONAL
  light += uDirectionalColor * max(dot(n, -uDirectionalDir), 0.0) * shadowFactor();
#endif
#if POINTS
  for (int i = 0; i < uPointCount; ++i) {
    vec3 d = uPointPos[i].xyz - vWorld;
    float dist = length(d);
    float fall = clamp(1.0 - dist / uPointPos[i].w, 0.0, 1.0);
    light += uPointColor[i] * max(dot(n, d / max(dist, 1e-4)), 0.0) * fall * fall;
  }
#endif
  base.rgb *= light;
  glow = uEmission.rgb;
#endif
#if PREMULTIPLY
  fragColor = vec4(base.rgb * base.a + glow, base.a);
#else
  fragColor = vec4(base.rgb + glow, base.a);
#endif
}
)";

const char* kDepthVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform vec4 uMainST;
out vec2 vUv;
void main() {
  vUv = aUv * uMainST.xy + uMainST.zw;
  gl_Position = uViewProj * uModel * vec4(aPos, 1.0);
}
)";

const char* kDepthFs = R"(#version 330 core
in vec2 vUv;
uniform int uAlphaTest;
uniform float uCutoff;
uniform vec4 uColor;
uniform sampler2D uMainTex;
void main() {
  if (uAlphaTest == 1 && texture(uMainTex, vUv).a * uColor.a < uCutoff) discard;
}
)";

// Casters that are not cut out write depth only: no fragment work at all.
const char* kDepthOnlyVs = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uModels[MAX_INSTANCES];
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * uModels[gl_InstanceID] * vec4(aPos, 1.0); }
)";

const char* kDepthOnlyFs = R"(#version 330 core
void main() {}
)";

// A triangle that covers the whole viewport, made from the vertex number alone.
const char* kFullscreenVs = R"(#version 330 core
void main() {
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kEffectFs = R"(#version 330 core
uniform sampler2D uSource;
uniform vec2 uFrameSize;
uniform vec4 uRect;      // the camera's pixel rectangle
uniform int uEffect;     // 0 grayscale, 1 vignette, 2 colour filter
uniform vec4 uParams;
uniform vec4 uTint;
out vec4 fragColor;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
  vec2 uv = gl_FragCoord.xy / uFrameSize;
  vec2 local = (gl_FragCoord.xy - uRect.xy) / uRect.zw;
  vec4 c = texture(uSource, uv);
  if (uEffect == 0) {
    c.rgb = mix(c.rgb, vec3(luma(c.rgb)), uParams.x);
  } else if (uEffect == 1) {
    vec2 fromCentre = local - 0.5;
    if (uParams.z != 0.0) {
      vec2 shift = fromCentre * uParams.z * 0.02 * uRect.zw / uFrameSize;
      c.r = texture(uSource, uv + shift).r;
      c.b = texture(uSource, uv - shift).b;
    }
    float d = length(fromCentre) * 1.41421356;
    float soft = max(uParams.y, 0.01);
    float v = 1.0 - uParams.x * smoothstep(1.0 - soft, 1.0 + soft * 0.5, d + (1.0 - soft) * 0.5);
    c.rgb *= clamp(v, 0.0, 1.0);
  } else {
    c.rgb *= uTint.rgb;
    c.rgb = mix(c.rgb, vec3(luma(c.rgb)), clamp(uParams.x, 0.0, 1.0));
  }
  fragColor = vec4(c.rgb, 1.0);
}
)";

const char* kScreenVs = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

const char* kScreenFs = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv) * vColor; }
)";

// ---------------------------------------------------------------------------------------------------------
// Programs

GLuint compile(GLenum kind, const char* src, const char* what) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buf[2048] = {};
    glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
    logf("GlRenderer::init: shader '{}' does not compile: {}", what, buf);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

GLuint link(const char* vs, const char* fs, const char* what) {
  GLuint v = compile(GL_VERTEX_SHADER, vs, what);
  GLuint f = compile(GL_FRAGMENT_SHADER, fs, what);
  if (!v || !f) {
    if (v) glDeleteShader(v);
    if (f) glDeleteShader(f);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char buf[2048] = {};
    glGetProgramInfoLog(p, sizeof buf, nullptr, buf);
    logf("GlRenderer::init: program '{}' does not link: {}", what, buf);
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// The switches of one scene program variant, packed into its index.
enum SceneVariantBits : unsigned {
  kKindMask = 3u,
  kAlphaTest = 1u << 2,
  kPremultiply = 1u << 3,
  kShadowed = 1u << 4,
  kDirectional = 1u << 5,
  kPoints = 1u << 6,
  kVariantCount = 1u << 7,
};

std::string instanced(const char* vs) {
  return "#version 330 core\n#define MAX_INSTANCES " + std::to_string(kMaxInstances) + "\n" + vs;
}

std::string sceneFsSource(unsigned variant) {
  std::string src = "#version 330 core\n#define KIND " + std::to_string(variant & kKindMask) + "\n";
  auto define = [&](const char* name, unsigned bit) {
    src += std::string("#define ") + name + ((variant & bit) ? " 1\n" : " 0\n");
  };
  define("ALPHA_TEST", kAlphaTest);
  define("PREMULTIPLY", kPremultiply);
  define("SHADOWED", kShadowed);
  define("DIRECTIONAL", kDirectional);
  define("POINTS", kPoints);
  return src + kSceneFs;
}

// Calls draw(first, n) for each run of consecutive items that `same` puts together, at most
// kMaxInstances long: each run is one instanced draw.
template <class Item, class Same, class Draw>
void forEachRun(const std::vector<Item*>& list, Same same, Draw draw) {
  for (size_t i = 0; i < list.size();) {
    size_t n = 1;
    while (i + n < list.size() && n < kMaxInstances && same(*list[i], *list[i + n])) ++n;
    draw(&list[i], n);
    i += n;
  }
}

// The longest axis of a model matrix: how far the mesh's own units stretch at most.
float maxAxisScale(const Mat4& model) {
  float scale = 0.0f;
  for (int c = 0; c < 3; ++c) {
    Vec4 col = model.column(c);
    scale = std::max(scale, Vec3{col.x, col.y, col.z}.length());
  }
  return scale;
}

// The farthest a coarser version of a mesh may stray from the shape on the picture, in pixels (or shadow-map
// texels): well under the half pixel that would move an edge pixel. The software renderer pays for every
// triangle on the main thread, and a round primitive a few pixels across does not need hundreds of them.
constexpr float kMaxStrayPixels = 0.3f;

// The coarsest version of `mesh` that stays within kMaxStrayPixels when one of its units spans
// `pixelsPerUnit` on the picture.
Mesh* detailFor(Mesh* mesh, float pixelsPerUnit) {
  Mesh* best = mesh;
  for (const Mesh::Coarser& c : mesh->coarser()) {
    if (c.stray * pixelsPerUnit > kMaxStrayPixels) break;
    best = c.mesh.get();
  }
  return best;
}

// A run's model matrices, one after another, as the instanced programs' uModels takes them.
template <class Item>
void copyModels(Item* const* run, size_t n, float* out) {
  for (size_t k = 0; k < n; ++k) std::memcpy(out + k * 16, run[k]->model.m, sizeof(float) * 16);
}

struct SceneProgram {
  GLuint id = 0;
  bool failed = false;
  // The view whose uniforms this program holds (see `Impl::viewSerial`).
  unsigned viewSerial = 0;
  GLint model, viewProj, lightViewProj, normalMat, mainST, cutoff, color, emission, mainTex, shadowMap,
      shadowStrength, ambient, directionalDir, directionalColor, pointCount, pointPos, pointColor;
  void locate() {
    auto u = [this](const char* n) { return glGetUniformLocation(id, n); };
    model = u("uModels"), viewProj = u("uViewProj"), lightViewProj = u("uLightViewProj"), normalMat = u("uNormalMats");
    mainST = u("uMainST"), cutoff = u("uCutoff"), color = u("uColor"), emission = u("uEmission");
    mainTex = u("uMainTex"), shadowMap = u("uShadowMap"), shadowStrength = u("uShadowStrength");
    ambient = u("uAmbient"), directionalDir = u("uDirectionalDir"), directionalColor = u("uDirectionalColor");
    pointCount = u("uPointCount"), pointPos = u("uPointPos"), pointColor = u("uPointColor");
  }
};

struct Target {
  GLuint fbo = 0, color = 0, depth = 0;
  int w = 0, h = 0;
  void ensure(int width, int height) {
    if (fbo && w == width && h == height) return;
    release();
    w = width, h = height;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenTextures(1, &color);
    glBindTexture(GL_TEXTURE_2D, color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      logf("GlRenderer: frame buffer {}x{} is incomplete", w, h);
  }
  void release() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (color) glDeleteTextures(1, &color);
    if (depth) glDeleteRenderbuffers(1, &depth);
    fbo = color = depth = 0;
  }
};

int shaderIndex(const std::string& s) {
  if (s == "unlit") return 1;
  if (s == "particle") return 2;
  if (s == "text") return 3;
  return 0;
}

bool blended(const Material& m) {
  int s = shaderIndex(m.shader());
  return s >= 2 || m.mode() == RenderMode::Fade || m.mode() == RenderMode::Transparent;
}

void normalMatrix(const Mat4& model, float out[9]) {
  Mat4 n = model.inverse().transpose();
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) out[c * 3 + r] = n.m[c * 4 + r];
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Targets and state

struct GlRenderer::Impl {
  // Built on first use; a variant that does not build is logged once and its draws are skipped.
  SceneProgram scene[kVariantCount];
  std::string sceneVs;
  unsigned viewSerial = 0;
  // One run's model and normal matrices, and the shadow pass's casters, kept between frames.
  float models[kMaxInstances * 16];
  float normals[kMaxInstances * 9];
  std::vector<const DrawItem*> casters;
  GLuint depthProg = 0, depthOnlyProg = 0, effectProg = 0, screenProg = 0;
  GLint oModel = -1, oViewProj = -1;
  GLint dModel = -1, dViewProj = -1, dMainST = -1, dAlphaTest = -1, dCutoff = -1, dColor = -1, dMainTex = -1;
  GLint eSource = -1, eFrameSize = -1, eRect = -1, eEffect = -1, eParams = -1, eTint = -1;
  GLint sScreen = -1, sTex = -1;
  GLuint emptyVao = 0, screenVao = 0, screenVbo = 0, screenIbo = 0;
  size_t screenVboBytes = 0, screenIboBytes = 0;
  // This frame's interface geometry, kept between frames so it is not allocated again.
  std::vector<ScreenVertex> screenVerts;
  std::vector<uint32_t> screenIndices;
  struct ScreenRange {
    size_t first, count;
    uint32_t base;
  };
  std::vector<ScreenRange> screenRanges;
  // Only used when the window has no depth + stencil buffer of the right kind: then the frame is drawn
  // here and copied into the window by present().
  Target frame;
  Target fx[2];
  GLuint shadowFbo = 0, shadowTex = 0;
  int shadowSize = 0;
  bool ready = false;
  bool intoWindow = false;
  // The frame's clear to black is held back until something draws into the frame or reads it, so that
  // a view covering the whole frame that clears it anyway can stand in for it (see `clearFrame`).
  bool frameClearPending = false;
  void clearFrame(int width, int height);
  // The software renderer's threads start only on what a flush hands them. Without one, a frame goes
  // over whole when it is shown: they wait while it is set up, then it waits while they rasterise.
  // Handing over every few draws lets the two overlap; a flush changes nothing in the picture.
  static constexpr int kDrawsPerFlush = 8;
  int drawsSinceFlush = 0;
  void drawn() {
    if (++drawsSinceFlush >= kDrawsPerFlush) {
      glFlush();
      drawsSinceFlush = 0;
    }
  }
  // The window's buffer that drawing goes to (the back one; the offscreen driver's surface has only it).
  GLenum windowDrawBuffer = GL_BACK;

  // Where the frame is drawn: the window's own back buffer, or our frame buffer.
  GLuint frameFbo() const { return intoWindow ? 0 : frame.fbo; }

  // The shadow map's side follows the shadow distance: about eight texels a metre, as a power of two
  // between 512 and 2048, so a short shadow distance does not pay for texels it cannot use.
  static int shadowSizeFor(float distance) {
    float wanted = std::max(distance, 1.0f) * 8.0f;
    int size = 512;
    while (size < 2048 && wanted > size * 1.5f) size *= 2;
    return size;
  }

  void ensureShadowMap(int size) {
    if (shadowFbo && shadowSize == size) return;
    if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
    if (shadowTex) glDeleteTextures(1, &shadowTex);
    shadowSize = size;
    glGenTextures(1, &shadowTex);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, shadowSize, shadowSize, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
  }
};

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}

GlRenderer::~GlRenderer() {
  Impl& s = *impl_;
  if (!s.ready) return;
  s.frame.release();
  s.fx[0].release();
  s.fx[1].release();
  if (s.shadowFbo) glDeleteFramebuffers(1, &s.shadowFbo);
  if (s.shadowTex) glDeleteTextures(1, &s.shadowTex);
  glDeleteVertexArrays(1, &s.emptyVao);
  glDeleteVertexArrays(1, &s.screenVao);
  glDeleteBuffers(1, &s.screenVbo);
  glDeleteBuffers(1, &s.screenIbo);
  for (SceneProgram& p : s.scene)
    if (p.id) glDeleteProgram(p.id);
  glDeleteProgram(s.depthProg);
  glDeleteProgram(s.depthOnlyProg);
  glDeleteProgram(s.effectProg);
  glDeleteProgram(s.screenProg);
}

bool GlRenderer::init(bool intoWindow) {
  Impl& s = *impl_;
  s.intoWindow = intoWindow;
  if (intoWindow) {
    GLint drawBuffer = GL_BACK;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    s.windowDrawBuffer = static_cast<GLenum>(drawBuffer);
  }
  // The variant with every switch on holds all the code: if it builds, the source is sound.
  const unsigned everything = kAlphaTest | kPremultiply | kShadowed | kDirectional | kPoints;
  s.sceneVs = instanced(kSceneVs);
  s.scene[everything].id = link(s.sceneVs.c_str(), sceneFsSource(everything).c_str(), "scene");
  s.depthProg = link(kDepthVs, kDepthFs, "depth");
  s.depthOnlyProg = link(instanced(kDepthOnlyVs).c_str(), kDepthOnlyFs, "depth only");
  s.effectProg = link(kFullscreenVs, kEffectFs, "effect");
  s.screenProg = link(kScreenVs, kScreenFs, "screen");
  if (!s.scene[everything].id || !s.depthProg || !s.depthOnlyProg || !s.effectProg || !s.screenProg) return false;
  s.oModel = glGetUniformLocation(s.depthOnlyProg, "uModels");
  s.oViewProj = glGetUniformLocation(s.depthOnlyProg, "uViewProj");
  s.scene[everything].locate();
  auto du = [&](const char* n) { return glGetUniformLocation(s.depthProg, n); };
  s.dModel = du("uModel"), s.dViewProj = du("uViewProj"), s.dMainST = du("uMainST"), s.dAlphaTest = du("uAlphaTest");
  s.dCutoff = du("uCutoff"), s.dColor = du("uColor"), s.dMainTex = du("uMainTex");
  auto eu = [&](const char* n) { return glGetUniformLocation(s.effectProg, n); };
  s.eSource = eu("uSource"), s.eFrameSize = eu("uFrameSize"), s.eRect = eu("uRect"), s.eEffect = eu("uEffect");
  s.eParams = eu("uParams"), s.eTint = eu("uTint");
  s.sScreen = glGetUniformLocation(s.screenProg, "uScreen");
  s.sTex = glGetUniformLocation(s.screenProg, "uTex");

  glGenVertexArrays(1, &s.emptyVao);
  glGenVertexArrays(1, &s.screenVao);
  glGenBuffers(1, &s.screenVbo);
  glGenBuffers(1, &s.screenIbo);
  glBindVertexArray(s.screenVao);
  glBindBuffer(GL_ARRAY_BUFFER, s.screenVbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.screenIbo);
  const GLsizei stride = sizeof(ScreenVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ScreenVertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ScreenVertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(ScreenVertex, r)));
  glBindVertexArray(0);
  s.ready = true;
  return true;
}

// Clears are a large share of a frame on the software renderer, so each frame clears its buffers once:
// the frame's clear waits for the first draw and is left out when that draw is a view that covers the
// frame and clears both colour and depth itself. Nothing draws with the stencil, but it is cleared with
// the depth all the same: a depth-only clear of a depth + stencil buffer keeps each pixel's stencil byte,
// which the software renderer does pixel by pixel instead of filling whole words.
void GlRenderer::Impl::clearFrame(int width, int height) {
  if (!frameClearPending) return;
  frameClearPending = false;
  glBindFramebuffer(GL_FRAMEBUFFER, frameFbo());
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void GlRenderer::beginFrame(int width, int height) {
  Impl& s = *impl_;
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  drawCalls_ = 0;
  if (!s.intoWindow) s.frame.ensure(width_, height_);
  glBindFramebuffer(GL_FRAMEBUFFER, s.frameFbo());
  glViewport(0, 0, width_, height_);
  s.frameClearPending = true;
}

void GlRenderer::bindFrame() {
  impl_->clearFrame(width_, height_);
  glBindFramebuffer(GL_FRAMEBUFFER, impl_->frameFbo());
  glViewport(0, 0, width_, height_);
}

// ---------------------------------------------------------------------------------------------------------
// Views

void GlRenderer::drawView(const ViewData& view, std::vector<DrawItem>& items, const std::vector<LightData>& lights,
                          const std::vector<PostEffect>& effects) {
  Impl& s = *impl_;
  if (!s.ready || view.width <= 0 || view.height <= 0) return;
  // A view over the whole frame that clears colour and depth overwrites all the frame's clear would
  // have written (through the effects too: their last pass covers the view and its depth is copied back).
  if (view.x == 0 && view.y == 0 && view.width == width_ && view.height == height_ && view.clearColor &&
      view.clearDepth)
    s.frameClearPending = false;
  s.clearFrame(width_, height_);
  const Mat4 viewProj = view.projection * view.view;

  // Shadows from the first directional light that casts them, over a box that follows the camera.
  const LightData* sun = nullptr;
  std::vector<const LightData*> points;
  for (const LightData& l : lights) {
    if (l.kind == LightData::Kind::Directional) {
      if (!sun) sun = &l;
    } else if (points.size() < 8) {
      points.push_back(&l);
    }
  }
  Mat4 lightViewProj;
  bool shadows = sun && sun->shadows && view.shadowDistance > 0.0f;
  // The shadow sampler always has its depth texture behind it, even when no light casts shadows.
  s.ensureShadowMap(Impl::shadowSizeFor(view.shadowDistance));
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, 0);
  if (shadows) {
    float half = view.shadowDistance * 0.5f;
    Vec3 centre = view.eye + view.forward * half;
    Vec3 dir = sun->direction.normalized();
    Vec3 up = std::fabs(dir.y) > 0.99f ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
    float depthRange = view.shadowDistance * 3.0f;
    Mat4 lightView = Mat4::trs(centre - dir * (depthRange * 0.5f), Quat::lookRotation(dir, up), Vec3::one()).inverse();
    lightViewProj = Mat4::ortho(-half, half, -half, half, 0.0f, depthRange) * lightView;
    const float texelsPerUnit = float(s.shadowSize) / view.shadowDistance;
    // The mesh a caster is drawn into the map with (coarser when it spans few texels), or none: a caster
    // whose bounding sphere lies wholly beside the light's box leaves no texel in the map (only the two
    // sides across the light are tested: no depth convention needed).
    auto casterMesh = [&](const DrawItem& it) -> Mesh* {
      const Bounds& b = it.mesh->bounds();
      const float scale = maxAxisScale(it.model);
      float reach = half + b.extents.length() * scale * 1.01f + 0.01f;
      Vec3 p = lightView.multiplyPoint3x4(it.model.multiplyPoint3x4(b.center));
      if (std::fabs(p.x) > reach || std::fabs(p.y) > reach) return nullptr;
      return detailFor(it.mesh, texelsPerUnit * scale);
    };

    glBindFramebuffer(GL_FRAMEBUFFER, s.shadowFbo);
    s.drawsSinceFlush = 0;  // changing the target handed everything over
    glViewport(0, 0, s.shadowSize, s.shadowSize);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    // Opaque casters first with the depth-only program, then cut-out ones with the textured one.
    glUseProgram(s.depthOnlyProg);
    glUniformMatrix4fv(s.oViewProj, 1, GL_FALSE, lightViewProj.m);
    bool anyCutout = false;
    std::vector<const DrawItem*>& casters = s.casters;
    casters.clear();
    for (DrawItem& it : items) {
      if (!it.castShadows || !it.mesh || blended(*it.material)) continue;
      if (it.material->mode() == RenderMode::Cutout) {
        anyCutout = true;
        continue;
      }
      it.shown = casterMesh(it);
      if (it.shown) casters.push_back(&it);
    }
    // The map keeps the nearest depth whatever the order, so casters of one mesh go together as instances.
    std::stable_sort(casters.begin(), casters.end(),
                     [](const DrawItem* a, const DrawItem* b) { return a->shown < b->shown; });
    forEachRun(
        casters, [](const DrawItem& a, const DrawItem& b) { return a.shown == b.shown; },
        [&](const DrawItem* const* run, size_t n) {
          int count = run[0]->shown->bind();
          if (!count) return;
          copyModels(run, n, s.models);
          glUniformMatrix4fv(s.oModel, static_cast<GLsizei>(n), GL_FALSE, s.models);
          glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(n));
          ++drawCalls_;
          s.drawn();
        });
    if (anyCutout) {
      glUseProgram(s.depthProg);
      glUniformMatrix4fv(s.dViewProj, 1, GL_FALSE, lightViewProj.m);
      glUniform1i(s.dMainTex, 0);
      glUniform1i(s.dAlphaTest, 1);
      for (DrawItem& it : items) {
        if (!it.castShadows || !it.mesh || blended(*it.material) || it.material->mode() != RenderMode::Cutout)
          continue;
        Mesh* mesh = casterMesh(it);
        int count = mesh ? mesh->bind() : 0;
        if (!count) continue;
        const Material& m = *it.material;
        auto tex = m.mainTexture();
        (tex ? tex : Texture::white())->bind(0);
        Vec2 sc = m.getTextureScale("_MainTex"), of = m.getTextureOffset("_MainTex");
        glUniform4f(s.dMainST, sc.x, sc.y, of.x, of.y);
        glUniform1f(s.dCutoff, m.getFloat("_Cutoff"));
        glUniform4f(s.dColor, 1, 1, 1, m.color().a);
        glUniformMatrix4fv(s.dModel, 1, GL_FALSE, it.model.m);
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
        ++drawCalls_;
        s.drawn();
      }
    }
  }

  // With image effects the view draws into a side buffer first, then the effects write the frame.
  const bool viaEffects = !effects.empty();
  GLuint target = s.frameFbo();
  if (viaEffects) {
    s.fx[0].ensure(width_, height_);
    s.fx[1].ensure(width_, height_);
    target = s.fx[0].fbo;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  s.drawsSinceFlush = 0;  // changing the target handed everything over
  glViewport(view.x, view.y, view.width, view.height);
  glEnable(GL_SCISSOR_TEST);
  glScissor(view.x, view.y, view.width, view.height);
  glDepthMask(GL_TRUE);
  if (viaEffects && !view.clearColor) {
    // Effects read the side buffer: start it from what the frame holds so "depth only" cameras layer.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.frameFbo());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    glBlitFramebuffer(view.x, view.y, view.x + view.width, view.y + view.height, view.x, view.y,
                      view.x + view.width, view.y + view.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
  }
  GLbitfield clear = 0;
  if (view.clearColor) {
    glClearColor(view.background.r, view.background.g, view.background.b, view.background.a);
    clear |= GL_COLOR_BUFFER_BIT;
  }
  if (view.clearDepth || viaEffects) clear |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
  if (clear) glClear(clear);

  // Opaque and cutout first, grouped by queue, material, then mesh (so copies of one mesh follow each
  // other and go as instances); then everything blended, by queue and far to near.
  const Vec3 fwd = view.forward.normalized();
  // Pixels one unit spans at clip depth w: the projection's larger scale over w.
  const float pixelsAtUnitDepth = std::max(std::fabs(view.projection.m[0]) * float(view.width),
                                           std::fabs(view.projection.m[5]) * float(view.height)) * 0.5f;
  const float wSlope = Vec3{viewProj.m[3], viewProj.m[7], viewProj.m[11]}.length();
  for (DrawItem& it : items) {
    it.depth = dot(it.center - view.eye, fwd);
    it.shown = it.mesh;
    if (!it.mesh || it.mesh->coarser().empty()) continue;
    // Clip w is measured at the near side of the mesh's bounding sphere, so no part of it is nearer
    // than assumed (w does not change with depth under an orthographic projection).
    const Bounds& b = it.mesh->bounds();
    float scale = maxAxisScale(it.model);
    Vec3 c = it.model.multiplyPoint3x4(b.center);
    float w = (viewProj * Vec4{c.x, c.y, c.z, 1.0f}).w - b.extents.length() * scale * wSlope;
    if (w > 1e-3f) it.shown = detailFor(it.mesh, pixelsAtUnitDepth / w * scale);
  }
  std::vector<DrawItem*> solid, soft;
  for (DrawItem& it : items) (blended(*it.material) ? soft : solid).push_back(&it);
  std::stable_sort(solid.begin(), solid.end(), [](const DrawItem* a, const DrawItem* b) {
    int qa = a->material->renderQueue(), qb = b->material->renderQueue();
    if (qa != qb) return qa < qb;
    if (a->material != b->material) return a->material < b->material;
    return a->shown < b->shown;
  });
  std::stable_sort(soft.begin(), soft.end(), [](const DrawItem* a, const DrawItem* b) {
    int qa = a->material->renderQueue(), qb = b->material->renderQueue();
    if (qa != qb) return qa < qb;
    return a->depth > b->depth;
  });

  float pp[32] = {}, pc[24] = {};
  for (size_t i = 0; i < points.size(); ++i) {
    const LightData& l = *points[i];
    pp[i * 4] = l.position.x, pp[i * 4 + 1] = l.position.y, pp[i * 4 + 2] = l.position.z;
    pp[i * 4 + 3] = std::max(l.range, 1e-3f);
    pc[i * 3] = l.color.r * l.intensity, pc[i * 3 + 1] = l.color.g * l.intensity, pc[i * 3 + 2] = l.color.b * l.intensity;
  }
  const Vec3 sunDir = sun ? sun->direction.normalized() : Vec3{0, -1, 0};
  // Each variant gets this view's uniforms the first time it draws in it.
  const unsigned serial = ++s.viewSerial;
  SceneProgram* current = nullptr;
  auto use = [&](unsigned variant) -> SceneProgram* {
    SceneProgram& p = s.scene[variant];
    if (!p.id && !p.failed) {
      p.id = link(s.sceneVs.c_str(), sceneFsSource(variant).c_str(), "scene");
      p.failed = p.id == 0;
      if (p.id) p.locate();
    }
    if (!p.id) return nullptr;
    if (&p != current) glUseProgram(p.id);
    current = &p;
    if (p.viewSerial == serial) return &p;
    p.viewSerial = serial;
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, viewProj.m);
    glUniformMatrix4fv(p.lightViewProj, 1, GL_FALSE, lightViewProj.m);
    glUniform1i(p.mainTex, 0);
    glUniform1i(p.shadowMap, 1);
    glUniform1f(p.shadowStrength, sun ? sun->shadowStrength : 0.0f);
    glUniform3f(p.ambient, view.ambient.r, view.ambient.g, view.ambient.b);
    if (sun) {
      glUniform3f(p.directionalDir, sunDir.x, sunDir.y, sunDir.z);
      glUniform3f(p.directionalColor, sun->color.r * sun->intensity, sun->color.g * sun->intensity,
                  sun->color.b * sun->intensity);
    }
    glUniform1i(p.pointCount, static_cast<int>(points.size()));
    glUniform4fv(p.pointPos, 8, pp);
    glUniform3fv(p.pointColor, 8, pc);
    return &p;
  };
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, s.shadowTex);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glFrontFace(GL_CW);
  // A run of items with one mesh, one material and one shadow setting: one draw, an instance each.
  auto drawRun = [&](DrawItem* const* run, size_t n) {
    DrawItem& it = *run[0];
    int count = it.shown ? it.shown->bind() : 0;
    if (!count) return;
    const Material& m = *it.material;
    int shader = shaderIndex(m.shader());
    bool soft = blended(m);
    unsigned variant = static_cast<unsigned>(shader);
    if (m.mode() == RenderMode::Cutout) variant |= kAlphaTest;
    if (m.mode() == RenderMode::Transparent && shader < 2) variant |= kPremultiply;
    if (shader == 0) {
      if (sun) variant |= kDirectional;
      if (sun && shadows && it.receiveShadows) variant |= kShadowed;
      if (!points.empty()) variant |= kPoints;
    }
    SceneProgram* prog = use(variant);
    if (!prog) return;
    SceneProgram& p = *prog;
    if (shader >= 2) glDisable(GL_CULL_FACE);
    else glEnable(GL_CULL_FACE);
    glDepthMask(soft ? GL_FALSE : GL_TRUE);
    if (soft) {
      glEnable(GL_BLEND);
      if (shader == 2 && m.isKeywordEnabled("ADDITIVE")) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
      else if (m.mode() == RenderMode::Transparent && shader < 2) glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      else glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
      glDisable(GL_BLEND);
    }
    auto tex = m.mainTexture();
    (tex ? tex : Texture::white())->bind(0);
    Vec2 sc = m.getTextureScale("_MainTex"), of = m.getTextureOffset("_MainTex");
    Color c = m.color(), e = m.getColor("_EmissionColor");
    glUniform1f(p.cutoff, m.getFloat("_Cutoff"));
    glUniform4f(p.color, c.r, c.g, c.b, c.a);
    glUniform4f(p.emission, e.r, e.g, e.b, e.a);
    glUniform4f(p.mainST, sc.x, sc.y, of.x, of.y);
    copyModels(run, n, s.models);
    for (size_t k = 0; k < n; ++k) normalMatrix(run[k]->model, s.normals + k * 9);
    glUniformMatrix4fv(p.model, static_cast<GLsizei>(n), GL_FALSE, s.models);
    glUniformMatrix3fv(p.normalMat, static_cast<GLsizei>(n), GL_FALSE, s.normals);
    glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(n));
    ++drawCalls_;
    s.drawn();
  };
  auto sameRun = [](const DrawItem& a, const DrawItem& b) {
    return a.shown == b.shown && a.material == b.material && a.receiveShadows == b.receiveShadows;
  };
  forEachRun(solid, sameRun, drawRun);
  forEachRun(soft, sameRun, drawRun);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);

  if (viaEffects) {
    glDisable(GL_DEPTH_TEST);
    glUseProgram(s.effectProg);
    glBindVertexArray(s.emptyVao);
    glUniform1i(s.eSource, 0);
    glUniform2f(s.eFrameSize, float(width_), float(height_));
    glUniform4f(s.eRect, float(view.x), float(view.y), float(view.width), float(view.height));
    int src = 0;
    for (size_t i = 0; i < effects.size(); ++i) {
      const PostEffect& e = effects[i];
      bool last = i + 1 == effects.size();
      glBindFramebuffer(GL_FRAMEBUFFER, last ? s.frameFbo() : s.fx[1 - src].fbo);
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, s.fx[src].color);
      glUniform1i(s.eEffect, static_cast<int>(e.kind));
      glUniform4f(s.eParams, e.a, e.b, e.c, 0.0f);
      glUniform4f(s.eTint, e.color.r, e.color.g, e.color.b, e.color.a);
      glDrawArrays(GL_TRIANGLES, 0, 3);
      ++drawCalls_;
      src = 1 - src;
    }
    // Later views still depth-test against this one (the window's depth has the side buffers' format).
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.fx[0].fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, s.frameFbo());
    glBlitFramebuffer(view.x, view.y, view.x + view.width, view.y + view.height, view.x, view.y,
                      view.x + view.width, view.y + view.height, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
  }
  glBindVertexArray(0);
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_FRAMEBUFFER, s.frameFbo());
  glViewport(0, 0, width_, height_);
}

// ---------------------------------------------------------------------------------------------------------
// Screen

void GlRenderer::drawScreenBatch(const ScreenBatch& batch) { drawScreenBatches(&batch, 1); }

void GlRenderer::drawScreenBatches(const ScreenBatch* batches, size_t count) {
  Impl& s = *impl_;
  if (!s.ready || count == 0) return;
  s.clearFrame(width_, height_);
  // Every batch's vertices and indices go up in one write each, into buffers that only ever grow; then
  // each batch is one draw of its range.
  std::vector<ScreenVertex>& verts = s.screenVerts;
  std::vector<uint32_t>& idx = s.screenIndices;
  verts.clear();
  idx.clear();
  using Range = Impl::ScreenRange;
  std::vector<Range>& ranges = s.screenRanges;
  ranges.clear();
  for (size_t b = 0; b < count; ++b) {
    const ScreenBatch& batch = batches[b];
    Range r{idx.size(), 0, static_cast<uint32_t>(verts.size())};
    bool ok = !batch.vertices.empty() && !batch.indices.empty();
    for (uint32_t i : batch.indices)
      if (i >= batch.vertices.size()) {
        log("GlRenderer::drawScreenBatch: an index points past the vertices; batch skipped");
        ok = false;
        break;
      }
    if (ok) {
      verts.insert(verts.end(), batch.vertices.begin(), batch.vertices.end());
      idx.insert(idx.end(), batch.indices.begin(), batch.indices.end());
      r.count = batch.indices.size();
    }
    ranges.push_back(r);
  }
  if (idx.empty()) return;
  glBindFramebuffer(GL_FRAMEBUFFER, s.frameFbo());
  glViewport(0, 0, width_, height_);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(s.screenProg);
  glUniform2f(s.sScreen, float(width_), float(height_));
  glUniform1i(s.sTex, 0);
  glBindVertexArray(s.screenVao);
  glBindBuffer(GL_ARRAY_BUFFER, s.screenVbo);
  const size_t vbytes = verts.size() * sizeof(ScreenVertex);
  const size_t ibytes = idx.size() * sizeof(uint32_t);
  if (vbytes > s.screenVboBytes) {
    s.screenVboBytes = std::max(vbytes, s.screenVboBytes * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.screenVboBytes), nullptr, GL_STREAM_DRAW);
  }
  if (ibytes > s.screenIboBytes) {
    s.screenIboBytes = std::max(ibytes, s.screenIboBytes * 2);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.screenIboBytes), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), verts.data());
  glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), idx.data());
  for (size_t b = 0; b < count; ++b) {
    const ScreenBatch& batch = batches[b];
    const Range& r = ranges[b];
    if (r.count == 0) continue;
    if (batch.clip.width > 0 && batch.clip.height > 0) {
      glEnable(GL_SCISSOR_TEST);
      glScissor(int(batch.clip.x), int(height_ - (batch.clip.y + batch.clip.height)), int(batch.clip.width),
                int(batch.clip.height));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    (batch.texture ? batch.texture : Texture::white())->bind(0);
    glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(r.count), GL_UNSIGNED_INT,
                             reinterpret_cast<void*>(r.first * sizeof(uint32_t)), static_cast<GLint>(r.base));
    ++drawCalls_;
  }
  glBindVertexArray(0);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
}

bool GlRenderer::drawsIntoWindow() const { return impl_->intoWindow; }

void GlRenderer::present() {
  Impl& s = *impl_;
  s.clearFrame(width_, height_);
  if (!s.ready || s.intoWindow || !s.frame.fbo) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, s.frame.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, s.frame.fbo);
}

Image GlRenderer::readFrame() {
  Impl& s = *impl_;
  Image img;
  if (!s.ready || width_ <= 0 || height_ <= 0) return img;
  if (!s.intoWindow && !s.frame.fbo) return img;
  s.clearFrame(width_, height_);
  img.width = width_;
  img.height = height_;
  img.rgba.resize(static_cast<size_t>(width_) * height_ * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, s.frameFbo());
  // The frame is read from the buffer it was drawn into. Screenshots are taken before the swap; after
  // it, both window kinds we run on still hold the shown frame there: the offscreen driver's surface has
  // no other buffer and X11's software swap copies the back buffer out (reading the front one there
  // gives black).
  if (s.intoWindow) glReadBuffer(s.windowDrawBuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
  flipRows(img);
  // The frame's alpha is whatever blending left; a screenshot is opaque.
  for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
  return img;
}

}  // namespace ng
