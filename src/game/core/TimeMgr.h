#pragma once
// Time stamps and time texts. Wall-clock readings come from the engine clock, so tests can pin
// them. Its TimeUpdate handler is registered in Init, though nothing sends that event.

#include <cstdint>
#include <string>

#include "game/core/Payload.h"
#include "game/core/Singleton.h"

class TimeMgr : public Singleton<TimeMgr> {
  public:
    float curTime = 0;  // game time of the last TimeUpdate

    void Init();
    void Clear();

    // Time since 1970-01-01 00:00:00 UTC in seconds (bflag) or milliseconds, rounded to the
    // nearest integer, half-way to even.
    std::int64_t GetTimeStamp(bool bflag) const;
    // Seconds as "{m}m:{s}s" below an hour, else "{h}h:{m}m:{s}s" (no leading zeros).
    static std::string ToTimeFormat(int time);
    // The local date and time as "MM/dd/yyyy HH:mm:ss".
    std::string GetTimeDesc() const;

  private:
    friend class Singleton<TimeMgr>;
    TimeMgr() = default;
    void OnTimeUpdate(const Payload& objs);
};
