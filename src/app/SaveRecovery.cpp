/*
 * Picks one of two courses from how the store opened: a notice and no backups when it has an open
 * problem, else a backup at once and further ones from a frame stage. Messages wait in stages of
 * their own until the main window is open, and each stage's flag lets its message through once.
 */
#include "app/SaveRecovery.h"

#include <algorithm>
#include <cmath>

#include "engine/app/App.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/time/Clock.h"
#include "game/window/WindowMgr.h"

namespace app {

std::string RestoredSaveTip(double ageSeconds) {
    // A clock set back gives a negative age, which becomes 0, as does a non-finite one, whose cast
    // would be undefined.
    const long long minutes =
        std::isfinite(ageSeconds) ? static_cast<long long>(std::max(0.0, ageSeconds) / 60) : 0;
    std::string age;
    if (minutes == 0) {
        age = "less than a minute";
    } else if (minutes < 60) {
        age = std::to_string(minutes) + " min";
    } else if (minutes < 48 * 60) {
        // 7500 s is 125 minutes, giving "2 h 5 min"; exactly 120 minutes gives just "2 h".
        age = std::to_string(minutes / 60) + " h";
        if (minutes % 60) age += " " + std::to_string(minutes % 60) + " min";
    } else {
        // Whole days only: 50 hours reads "2 days".
        age = std::to_string(minutes / (24 * 60)) + " days";
    }
    return "Save damaged: restored progress from " + age + " ago";
}

std::string UnopenedSaveNotice(const std::string& problem) {
    constexpr std::size_t kMaxProblem = 80;
    const std::string shown = problem.size() > kMaxProblem ? problem.substr(0, kMaxProblem) + "..." : problem;
    return "Your save could not be opened (" + shown +
           "). It is kept as it was, but this game is not saved. Free disk space or check the save's "
           "folder, then start again.";
}

void InstallSaveRecovery(engine::App& app) {
    if (const std::string& problem = engine::Store().OpenProblem(); !problem.empty()) {
        // The game plays in memory only: the player must know before playing for nothing.
        app.AddStage(engine::FrameStage::EndOfFrame,
                     [notice = UnopenedSaveNotice(problem), shown = false]() mutable {
                         if (shown || !WindowMgr::Instance().IsOpen("MainWindow")) return;
                         WindowMgr::Instance().ShowConfirm(notice);
                         shown = true;
                     });
        return;
    }
    engine::Store().Backup();
    app.AddStage(engine::FrameStage::EndOfFrame, [next = BACKUP_INTERVAL]() mutable {
        if (engine::GameClock().UnscaledTime() < next) return;
        engine::Store().Backup();
        // Steps from the due time, not the current one, so late frames don't shift the schedule.
        // After a long jump the overdue backups run one per frame.
        next += BACKUP_INTERVAL;
    });
    const auto& restored = engine::Store().RestoredBackup();
    if (!restored) return;
    // The age is fixed here, at install, and doesn't grow while the main window is awaited.
    const double age = (engine::GameClock().WallMilliseconds() - restored->takenWallMs) / 1000.0;
    app.AddStage(engine::FrameStage::EndOfFrame, [tip = RestoredSaveTip(age), shown = false]() mutable {
        if (shown || !WindowMgr::Instance().IsOpen("MainWindow")) return;
        WindowMgr::Instance().ShowFloatTip(tip);
        shown = true;
    });
}

}  // namespace app
