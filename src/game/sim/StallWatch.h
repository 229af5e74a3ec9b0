#pragma once
// The stall watchdog of the simulation: how long an actor has stayed in its current state. Every
// officer, thief and prisoner carries one; its manager ticks it once per frame with the actor's
// state and the longest legitimate stay of that state (derived from the behaviour with a generous
// margin). When a stay passes its limit the watch fires once: the manager logs one error line
// (channel "sim", ReportStall) and, where there is a safe way out, moves the actor on and restarts
// the watch. A change of state starts the count again. No allocation.

#include <string_view>

class StallWatch {
  public:
    // Counts `dt` seconds of game time in `state`; true once, on the frame the stay passes `limit`.
    template <class State>
    bool Tick(State state, float dt, float limit) {
        const int value = static_cast<int>(state);
        if (value != m_state) {
            m_state = value;
            m_seconds = 0;
            m_fired = false;
        }
        m_seconds += dt;
        if (m_fired || m_seconds <= limit) return false;
        m_fired = true;
        return true;
    }
    // Counts from zero again (after a way out that leaves the actor in the same state).
    void Restart() {
        m_state = -1;
        m_seconds = 0;
        m_fired = false;
    }
    float Seconds() const { return m_seconds; }

  private:
    int m_state = -1;
    float m_seconds = 0;  // game seconds in m_state
    bool m_fired = false;
};

// Logs the error line of a stall: "stall: city 0 police 3 in Arrest for 61.2 s; <way out>".
void ReportStall(int city, std::string_view kind, int id, std::string_view state, float seconds,
                 std::string_view wayOut);
