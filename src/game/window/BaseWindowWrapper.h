#pragma once
// Base of every concrete window class T: one instance slot per class. Instance() returns the
// window, creating it (hidden) through WindowMgr when it was never asked for, so reaching a
// window's instance never opens it. Null when its template cannot be loaded.
//
//   class Confirm : public BaseWindowWrapper<Confirm> { ... };
// and the class's name joins the list in game/window/WindowNames.h.

#include <string_view>

#include "game/window/BaseWindow.h"
#include "game/window/WindowMgr.h"

template <class T>
class BaseWindowWrapper : public BaseWindow {
  public:
    ~BaseWindowWrapper() override {
        if (instanceBase_ == this) {
            instance_ = nullptr;
            instanceBase_ = nullptr;
        }
    }

    static T* Instance() {
        if (instance_ == nullptr) {
            // Creating the window binds the slot (BindInstance); a failed template leaves it empty.
            WindowMgr::Instance().GetWindow(WindowTypeName<T>::value);
        }
        return instance_;
    }

    std::string_view WindowName() const override { return WindowTypeName<T>::value; }

  protected:
    void BindInstance() override {
        instance_ = static_cast<T*>(this);
        instanceBase_ = this;
    }

  private:
    inline static T* instance_ = nullptr;
    // The same object as its base part, compared in the destructor when T's part is already gone.
    inline static const BaseWindowWrapper* instanceBase_ = nullptr;
};
