/*
 * Bakes a level into a single Detour tile and answers path queries on it. The constructor runs the
 * whole Recast pipeline in order, from triangles through spans, regions, contours and polygons,
 * and frees each intermediate; FindPath then only reads the finished mesh. FindPath overwrites the
 * member buffers on each call, so one instance can serve one query at a time.
 */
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

// The same level baked and queried with Recast and Detour alone, with the same settings: the raw
// side of the nav_path row. Bake errors are not handled; the bench's level is known to bake.
class RawNav {
 public:
  RawNav(const NavGeometry& g, const NavBakeSettings& s) : settings_(s) {
    // Recast reads vertices as packed x, y, z floats; taking element 0 requires a non-empty vertex
    // list.
    const float* v = &g.vertices()[0].x;
    int nv = int(g.vertices().size()), nt = g.triangleCount();
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Height and radius round up while climb rounds down, so rounding to cells errs toward
    // refusing a spot. With cells 0.2 high, a height of 1.5 becomes 8 cells and a climb of 0.5
    // becomes 2.
    cfg.walkableHeight = int(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = int(std::floor(s.agentMaxClimb / s.cellHeight));
    cfg.walkableRadius = int(std::ceil(s.agentRadius / s.cellSize));
    cfg.maxEdgeLen = int(s.edgeMaxLength / s.cellSize);
    cfg.maxSimplificationError = s.edgeMaxError;
    // The settings give region sizes as side lengths in cells, Recast wants areas: 8 becomes 64
    // cells.
    cfg.minRegionArea = int(s.regionMinSize * s.regionMinSize);
    cfg.mergeRegionArea = int(s.regionMergeSize * s.regionMergeSize);
    cfg.maxVertsPerPoly = s.vertsPerPoly;
    cfg.detailSampleDist = s.cellSize * s.detailSampleDistance;
    cfg.detailSampleMaxError = s.cellHeight * s.detailSampleMaxError;
    rcCalcBounds(v, nv, cfg.bmin, cfg.bmax);
    cfg.bmax[1] += s.agentHeight;
    // Span tops round up to whole cells, so the grid starts 0.99 of a cell below a cell boundary.
    // With ground at 0 and cells of 0.2, the grid starts at -0.198 and the ground's top lands at
    // 0.002 instead of nearly a cell too high.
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
      // The length test keeps degenerate triangles from dividing by zero. Winding matters: a floor
      // whose normal points down has a negative n.y and is not walkable at ordinary slope limits.
      bool walk = !obstacle && glm::length(n) > 0 && n.y / glm::length(n) > walkableY;
      (obstacle ? obstacleAreas : groundAreas).push_back(walk ? RC_WALKABLE_AREA : RC_NULL_AREA);
    }
    rcContext ctx(false);
    rcHeightfield* hf = rcAllocHeightfield();
    rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch);
    rcRasterizeTriangles(&ctx, v, nv, ground.data(), groundAreas.data(), int(groundAreas.size()), *hf,
                         cfg.walkableClimb);
    // With a merge threshold of 0, an obstacle rising even one cell above the floor stays
    // unwalkable; walkableClimb here would let low obstacles inherit the floor's walkable mark.
    rcRasterizeTriangles(&ctx, v, nv, obstacles.data(), obstacleAreas.data(), int(obstacleAreas.size()), *hf,
                         0);
    // Both filters must run before compaction, which keeps only the spans still marked walkable.
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
    rcCompactHeightfield* chf = rcAllocCompactHeightfield();
    rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf);
    rcFreeHeightField(hf);
    // Erosion keeps the agent's centre a radius away from walls, so queries can treat it as a
    // point. It has to precede the distance field, from which the regions are grown.
    rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf);
    rcBuildDistanceField(&ctx, *chf);
    rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea);
    rcContourSet* cset = rcAllocContourSet();
    rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset);
    rcPolyMesh* pm = rcAllocPolyMesh();
    rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pm);
    rcPolyMeshDetail* dm = rcAllocPolyMeshDetail();
    rcBuildPolyMeshDetail(&ctx, *pm, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dm);
    // A polygon with flags 0 fails every Detour filter; bit 1 is the one filter_ includes below.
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
    // Detour takes agent sizes in world units, not the cell counts held in cfg.
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.agentMaxClimb;
    rcVcopy(p.bmin, pm->bmin);
    rcVcopy(p.bmax, pm->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    dtCreateNavMeshData(&p, &data, &size);
    mesh_ = dtAllocNavMesh();
    // DT_TILE_FREE_DATA hands the buffer to the mesh, which frees it on destruction, so it is not
    // freed here.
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
    // The query points into the mesh, so it goes first.
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
  }
  // A copy would free the same mesh and query twice.
  RawNav(const RawNav&) = delete;

  // Snap both ends, find the corridor, straighten it; the number of corners (0 when no path).
  int FindPath(const glm::vec3& start, const glm::vec3& goal) {
    // These are half extents. The vertical one is at least the agent's height: a snap of 1 and a
    // height of 1.8 search 1.8 up and down.
    float ext[3] = {settings_.snapDistance, std::max(settings_.agentHeight, settings_.snapDistance),
                    settings_.snapDistance};
    dtPolyRef a = 0, b = 0;
    float from[3], to[3];
    query_->findNearestPoly(&start.x, ext, &filter_, &a, from);
    query_->findNearestPoly(&goal.x, ext, &filter_, &b, to);
    if (!a || !b) return 0;
    int n = 0, corners = 0;
    // For an unreachable goal Detour returns a corridor to the nearest polygon it found, so a
    // non-zero result does not prove the goal was reached.
    query_->findPath(a, b, from, to, &filter_, polys_, &n, 256);
    if (n == 0) return 0;
    // The count includes both ends, so a clear straight walk gives 2.
    query_->findStraightPath(from, to, polys_, n, straight_, nullptr, nullptr, &corners, 256);
    return corners;
  }

 private:
  NavBakeSettings settings_;
  dtNavMesh* mesh_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;
  dtQueryFilter filter_;
  // The sizes must match the limits of 256 passed in FindPath; a corner takes three floats.
  dtPolyRef polys_[256];
  float straight_[256 * 3];
};

}  // namespace haunt
