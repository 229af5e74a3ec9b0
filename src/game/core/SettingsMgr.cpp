#include "game/core/SettingsMgr.h"

#include "game/core/LocalSave.h"

bool SettingsMgr::OpenMusic() const {
    return LocalSave::GetBool(MUSIC_KEY, true);
}

void SettingsMgr::SetOpenMusic(bool open) {
    LocalSave::SetBool(MUSIC_KEY, open);
}

bool SettingsMgr::OpenVirate() const {
    return LocalSave::GetBool(VIRATE_KEY, true);
}

void SettingsMgr::SetOpenVirate(bool open) {
    LocalSave::SetBool(VIRATE_KEY, open);
}
