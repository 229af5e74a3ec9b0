/*
 * Keeps the support address taken from a JSON settings text, and passes two saved switches
 * straight through to LocalSave. Init fetches the text and hands it to LoadSettings; SupportEmail
 * calls Init itself when nothing was loaded yet, so callers need no fixed order. Both load paths
 * set m_loaded even on failure, so SupportEmail does not retry a missing or malformed file.
 */
#include "game/core/SettingsMgr.h"

#include <nlohmann/json.hpp>

#include "engine/log/Log.h"
#include "engine/res/Resources.h"
#include "game/core/LocalSave.h"

void SettingsMgr::Init() {
    const std::optional<std::string> text = engine::res::LoadText(SETTINGS_FILE);
    if (!text) {
        engine::log::Warning("SettingsMgr: no " + std::string(SETTINGS_FILE) + "; built-in settings");
        m_supportEmail = DEFAULT_SUPPORT_EMAIL;
        m_loaded = true;
        return;
    }
    LoadSettings(*text, SETTINGS_FILE);
}

void SettingsMgr::LoadSettings(std::string_view text, std::string_view source) {
    m_loaded = true;
    // Resetting first means each early return below leaves the default, even when an earlier load
    // had stored another address.
    m_supportEmail = DEFAULT_SUPPORT_EMAIL;
    // The false turns off parse exceptions; malformed text yields a discarded value, tested next.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        engine::log::Error("SettingsMgr: " + std::string(source) +
                           " is not a JSON object; built-in settings");
        return;
    }
    const auto email = json.find("supportEmail");
    if (email == json.end()) {
        engine::log::Warning("SettingsMgr: " + std::string(source) + " has no supportEmail; using " +
                             m_supportEmail);
    } else if (!email->is_string() || email->get<std::string>().find('@') == std::string::npos) {
        // dump() prints a value of another type too, such as 42, where get<std::string>() would
        // throw.
        engine::log::Error("SettingsMgr: " + std::string(source) + ": supportEmail " + email->dump() +
                           " is no address; using " + m_supportEmail);
    } else {
        m_supportEmail = email->get<std::string>();
    }
    engine::log::Info("SettingsMgr: support address " + m_supportEmail);
}

const std::string& SettingsMgr::SupportEmail() {
    if (!m_loaded) Init();
    return m_supportEmail;
}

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
