/*
 * Turns floor plan text into geometry, geometry into navigation meshes and meshes into crowds,
 * each made when first needed. Crowd pulls the whole chain: it asks Mesh, which asks Geometry,
 * which asks LoadPlan. Plans and meshes are marked as tried before the attempt, so a failure is
 * logged once and later calls return null without another read or build. Step then advances the
 * crowds that exist.
 */
#include "game/sim/CityNav.h"

#include <charconv>
#include <sstream>
#include <vector>

#include "engine/log/Log.h"
#include "engine/res/Resources.h"

namespace {

using engine::NavGeometry;
using engine::Vec3;

void AddRect(NavGeometry& g, float x0, float z0, float x1, float z1) {
    // Taken before the corners are added, because the indices count from the start of the shared
    // vertex list: with 8 vertices present the triangles are 8, 9, 10 and 8, 10, 11.
    const int base = static_cast<int>(g.vertices.size());
    g.vertices.push_back({x0, 0, z0});
    g.vertices.push_back({x1, 0, z0});
    g.vertices.push_back({x1, 0, z1});
    g.vertices.push_back({x0, 0, z1});
    for (int i : {0, 1, 2, 0, 2, 3}) g.walkable.push_back(base + i);
}

void AddBlock(NavGeometry& g, float x0, float z0, float x1, float z1, float height) {
    const int base = static_cast<int>(g.vertices.size());
    // The bottom lies below the floor plane at y = 0, so the box cuts through the walkable surface
    // instead of resting on it. Corners 0 to 3 are the bottom, 4 to 7 the top.
    for (float y : {-0.2f, height}) {
        g.vertices.push_back({x0, y, z0});
        g.vertices.push_back({x1, y, z0});
        g.vertices.push_back({x1, y, z1});
        g.vertices.push_back({x0, y, z1});
    }
    // Twelve triangles of the box; the winding is irrelevant for obstacles.
    static constexpr int kFaces[] = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 0, 4, 5, 0, 5, 1,
                                     1, 5, 6, 1, 6, 2, 2, 6, 7, 2, 7, 3, 3, 7, 4, 3, 4, 0};
    for (int i : kFaces) g.blocking.push_back(base + i);
}

}  // namespace

std::array<NavGeometry, CityNav::kCityCount> CityNav::ParseFloorPlan(std::string_view text,
                                                                     std::string_view source) {
    std::array<NavGeometry, kCityCount> out;
    int city = -1;
    std::istringstream lines{std::string(text)};
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        std::vector<float> values;
        float v = 0;
        while (words >> v) values.push_back(v);
        // The loop stops at the end of the line or at a word that is not a number. In "walk 0 0 ?
        // 30" it stops early without reaching the end, and the line is skipped whole.
        const bool complete = words.eof();
        auto bad = [&] {
            engine::log::Warning("nav", std::string(source) + ":" + std::to_string(number) +
                                            ": floor plan line skipped: " + line);
        };
        if (!complete) {
            bad();
        } else if (kind == "map" && values.size() == 1) {
            city = static_cast<int>(values[0]);
            // The last test rejects fractions: 1.5 is cut to 1, which no longer equals the value
            // read.
            if (city < 0 || city >= kCityCount || values[0] != static_cast<float>(city)) {
                bad();
                // Without this, the lines after a bad "map" line would be added to the city before
                // it.
                city = -1;
            }
        } else if (city < 0) {
            bad();
        } else if (kind == "walk" && values.size() == 4) {
            AddRect(out[city], values[0], values[1], values[2], values[3]);
        } else if (kind == "block" && values.size() == 5) {
            AddBlock(out[city], values[0], values[1], values[2], values[3], values[4]);
        } else {
            bad();
        }
    }
    return out;
}

engine::NavBuildSettings CityNav::BuildSettings() {
    engine::NavBuildSettings settings;
    // Streets are 6 m wide; a 0.4 m cell keeps them well resolved and the build quick.
    settings.cellSize = 0.4f;
    settings.cellHeight = 0.2f;
    settings.agentRadius = 0.6f;
    return settings;
}

bool CityNav::LoadPlan(int layout) {
    const int index = layout - 1;
    if (m_planTried[index]) return m_plans[index].has_value();
    m_planTried[index] = true;
    const std::string path = "Refdata/graph" + std::to_string(layout) + ".txt";
    std::optional<std::string> text = engine::res::LoadText(path);
    if (!text) {
        engine::log::Error("nav", "no floor plan " + path);
        return false;
    }
    m_plans[index] = ParseFloorPlan(*text, path);
    return true;
}

const NavGeometry* CityNav::Geometry(int city, int layout) {
    if (city < 0 || city >= kCityCount || layout < 1 || layout > kLayoutCount) return nullptr;
    if (!LoadPlan(layout)) return nullptr;
    // The pointer stays good for later callers, because a plan is stored once and not replaced.
    return &(*m_plans[layout - 1])[city];
}

const engine::NavMesh* CityNav::Mesh(int city, int layout) {
    const NavGeometry* geometry = Geometry(city, layout);
    if (!geometry) return nullptr;
    // Geometry has already checked both ids, so they are valid indices here.
    auto& mesh = m_meshes[city][layout - 1];
    if (!mesh && !m_meshTried[city][layout - 1]) {
        m_meshTried[city][layout - 1] = true;
        mesh = engine::NavMesh::Build(*geometry, BuildSettings());
        if (!mesh) {
            engine::log::Error("nav", "no navigation mesh for city " + std::to_string(city) + " layout " +
                                          std::to_string(layout));
        }
    }
    return mesh.get();
}

engine::NavCrowd* CityNav::Crowd(int city) {
    if (city < 0 || city >= kCityCount) return nullptr;
    if (!m_crowds[city]) {
        engine::NavCrowdSettings settings;
        // Taken from the mesh settings so that the agents and the mesh agree on one radius.
        settings.agentRadius = BuildSettings().agentRadius;
        settings.capacity = 128;
        settings.movement = city == m_focusCity ? engine::NavMovement::Crowd : engine::NavMovement::Corridor;
        // The crowd is made even when Mesh returns null, so a null from this method means only
        // that the city is out of range.
        m_crowds[city] = std::make_unique<engine::NavCrowd>(Mesh(city, m_layouts[city]), settings);
    }
    return m_crowds[city].get();
}

void CityNav::SetLayout(int city, int layout) {
    if (city < 0 || city >= kCityCount || layout < 1 || layout > kLayoutCount) return;
    if (m_layouts[city] == layout && m_crowds[city]) return;
    m_layouts[city] = layout;
    // Without a crowd only the number is kept; Crowd reads it when it makes one.
    if (m_crowds[city]) m_crowds[city]->SetMesh(Mesh(city, layout));
}

int CityNav::Layout(int city) const {
    return city >= 0 && city < kCityCount ? m_layouts[city] : 1;
}

void CityNav::SetFocusCity(int city) {
    // Kept for crowds made later. An id that is no city leaves every crowd on corridor movement.
    m_focusCity = city;
    for (int i = 0; i < kCityCount; ++i) {
        if (m_crowds[i])
            m_crowds[i]->SetMovement(i == city ? engine::NavMovement::Crowd : engine::NavMovement::Corridor);
    }
}

void CityNav::Step(float seconds) {
    for (auto& crowd : m_crowds) {
        if (crowd) crowd->Update(seconds);
    }
}

void CityNav::ResetCrowds() {
    for (auto& crowd : m_crowds) crowd.reset();
    // The focus city is not reset, so crowds made after this still take their movement from the
    // last SetFocusCity.
    m_layouts = {1, 1, 1, 1};
}
