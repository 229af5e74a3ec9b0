#pragma once
// Navigation of the four cities. The floor plans "Refdata/graph1" .. "graph3" hold, for every city,
// the walkable rectangles (streets, station yard, prison floor, gate openings) and the obstacles of
// one prison layout; a NavMesh is built from a plan the first time a city needs that layout. Each
// city's agents live in that city's own NavCrowd, on the mesh of the city's current layout (one
// crowd per city rather than one graph for all: a layout change in one city leaves the others'
// agents alone). SceneMgr steps every crowd once per frame with the game frame time; cities that
// are not on screen move their agents along their corridors without avoidance, which costs less and
// shows nothing different. A plain singleton that lives to the end of the process, so its crowds
// outlive every agent (agents leave their crowd when their node goes).

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMesh.h"
#include "game/core/Singleton.h"

class CityNav : public Singleton<CityNav> {
  public:
    static constexpr int kCityCount = 4;
    static constexpr int kLayoutCount = 3;

    // Parses one floor plan text (see tools/mapgen): per city the geometry of that layout.
    // Unknown lines are logged and skipped; a city without "map" lines gets an empty geometry.
    static std::array<engine::NavGeometry, kCityCount> ParseFloorPlan(std::string_view text,
                                                                      std::string_view source);
    // Build settings of every city mesh.
    static engine::NavBuildSettings BuildSettings();

    // The geometry of a city's layout (1 .. 3), read from "Refdata/graph{layout}" on first use;
    // null for ids out of range or a plan that could not be read (logged).
    const engine::NavGeometry* Geometry(int city, int layout);
    // The mesh of a city's layout, built on first use; null when it cannot be built.
    const engine::NavMesh* Mesh(int city, int layout);

    // The crowd of a city (made on first use, on the city's current layout); null out of range.
    engine::NavCrowd* Crowd(int city);
    // Puts the city's crowd on the mesh of `layout` (1 .. 3); its agents move to the nearest point.
    void SetLayout(int city, int layout);
    int Layout(int city) const;
    // The city on screen steers with avoidance; the others follow their corridors.
    void SetFocusCity(int city);

    // Advances every crowd by `seconds` of game time.
    void Step(float seconds);
    // Drops the crowds (every agent must have left them) and puts every city back on layout 1;
    // built meshes are kept. For tests that rebuild the scene.
    void ResetCrowds();

  private:
    friend class Singleton<CityNav>;
    CityNav() = default;

    bool LoadPlan(int layout);

    std::array<std::optional<std::array<engine::NavGeometry, kCityCount>>, kLayoutCount> m_plans;
    std::array<bool, kLayoutCount> m_planTried{};
    std::array<std::array<std::unique_ptr<engine::NavMesh>, kLayoutCount>, kCityCount> m_meshes;
    std::array<std::array<bool, kLayoutCount>, kCityCount> m_meshTried{};
    std::array<std::unique_ptr<engine::NavCrowd>, kCityCount> m_crowds;
    std::array<int, kCityCount> m_layouts{1, 1, 1, 1};
    int m_focusCity = 0;
};
