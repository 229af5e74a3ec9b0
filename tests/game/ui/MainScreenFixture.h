#pragma once
// The main screen over the real economy: the window fixture's world and assets, the main screen's
// windows registered, the economy's managers built as start-up builds them on the in-memory store,
// the sound and vibration managers, a pinned wall clock, a recorder of the events the main screen
// sends and of the reward-service moments it reports (through the economy's hook and the panels'
// reward events alike; outcome callbacks get `adCode`, nothing when unset).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "WindowFixture.h"
#include "game/core/Payload.h"
#include "game/core/SendType.h"

class MainWindow;

class MainScreenFixture : public WindowFixture {
  protected:
    // 2024-03-01 12:00:00 UTC.
    static constexpr std::int64_t kStartSeconds = 1709294400;

    void SetUp() override;
    void TearDown() override;

    // The economy's start-up steps, then the sound and vibration managers (a restart when again).
    void InitManagers();
    void ClearManagers();
    static void SetNowSeconds(std::int64_t seconds);

    // Switches to the Main state's window and lays the screen out.
    MainWindow& OpenMain();
    void CloseMain();

    int Count(SendType type) const;
    std::vector<Payload> Of(SendType type) const;
    int Triggers(const std::string& eventName) const;
    void ClearRecords();

    std::vector<std::pair<SendType, Payload>> events;
    std::vector<std::string> triggers;
    std::optional<int> adCode;

  private:
    template <SendType T>
    void On(const Payload& objs) {
        events.emplace_back(T, objs);
    }
    template <bool Register>
    void Record();
};
