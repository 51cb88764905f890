/*
 * Runs the frame: it advances particles, gathers what each camera sees into plain draw lists and
 * hands them to the GL renderer, followed by screen batches and the developer interface. A run
 * counts as headless when gl_ is empty, whether that was asked for or the window or renderer
 * failed to start. Screen's static calls reach the live system through g_render and fall back to
 * the stored headless size. draw() also serves requested screenshots, after the picture is
 * complete and before it is swapped away.
 */
#include "platform/render/render_system.h"

#include <algorithm>

#include "platform/core/assets.h"
#include "platform/core/log.h"
#include "platform/devgui/devgui.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/component_list.h"
#include "platform/render/image_effects.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/screen.h"
#include "platform/render/text_mesh.h"

namespace ng {

namespace {
RenderSystem* g_render = nullptr;
int g_headlessWidth = 1280, g_headlessHeight = 720;

// The initialiser runs during static initialisation, so the factory is registered without an
// explicit call.
const bool g_registered = systems::registerFactory(
    "render",
    [](Engine& e, const EngineOptions& o) -> std::unique_ptr<System> {
      return std::make_unique<RenderSystem>(e, o.headless, o.windowWidth, o.windowHeight);
    },
    1000);

std::shared_ptr<Mesh> loadMeshAsset(const std::string& path, std::string& error) { return Mesh::tryLoad(path, error); }
std::shared_ptr<Material> loadMaterialAsset(const std::string& path, std::string& error) {
  return Material::tryLoad(path, error);
}
std::shared_ptr<Texture> loadTextureAsset(const std::string& path, std::string& error) {
  return Texture::tryLoad(path, error);
}
// The lambda gives the three registrations a place to run during static initialisation; the bool
// only carries it.
const bool g_assets = [] {
  Assets::registerType<Mesh>(loadMeshAsset);
  Assets::registerType<Material>(loadMaterialAsset);
  Assets::registerType<Texture>(loadTextureAsset);
  return true;
}();
}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Screen

int Screen::width() {
  // The window is null in headless runs and after a failed start, so both use the stored size.
  if (g_render && g_render->window()) return g_render->window()->width();
  return g_headlessWidth;
}

int Screen::height() {
  if (g_render && g_render->window()) return g_render->window()->height();
  return g_headlessHeight;
}

void Screen::setSize(int width, int height) {
  if (g_render && g_render->window()) {
    g_render->window()->setSize(width, height);
    return;
  }
  // Held at 1 or more, as in the constructor, so a headless screen is never empty.
  g_headlessWidth = std::max(width, 1);
  g_headlessHeight = std::max(height, 1);
}

// ---------------------------------------------------------------------------------------------------------
// RenderSystem

RenderSystem::RenderSystem(Engine& engine, bool headless, int width, int height) : engine_(engine) {
  // Set before the headless return, so Screen and current() find the system in every kind of run.
  g_render = this;
  // Stored for windowed runs too: if the window or renderer fails to start, Screen reports this
  // size.
  g_headlessWidth = std::max(width, 1);
  g_headlessHeight = std::max(height, 1);
  if (headless) return;
  WindowOptions wo;
  wo.width = width;
  wo.height = height;
  window_ = Window::create(wo);
  if (!window_) {
    log("RenderSystem: no window; drawing stays off for this run");
    return;
  }
  gl_ = std::make_unique<GlRenderer>();
  const bool intoWindow = window_->hasFrameDepth();
  if (!intoWindow)
    logf("RenderSystem: the window has no 24-bit depth + 8-bit stencil buffer (depth {}, stencil {}); frames "
         "are drawn into a frame buffer of their own and copied into the window",
         window_->depthBits(), window_->stencilBits());
  if (!gl_->init(intoWindow)) {
    log("RenderSystem: the renderer did not start; drawing stays off for this run");
    // The renderer goes before the window, as in the destructor. With both empty the run carries
    // on as a headless one.
    gl_.reset();
    window_.reset();
    return;
  }
  devGui_ = std::make_unique<DevGui>(*window_);
}

RenderSystem::~RenderSystem() {
  // GL objects go while their context is still alive.
  devGui_.reset();
  gl_.reset();
  window_.reset();
  // A system created later may have taken g_render over, and its entry must survive this one's
  // end.
  if (g_render == this) g_render = nullptr;
}

RenderSystem* RenderSystem::current() { return g_render; }

int RenderSystem::width() const { return Screen::width(); }
int RenderSystem::height() const { return Screen::height(); }

void RenderSystem::drawScreenBatch(const ScreenBatch& batch) {
  if (!gl_) {
    ++stats_.screenBatches;
    return;
  }
  batches_.push_back(batch);
}

int RenderSystem::addScreenHook(std::function<void(RenderSystem&)> hook) {
  // Ids count up from 1 and are not handed out again, so removing a stale id leaves newer hooks
  // alone.
  hooks_.emplace_back(nextHook_, std::move(hook));
  return nextHook_++;
}

void RenderSystem::removeScreenHook(int id) {
  std::erase_if(hooks_, [id](auto& h) { return h.first == id; });
}

void RenderSystem::animate() {
  const float dt = engine_.clock().deltaTime;
  for (ParticleSystem* p : ParticleSystem::allSystems()) p->simulate(dt);
}

void RenderSystem::draw() {
  stats_ = {};
  std::vector<Camera*> cams = Camera::allCameras();
  // A stable sort keeps cameras of equal depth in the order allCameras() gave them.
  std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  stats_.cameras = static_cast<int>(cams.size());
  if (!gl_) {
    // Headless: run the hooks so the interface sees the same calls, and drop what they hand in.
    for (auto& h : hooks_) h.second(*this);
    batches_.clear();
    return;
  }
  window_->makeCurrent();
  gl_->beginFrame(window_->width(), window_->height());
  for (Camera* c : cams) drawCamera(*c);
  // Hooks run before the batches are submitted, so what they pass to drawScreenBatch() is drawn
  // this frame, behind nothing but in list order after batches queued earlier.
  for (size_t i = 0; i < hooks_.size(); ++i) hooks_[i].second(*this);
  gl_->drawScreenBatches(batches_.data(), batches_.size());
  stats_.screenBatches = static_cast<int>(batches_.size());
  batches_.clear();
  if (devGui_ && devGuiEnabled) {
    gl_->bindFrame();
    devGui_->begin(Input::state(), engine_.clock().unscaledDeltaTime, gl_->frameWidth(), gl_->frameHeight());
    engine_.runGuiCalls();
    devGui_->end();
  }
  stats_.drawCalls = gl_->drawCalls();
  // Both flags change before the screenshots below: saveScreenshot() refuses until a frame has
  // been drawn, and lastFrame() would return the older picture while lastValid_ is true.
  lastValid_ = false;
  drewFrame_ = true;

  const long long frame = static_cast<long long>(engine_.clock().frameCount);
  // Several requests for one frame share a single read-back, since lastFrame() caches it. A
  // request leaves the list whether or not its write works, and a failure is counted. erase()
  // already returns the next entry, so only the other branch steps forward.
  for (auto it = shots_.begin(); it != shots_.end();) {
    if (it->first == frame) {
      if (!saveScreenshot(it->second)) ++screenshotsFailed_;
      it = shots_.erase(it);
    } else {
      ++it;
    }
  }
  gl_->present();
  window_->swap();
}

void RenderSystem::drawCamera(Camera& cam) {
  ViewData v;
  Rect px = cam.pixelRect();
  // Adding a half rounds to the nearest pixel: 426.67 becomes 427.
  v.x = int(px.x + 0.5f);
  v.y = int(px.y + 0.5f);
  v.width = int(px.width + 0.5f);
  v.height = int(px.height + 0.5f);
  // An empty view returns here and adds nothing to stats_.items.
  if (v.width <= 0 || v.height <= 0) return;
  v.view = cam.worldToCameraMatrix();
  v.projection = cam.projectionMatrix();
  v.eye = cam.transform().position();
  v.forward = cam.transform().forward();
  // Skybox is handled just like SolidColor. Depth is cleared in any mode but Nothing, so a mode
  // outside these three keeps the earlier picture and draws over it with fresh depth.
  v.clearColor = cam.clearFlags == CameraClear::Skybox || cam.clearFlags == CameraClear::SolidColor;
  v.clearDepth = cam.clearFlags != CameraClear::Nothing;
  v.background = cam.backgroundColor;
  v.ambient = ambientLight;
  v.shadowDistance = shadowDistance;

  items_.clear();
  for (MeshRenderer* r : enabledList<MeshRenderer>().live()) {
    if (!r->isActiveAndEnabled() || !r->mesh || !cam.drawsLayer(r->object().layer())) continue;
    const Mat4& model = r->transform().localToWorld();
    // Meshes sort by their box centre in world space, since an object's origin may lie far from
    // its geometry.
    items_.push_back({r->mesh.get(), &r->drawMaterial(), model, r->castShadows, r->receiveShadows,
                      model.multiplyPoint3x4(r->mesh->bounds().center), 0.0f});
  }
  const Vec3 right = cam.transform().right(), up = cam.transform().up();
  for (ParticleSystem* p : ParticleSystem::allSystems()) {
    if (!cam.drawsLayer(p->object().layer()) || p->particleCount() == 0) continue;
    Mesh& m = p->buildMesh(right, up);
    // The quads are built in world space; they sort by the emitter's place.
    items_.push_back({&m, &p->drawMaterial(), Mat4::identity(), false, false, p->transform().position(), 0.0f});
  }
  for (TextMesh* t : TextMesh::allTexts()) {
    if (!cam.drawsLayer(t->object().layer())) continue;
    // mesh() has to come before drawMaterial(), because it loads the font whose atlas the material
    // takes.
    Mesh* m = t->mesh();
    if (!m || m->triangles().empty()) continue;
    items_.push_back(
        {m, &t->drawMaterial(), t->transform().localToWorld(), false, false, t->transform().position(), 0.0f});
  }
  // Added up over the cameras, so an object drawn by two of them counts twice.
  stats_.items += static_cast<int>(items_.size());

  std::vector<LightData> lights;
  for (Light* l : Light::allLights()) {
    if (!cam.drawsLayer(l->object().layer())) continue;
    LightData d;
    // Any type other than Point is passed on as directional.
    d.kind = l->type == LightType::Point ? LightData::Kind::Point : LightData::Kind::Directional;
    d.position = l->transform().position();
    d.direction = l->transform().forward();
    d.color = l->color;
    d.intensity = l->intensity;
    d.range = l->range;
    d.shadows = l->shadows;
    d.shadowStrength = l->shadowStrength;
    lights.push_back(d);
  }

  std::vector<PostEffect> effects;
  // Effects go into the list in the order the camera's components are returned, and disabled ones
  // are left out. Slots that an effect does not use hold 0 or white.
  for (Component* c : cam.object().getComponents<Component>()) {
    if (!c->enabled()) continue;
    if (auto* g = dynamic_cast<GrayscaleEffect*>(c)) {
      effects.push_back({PostEffect::Kind::Grayscale, g->amount, 0, 0, Color::white()});
    } else if (auto* vg = dynamic_cast<VignetteEffect*>(c)) {
      effects.push_back({PostEffect::Kind::Vignette, vg->intensity, vg->smoothness, vg->chromaticAberration,
                         Color::white()});
    } else if (auto* cf = dynamic_cast<ColorFilterEffect*>(c)) {
      effects.push_back({PostEffect::Kind::ColorFilter, cf->blend, 0, 0, cf->tint});
    }
  }
  // The view is drawn at once because items_ holds raw pointers, among them particle meshes that
  // the next camera rebuilds.
  gl_->drawView(v, items_, lights, effects);
}

void RenderSystem::requestScreenshot(int frame, std::string path) { shots_.emplace_back(frame, std::move(path)); }

const Image& RenderSystem::lastFrame() {
  // Reads back at most once per drawn frame, and only on demand. Headless or before the first
  // frame, last_ is still the default image.
  if (gl_ && drewFrame_ && !lastValid_) {
    last_ = gl_->readFrame();
    lastValid_ = true;
  }
  return last_;
}

bool RenderSystem::saveScreenshot(const std::string& path) {
  if (!gl_ || !drewFrame_) {
    logf("RenderSystem::saveScreenshot({}): no frame has been drawn{}", path, gl_ ? "" : " (headless run)");
    return false;
  }
  return writePng(path, lastFrame());
}

}  // namespace ng
