#pragma once
// The record a guarded operation receives from the wait overlay (Loading::CallEnt): it runs the
// operation once and remembers whether the operation reported its end. The operation keeps the
// record (a shared pointer) until its asynchronous result arrives, then calls Finish(); a record
// the overlay has already given up on may still be finished and then affects nothing.

#include <functional>
#include <memory>

class LoadingCallEnt;

// The guarded operation (Loading::LoadingCallFunc).
using LoadingCallFunc = std::function<void(std::shared_ptr<LoadingCallEnt>)>;
// Called when the overlay gives up (Loading::TimeoutCallFunc).
using LoadingTimeoutFunc = std::function<void()>;

class LoadingCallEnt : public std::enable_shared_from_this<LoadingCallEnt> {
  public:
    explicit LoadingCallEnt(LoadingCallFunc callFunc) : func(std::move(callFunc)) {}

    LoadingCallFunc func;
    bool isFinished = false;

    // Runs the operation at once with this record; nothing when there is no operation.
    void Execute() {
        if (func) func(shared_from_this());
    }
    void Finish() { isFinished = true; }
    bool IsFinished() const { return isFinished; }
};
