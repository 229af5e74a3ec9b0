#pragma once
// Placeholder manager of the template's path features: every operation does nothing.

#include <string_view>

#include "game/core/SingletonMonoBehavior.h"

class PathMgr : public SingletonMonoBehavior<PathMgr> {
  public:
    static constexpr std::string_view kTypeName = "PathMgr";
    void Init() {}
    void Clear() {}
    void StartBattle() {}
};
