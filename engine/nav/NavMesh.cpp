#include "engine/nav/NavMesh.h"

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <vector>

namespace haunt {
namespace {

constexpr unsigned short kWalkFlag = 1;
constexpr int kMaxPathPolys = 256;
constexpr int kMaxQueryNodes = 2048;
constexpr long long kMaxGridCells = 16'000'000;  // ~1.2 km² at 0.1 m cells; more is bad data
// SamplePosition's first, tight search box (half extent), and how far inside a hinted polygon's
// outline a point must be for the hint to stand in for that search.
constexpr float kTightReach = 0.05f;
constexpr float kHintMargin = 1e-3f;

template <typename T, void (*Free)(T*)>
struct RcDeleter {
  void operator()(T* p) const { Free(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, RcDeleter<rcHeightfield, rcFreeHeightField>>;
using CompactHeightfield =
    std::unique_ptr<rcCompactHeightfield, RcDeleter<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContourSet = std::unique_ptr<rcContourSet, RcDeleter<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, RcDeleter<rcPolyMesh, rcFreePolyMesh>>;
using PolyMeshDetail = std::unique_ptr<rcPolyMeshDetail, RcDeleter<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

// Returns false so that a failing step in Bake can report and leave in one statement.
bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

// A count of cells from a length over a cell size, clamped before the conversion: settings made in
// code skip the file's ranges, and a float past an int's range has no int value.
int Cells(double cells) {
  return static_cast<int>(std::clamp(std::isfinite(cells) ? cells : 0., 0., 1e6));
}

float HorizontalDistance(const glm::vec3& a, const glm::vec3& b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

// HorizontalDistance(a, b) <= reach, asking hypot only near the rim: the squares of two floats add
// up in double within a part in 1e15, far inside the margin either way.
bool WithinHorizontally(const glm::vec3& a, const glm::vec3& b, float reach) {
  const double dx = double(a.x) - double(b.x), dz = double(a.z) - double(b.z);
  const double d2 = dx * dx + dz * dz, r2 = double(reach) * double(reach);
  if (reach > 0.f && d2 < r2 * (1 - 1e-5)) return true;
  if (reach > 0.f && d2 > r2 * (1 + 1e-5)) return false;
  return HorizontalDistance(a, b) <= reach;
}

// More than kHintMargin from every edge's line of the polygon, on the same side of all of them: with
// p over the polygon (Detour's test), that is inside its kernel, so inside it that far from its edges.
bool WellInside(const dtMeshTile& tile, const dtPoly& poly, const glm::vec3& p) {
  double side = 0.;
  for (int i = 0, j = poly.vertCount - 1; i < poly.vertCount; j = i++) {
    const float* a = &tile.verts[poly.verts[j] * 3];
    const float* b = &tile.verts[poly.verts[i] * 3];
    const double ex = double(b[0]) - a[0], ez = double(b[2]) - a[2];
    const double cross = ex * (double(p.z) - a[2]) - ez * (double(p.x) - a[0]);
    if (!(cross * cross > double(kHintMargin) * kHintMargin * (ex * ex + ez * ez))) return false;
    if (side == 0.) side = cross;
    if ((cross > 0.) != (side > 0.)) return false;
  }
  return true;
}

}  // namespace

struct NavMesh::Impl {
  NavBakeSettings settings;
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtQueryFilter filter;
  glm::vec3 boundsMin{0.f}, boundsMax{0.f};
  std::vector<dtPolyRef> polys;       // every walkable polygon, in tile order
  std::vector<float> cumulativeArea;  // running sum of polygon areas, for even random sampling
  unsigned generation = 0;            // moves on with every bake and clear, so old hints go stale

  Impl() { filter.setIncludeFlags(kWalkFlag); }
  ~Impl() { Release(); }

  void Release() {
    ++generation;
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
    query = nullptr;
    mesh = nullptr;
    polys.clear();
    cumulativeArea.clear();
  }

  // The polygon under or nearest to `p` within the given reach, and the point on it.
  bool Locate(const glm::vec3& p, float horizontalReach, float verticalReach, dtPolyRef& ref,
              glm::vec3& on) const {
    ref = 0;
    if (!query || !std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    glm::vec3 center = p;
    float extents[3] = {horizontalReach, verticalReach, horizontalReach};
    // Detour visits every tile slot under the search box, so a box far wider than the mesh (a goal
    // placed a kilometre away) costs its area. Well past the mesh's own size, search the mesh's box
    // from its point nearest to p instead: the same polygons, at a bounded cost. Nearer goals keep
    // the plain search, whose nearest polygon is measured from the goal itself.
    const glm::vec3 span = boundsMax - boundsMin;
    const float far = 4.f * std::max(span.x, span.z) + 10.f;
    if (!(horizontalReach <= far) || !(verticalReach <= 4.f * (span.y + settings.agentHeight) + 10.f)) {
      center = glm::clamp(p, boundsMin, boundsMax);
      extents[0] = std::min(horizontalReach, span.x + 1.f);
      extents[1] = std::min(verticalReach, span.y + settings.agentHeight);
      extents[2] = std::min(horizontalReach, span.z + 1.f);
    }
    float nearest[3];
    if (dtStatusFailed(query->findNearestPoly(&center.x, extents, &filter, &ref, nearest)) || !ref)
      return false;
    on = glm::vec3(nearest[0], nearest[1], nearest[2]);
    return WithinHorizontally(on, p, horizontalReach + 1e-4f);
  }

  // A tight search first: most points asked about (agents' feet) lie on the surface.
  bool Sample(const glm::vec3& p, float maxDistance, dtPolyRef& ref, glm::vec3& on) const {
    const float tight = std::min(maxDistance, kTightReach);
    if (Locate(p, tight, tight, ref, on) && glm::distance(on, p) <= tight) return true;
    return Locate(p, maxDistance, maxDistance, ref, on) && glm::distance(on, p) <= maxDistance + 1e-4f;
  }

  // What the tight search in Sample would find when `ref` is the polygon under p, without the search.
  // findNearestPoly scores each polygon whose bounds meet the box: 0 when p is over it (Detour's own
  // closestPointOnPoly says so) and within the tile's walkableClimb of its surface, else the squared
  // distance (over it: past the climb); the first lowest score wins. Here p is over `ref`, within the
  // box and the climb of its surface, so `ref` is a candidate (its bounds hold that surface point, and
  // the box's quantized bounds are wider than the box) and scores 0 at exactly the point returned here.
  // Nothing else scores 0: a polygon of the same layer does not have p over it nor on its edge, p
  // lying more than kHintMargin inside `ref`'s outline, far beyond rounding; one of another layer
  // over p would have its surface within climb + tight of ref's there, where Recast keeps layers at
  // least walkableHeight apart (the settings guard below). A unique 0 wins in any order, so the
  // search returns `ref` and this point, bit for bit. Anything else falls back to the search; a stale
  // ref still has to pass all of it on the current mesh.
  bool OnHinted(const glm::vec3& p, float tight, dtPolyRef ref, glm::vec3& on) const {
    if (!ref || !query || !std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    // The filter's test as Detour makes it (its passFilter is not exported).
    if (dtStatusFailed(mesh->getTileAndPolyByRef(ref, &tile, &poly)) ||
        poly->getType() != DT_POLYTYPE_GROUND || !(poly->flags & filter.getIncludeFlags()) ||
        (poly->flags & filter.getExcludeFlags()))
      return false;
    const float climb = tile->header->walkableClimb;
    if (!(tile->header->walkableHeight > 2.f * (climb + tight))) return false;
    if (!WellInside(*tile, *poly, p)) return false;
    float closest[3];
    bool over = false;
    if (dtStatusFailed(query->closestPointOnPoly(ref, &p.x, closest, &over)) || !over) return false;
    if (std::fabs(p.y - closest[1]) - climb > 0.f) return false;  // Detour's score, as it computes it
    on = glm::vec3(closest[0], closest[1], closest[2]);
    return glm::distance(on, p) <= tight;  // on is straight above or below p: within the box
  }

  // Vertical reach is at least the agent's height, so with the defaults a point 1.5 m above the
  // floor still snaps to it, while sideways the limit is 0.5 m.
  bool Snap(const glm::vec3& p, dtPolyRef& ref, glm::vec3& on) const {
    return Locate(p, settings.snapDistance, std::max(settings.agentHeight, settings.snapDistance), ref, on);
  }

  // Surface height at `p` on polygon `ref`; keeps p's own height where the polygon has none there.
  glm::vec3 OnSurface(dtPolyRef ref, glm::vec3 p) const {
    float h;
    if (dtStatusSucceed(query->getPolyHeight(ref, &p.x, &h))) p.y = h;
    return p;
  }

  // Needs an initialised mesh and empty lists; Bake calls it last, after its opening Clear.
  void IndexPolygons() {
    float total = 0.f;
    for (int t = 0; t < mesh->getMaxTiles(); ++t) {
      // The cast selects the public const overload of getTile; Detour keeps the other one private.
      const dtMeshTile* tile = static_cast<const dtNavMesh*>(mesh)->getTile(t);
      if (!tile || !tile->header) continue;
      const dtPolyRef base = mesh->getPolyRefBase(tile);
      for (int i = 0; i < tile->header->polyCount; ++i) {
        const dtPoly& poly = tile->polys[i];
        if (poly.getType() != DT_POLYTYPE_GROUND || !(poly.flags & kWalkFlag)) continue;
        // Sums a fan of triangles around the first corner. dtTriArea2D gives twice the area, which
        // does not matter because only the proportions are used.
        float area = 0.f;
        const float* a = &tile->verts[poly.verts[0] * 3];
        for (int j = 2; j < poly.vertCount; ++j)
          area +=
              std::fabs(dtTriArea2D(a, &tile->verts[poly.verts[j - 1] * 3], &tile->verts[poly.verts[j] * 3]));
        total += area;
        // The polygon's index sits in the low bits of a reference, so it can be merged into the
        // tile's base.
        polys.push_back(base | static_cast<dtPolyRef>(i));
        cumulativeArea.push_back(total);
      }
    }
  }
};

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}
NavMesh::~NavMesh() = default;
// A moved-from mesh has no Impl, so it may only be destroyed or assigned to.
NavMesh::NavMesh(NavMesh&&) noexcept = default;
NavMesh& NavMesh::operator=(NavMesh&&) noexcept = default;

void NavMesh::Clear() {
  impl_->Release();
}
// The query is the last Detour object Bake creates, and failures after that point clear it, so its
// presence marks a usable mesh.
bool NavMesh::empty() const {
  return impl_->query == nullptr;
}
int NavMesh::polygonCount() const {
  return static_cast<int>(impl_->polys.size());
}
const NavBakeSettings& NavMesh::settings() const {
  return impl_->settings;
}

bool NavMesh::Bake(const NavGeometry& geometry, const NavBakeSettings& s, std::string* error) {
  Clear();
  impl_->settings = s;
  if (geometry.empty()) return Fail(error, "no geometry to bake");

  const std::vector<glm::vec3>& verts = geometry.vertices();
  const float* v = &verts[0].x;
  const int nv = static_cast<int>(verts.size());
  const int nt = geometry.triangleCount();

  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  if (!(s.cellSize > 0.f) || !(s.cellHeight > 0.f))
    return Fail(error, "cell size and height must be above 0");
  // In float, as Recast's own tools do: 0.3 / 0.1 is 3 cells there, 3.0000001 in double.
  cfg.walkableHeight = Cells(std::ceil(s.agentHeight / s.cellHeight));
  cfg.walkableClimb = Cells(std::floor(s.agentMaxClimb / s.cellHeight));
  cfg.walkableRadius = Cells(std::ceil(s.agentRadius / s.cellSize));
  cfg.maxEdgeLen = Cells(s.edgeMaxLength / s.cellSize);
  cfg.maxSimplificationError = s.edgeMaxError;
  cfg.minRegionArea = Cells(s.regionMinSize * s.regionMinSize);
  cfg.mergeRegionArea = Cells(s.regionMergeSize * s.regionMergeSize);
  cfg.maxVertsPerPoly = std::clamp(s.vertsPerPoly, 3, DT_VERTS_PER_POLYGON);
  cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0.f : s.cellSize * s.detailSampleDistance;
  cfg.detailSampleMaxError = s.cellHeight * s.detailSampleMaxError;
  rcCalcBounds(v, nv, cfg.bmin, cfg.bmax);
  cfg.bmax[1] += s.agentHeight;  // room above the highest ground for the clearance test
  // Voxel tops round up; aligning the grid just under whole cells keeps ground at whole multiples of
  // the cell height (floors at 0) exact instead of a cell too high.
  cfg.bmin[1] = s.cellHeight * (std::floor(cfg.bmin[1] / s.cellHeight) - 0.99f);
  // Counted in double first: the grid of a far-flung level at a fine cell size has no int size.
  const double width = (double(cfg.bmax[0]) - cfg.bmin[0]) / cfg.cs + 0.5;
  const double height = (double(cfg.bmax[2]) - cfg.bmin[2]) / cfg.cs + 0.5;
  if (!(width >= 1.) || !(height >= 1.) || width * height > double(kMaxGridCells)) {
    char size[64];
    std::snprintf(size, sizeof size, "%.0f x %.0f cells", width, height);
    return Fail(error, std::string("level bounds too large for the cell size (") + size + ")");
  }
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

  // Ground is walkable where its slope allows; obstacles never are.
  const float walkableY = std::cos(glm::radians(s.agentMaxSlope));
  std::vector<int> groundTris, obstacleTris;
  std::vector<unsigned char> groundAreas, obstacleAreas;
  for (int t = 0; t < nt; ++t) {
    const int* tri = &geometry.indices()[t * 3];
    if (geometry.kinds()[t] == NavShapeKind::Obstacle) {
      obstacleTris.insert(obstacleTris.end(), tri, tri + 3);
      obstacleAreas.push_back(RC_NULL_AREA);
      continue;
    }
    const glm::vec3 n = glm::cross(verts[tri[1]] - verts[tri[0]], verts[tri[2]] - verts[tri[0]]);
    const float len = glm::length(n);
    groundTris.insert(groundTris.end(), tri, tri + 3);
    groundAreas.push_back(len > 0.f && n.y / len > walkableY ? RC_WALKABLE_AREA : RC_NULL_AREA);
  }

  rcContext ctx(false);
  Heightfield solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return Fail(error, "out of memory for the height field");
  // Obstacles go in after the ground with no merge margin, so a span that an obstacle tops stays
  // unwalkable even when it is low enough to climb.
  if (!groundTris.empty() &&
      !rcRasterizeTriangles(&ctx, v, nv, groundTris.data(), groundAreas.data(),
                            static_cast<int>(groundAreas.size()), *solid, cfg.walkableClimb))
    return Fail(error, "rasterizing the ground failed");
  if (!obstacleTris.empty() && !rcRasterizeTriangles(&ctx, v, nv, obstacleTris.data(), obstacleAreas.data(),
                                                     static_cast<int>(obstacleAreas.size()), *solid, 0))
    return Fail(error, "rasterizing the obstacles failed");
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  CompactHeightfield chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
    return Fail(error, "building the compact height field failed");
  solid.reset();
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf))
    return Fail(error, "eroding the walkable area failed");
  if (!rcBuildDistanceField(&ctx, *chf)) return Fail(error, "building the distance field failed");
  if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
    return Fail(error, "building regions failed");

  ContourSet contours(rcAllocContourSet());
  if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
    return Fail(error, "building contours failed");
  PolyMesh pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *pmesh))
    return Fail(error, "building polygons failed");
  PolyMeshDetail dmesh(rcAllocPolyMeshDetail());
  if (!dmesh ||
      !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
    return Fail(error, "building the height detail failed");
  if (pmesh->npolys == 0) return Fail(error, "no walkable area in the geometry");
  if (pmesh->nverts >= 0xffff) return Fail(error, "too many navigation mesh vertices");
  for (int i = 0; i < pmesh->npolys; ++i)
    if (pmesh->areas[i] == RC_WALKABLE_AREA) pmesh->flags[i] = kWalkFlag;

  dtNavMeshCreateParams params{};
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentMaxClimb;
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int dataSize = 0;
  if (!dtCreateNavMeshData(&params, &data, &dataSize)) return Fail(error, "creating navigation data failed");

  impl_->mesh = dtAllocNavMesh();
  if (!impl_->mesh || dtStatusFailed(impl_->mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
    if (impl_->mesh == nullptr) dtFree(data);
    Clear();
    return Fail(error, "initialising the navigation mesh failed");
  }
  impl_->query = dtAllocNavMeshQuery();
  if (!impl_->query || dtStatusFailed(impl_->query->init(impl_->mesh, kMaxQueryNodes))) {
    Clear();
    return Fail(error, "initialising navigation queries failed");
  }
  impl_->boundsMin = glm::vec3(pmesh->bmin[0], pmesh->bmin[1], pmesh->bmin[2]);
  impl_->boundsMax = glm::vec3(pmesh->bmax[0], pmesh->bmax[1], pmesh->bmax[2]);
  impl_->IndexPolygons();
  return true;
}

bool NavMesh::SamplePosition(const glm::vec3& point, float maxDistance, glm::vec3& nearest) const {
  dtPolyRef ref;
  glm::vec3 on;
  if (!impl_->Sample(point, maxDistance, ref, on)) return false;
  nearest = on;
  return true;
}

bool NavMesh::SamplePosition(const glm::vec3& point, float maxDistance, glm::vec3& nearest,
                             SampleHint& hint) const {
  const Impl& m = *impl_;
  glm::vec3 on;
  if (hint.generation == m.generation &&
      m.OnHinted(point, std::min(maxDistance, kTightReach), static_cast<dtPolyRef>(hint.polygon), on)) {
    hint.reused = true;
    nearest = on;
    return true;
  }
  dtPolyRef ref;
  if (!m.Sample(point, maxDistance, ref, on)) {
    hint = SampleHint{};
    return false;
  }
  hint = SampleHint{ref, m.generation, false};
  nearest = on;
  return true;
}

bool NavMesh::IsOnMesh(const glm::vec3& point, float tolerance) const {
  glm::vec3 nearest;
  return SamplePosition(point, tolerance, nearest);
}

// Snaps both ends, finds a corridor of polygons and pulls it straight into corners. An unreachable
// goal gives a partial path to the closest place found; if the start is off the mesh or Detour
// fails, the status left by Clear is returned.
NavPathStatus NavMesh::FindPath(const glm::vec3& start, const glm::vec3& goal, NavPath& path) const {
  path.Clear();
  const Impl& m = *impl_;
  dtPolyRef startRef, goalRef;
  glm::vec3 from, to;
  if (!m.Snap(start, startRef, from)) return path.status;

  bool goalOnMesh = m.Snap(goal, goalRef, to);
  if (!goalOnMesh) {
    // Off the mesh: head for the nearest polygon anywhere, the path can only be partial.
    const glm::vec3 span = m.boundsMax - m.boundsMin;
    // Wide enough to cover the whole mesh from the goal: for a 20 x 10 m mesh centred at the
    // origin and a goal 50 m along x, the reach is 70 m.
    const float reach =
        std::max(span.x, span.z) + HorizontalDistance(goal, (m.boundsMin + m.boundsMax) * 0.5f);
    const float vertical = std::max(span.y, std::fabs(goal.y - from.y)) + m.settings.agentHeight;
    if (!m.Locate(goal, reach, vertical, goalRef, to)) goalRef = 0;
  }
  if (!goalRef) {
    path.status = NavPathStatus::Partial;
    path.corners.push_back(from);
    return path.status;
  }

  dtPolyRef polys[kMaxPathPolys];
  int polyCount = 0;
  const dtStatus found =
      m.query->findPath(startRef, goalRef, &from.x, &to.x, &m.filter, polys, &polyCount, kMaxPathPolys);
  if (dtStatusFailed(found) || polyCount == 0) return path.status;
  // False when the goal lies on a separate island, and also when the corridor outgrew the buffer
  // and was cut short.
  const bool reached = polys[polyCount - 1] == goalRef && !dtStatusDetail(found, DT_PARTIAL_RESULT);
  // The end point has to lie on the corridor's last polygon, so it moves to the spot there closest
  // to the requested goal.
  if (!reached) {
    float closest[3];
    if (dtStatusSucceed(m.query->closestPointOnPoly(polys[polyCount - 1], &goal.x, closest, nullptr)))
      to = glm::vec3(closest[0], closest[1], closest[2]);
  }

  float straight[kMaxPathPolys * 3];
  int cornerCount = 0;
  if (dtStatusFailed(m.query->findStraightPath(&from.x, &to.x, polys, polyCount, straight, nullptr, nullptr,
                                               &cornerCount, kMaxPathPolys)) ||
      cornerCount == 0)
    return path.status;
  path.corners.reserve(cornerCount);
  for (int i = 0; i < cornerCount; ++i)
    path.corners.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
  path.status = reached && goalOnMesh ? NavPathStatus::Complete : NavPathStatus::Partial;
  return path.status;
}

// Returns true only when a wall stops the ray. If the start is off the mesh, the result is false
// with the position at the start and a distance of 0.
bool NavMesh::Raycast(const glm::vec3& start, const glm::vec3& end, NavHit& hit) const {
  hit = NavHit{};
  hit.position = start;
  const Impl& m = *impl_;
  dtPolyRef startRef;
  glm::vec3 from;
  if (!m.Snap(start, startRef, from)) return false;

  dtPolyRef visited[kMaxPathPolys];
  dtRaycastHit ray{};
  ray.path = visited;
  ray.maxPath = kMaxPathPolys;
  if (dtStatusFailed(m.query->raycast(startRef, &from.x, &end.x, &m.filter, 0, &ray))) return false;
  const dtPolyRef last = ray.pathCount > 0 ? visited[ray.pathCount - 1] : startRef;
  // t is the fraction of the way covered, and a huge value when no wall was met. From x = 0 to x =
  // 10, a t of 0.25 stops at 2.5.
  hit.hit = ray.t <= 1.f;
  const glm::vec3 reached = hit.hit ? from + (end - from) * ray.t : end;
  // The ray is traced in the horizontal plane, so the height comes from the last polygon it
  // entered.
  hit.position = m.OnSurface(last, reached);
  hit.distance = glm::distance(from, hit.position);
  if (hit.hit) {
    hit.normal = glm::vec3(ray.hitNormal[0], 0.f, ray.hitNormal[2]);
    const float len = glm::length(hit.normal);
    hit.normal = len > 0.f ? hit.normal / len : glm::vec3(0.f);
    // Turns the normal against the direction of travel, back towards the walkable side.
    if (glm::dot(hit.normal, end - from) > 0.f) hit.normal = -hit.normal;
  }
  return hit.hit;
}

// Slides along walls instead of crossing them. Returns the input unchanged when it is off the
// mesh, and the snapped start when Detour fails.
glm::vec3 NavMesh::MoveAlongSurface(const glm::vec3& from, const glm::vec3& to) const {
  const Impl& m = *impl_;
  dtPolyRef startRef;
  glm::vec3 start;
  if (!m.Snap(from, startRef, start)) return from;
  float result[3];
  dtPolyRef visited[16];
  int visitedCount = 0;
  if (dtStatusFailed(m.query->moveAlongSurface(startRef, &start.x, &to.x, &m.filter, result, visited,
                                               &visitedCount, 16)) ||
      visitedCount == 0)
    return start;
  // Detour does not fit the moved point to the surface, so its height is read from the last
  // polygon visited.
  return m.OnSurface(visited[visitedCount - 1], glm::vec3(result[0], result[1], result[2]));
}

bool NavMesh::RandomPoint(const std::function<float()>& random01, glm::vec3& point) const {
  const Impl& m = *impl_;
  if (m.polys.empty() || m.cumulativeArea.back() <= 0.f || !random01) return false;
  // Picks a polygon in proportion to its area. Running sums 2, 5, 10 and a random value of 0.4
  // give a pick of 4, and the first sum above it is the second polygon's. A value of 1 finds none
  // above, so the index is held to the last one.
  const float pick = std::clamp(random01(), 0.f, 1.f) * m.cumulativeArea.back();
  const size_t index = std::min<size_t>(
      std::upper_bound(m.cumulativeArea.begin(), m.cumulativeArea.end(), pick) - m.cumulativeArea.begin(),
      m.polys.size() - 1);
  const dtMeshTile* tile = nullptr;
  const dtPoly* poly = nullptr;
  // The unchecked lookup is valid because these references came from this mesh and are cleared
  // together with it.
  m.mesh->getTileAndPolyByRefUnsafe(m.polys[index], &tile, &poly);
  float corners[DT_VERTS_PER_POLYGON * 3], areas[DT_VERTS_PER_POLYGON];
  for (int j = 0; j < poly->vertCount; ++j) dtVcopy(&corners[j * 3], &tile->verts[poly->verts[j] * 3]);
  const float s = std::clamp(random01(), 0.f, 1.f), t = std::clamp(random01(), 0.f, 1.f);
  float p[3];
  dtRandomPointInConvexPoly(corners, poly->vertCount, areas, s, t, p);
  point = m.OnSurface(m.polys[index], glm::vec3(p[0], p[1], p[2]));
  return true;
}

}  // namespace haunt
