#include "game/economy/FairClock.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "engine/log/Log.h"
#include "engine/time/Clock.h"
#include "game/core/LocalSave.h"
#include "game/core/SaveRules.h"

namespace {

// The mark as last read or written here, and the real play time at that moment. Valid only while the
// save still holds that mark: another save (a restart, a test, an import) takes its own from disk.
struct Anchor {
    bool valid = false;
    std::int64_t markMs = 0;
    double unscaledSeconds = 0;
};
Anchor g_anchor;

// The saved mark; 0 when absent or damaged (logged), so the wall clock alone decides.
std::int64_t LoadMark() {
    if (!LocalSave::HasKey(FairClock::WALL_MARK)) return 0;
    const std::string text = LocalSave::GetString(FairClock::WALL_MARK, "");
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || !SaveRules::StampInRange(value, true)) {
        engine::log::Error("save", std::string(FairClock::WALL_MARK) + " holds \"" + SaveRules::Cut(text) +
                                       "\", not a time stamp; using the wall clock");
        return 0;
    }
    return value;
}

}  // namespace

std::int64_t FairClock::NowMs() {
    const engine::Clock& clock = engine::GameClock();
    const auto wall = static_cast<std::int64_t>(std::nearbyint(clock.WallMilliseconds()));
    const double played = clock.UnscaledTime();
    const std::int64_t stored = LoadMark();

    // The mark moves on with the real time played since it was taken, in whole milliseconds; the
    // fraction stays in the anchor for the next reading.
    const bool carried = g_anchor.valid && g_anchor.markMs == stored && played >= g_anchor.unscaledSeconds;
    const double since = carried ? g_anchor.unscaledSeconds : played;
    const std::int64_t mark = stored + static_cast<std::int64_t>(std::floor((played - since) * 1000.0));
    const std::int64_t now = std::max(mark, wall);
    if (now != stored) LocalSave::SetString(WALL_MARK, std::to_string(now));
    g_anchor.unscaledSeconds = now == mark ? since + static_cast<double>(mark - stored) / 1000.0 : played;
    g_anchor.markMs = now;
    g_anchor.valid = true;
    return now;
}

std::int64_t FairClock::NowSeconds() {
    return static_cast<std::int64_t>(std::nearbyint(static_cast<double>(NowMs()) / 1000.0));
}
