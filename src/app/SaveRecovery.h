#pragma once
// The save's safety net during a run: a backup after every successful start and after every hour
// of play, and, when the save had to be restored from a backup, a floating tip on the main screen
// telling the player how old the restored progress is; when the save could not be opened at all
// (and is left untouched), a notice telling the player that this game is not saved.

#include <string>

namespace engine {
class App;
}

namespace app {

// Played seconds between two backups of a run.
inline constexpr double BACKUP_INTERVAL = 3600;

// Backs the save up now and installs the hourly backup; shows the restore tip once the main window
// is open when the store was opened from a backup, or the notice of an unopened save when the store
// works in memory only. Call after each successful boot.
void InstallSaveRecovery(engine::App& app);

// "Save damaged: restored progress from 2 h 5 min ago" for a backup that old (whole minutes, a
// backup younger than a minute reads "less than a minute ago").
std::string RestoredSaveTip(double ageSeconds);
// The notice of a save left untouched because it could not be opened, naming `problem` (cut short).
std::string UnopenedSaveNotice(const std::string& problem);

}  // namespace app
