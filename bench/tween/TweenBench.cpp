// Cost of the per-frame tween stage and of a tap's ray cast at game-like sizes.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/pick/BoxCollider.h"
#include "engine/pick/Raycast.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Tweens.h"

using namespace engine;

// N endless move tweens advanced one 60 Hz frame per iteration.
static void BM_TweenUpdate(benchmark::State& state) {
    Scene scene;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        Node* node = scene.CreateNode(std::to_string(i));
        Tweens().Move(node, {1, 2, 3}, 0.5f + 0.001f * i).SetLoops(-1, LoopType::Yoyo);
    }
    for (auto _ : state) Tweens().Update(1.0 / 60, 1.0 / 60);
    state.SetItemsProcessed(state.iterations() * count);
    Tweens().Clear();
}
BENCHMARK(BM_TweenUpdate)->Arg(100)->Arg(1000);

// A short tween made every frame on each of N nodes (the rope re-aim pattern), plus the update.
static void BM_TweenCreateEachFrame(benchmark::State& state) {
    Scene scene;
    const int count = static_cast<int>(state.range(0));
    std::vector<Node*> nodes;
    for (int i = 0; i < count; ++i) nodes.push_back(scene.CreateNode(std::to_string(i)));
    for (auto _ : state) {
        for (Node* node : nodes) Tweens().ScaleZ(node, 2, 0.1f);
        Tweens().Update(1.0 / 60, 1.0 / 60);
    }
    state.SetItemsProcessed(state.iterations() * count);
    Tweens().Clear();
}
BENCHMARK(BM_TweenCreateEachFrame)->Arg(100);

// One tap against N colliders spread over the view.
static void BM_Raycast(benchmark::State& state) {
    Scene scene;
    Node* cameraNode = scene.CreateNode("Main Camera");
    cameraNode->SetPosition({0, 40, -40});
    cameraNode->SetLocalEulerAngles({45, 0, 0});
    auto* camera = cameraNode->AddComponent<Camera>();
    camera->SetOrthographicSize(50);
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        Node* node = scene.CreateNode(std::to_string(i));
        node->SetPosition({static_cast<float>(i % 20) * 4 - 40, 0, static_cast<float>(i / 20) * 4 - 40});
        node->SetLocalEulerAngles({0, static_cast<float>(i * 7 % 90), 0});
        node->AddComponent<BoxCollider>();
    }
    for (auto _ : state) benchmark::DoNotOptimize(Raycast(*camera, {540, 960}));
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_Raycast)->Arg(100)->Arg(1000);

BENCHMARK_MAIN();
