// The effects' part of the draw list: floor marks, particle batches and screen markers.
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/FloorMark.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenMarker.h"

namespace haunt {

namespace {

// Builds the ring as two triangles per segment in the horizontal plane, plus a fan from the centre
// when the fill has any alpha. The fan stops at the inner radius, so the two do not overlap.
void Ring(const FloorMark& m, DrawList& out) {
  const glm::vec3 c = m.worldCenter();
  const int n = std::clamp(int(m.segments), 3, 256);
  // Radius 1 and width 0.2 span 0.9 to 1.1; a width over twice the radius closes the hole.
  const float r0 = std::max(0.f, m.radius - m.width * 0.5f), r1 = m.radius + m.width * 0.5f;
  StripDraw ring, fill;
  ring.color = m.color;
  fill.color = m.fillColor();
  auto at = [&](int i, float r) {
    // The modulo makes the last segment end on exactly the first point, leaving no seam from
    // rounding.
    const float a = 6.2831853f * float(i % n) / float(n);
    return c + glm::vec3(std::cos(a) * r, 0, std::sin(a) * r);
  };
  for (int i = 0; i < n; ++i) {
    const glm::vec3 a0 = at(i, r0), a1 = at(i, r1), b0 = at(i + 1, r0), b1 = at(i + 1, r1);
    for (glm::vec3 p : {a0, a1, b1, a0, b1, b0}) ring.triangles.push_back(p);
    if (fill.color.a > 0)
      for (glm::vec3 p : {c, a0, b0}) fill.triangles.push_back(p);
  }
  // The fill goes into the list ahead of its ring.
  if (!fill.triangles.empty()) out.strips.push_back(std::move(fill));
  out.strips.push_back(std::move(ring));
}

// Turns each particle into a quad in the plane of `right` and `up`, which must be unit length for
// the sizes to hold.
void Batch(const ParticleEmitter& e, glm::vec3 right, glm::vec3 up, DrawList& out) {
  const auto& ps = e.particles();
  if (ps.empty()) return;
  ParticleDraw d;
  d.vertices.reserve(ps.size() * 6);
  for (const ParticleEmitter::Particle& p : ps) {
    const float t = std::clamp(p.age / p.lifetime, 0.f, 1.f);
    // Sizes are full widths, so a particle halfway from 0.1 to 0.3 is 0.2 wide and `half` is 0.1.
    const float half = std::max(0.f, glm::mix(e.startSize, e.endSize, t)) * 0.5f;
    const glm::vec4 color = glm::mix(e.startColor, e.endColor, t);
    if (half <= 0 || color.a <= 0) continue;
    const glm::vec3 x = right * half, y = up * half;
    const ParticleVertex q[4] = {{p.position - x - y, {0, 0}, color},
                                 {p.position + x - y, {1, 0}, color},
                                 {p.position + x + y, {1, 1}, color},
                                 {p.position - x + y, {0, 1}, color}};
    // Two triangles sharing the diagonal from corner 0 to corner 2, hence six vertices reserved
    // per particle.
    for (int i : {0, 1, 2, 0, 2, 3}) d.vertices.push_back(q[i]);
  }
  if (!d.vertices.empty()) out.particles.push_back(std::move(d));
}

UiDraw Box(glm::vec2 center, glm::vec2 half, glm::vec4 color) {
  UiDraw d;
  d.rect.min = center - half;
  d.rect.max = center + half;
  d.color = color;
  return d;
}

}  // namespace

void RenderSystem::BuildFx(DrawList& out) const {
  for (FloorMark* m : floorMarks_)
    if (m->isActiveAndEnabled() && m->shown()) Ring(*m, out);
  // Needs out.camera filled first, as Build does. glm indexes by column, so the first two rows of
  // the rotation, the camera's right and up in world space, are gathered across columns.
  const glm::mat4& v = out.camera.view;
  const glm::vec3 right{v[0][0], v[1][0], v[2][0]}, up{v[0][1], v[1][1], v[2][1]};
  for (ParticleEmitter* e : emitters_)
    if (e->isActiveAndEnabled()) Batch(*e, right, up, out);
}

// A marker in view is its text (on its badge) over the point; one outside is the text on a
// badge at the screen's edge, with a tab on the side that points at it.
void RenderSystem::BuildMarkers(DrawList& out) const {
  // Build calls this even without a camera, and before the canvases, so markers precede the canvas
  // items in out.ui.
  if (!out.hasCamera) return;
  const glm::vec2 screen{float(out.width), float(out.height)};
  const float shortSide = std::min(screen.x, screen.y);
  for (ScreenMarker* m : markers_) {
    if (!m->isActiveAndEnabled() || !m->shown()) continue;
    // Margin and size are shares of the shorter side: 0.05 on a 1920 by 1080 screen is 54 pixels.
    const float margin = std::max(0.f, m->margin) * shortSide;
    const MarkerPlacement at = PlaceMarker(out.camera.viewProjection, m->anchor(), screen, margin);
    // `overhead` allows the marker in view and `edge` the one outside; either can be off alone.
    if (at.onScreen ? !m->overhead : !m->edge) continue;
    const float px = std::max(0.f, m->size) * shortSide * m->scale();
    const float a = m->alpha();
    if (px <= 0 || a <= 0) continue;
    // The inner max keeps the upper bound from dropping below the lower: a 100 pixel side with
    // margin 60 pins the marker at 60 instead of using an upper bound of 40.
    const glm::vec2 pos =
        glm::clamp(at.position, glm::vec2(margin), glm::max(screen - margin, glm::vec2(margin)));
    glm::vec4 badge = m->background;
    // Outside the view a badge is needed even if none is set, because the tab is drawn in its
    // colour.
    if (!at.onScreen && badge.a <= 0) badge = {0, 0, 0, 0.6f};
    badge.a *= a;
    // The badge is square for a glyph and widens with the text (about 0.6 of the height a letter).
    const glm::vec2 half{std::max(0.75f, 0.3f * float(m->text.size()) + 0.3f) * px, 0.75f * px};
    if (badge.a > 0) {
      if (!at.onScreen) {
        const glm::vec2 d = at.direction;
        // The distance from the badge's centre to its edge, measured along `d`. Pointing straight
        // right it is half.x, and the tab, centred 0.2 px further with a half size of 0.22 px,
        // overlaps the badge slightly.
        const float reach = std::abs(d.x) * half.x + std::abs(d.y) * half.y;
        out.ui.push_back(Box(pos + d * (reach + px * 0.2f), glm::vec2(px * 0.22f), badge));
      }
      out.ui.push_back(Box(pos, half, badge));
    }
    UiDraw label;
    label.kind = UiDraw::Kind::Label;
    // Padded equally on each side, so the centred text keeps its place and has room if it runs
    // wider than the badge's estimate.
    label.rect.min = pos - half - glm::vec2(px);
    label.rect.max = pos + half + glm::vec2(px);
    label.color = m->color;
    label.color.a *= a;
    label.text = m->text;
    label.pixelSize = px;
    label.alignment = TextAnchor::MiddleCenter;
    out.ui.push_back(std::move(label));
  }
}

}  // namespace haunt
