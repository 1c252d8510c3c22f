#include "engine/render/RenderSystem.h"

#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraShake.h"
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
  return out;
}

constexpr float kDefaultEdgeWidth = 0.08f;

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
    BuildLights(out.lights);
    BuildMeshes(out);
    BuildStrips(out);
    BuildFx(out);
  }
  BuildMarkers(out);
  for (Canvas* c : Canvas::RootsInDrawOrder(world())) WalkUi(c->gameObject(), c->scaleFactor(), out.ui);
}

// The first directional light and up to eight others (spots shine as points).
void RenderSystem::BuildLights(DrawLights& out) const {
  out.sunDirection = glm::normalize(glm::vec3(-0.3f, -1.f, 0.4f));
  bool haveSun = false, anyLight = false;
  for (Light* l : lights_) {
    anyLight = anyLight || l->gameObject().activeInHierarchy();
    if (!l->isActiveAndEnabled()) continue;
    const glm::vec3 c = l->color * l->intensity();
    if (l->type == LightType::Directional) {
      if (haveSun) continue;
      haveSun = true;
      out.sunDirection = l->transform().forward();
      out.sunColor = c;
    } else if (out.points.size() < DrawLights::kMaxPoints) {
      out.points.push_back({l->transform().position(), l->range, c});
    }
  }
  // A scene without any light is still readable.
  if (!anyLight) {
    out.defaultSun = true;
    out.sunColor = glm::vec3(0.8f);
  }
}

namespace {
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
  // Opaque ones keep their order; see-through ones blend over what is behind them, far to near.
  auto firstClear = std::stable_partition(out.meshes.begin(), out.meshes.end(),
                                          [](const MeshDraw& d) { return !d.transparent; });
  out.opaqueCount = size_t(firstClear - out.meshes.begin());
  std::stable_sort(firstClear, out.meshes.end(),
                   [](const MeshDraw& a, const MeshDraw& b) { return a.viewDepth > b.viewDepth; });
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
