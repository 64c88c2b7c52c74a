/*
 * Turns level geometry into a Detour navigation mesh with Recast, stores it as bytes, and answers
 * nearest-point and path queries on it. A bake produces tile data, which is copied behind a header
 * into the mesh's bytes and then handed to Detour; loading checks such bytes and takes the same
 * last step. The disk cache names its files by a hash of geometry and settings, so changed input
 * leads to another file. Failures to bake or load give a null mesh.
 */
#include "platform/nav/NavMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <system_error>

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include "platform/core/Log.h"

namespace zandor {
namespace {

// Bumped whenever the bake or the file layout changes, so that old cache files are baked again.
constexpr std::uint32_t kFormatVersion = 1;
constexpr char kMagic[4] = {'Z', 'N', 'A', 'V'};
// Detour's own limit; dtCreateNavMeshData refuses polygons with more.
constexpr int kMaxVertsPerPoly = 6;
// Nodes a path search may use; one that runs out yields a partial way to the best polygon reached.
constexpr int kQueryNodes = 2048;

// A running hash: each byte is mixed in and multiplied through, so the order of the calls counts.
// Used both to name a bake and to detect damaged data.
struct Hasher {
    std::uint64_t h = 1469598103934665603ull;   // FNV-1a, 64 bit
    void bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            h ^= p[i];
            h *= 1099511628211ull;
        }
    }
    template <class T>
    void value(const T& v) {
        // Hashes the memory of v as it lies, so it suits only types without padding or pointers.
        bytes(&v, sizeof v);
    }
};

// Goes field by field, so padding in the struct has no effect. A new setting has to be added here,
// or bakes that differ only in it would share a cache file name.
void hashSettings(Hasher& hash, const NavBakeSettings& s) {
    for (float f : {s.cellSize, s.cellHeight, s.agentHeight, s.agentRadius, s.agentMaxClimb, s.agentMaxSlope,
                    s.regionMinSize, s.regionMergeSize, s.edgeMaxLength, s.edgeMaxError, s.detailSampleDistance,
                    s.detailSampleMaxError})
        hash.value(f);
    hash.value(static_cast<int>(s.partition));
}

// The header of bytes(): what the mesh was baked from, then Detour's tile data.
struct FileHeader {
    // The struct is copied to and from the file as raw memory, so its layout is part of the
    // format: changing a field here or in NavBakeSettings calls for a new kFormatVersion.
    char magic[4];
    std::uint32_t version;
    std::uint64_t bakeHash;
    NavBakeSettings settings;
    std::uint64_t dataSize;
    std::uint64_t dataChecksum;
};

// Guards both a new bake and settings read from a file. The cell sizes are divisors later on, so
// zero is refused; radius and climb may be zero. NaN and infinity fail the finite tests, before a
// cast to int could meet them.
bool settingsUsable(const NavBakeSettings& s) {
    auto positive = [](float f) { return std::isfinite(f) && f > 0; };
    return positive(s.cellSize) && positive(s.cellHeight) && positive(s.agentHeight) && std::isfinite(s.agentRadius) &&
           s.agentRadius >= 0 && std::isfinite(s.agentMaxClimb) && s.agentMaxClimb >= 0 &&
           std::isfinite(s.agentMaxSlope) && std::isfinite(s.edgeMaxLength) && std::isfinite(s.detailSampleDistance) &&
           (s.partition == NavBakeSettings::Partition::Watershed || s.partition == NavBakeSettings::Partition::Monotone);
}

// Frees a Recast object at the end of its scope, so the early returns in bake() release the stages
// built so far. It must not be copied, as both copies would free p.
template <class T, void (*Free)(T*)>
struct Owned {
    T* p;
    ~Owned() {
        if (p) Free(p);
    }
    T* operator->() const { return p; }
    T& operator*() const { return *p; }
};

}  // namespace

