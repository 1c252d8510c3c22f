#include "engine/render/RenderSystem.h"

#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <tuple>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraShake.h"
#include "engine/render/ContactShadow.h"
#include "engine/render/DissolveEffect.h"
#include "engine/render/Light.h"
#include "engine/render/LightningBolt.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"

namespace haunt {

namespace {

glm::mat4 WorldMatrix(const Transform& t) {
  return glm::translate(glm::mat4(1), t.position()) * glm::mat4_cast(t.rotation()) *
         glm::scale(glm::mat4(1), t.lossyScale());
}

// The groups the post pass draws, in shader terms; the other groups are settings only.
DrawPost MakePost(const PostProcessProfile& p, long frame) {
  DrawPost out;
  out.frame = uint32_t(frame);
  if ((out.bloom = p.bloom.active)) {
    const BloomSettings& b = p.bloom.settings;
    out.bloomIntensity = std::max(0.f, b.intensity);
    out.bloomThreshold = GammaToLinear(std::max(0.f, b.threshold));
    out.bloomSoftKnee = std::clamp(b.softKnee, 0.f, 1.f);
    out.bloomRadius = std::clamp(b.radius, 1.f, 7.f);
  }
  if ((out.grading = p.colorGrading.active)) {
    const ColorGradingSettings& g = p.colorGrading.settings;
    out.exposure = std::exp2(g.postExposure);
    out.contrast = std::max(0.f, g.contrast);
    out.saturation = std::max(0.f, g.saturation);
    // A warm temperature lifts red and lowers blue; tint moves green against magenta (both -100..100).
    const float temp = std::clamp(g.temperature, -100.f, 100.f) / 100.f * 0.3f;
    const float tint = std::clamp(g.tint, -100.f, 100.f) / 100.f * 0.3f;
    out.colorFilter = glm::vec3(g.colorFilter) * glm::vec3(1 + temp, 1 - tint, 1 - temp);
    out.channelMixer = glm::mat3(g.channelMixerRed, g.channelMixerGreen, g.channelMixerBlue);
  }
  if ((out.vignette = p.vignette.active && p.vignette.settings.mode == VignetteMode::Classic)) {
    const VignetteSettings& v = p.vignette.settings;
    out.vignetteColor = glm::vec3(v.color);
    out.vignetteCenter = v.center;
    out.vignetteIntensity = std::clamp(v.intensity, 0.f, 1.f);
    out.vignetteSmoothness = std::clamp(v.smoothness, 0.01f, 1.f);
    out.vignetteRoundness = std::clamp(v.roundness, 0.f, 1.f);
    out.vignetteRounded = v.rounded;
  }
  if ((out.grain = p.grain.active)) {
    const GrainSettings& g = p.grain.settings;
    out.grainIntensity = std::clamp(g.intensity, 0.f, 1.f);
    out.grainSize = std::clamp(g.size, 0.3f, 3.f);
    out.grainLuminance = std::clamp(g.luminanceContribution, 0.f, 1.f);
    out.grainColored = g.colored;
  }
  if ((out.chromaticAberration = p.chromaticAberration.active))
    out.chromaticIntensity = std::clamp(p.chromaticAberration.settings.intensity, 0.f, 1.f);
  out.dithering = p.dithering.active;
  out.enabled =
      out.bloom || out.grading || out.vignette || out.grain || out.chromaticAberration || out.dithering;
  return out;
}

DrawCamera MakeCamera(const Camera& cam, int width, int height) {
  DrawCamera out;
  const Transform& ct = cam.transform();
  out.eye = ct.position();
  out.forward = ct.forward();
  // The world is left-handed (+z forward, +x right); GL looks down -z with +x right.
  const glm::vec3 r = ct.right(), u = ct.up(), f = out.forward;
  if (auto* shake = cam.gameObject().GetComponent<CameraShake>()) {
    const glm::vec2 o = shake->offset();
    out.eye += r * o.x + u * o.y;
  }
  const glm::vec3 eye = out.eye;
  for (int c = 0; c < 3; ++c) {
    out.view[c][0] = r[c];
    out.view[c][1] = u[c];
    out.view[c][2] = -f[c];
  }
  out.view[3] = glm::vec4(-glm::dot(r, eye), -glm::dot(u, eye), glm::dot(f, eye), 1);
  out.projection = glm::perspective(glm::radians(cam.fieldOfView), float(width) / float(std::max(height, 1)),
                                    cam.nearClipPlane, cam.farClipPlane);
  out.viewProjection = out.projection * out.view;
  out.fogStart = cam.fogStart;
  out.fogEnd = cam.fogEnd;
  return out;
}

constexpr float kDefaultEdgeWidth = 0.08f;
// The material shader name of the procedural night lawn.
constexpr const char* kGardenShader = "Garden";

// A mesh of its own triangles spans its vertices; a primitive its size.
glm::vec3 LocalHalfExtents(const Mesh& m) {
  if (m.shape != MeshShape::Triangles) return m.HalfExtents();
  glm::vec3 h{0};
  for (const glm::vec3& v : m.vertices) h = glm::max(h, glm::abs(v));
  return h;
}

// The glow just above the cut: the surface's hue at full brightness, a little whitened,
// so the rim reads brighter than any lit part of the surface.
glm::vec3 EdgeColor(glm::vec3 surface) {
  const float peak = std::max({surface.r, surface.g, surface.b});
  const glm::vec3 hue = peak > 1e-4f ? surface / peak : glm::vec3(1.f);
  return glm::mix(hue, glm::vec3(1.f), 0.35f);
}

void WalkUi(GameObject& go, float canvasScale, std::vector<UiDraw>& out) {
  if (!go.activeInHierarchy()) return;
  if (auto* rt = go.GetComponent<RectTransform>()) {
    const UiRect r = rt->screenRect();
    for (UiGraphic* g : go.GetComponents<UiGraphic>()) {
      if (!g->isActiveAndEnabled()) continue;
      UiDraw d;
      d.color = g->color;
      d.color.a = g->effectiveAlpha();
      if (auto* img = dynamic_cast<UiImage*>(g)) {
        // Sprites are not loaded: an image shows its colour.
        d.rect = r;
        if (img->type == UiImageType::Filled) d.rect.max.x = r.min.x + r.size().x * img->fillAmount;
        d.round = img->round;
        if (d.rect.max.x <= d.rect.min.x || d.rect.max.y <= d.rect.min.y || d.color.a <= 0) continue;
        out.push_back(std::move(d));
      } else if (auto* text = dynamic_cast<UiText*>(g)) {
        if (text->text.empty()) continue;
        d.kind = UiDraw::Kind::Label;
        d.rect = r;
        d.text = text->text;
        d.pixelSize = float(text->fontSize) * canvasScale;
        d.alignment = text->alignment;
        out.push_back(std::move(d));
      }
    }
  }
  for (Transform* t : go.transform().children()) WalkUi(t->gameObject(), canvasScale, out);
}

}  // namespace

Camera* RenderSystem::mainCamera() const {
  Camera* best = nullptr;
  for (Camera* c : cameras_)
    if (!best || c->depth < best->depth) best = c;
  return best;
}

void RenderSystem::Build(DrawList& out, int width, int height) const {
  out.Clear();
  out.width = width;
  out.height = height;
  if (Camera* cam = mainCamera()) {
    out.hasCamera = true;
    out.clearColor = cam->clearColor;
    out.camera = MakeCamera(*cam, width, height);
    if (const PostProcessProfile* p = cam->profile()) out.post = MakePost(*p, world().time().frameCount);
    const Light* key = BuildLights(out.lights);
    BuildMeshes(out);
    BuildBatches(out);
    if (key) BuildShadow(out, *key);
    BuildContactShadows(out);
    BuildStrips(out);
    if (out.shadow.enabled) out.passes.push_back(DrawPass::Shadow);
    out.passes.insert(out.passes.end(), {DrawPass::Opaque, DrawPass::ContactShadows, DrawPass::Overlays,
                                         DrawPass::Strips, DrawPass::Transparent});
    BuildFx(out);
  }
  BuildMarkers(out);
  for (Canvas* c : Canvas::RootsInDrawOrder(world())) WalkUi(c->gameObject(), c->scaleFactor(), out.ui);
}

// The first directional light and up to eight others (spots shine as points).
const Light* RenderSystem::BuildLights(DrawLights& out) const {
  out.sunDirection = glm::normalize(glm::vec3(-0.3f, -1.f, 0.4f));
  bool haveSun = false, anyLight = false;
  const Light* key = nullptr;
  for (Light* l : lights_) {
    anyLight = anyLight || l->gameObject().activeInHierarchy();
    if (!l->isActiveAndEnabled()) continue;
    const glm::vec3 c = l->color * l->intensity();
    if (l->type == LightType::Directional) {
      if (haveSun) continue;
      haveSun = true;
      out.sunDirection = l->transform().forward();
      out.sunColor = c;
      out.ambient = l->ambient;
      if (l->shadows) key = l;
    } else if (out.points.size() < DrawLights::kMaxPoints) {
      out.points.push_back({l->transform().position(), l->range, c});
    }
  }
  // A scene without any light is still readable.
  if (!anyLight) {
    out.defaultSun = true;
    out.sunColor = glm::vec3(0.8f);
  }
  return key;
}

namespace {
// Who casts into the key light's map, who lies flat on something, and how the surface is shaded.
void SetShadowRoles(MeshDraw& d) {
  const glm::vec3 scale(glm::length(glm::vec3(d.model[0])), glm::length(glm::vec3(d.model[1])),
                        glm::length(glm::vec3(d.model[2])));
  const glm::vec3 half = LocalHalfExtents(*d.mesh) * scale;
  const float footprint = std::max(half.x, half.z);
  // Flat things (floors, rugs, fans) lie on something: they cast nothing worth a shadow.
  d.castsShadow = d.renderer->castShadows && half.y > 0.05f * footprint && !d.transparent;
  d.receivesShadow = d.renderer->receiveShadows;
  d.overlay = d.transparent && half.y <= 1e-3f * footprint;
  if (const Material* m = d.material) {
    // The dissolve's cut is not in the map: a fading ghost casts nothing.
    if (m->HasProperty(DissolveEffect::kMaskOffset)) d.castsShadow = false;
    if (m->shader == kGardenShader) d.shading = MeshShading::Garden;
  }
}

// The pose of the nearest running animator at or above `t`, as a world-space matrix that goes on top of
// the renderer's own: the animator's stand-in for skeletal motion moves everything below it.
glm::mat4 AnimatorPoseAbove(const Transform& t) {
  for (const Transform* p = &t; p; p = p->parent())
    if (auto* anim = p->gameObject().GetComponent<Animator>()) {
      if (!anim->isActiveAndEnabled() || !anim->controllerAsset()) return glm::mat4(1.f);
      const glm::mat4 at = WorldMatrix(*p);
      return at * anim->pose().Matrix() * glm::inverse(at);
    }
  return glm::mat4(1.f);
}
}  // namespace

void RenderSystem::BuildMeshes(DrawList& out) const {
  const DrawCamera& cam = out.camera;
  auto add = [&](MeshRenderer* r, const Mesh* mesh, const glm::mat4& model,
                 std::span<const glm::mat4> palette) {
    MeshDraw d;
    d.renderer = r;
    d.mesh = mesh;
    d.material = r->materials.empty() ? nullptr : &r->materials.front();
    d.model = model;
    d.palette = palette;
    d.viewDepth = glm::dot(glm::vec3(d.model[3]) - cam.eye, cam.forward);
    if (const Material* m = d.material) {
      d.color = m->color;
      d.transparent = m->color.a < 1.f;
      d.maskOffset = m->GetFloat(DissolveEffect::kMaskOffset);
      // Only a material the dissolve drives has a cut to glow along.
      if (m->HasProperty(DissolveEffect::kMaskOffset))
        d.edgeWidth = m->HasProperty(DissolveEffect::kEdgeWidth) ? m->GetFloat(DissolveEffect::kEdgeWidth)
                                                                 : kDefaultEdgeWidth;
      d.edgeColor = EdgeColor(glm::vec3(d.color));
    }
    out.meshes.push_back(d);
  };
  for (MeshRenderer* r : renderers_) {
    if (r->Type().IsA(ModelRenderer::StaticType())) {
      // A model poses itself (its clips replace the animator's stand-in curve), and only here, when drawn.
      auto* m = static_cast<ModelRenderer*>(r);
      if (!m->Prepare()) continue;
      const glm::mat4 world = m->palette().empty()
                                  ? AnimatorPoseAbove(r->transform()) * WorldMatrix(r->transform())
                                  : WorldMatrix(r->transform());
      for (const ModelRenderer::Part& part : m->parts())
        add(r, part.mesh, world * part.place,
            part.mesh->skinned() ? m->palette() : std::span<const glm::mat4>());
      continue;
    }
    auto* filter = r->gameObject().GetComponent<MeshFilter>();
    if (!filter) continue;
    add(r, &filter->mesh, AnimatorPoseAbove(r->transform()) * WorldMatrix(r->transform()), {});
  }
  for (MeshDraw& d : out.meshes) SetShadowRoles(d);
  // Opaque ones keep their order; see-through ones blend over what is behind them, far to near.
  auto firstClear = std::stable_partition(out.meshes.begin(), out.meshes.end(),
                                          [](const MeshDraw& d) { return !d.transparent; });
  out.opaqueCount = size_t(firstClear - out.meshes.begin());
  std::stable_sort(firstClear, out.meshes.end(),
                   [](const MeshDraw& a, const MeshDraw& b) { return a.viewDepth > b.viewDepth; });
}

namespace {
// Opaque meshes of one primitive shape (and size, unless a unit mesh stretches to it) or one shared model
// mesh, one look and one shadow role share a batch. A skinned mesh (its palette is its own) and one the
// dissolve cuts are drawn alone.
struct BatchKey {
  const void* own;   // the mesh itself for triangles of its own, the draw item when it cannot share
  const void* skin;  // the palette a skinned mesh is posed by
  int shape;
  glm::vec3 size;
  size_t points;
  int flags;
  auto Tie() const { return std::tie(own, skin, shape, size.x, size.y, size.z, points, flags); }
  bool operator<(const BatchKey& o) const { return Tie() < o.Tie(); }
  bool operator==(const BatchKey& o) const { return Tie() == o.Tie(); }
};

BatchKey KeyOf(const MeshDraw& d) {
  const Mesh& m = *d.mesh;
  const bool alone = d.maskOffset > 0.f || d.edgeWidth > 0.f;
  const void* own = alone                             ? static_cast<const void*>(&d)
                    : m.shape == MeshShape::Triangles ? static_cast<const void*>(&m)
                                                      : nullptr;
  size_t points = m.points.size();
  for (const glm::vec3& p : m.points)
    for (int k = 0; k < 3; ++k) points = points * 31 + std::hash<float>()(p[k]);
  const int flags = int(d.castsShadow) | int(d.receivesShadow) << 1 | int(d.shading) << 2;
  const glm::vec3 size = StretchesFromUnit(m) ? glm::vec3(1) : m.size;
  return {own, d.palette.empty() ? nullptr : d.palette.data(), int(m.shape), size, points, flags};
}
}  // namespace

void RenderSystem::BuildBatches(DrawList& out) const {
  std::vector<BatchKey> keys;
  keys.reserve(out.opaqueCount);
  for (size_t i = 0; i < out.opaqueCount; ++i) {
    keys.push_back(KeyOf(out.meshes[i]));
    out.order.push_back(uint32_t(i));
  }
  std::stable_sort(out.order.begin(), out.order.end(),
                   [&](uint32_t a, uint32_t b) { return keys[a] < keys[b]; });
  for (size_t i = 0; i < out.order.size(); ++i) {
    const uint32_t m = out.order[i];
    if (i == 0 || !(keys[out.order[i - 1]] == keys[m]))
      out.batches.push_back({uint32_t(i), 0, out.meshes[m].castsShadow});
    ++out.batches.back().count;
  }
  out.opaqueBatchCount = out.batches.size();
  for (size_t i = out.opaqueCount; i < out.meshes.size(); ++i) {
    out.batches.push_back({uint32_t(out.order.size()), 1, false});
    out.order.push_back(uint32_t(i));
  }
}

// An orthographic box along the key light around every caster's bounds, snapped to the map's texels
// so that a caster moving inside it does not make the shadows' edges crawl.
void RenderSystem::BuildShadow(DrawList& out, const Light& key) const {
  const glm::vec3 dir = glm::normalize(out.lights.sunDirection);
  const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  const glm::mat4 view = glm::lookAt(glm::vec3(0), dir, up);
  glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  bool any = false;
  for (const MeshDraw& d : out.meshes) {
    if (!d.castsShadow) continue;
    any = true;
    const glm::vec3 h = LocalHalfExtents(*d.mesh);
    for (int c = 0; c < 8; ++c) {
      const glm::vec3 corner(c & 1 ? h.x : -h.x, c & 2 ? h.y : -h.y, c & 4 ? h.z : -h.z);
      const glm::vec3 p = glm::vec3(view * d.model * glm::vec4(corner, 1));
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
  }
  if (!any) return;
  constexpr float kTexels = 1024.f;  // the backend's map size; only the snapping depends on it
  // Whole metres for the size and the depth range, whole texels for the centre.
  const float extent = std::ceil(std::max(hi.x - lo.x, hi.y - lo.y) + 0.5f);
  const float texel = extent / kTexels;
  const glm::vec2 centre = glm::floor(glm::vec2(lo + hi) * 0.5f / texel) * texel;
  const float half = extent * 0.5f;
  // The view looks down -z: the nearest point to the light has the largest z.
  const glm::mat4 proj = glm::ortho(centre.x - half, centre.x + half, centre.y - half, centre.y + half,
                                    std::floor(-hi.z) - 1.f, std::ceil(-lo.z) + 1.f);
  out.shadow.enabled = true;
  out.shadow.lightViewProjection = proj * view;
  out.shadow.strength = std::clamp(key.shadowStrength, 0.f, 1.f);
}

// Each disc lies on its ground under the object, smaller and fainter the higher the object is.
void RenderSystem::BuildContactShadows(DrawList& out) const {
  for (const ContactShadow* c : contactShadows_) {
    const glm::vec3 p = c->transform().position();
    const float rise = std::max(0.f, p.y - c->ground);
    const float fade = c->fadeHeight > 0.f ? 1.f - std::min(rise / c->fadeHeight, 1.f) : 1.f;
    const float opacity = std::clamp(c->opacity, 0.f, 1.f) * fade;
    if (opacity < 0.01f || c->radius <= 0.f) continue;  // too faint to see
    out.contactShadows.push_back({{p.x, c->ground, p.z}, c->radius * (0.6f + 0.4f * fade), opacity});
  }
}

// Each piece of a bolt is a strip `width` wide, turned to face the camera.
void RenderSystem::BuildStrips(DrawList& out) const {
  const glm::vec3 eye = out.camera.eye;
  for (LightningBolt* b : bolts_) {
    const auto& pts = b->points();
    if (!b->visible() || pts.size() < 2) continue;
    StripDraw s;
    s.color = b->color;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
      const glm::vec3 a = pts[i], c = pts[i + 1];
      glm::vec3 side = glm::cross(c - a, eye - a);
      const float len = glm::length(side);
      if (len < 1e-6f) continue;
      side *= b->width * 0.5f / len;
      for (glm::vec3 p : {a - side, a + side, c + side, a - side, c + side, c - side})
        s.triangles.push_back(p);
    }
    if (!s.triangles.empty()) out.strips.push_back(std::move(s));
  }
}

}  // namespace haunt
