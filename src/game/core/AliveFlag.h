#pragma once
// Lets a task that holds a node or component across waits find out whether it still exists: the
// flag turns false when the object is destroyed (at the end of the frame its destruction was asked
// for). A task keeps the shared flag, never a bare pointer alone, before touching the object after
// a co_await.
//
//   auto alive = AliveFlag::Of(*node);
//   co_await engine::Seconds{0.05};
//   if (!*alive) co_return;

#include <memory>
#include <string_view>

#include "engine/scene/Component.h"

namespace engine {
class Node;
}

// A member of a class that hands out its own liveness; destroyed with the object.
class AliveToken {
  public:
    AliveToken() : m_alive(std::make_shared<bool>(true)) {}
    ~AliveToken() { *m_alive = false; }
    AliveToken(const AliveToken&) = delete;
    AliveToken& operator=(const AliveToken&) = delete;
    std::shared_ptr<const bool> Flag() const { return m_alive; }

  private:
    std::shared_ptr<bool> m_alive;
};

// Attached on demand to a node whose liveness a task needs.
class AliveFlag : public engine::Component {
  public:
    static constexpr std::string_view kTypeName = "AliveFlag";
    // The node's flag, attaching the component on first use.
    static std::shared_ptr<const bool> Of(engine::Node& node);

  private:
    AliveToken m_token;
};