struct NavMesh::Impl {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    std::vector<std::uint8_t> bytes;
    NavBakeSettings settings;
    int polygons = 0;
    // Mutable because samplePosition() is const and still has to remember that it has logged.
    mutable bool reportedBadSample = false;

    ~Impl() {
        // The query refers to the mesh, so it goes first. Both calls accept null, which is what a
        // half-finished adopt() may leave.
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }

    // Takes Detour tile data (allocated with dtAlloc) into a mesh and a query.
    bool adopt(unsigned char* data, int size) {
        // Ownership of data passes in whether or not this succeeds: the caller must not free or
        // use it afterwards.
        mesh = dtAllocNavMesh();
        query = dtAllocNavMeshQuery();
        if (!mesh || !query) {
            dtFree(data);
            return false;
        }
        // On success the flag makes the mesh free the data with its tile; on failure the mesh has
        // not taken it, so it is freed here.
        if (dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
            dtFree(data);
            return false;
        }
        // No dtFree here: the mesh owns the data by now, and freeing it would release it twice.
        if (dtStatusFailed(query->init(mesh, kQueryNodes))) return false;
        // Detour's public getTile() is the const overload, hence the const pointer. The single
        // tile sits in slot 0.
        const dtNavMesh* constMesh = mesh;
        const dtMeshTile* tile = constMesh->getTile(0);
        polygons = tile && tile->header ? tile->header->polyCount : 0;
        return true;
    }
};

