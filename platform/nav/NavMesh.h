#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "platform/core/Math.h"
#include "platform/nav/NavGeometry.h"

class dtNavMesh;   // Detour's, for Navigation's crowd only
class dtNavMeshQuery;

namespace zandor {

// Area mask bits: bit n lets a query use polygons of area n. Baked ground is area 0.
inline constexpr int kWalkableArea = 1;
inline constexpr int kAllAreas = -1;

// How a level is baked. Lengths in metres, angles in degrees. Agents that use the mesh should be
// no larger than the agent described here: the mesh keeps `agentRadius` from walls.
struct NavBakeSettings {
    // How the walkable ground is cut into regions before polygons. Watershed gives the roundest
    // polygons and costs half as much again as monotone, whose polygons are long and thin but
    // whose paths come out the same once Detour straightens them.
    enum class Partition { Watershed, Monotone };

    // 0.35 m cells keep walls 0.7 m away for a 0.5 m agent (radii are rounded up to whole cells)
    // and bake a 200 m x 200 m town in about 110 ms; 0.3 m costs 150 ms.
    float cellSize = 0.35f;           // horizontal resolution [Limit: > 0]
    float cellHeight = 0.2f;          // vertical resolution [Limit: > 0]
    float agentHeight = 2.0f;         // clearance needed under ceilings
    float agentRadius = 0.5f;
    float agentMaxClimb = 0.4f;       // ledges lower than this are walked over
    float agentMaxSlope = 45;
    float regionMinSize = 8;          // cells (side of a square): smaller islands are dropped
    float regionMergeSize = 20;       // cells: smaller regions merge with their neighbours
    float edgeMaxLength = 12;         // longest polygon edge along walls
    float edgeMaxError = 1.3f;        // cells: how far outlines may stray from the walls
    float detailSampleDistance = 6;   // cells between height samples; < 1 keeps polygons flat
    float detailSampleMaxError = 1;   // cells of height error allowed
    Partition partition = Partition::Monotone;

    friend bool operator==(const NavBakeSettings&, const NavBakeSettings&) = default;
};

// The nearest point of the mesh found by a sample. On a miss `position` is the point asked
// about, unchanged, so that a caller that ignores `hit` still gets a finite place.
struct NavSample {
    bool hit = false;
    Vec3 position;
};

// A navigation mesh baked by Recast and searched by Detour: one tile covering the level.
class NavMesh {
public:
    // Bakes the geometry; nullptr (with a log line) when nothing walkable comes out of it.
    static std::unique_ptr<NavMesh> bake(const NavGeometry& geometry, const NavBakeSettings& settings = {});
    // Loads the mesh baked earlier from the same geometry and settings from `cacheFolder`, or
    // bakes it and stores it there (a file per hash of geometry and settings). A missing, stale
    // or damaged file is baked again; an unwritable folder only costs the next load a bake.
    static std::unique_ptr<NavMesh> bakeCached(const NavGeometry& geometry, const NavBakeSettings& settings,
                                               const std::filesystem::path& cacheFolder, bool* fromCache = nullptr);
    // The mesh from bytes() of another; nullptr when they are not a mesh.
    static std::unique_ptr<NavMesh> fromBytes(std::span<const std::uint8_t> bytes);
    // A 64-bit hash of everything a bake depends on: the name of its cache file.
    static std::uint64_t bakeHash(const NavGeometry& geometry, const NavBakeSettings& settings);

    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;
    ~NavMesh();

    const std::vector<std::uint8_t>& bytes() const;
    int polygonCount() const;
    const NavBakeSettings& settings() const;

    // The point of the mesh nearest to `point` within `maxDistance` (m), on polygons whose area is
    // in `areaMask`. A non-finite point is logged once and misses.
    NavSample samplePosition(Vec3 point, float maxDistance, int areaMask = kAllAreas) const;
    // The corners of the straightened way from `from` to `to` (both within 2 m of the mesh), the
    // end included, into `corners` (emptied first); up to 64 of them. False when either end is off
    // the mesh or no way joins them; a way that stops short ends at its nearest point to `to`.
    bool findPath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const;

    dtNavMesh* detourMesh() const;
    dtNavMeshQuery* detourQuery() const;

private:
    NavMesh();
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace zandor
