#pragma once
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <vector>

#include "engine/nav/NavBakeSettings.h"
#include "engine/nav/NavGeometry.h"

namespace haunt {

struct RawNavSnap {
  bool found = false;
  glm::vec3 on{0.f};
};

// The same level baked and queried with Recast and Detour alone, with the same settings: the raw
// side of the nav_path row. Bake errors are not handled; the bench's level is known to bake.
class RawNav {
 public:
  RawNav(const NavGeometry& g, const NavBakeSettings& s) : settings_(s) {
    const float* v = &g.vertices()[0].x;
    int nv = int(g.vertices().size()), nt = g.triangleCount();
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    cfg.walkableHeight = int(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = int(std::floor(s.agentMaxClimb / s.cellHeight));
    cfg.walkableRadius = int(std::ceil(s.agentRadius / s.cellSize));
    cfg.maxEdgeLen = int(s.edgeMaxLength / s.cellSize);
    cfg.maxSimplificationError = s.edgeMaxError;
    cfg.minRegionArea = int(s.regionMinSize * s.regionMinSize);
    cfg.mergeRegionArea = int(s.regionMergeSize * s.regionMergeSize);
    cfg.maxVertsPerPoly = s.vertsPerPoly;
    cfg.detailSampleDist = s.cellSize * s.detailSampleDistance;
    cfg.detailSampleMaxError = s.cellHeight * s.detailSampleMaxError;
    rcCalcBounds(v, nv, cfg.bmin, cfg.bmax);
    cfg.bmax[1] += s.agentHeight;
    cfg.bmin[1] = s.cellHeight * (std::floor(cfg.bmin[1] / s.cellHeight) - 0.99f);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Ground triangles marked by slope, obstacles rasterized after them without merging.
    std::vector<int> ground, obstacles;
    std::vector<unsigned char> groundAreas, obstacleAreas;
    float walkableY = std::cos(glm::radians(s.agentMaxSlope));
    for (int t = 0; t < nt; ++t) {
      const int* tri = &g.indices()[size_t(t) * 3];
      bool obstacle = g.kinds()[size_t(t)] == NavShapeKind::Obstacle;
      (obstacle ? obstacles : ground).insert((obstacle ? obstacles : ground).end(), tri, tri + 3);
      glm::vec3 n = glm::cross(g.vertices()[size_t(tri[1])] - g.vertices()[size_t(tri[0])],
                               g.vertices()[size_t(tri[2])] - g.vertices()[size_t(tri[0])]);
      bool walk = !obstacle && glm::length(n) > 0 && n.y / glm::length(n) > walkableY;
      (obstacle ? obstacleAreas : groundAreas).push_back(walk ? RC_WALKABLE_AREA : RC_NULL_AREA);
    }
    rcContext ctx(false);
    rcHeightfield* hf = rcAllocHeightfield();
    rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch);
    rcRasterizeTriangles(&ctx, v, nv, ground.data(), groundAreas.data(), int(groundAreas.size()), *hf,
                         cfg.walkableClimb);
    rcRasterizeTriangles(&ctx, v, nv, obstacles.data(), obstacleAreas.data(), int(obstacleAreas.size()), *hf,
                         0);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
    rcCompactHeightfield* chf = rcAllocCompactHeightfield();
    rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf);
    rcFreeHeightField(hf);
    rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf);
    rcBuildDistanceField(&ctx, *chf);
    rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea);
    rcContourSet* cset = rcAllocContourSet();
    rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset);
    rcPolyMesh* pm = rcAllocPolyMesh();
    rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pm);
    rcPolyMeshDetail* dm = rcAllocPolyMeshDetail();
    rcBuildPolyMeshDetail(&ctx, *pm, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dm);
    for (int i = 0; i < pm->npolys; ++i) pm->flags[i] = pm->areas[i] == RC_WALKABLE_AREA ? 1 : 0;
    dtNavMeshCreateParams p{};
    p.verts = pm->verts;
    p.vertCount = pm->nverts;
    p.polys = pm->polys;
    p.polyAreas = pm->areas;
    p.polyFlags = pm->flags;
    p.polyCount = pm->npolys;
    p.nvp = pm->nvp;
    p.detailMeshes = dm->meshes;
    p.detailVerts = dm->verts;
    p.detailVertsCount = dm->nverts;
    p.detailTris = dm->tris;
    p.detailTriCount = dm->ntris;
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.agentMaxClimb;
    bmin_ = glm::vec3(pm->bmin[0], pm->bmin[1], pm->bmin[2]);
    bmax_ = glm::vec3(pm->bmax[0], pm->bmax[1], pm->bmax[2]);
    rcVcopy(p.bmin, pm->bmin);
    rcVcopy(p.bmax, pm->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    dtCreateNavMeshData(&p, &data, &size);
    mesh_ = dtAllocNavMesh();
    mesh_->init(data, size, DT_TILE_FREE_DATA);
    query_ = dtAllocNavMeshQuery();
    query_->init(mesh_, 2048);
    filter_.setIncludeFlags(1);
    rcFreePolyMeshDetail(dm);
    rcFreePolyMesh(pm);
    rcFreeContourSet(cset);
    rcFreeCompactHeightfield(chf);
  }
  ~RawNav() {
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
  }
  RawNav(const RawNav&) = delete;

  // The engine's query made with the same Detour calls: snap both ends (a goal off the mesh goes to
  // the nearest polygon anywhere), find the corridor, end a partial one at its polygon's nearest
  // point, straighten it. The corners land in `out` (empty when there is no path).
  void FindPath(const glm::vec3& start, const glm::vec3& goal, std::vector<glm::vec3>& out) {
    out.clear();
    dtPolyRef a = 0, b = 0;
    glm::vec3 from, to;
    if (!Locate(start, settings_.snapDistance, std::max(settings_.agentHeight, settings_.snapDistance), a,
                from))
      return;
    if (!Locate(goal, settings_.snapDistance, std::max(settings_.agentHeight, settings_.snapDistance), b,
                to)) {
      const glm::vec3 span = bmax_ - bmin_;
      const float reach = std::max(span.x, span.z) + Flat(goal, (bmin_ + bmax_) * 0.5f);
      const float vertical = std::max(span.y, std::fabs(goal.y - from.y)) + settings_.agentHeight;
      if (!Locate(goal, reach, vertical, b, to)) b = 0;
    }
    if (!b) {
      out.push_back(from);
      return;
    }
    int n = 0;
    const dtStatus found = query_->findPath(a, b, &from.x, &to.x, &filter_, polys_, &n, 256);
    if (dtStatusFailed(found) || n == 0) return;
    if (polys_[n - 1] != b || dtStatusDetail(found, DT_PARTIAL_RESULT)) {
      float closest[3];
      if (dtStatusSucceed(query_->closestPointOnPoly(polys_[n - 1], &goal.x, closest, nullptr)))
        to = glm::vec3(closest[0], closest[1], closest[2]);
    }
    int corners = 0;
    if (dtStatusFailed(
            query_->findStraightPath(&from.x, &to.x, polys_, n, straight_, nullptr, nullptr, &corners, 256)))
      return;
    for (int i = 0; i < corners; ++i)
      out.emplace_back(straight_[i * 3], straight_[i * 3 + 1], straight_[i * 3 + 2]);
  }

  // The point on the surface under `p`, as an agent is put back on it each frame: a tight search
  // first, then one as wide as the snap distance. With `last` (the polygon the agent's last snap
  // landed on, updated here) a point more than a millimetre inside that polygon and on its surface
  // takes it without a search, as the engine's agents do: the tight search could only find the same.
  RawNavSnap Sample(const glm::vec3& p, dtPolyRef* last = nullptr) {
    RawNavSnap out;
    dtPolyRef ref = 0;
    const float tight = std::min(settings_.snapDistance, 0.05f), wide = settings_.snapDistance;
    if (last && OnPolygon(p, *last, tight, out.on)) {
      out.found = true;
      return out;
    }
    if (Locate(p, tight, tight, ref, out.on) && glm::distance(out.on, p) <= tight) {
      out.found = true;
    } else {
      out.found = Locate(p, wide, wide, ref, out.on) && glm::distance(out.on, p) <= wide + 1e-4f;
    }
    if (last) *last = out.found ? ref : 0;
    return out;
  }

  const dtNavMeshQuery& query() const { return *query_; }
  dtNavMeshQuery& query() { return *query_; }
  const dtQueryFilter& filter() const { return filter_; }
  const NavBakeSettings& settings() const { return settings_; }

 private:
  static float Flat(const glm::vec3& a, const glm::vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }
  bool OnPolygon(const glm::vec3& p, dtPolyRef ref, float tight, glm::vec3& on) const {
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (!ref || dtStatusFailed(mesh_->getTileAndPolyByRef(ref, &tile, &poly)) || !(poly->flags & 1))
      return false;
    // On one side of every edge's line and over the polygon, more than a millimetre from each line.
    double side = 0.;
    for (int i = 0, j = poly->vertCount - 1; i < poly->vertCount; j = i++) {
      const float *a = &tile->verts[poly->verts[j] * 3], *b = &tile->verts[poly->verts[i] * 3];
      const double ex = double(b[0]) - a[0], ez = double(b[2]) - a[2];
      const double cross = ex * (double(p.z) - a[2]) - ez * (double(p.x) - a[0]);
      if (!(cross * cross > 1e-6 * (ex * ex + ez * ez)) || (side != 0. && (cross > 0.) != (side > 0.)))
        return false;
      side = cross;
    }
    float c[3];
    bool over = false;
    if (dtStatusFailed(query_->closestPointOnPoly(ref, &p.x, c, &over)) || !over ||
        std::fabs(p.y - c[1]) - tile->header->walkableClimb > 0.f || std::fabs(p.y - c[1]) > tight)
      return false;
    on = glm::vec3(c[0], c[1], c[2]);
    return true;
  }
  bool Locate(const glm::vec3& p, float reach, float vertical, dtPolyRef& ref, glm::vec3& on) {
    ref = 0;
    const float ext[3] = {reach, vertical, reach};
    float nearest[3];
    if (dtStatusFailed(query_->findNearestPoly(&p.x, ext, &filter_, &ref, nearest)) || !ref) return false;
    on = glm::vec3(nearest[0], nearest[1], nearest[2]);
    return Flat(on, p) <= reach + 1e-4f;
  }

  NavBakeSettings settings_;
  glm::vec3 bmin_{0.f}, bmax_{0.f};
  dtNavMesh* mesh_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;
  dtQueryFilter filter_;
  // The sizes must match the limits of 256 passed in FindPath; a corner takes three floats.
  dtPolyRef polys_[256];
  float straight_[256 * 3];
};

}  // namespace haunt
