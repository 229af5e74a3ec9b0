#include "CityScene.h"

#include <string>

#include "engine/camera/Camera.h"
#include "engine/render/Figure.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/WorldBatch.h"

using namespace engine;

namespace bench_render {
namespace {

// World text standing in for the animation layer's 3-D text.
class FloatingText : public WorldDrawable {
  public:
    std::string text;
    float size = 2.2f;
    Color color = Color::Rgb(255, 220, 60);
    void DrawWorld(WorldBatch& batch) override {
        batch.AddText(GetNode().Position(), text, size, color, true);
    }
};

MeshRenderer* Mesh(Scene& scene, Node* parent, MeshShape shape, Vec3 position, Vec3 size, Color color,
                   int order = 0, Vec3 rotation = {}) {
    Node* node = scene.CreateNode("mesh", parent);
    node->SetLocalPosition(position);
    node->SetLocalEulerAngles(rotation);
    auto* mesh = node->AddComponent<MeshRenderer>();
    mesh->SetShape(shape);
    mesh->SetSize(size);
    mesh->SetColor(color);
    mesh->SetSortingOrder(order);
    return mesh;
}

Figure* Person(Scene& scene, FigureKind kind, Vec3 position, float yaw, const char* state) {
    Node* node = scene.CreateNode("figure");
    node->SetPosition(position);
    node->SetLocalEulerAngles({0, yaw, 0});
    auto* figure = node->AddComponent<Figure>();
    figure->SetKind(kind);
    figure->SetState(state);
    return figure;
}

void House(Scene& scene, Node* city, Vec3 at, Vec3 size, Color wall, Color roof) {
    Mesh(scene, city, MeshShape::Box, at + Vec3{0, size.y / 2, 0}, size, wall);
    Mesh(scene, city, MeshShape::Prism, at + Vec3{0, size.y + 2.2f, 0}, {size.x + 1, 4.4f, size.z + 1}, roof);
    Mesh(scene, city, MeshShape::Box, at + Vec3{0, 2.2f, -size.z / 2 - 0.05f}, {2.4f, 4.4f, 0.2f},
         Color::Rgb(120, 80, 50));
    for (float wx : {-size.x / 3, size.x / 3}) {
        Mesh(scene, city, MeshShape::Box, at + Vec3{wx, size.y * 0.62f, -size.z / 2 - 0.05f},
             {2.2f, 2.2f, 0.2f}, Color::Rgb(150, 205, 240));
    }
}

}  // namespace

int BuildCity(Scene& scene, const CityCounts& counts) {
    Node* cameraNode = scene.CreateNode("Main Camera");
    cameraNode->SetPosition({0.17f, 64.87f, -62.64f});
    cameraNode->SetLocalEulerAngles({45, 0, 0});
    auto* camera = cameraNode->AddComponent<Camera>();
    camera->SetOrthographicSize(50);
    camera->SetBackgroundColor(Color::Rgb(126, 190, 104));

    Node* city = scene.CreateNode("City");
    // Ground layers: grass, pavements, road, markings (each above the one before).
    Mesh(scene, city, MeshShape::Plane, {0, 0, 0}, {400, 1, 400}, Color::Rgb(128, 196, 106), -4);
    Mesh(scene, city, MeshShape::Plane, {0, 0, 24}, {400, 1, 22}, Color::Rgb(214, 210, 200), -3);
    Mesh(scene, city, MeshShape::Plane, {0, 0, 24}, {400, 1, 12}, Color::Rgb(88, 92, 104), -2);
    for (int i = -6; i <= 6; ++i) {
        Mesh(scene, city, MeshShape::Plane, {static_cast<float>(i) * 8, 0, 24}, {4, 1, 0.6f},
             Color::Rgb(250, 250, 240), -1);
    }
    Mesh(scene, city, MeshShape::Plane, {0, 0, -28}, {60, 1, 64}, Color::Rgb(190, 186, 176),
         -3);  // prison yard

    // The street's far side: houses and the police station.
    House(scene, city, {-22, 0, 44}, {12, 9, 8}, Color::Rgb(250, 232, 196), Color::Rgb(214, 92, 70));
    House(scene, city, {-7, 0, 46}, {11, 12, 8}, Color::Rgb(206, 226, 246), Color::Rgb(90, 110, 170));
    House(scene, city, {22, 0, 44}, {12, 8, 8}, Color::Rgb(250, 206, 214), Color::Rgb(170, 80, 100));
    Mesh(scene, city, MeshShape::Box, {8, 7, 46}, {14, 14, 10}, Color::Rgb(70, 110, 200));
    Mesh(scene, city, MeshShape::Box, {8, 14.5f, 46}, {15, 1, 11}, Color::Rgb(240, 240, 250));
    Mesh(scene, city, MeshShape::Box, {8, 3, 40.9f}, {4, 6, 0.2f}, Color::Rgb(40, 50, 80));
    Node* sign = scene.CreateNode("sign", city);
    sign->SetPosition({8, 11, 40.5f});
    auto* signText = sign->AddComponent<FloatingText>();
    signText->text = "POLICE";
    signText->size = 2.6f;
    signText->color = Color::Rgb(255, 255, 255);
    for (float x : {-28.0f, -14.5f, 15.5f, 28.0f}) {
        Mesh(scene, city, MeshShape::Cylinder, {x, 1.5f, 36}, {0.9f, 3, 0.9f}, Color::Rgb(130, 90, 60));
        Mesh(scene, city, MeshShape::Sphere, {x, 4.6f, 36}, {4.4f, 4.4f, 4.4f}, Color::Rgb(70, 160, 80));
    }

    // Prison yard: a fence and the work stations in rows, each with its prisoner.
    Mesh(scene, city, MeshShape::Box, {0, 1.5f, 4}, {60, 3, 0.5f}, Color::Rgb(110, 116, 130));
    const int columns = 8;
    int made = 0;
    for (int i = 0; i < counts.stations; ++i) {
        const float x = -24.5f + 7.0f * static_cast<float>(i % columns);
        const float z = -6.0f - 12.0f * static_cast<float>(i / columns);
        Node* station = scene.CreateNode("station", city);
        station->SetPosition({x, 0, z});
        Mesh(scene, station, MeshShape::Box, {0, 0.05f, 0}, {6, 0.1f, 6}, Color::Rgb(160, 150, 136), -2);
        Mesh(scene, station, MeshShape::Box, {0, 1, 2}, {3.6f, 2, 1.6f}, Color::Rgb(156, 104, 62));
        Mesh(scene, station, MeshShape::Cylinder, {0, 2.5f, 2}, {1, 3, 1}, Color::Rgb(186, 140, 90), 0,
             {0, 0, 90});
        Mesh(scene, station, MeshShape::Box, {2.3f, 0.6f, 2.6f}, {1.2f, 1.2f, 1.2f},
             Color::Rgb(130, 136, 150));
        if (made < counts.figures) {
            static const char* kWork[] = {"ChopVertical", "Saw", "ChopHorizon"};
            Figure* prisoner = Person(scene, FigureKind::Prisoner, {x, 0, z - 0.5f}, 0, kWork[i % 3]);
            prisoner->SetHeight(4.2f);
            ++made;
        }
    }

    // The street: officers leading chains of handcuffed thieves, fleeing and kneeling thieves.
    int chain = 0;
    while (made < counts.figures) {
        const float x = -24.0f + static_cast<float>((chain * 13) % 48);
        const float z = 19.0f + static_cast<float>((chain * 7) % 11);
        Figure* officer = Person(scene, FigureKind::Police, {x, 0, z}, 90, "Walk");
        ++made;
        Vec3 previous = officer->GetNode().Position();
        const int thieves = 1 + chain % 3;
        for (int k = 0; k < thieves && made < counts.figures; ++k) {
            const Vec3 at{x - 3.2f * static_cast<float>(k + 1), 0, z};
            Figure* thief = Person(scene, FigureKind::Thief, at, 90, "Walk");
            thief->SetHandcuffed(true);
            ++made;
            Node* rope = scene.CreateNode("rope");
            auto* line = rope->AddComponent<LineRenderer>();
            line->SetUseWorldSpace(true);
            line->SetWidth(0.25f);
            line->SetPoints({previous + Vec3{0, 2.2f, 0}, at + Vec3{0, 2.2f, 0}});
            previous = at;
        }
        if (made < counts.figures) {
            const bool kneel = chain % 2 == 0;
            Person(scene, FigureKind::Thief, {x + 5, 0, z + 2}, kneel ? 180 : -60,
                   kneel ? "Praying" : "Running");
            ++made;
        }
        if (chain % 3 == 0) {
            Node* money = scene.CreateNode("money");
            money->SetPosition({x, 7.5f, z});
            money->AddComponent<FloatingText>()->text = "+$" + std::to_string(120 + chain * 35);
        }
        ++chain;
    }
    return made;
}

}  // namespace bench_render