NavMesh::NavMesh() : m_impl(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, as unique_ptr needs for deleting it.
NavMesh::~NavMesh() = default;

const std::vector<std::uint8_t>& NavMesh::bytes() const { return m_impl->bytes; }
int NavMesh::polygonCount() const { return m_impl->polygons; }
const NavBakeSettings& NavMesh::settings() const { return m_impl->settings; }
dtNavMesh* NavMesh::detourMesh() const { return m_impl->mesh; }
dtNavMeshQuery* NavMesh::detourQuery() const { return m_impl->query; }

std::uint64_t NavMesh::bakeHash(const NavGeometry& geometry, const NavBakeSettings& settings) {
    Hasher hash;
    // The format version is part of the hash, so raising it changes the file names too.
    hash.value(kFormatVersion);
    hashSettings(hash, settings);
    // The length goes in ahead of each list, so that data moving from the end of one list to the
    // start of the next cannot look the same.
    hash.value(geometry.vertices.size());
    hash.bytes(geometry.vertices.data(), geometry.vertices.size() * sizeof(Vec3));
    hash.value(geometry.triangles.size());
    hash.bytes(geometry.triangles.data(), geometry.triangles.size() * sizeof(int));
    hash.value(geometry.solids.size());
    for (const NavGeometry::Solid& s : geometry.solids) {
        for (const Vec3& c : s.corners) hash.value(c);
        hash.value(s.bottom);
        hash.value(s.top);
    }
    return hash.h;
}

// Runs Recast's stages in order: voxels, filters, open space, carving, erosion, regions, contours,
// polygons and height detail, then packs the result for Detour. Each stage reads what the previous
// ones left, so their order matters. A failure is logged with its reason and gives null.
std::unique_ptr<NavMesh> NavMesh::bake(const NavGeometry& geometry, const NavBakeSettings& s) {
    auto fail = [](const std::string& why) -> std::unique_ptr<NavMesh> {
        Log::write("NavMesh::bake: " + why + "; no navigation mesh");
        return nullptr;
    };
    if (!settingsUsable(s)) return fail("unusable settings");
    std::vector<float> verts;
    verts.reserve(geometry.vertices.size() * 3);
    for (Vec3 v : geometry.vertices) {
        if (!isFinite(v)) return fail("non-finite vertex in the level geometry");
        // Recast takes a flat array of x, y, z triples.
        verts.insert(verts.end(), {v.x, v.y, v.z});
    }
    const int nverts = static_cast<int>(geometry.vertices.size());
    const int ntris = static_cast<int>(geometry.triangles.size() / 3);
    for (int i : geometry.triangles)
        if (i < 0 || i >= nverts) return fail("a triangle index out of range");
    if (ntris == 0) return fail("no geometry");

    // Recast's own logging and timers are switched off; the messages of fail() tell which stage
    // gave up.
    rcContext ctx(false);
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Metres become whole cells, rounded against the agent: height and radius up, climb down. With
    // cells 0.2 high, a height of 1.9 needs 10 cells and a climb of 0.5 allows 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / cfg.cs);
    cfg.maxSimplificationError = s.edgeMaxError;
    // Region sizes are side lengths in cells, while Recast wants areas: 8 becomes 64 cells.
    cfg.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
    cfg.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
    cfg.maxVertsPerPoly = kMaxVertsPerPoly;
    // Given in cells and passed on in metres: 6 at a cell size of 0.3 is 1.8 m. Below 0.9 it
    // becomes 0, which turns the height sampling off.
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0 : cfg.cs * s.detailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
    rcCalcBounds(verts.data(), nverts, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Geometry without width or depth, such as a single upright wall along an axis, gives an empty
    // grid.
    if (cfg.width <= 0 || cfg.height <= 0) return fail("the geometry has no floor area");
    // One tile holds at most 65,535 vertices; a grid this wide would overrun it long before.
    if (static_cast<long long>(cfg.width) * cfg.height > 16'000'000)
        return fail("the level is too large for one tile at this cell size");

    Owned<rcHeightfield, rcFreeHeightField> solid{rcAllocHeightfield()};
    if (!rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail("out of memory for the heightfield");
    // Triangles start as not walkable, and the marking raises only those within the slope limit.
    // Steeper ones are still rasterised, so they stand as obstacles.
    std::vector<unsigned char> areas(ntris, RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nverts, geometry.triangles.data(), ntris,
                            areas.data());
    if (!rcRasterizeTriangles(&ctx, verts.data(), nverts, geometry.triangles.data(), areas.data(), ntris, *solid,
                              cfg.walkableClimb))
        return fail("rasterising failed");
    // This filter makes low obstacles such as kerbs walkable, which would undo the ledge filter's
    // work, so it runs first. The other two then take away ledges and places with too little
    // headroom.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    Owned<rcCompactHeightfield, rcFreeCompactHeightfield> chf{rcAllocCompactHeightfield()};
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return fail("compacting the heightfield failed");
    // The inside of a closed box is open space to the rasteriser: carve it, below the roof.
    for (const NavGeometry::Solid& box : geometry.solids) {
        float corners[12];
        for (int i = 0; i < 4; ++i) {
            // Recast reads only x and z of these corners; the height range comes from the two
            // arguments of the call below.
            corners[i * 3] = box.corners[i].x;
            corners[i * 3 + 1] = box.bottom;
            corners[i * 3 + 2] = box.corners[i].z;
        }
        // Both limits lie one cell lower than the box. For a box from 0 to 1 with cells 0.2 high,
        // the range is -0.2 to 0.8: the floor inside is carved while the roof at 1 stays walkable.
        rcMarkConvexPolyArea(&ctx, corners, 4, box.bottom - cfg.ch, box.top - cfg.ch, RC_NULL_AREA, *chf);
    }
    // Comes after the carving, so that the agent's radius is kept clear of the carved boxes as
    // well as of walls and edges.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("eroding failed");
    // Only the watershed split needs the distance field; the monotone one works straight from the
    // eroded space.
    if (s.partition == NavBakeSettings::Partition::Watershed) {
        if (!rcBuildDistanceField(&ctx, *chf)) return fail("the distance field failed");
        if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return fail("regions failed");
    } else if (!rcBuildRegionsMonotone(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        return fail("regions failed");
    }

    Owned<rcContourSet, rcFreeContourSet> contours{rcAllocContourSet()};
    if (!rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
        return fail("contours failed");
    Owned<rcPolyMesh, rcFreePolyMesh> poly{rcAllocPolyMesh()};
    if (!rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *poly)) return fail("polygons failed");
    Owned<rcPolyMeshDetail, rcFreePolyMeshDetail> detail{rcAllocPolyMeshDetail()};
    if (!rcBuildPolyMeshDetail(&ctx, *poly, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail))
        return fail("the detail mesh failed");
    // Reached when the geometry has triangles but none of the ground survived the filters, carving
    // and erosion.
    if (poly->npolys == 0) return fail("nothing walkable");
    // Vertex indices are 16 bits wide and 0xffff stands for no vertex, so that many cannot be
    // addressed.
    if (poly->nverts >= 0xffff) return fail("too many polygon vertices for one tile");

    // Recast leaves the surface one cell above the ground: a flat floor rasterises to a span
    // topped one cell up (its span heights are at least one cell), and the detail vertices get
    // one cell more ("is this offset necessary?", says its source). Both are taken back, so that
    // agents stand on the floor rather than 0.2 m above it.
    for (int i = 0; i < detail->nverts; ++i) detail->verts[i * 3 + 1] -= 2 * cfg.ch;

    // Walkable ground is our area 0; a polygon's flags are the bit of its area.
    for (int i = 0; i < poly->npolys; ++i) {
        // Recast's walkable value is 63, too large for the shift below, so it has to be replaced
        // first. Area 0 then gives flag 1, and area 3 would give flag 8.
        if (poly->areas[i] == RC_WALKABLE_AREA) poly->areas[i] = 0;
        poly->flags[i] = static_cast<unsigned short>(1u << poly->areas[i]);
    }
    dtNavMeshCreateParams params{};
    // The parameters only borrow these arrays; Detour copies them into its own block, so the
    // Recast objects may be freed on return.
    params.verts = poly->verts;
    params.vertCount = poly->nverts;
    params.polys = poly->polys;
    params.polyAreas = poly->areas;
    params.polyFlags = poly->flags;
    params.polyCount = poly->npolys;
    params.nvp = poly->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    // These three are in metres, unlike the cell counts in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    rcVcopy(params.bmin, poly->bmin);
    rcVcopy(params.bmax, poly->bmax);
    // Polygon vertices are stored as cell counts above bmin, so lowering the bounds by one cell
    // lowers them all. The detail vertices are in world units and were lowered one by one above.
    params.bmin[1] -= cfg.ch;
    params.bmax[1] -= cfg.ch;
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    // The bounding-volume tree lets nearest-polygon queries skip most of the tile.
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) return fail("Detour refused the polygons");

    FileHeader header{};
    std::memcpy(header.magic, kMagic, 4);
    header.version = kFormatVersion;
    header.bakeHash = bakeHash(geometry, s);
    header.settings = s;
    header.dataSize = static_cast<std::uint64_t>(size);
    Hasher check;
    check.bytes(data, static_cast<std::size_t>(size));
    header.dataChecksum = check.h;

    std::unique_ptr<NavMesh> mesh(new NavMesh());
    mesh->m_impl->settings = s;
    auto& bytes = mesh->m_impl->bytes;
    // Copied before adopt(), which takes the data over and lets Detour write its links into it;
    // the stored bytes keep the state as baked.
    bytes.resize(sizeof header + static_cast<std::size_t>(size));
    std::memcpy(bytes.data(), &header, sizeof header);
    std::memcpy(bytes.data() + sizeof header, data, static_cast<std::size_t>(size));
    if (!mesh->m_impl->adopt(data, size)) return fail("Detour could not load the polygons");
    return mesh;
}

// Rebuilds a mesh from what bytes() gave. Input that does not fit gives null without a log line,
// which is left to the caller.
std::unique_ptr<NavMesh> NavMesh::fromBytes(std::span<const std::uint8_t> bytes) {
    FileHeader header{};
    // Checked first: the header copy and the subtraction below both rely on it.
    if (bytes.size() < sizeof header) return nullptr;
    std::memcpy(&header, bytes.data(), sizeof header);
    if (std::memcmp(header.magic, kMagic, 4) != 0 || header.version != kFormatVersion) return nullptr;
    // The data must fill the rest of the input exactly, so truncated and overlong files are both
    // refused. The upper limit is there because Detour takes the size as an int.
    if (header.dataSize == 0 || header.dataSize != bytes.size() - sizeof header || header.dataSize > 0x7fffffffu)
        return nullptr;
    Hasher check;
    check.bytes(bytes.data() + sizeof header, static_cast<std::size_t>(header.dataSize));
    if (check.h != header.dataChecksum || !settingsUsable(header.settings)) return nullptr;

    int size = static_cast<int>(header.dataSize);
    // Has to come from dtAlloc, since the mesh will release it with dtFree. The caller's bytes are
    // copied and may go away afterwards.
    auto* data = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
    if (!data) return nullptr;
    std::memcpy(data, bytes.data() + sizeof header, static_cast<std::size_t>(size));
    std::unique_ptr<NavMesh> mesh(new NavMesh());
    mesh->m_impl->settings = header.settings;
    mesh->m_impl->bytes.assign(bytes.begin(), bytes.end());
    if (!mesh->m_impl->adopt(data, size)) return nullptr;
    return mesh;
}

// Loads the bake for this input from cacheFolder, or bakes and stores it. Trouble with the cache
// only costs time; null means that the bake itself failed.
std::unique_ptr<NavMesh> NavMesh::bakeCached(const NavGeometry& geometry, const NavBakeSettings& settings,
                                             const std::filesystem::path& cacheFolder, bool* fromCache) {
    if (fromCache) *fromCache = false;
    std::uint64_t hash = bakeHash(geometry, settings);
    char name[40];
    // 8 characters of prefix, 16 hex digits, 4 of suffix and the terminator make 29, which fits
    // the buffer.
    std::snprintf(name, sizeof name, "navmesh-%016llx.bin", static_cast<unsigned long long>(hash));
    std::filesystem::path file = cacheFolder / name;

    std::error_code error;
    // With the error_code overload a folder that cannot be read counts as having no file, instead
    // of throwing.
    if (std::filesystem::exists(file, error)) {
        std::ifstream in(file, std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::unique_ptr<NavMesh> cached = fromBytes(bytes);
        // The loaded mesh does not expose its bake hash, so the header is read again here to
        // compare it.
        FileHeader header{};
        if (cached && bytes.size() >= sizeof header) std::memcpy(&header, bytes.data(), sizeof header);
        // The hash catches a file stored under another bake's name; comparing the settings as well
        // catches those that happen to hash alike.
        if (cached && header.bakeHash == hash && header.settings == settings) {
            if (fromCache) *fromCache = true;
            return cached;
        }
        Log::write("NavMesh::bakeCached: " + file.string() + " is damaged or stale; baking again");
    }

    std::unique_ptr<NavMesh> baked = bake(geometry, settings);
    // A failed bake stores nothing, so the next load tries it again.
    if (!baked) return nullptr;
    // Written aside and renamed, so that a reader never sees half a file.
    std::filesystem::create_directories(cacheFolder, error);
    std::filesystem::path partial = file;
    partial += ".part";
    {
        // The inner block closes the stream before the rename below.
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(baked->bytes().data()), static_cast<std::streamsize>(baked->bytes().size()));
        if (!out) {
            Log::write("NavMesh::bakeCached: cannot write " + partial.string() + "; the next load bakes again");
            std::filesystem::remove(partial, error);
            // The mesh in memory is complete, so it is returned even though it could not be
            // stored.
            return baked;
        }
    }
    // Replaces a file already there, which is how a damaged or stale one gets renewed.
    std::filesystem::rename(partial, file, error);
    if (error) Log::write("NavMesh::bakeCached: cannot store " + file.string() + ": " + error.message());
    return baked;
}

// Finds the nearest point of the mesh within maxDistance, on areas in areaMask. When nothing is
// found, the sample carries the given point back, marked as not found.
NavSample NavMesh::samplePosition(Vec3 point, float maxDistance, int areaMask) const {
    NavSample sample{false, point};
    if (!isFinite(point) || !std::isfinite(maxDistance) || maxDistance < 0) {
        if (!m_impl->reportedBadSample) {
            m_impl->reportedBadSample = true;
            Log::write("NavMesh::samplePosition: a non-finite point or distance finds nothing");
        }
        return sample;
    }
    dtQueryFilter filter;
    // Polygon flags are one bit per area, so the mask works on them directly; -1 becomes 0xffff
    // and admits all 16.
    filter.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
    const float center[3] = {point.x, point.y, point.z};
    const float extents[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    // Detour reports success with a zero reference when the box holds no polygon, so both are
    // tested.
    if (dtStatusFailed(m_impl->query->findNearestPoly(center, extents, &filter, &ref, nearest)) || !ref) return sample;
    Vec3 found{nearest[0], nearest[1], nearest[2]};
    // The search covers a box, whose corners lie farther off than maxDistance. With a limit of 1,
    // a point 0.9 away in both x and z is in the box but about 1.27 away, and is refused.
    if (distance(found, point) > maxDistance) return sample;
    return {true, found};
}

// Snaps both ends to the mesh, finds the polygons between them, then pulls a straight line through
// these to get the corners. True does not promise arrival: when the goal cannot be reached, the
// way leads as near as the search got. On failure corners is left empty.
bool NavMesh::findPath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const {
    constexpr int kMaxPolygons = 256, kMaxCorners = 64;
    corners.clear();
    if (!isFinite(from) || !isFinite(to)) return false;
    // Detour's default filter admits polygons with a flag set and excludes none, so all areas
    // count as walkable here.
    dtQueryFilter filter;
    const float extents[3] = {2, 2, 2};
    const float start[3] = {from.x, from.y, from.z}, goal[3] = {to.x, to.y, to.z};
    dtPolyRef startRef = 0, goalRef = 0;
    float startPoint[3], goalPoint[3];
    dtNavMeshQuery& query = *m_impl->query;
    if (dtStatusFailed(query.findNearestPoly(start, extents, &filter, &startRef, startPoint)) || !startRef) return false;
    if (dtStatusFailed(query.findNearestPoly(goal, extents, &filter, &goalRef, goalPoint)) || !goalRef) return false;
    // Longer ways are cut to what these fixed buffers hold, and a cut one is then treated as
    // partial.
    dtPolyRef polygons[kMaxPolygons];
    int polygonCount = 0;
    if (dtStatusFailed(query.findPath(startRef, goalRef, startPoint, goalPoint, &filter, polygons, &polygonCount, kMaxPolygons)) ||
        polygonCount == 0)
        return false;
    // A partial way ends on its last polygon: aim at the point of it nearest to the goal.
    float end[3] = {goalPoint[0], goalPoint[1], goalPoint[2]};
    // Without this the line would aim at a goal outside the polygons found.
    if (polygons[polygonCount - 1] != goalRef) query.closestPointOnPoly(polygons[polygonCount - 1], goalPoint, end, nullptr);
    float points[kMaxCorners * 3];
    int count = 0;
    if (dtStatusFailed(query.findStraightPath(startPoint, end, polygons, polygonCount, points, nullptr, nullptr, &count, kMaxCorners)))
        return false;
    // The first corner is the snapped start, not the from point itself.
    for (int i = 0; i < count; ++i) corners.push_back({points[3 * i], points[3 * i + 1], points[3 * i + 2]});
    return !corners.empty();
}

}  // namespace zandor
