#pragma once
// Singleton components: managers that live on a scene node (the task runner, the sound manager,
// the simulation managers). Instance() returns the one in the slot; when the slot is empty it takes
// the first live T of the scene, or else makes a node named after the type and attaches a new T.
// When a T is created and the slot already holds another, the newcomer destroys itself and its
// node with the warning "has instance destory <type>": the first component of a type wins.
// The slot empties when its component is destroyed, so a later Instance() finds or makes a new one.
//
//   class SoundMgr : public SingletonMonoBehavior<SoundMgr> {
//     public:
//       static constexpr std::string_view kTypeName = "SoundMgr";
//     protected:
//       void OnAwake() override;  // only for the winner
//   };

#include <string>
#include <string_view>

#include "engine/log/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

template <class T>
class SingletonMonoBehavior : public engine::Component {
  public:
    // Also covers a component destroyed before its Awake ever ran (its node never became active).
    ~SingletonMonoBehavior() override {
        if (_InstanceBase == this) Hold(nullptr);
    }

    static T& Instance() {
        if (_Instance == nullptr) {
            // The search also finds a component whose Awake has not run yet (inside a template).
            if (T* found = engine::CurrentScene().FindComponent<T>()) {
                Hold(found);
            } else {
                engine::Node* node = engine::CurrentScene().CreateNode(std::string(T::kTypeName));
                // AddComponent runs Awake at once, which claims the slot through Instance().
                Hold(node->AddComponent<T>());
            }
        }
        return *_Instance;
    }
    // The slot without searching or creating: null when no instance is held.
    static T* InstanceOrNull() { return _Instance; }

  protected:
    // Called after Awake settled that this component is the instance.
    virtual void OnAwake() {}
    // Called when the instance is destroyed (not for a removed duplicate).
    virtual void OnDestroyed() {}

    void Awake() final {
        if (&Instance() != static_cast<T*>(this)) {
            engine::log::Warning(std::string("has instance destory ") + std::string(T::kTypeName));
            m_duplicate = true;
            GetNode().Destroy();
            return;
        }
        OnAwake();
    }
    void OnDestroy() final {
        if (m_duplicate) return;
        if (_InstanceBase == this) Hold(nullptr);
        OnDestroyed();
    }

  private:
    static void Hold(T* instance) {
        _Instance = instance;
        _InstanceBase = instance;
    }

    inline static T* _Instance = nullptr;
    // The same object as its base, compared in the destructor, when T's part is already gone.
    inline static const SingletonMonoBehavior* _InstanceBase = nullptr;
    bool m_duplicate = false;  // lost to an earlier instance and removes itself
};
