/*
 * Wires two switches to the sound and vibration managers and draws them from the managers' state.
 * InitCtrl looks up the controls, OnPreOpen attaches the click handlers, OnOpen draws both states
 * and OnPreClose detaches the handlers. A click writes the flipped state to its manager, reads it
 * back and draws what it read, so the window keeps no copy of its own.
 */
#include "game/ui/SettingWindow.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/SoundMgr.h"
#include "game/core/VibrateMgr.h"
#include "game/window/WindowControls.h"

namespace {

// The sprite comes from the "UI" atlas; the image keeps its path and loads it when drawn.
void ShowSwitch(engine::Text* text, engine::Image* image, bool on, std::string_view onSprite,
                std::string_view offSprite) {
    // Text and image are tested separately, so a switch lacking one still updates the other.
    if (text) text->SetText(on ? "On" : "Off");
    if (image) image->SetSprite("UI", on ? onSprite : offSprite);
}

}  // namespace

void SettingWindow::InitCtrl() {
    engine::Node& root = GetNode();
    btnClose = FindControl<engine::Button>(root, "BgTitle/btnClose");
    btnMusicSwitch = FindControl<engine::Button>(root, "btnMusicSwitch");
    txtMusic = FindControl<engine::Text>(root, "btnMusicSwitch/Text (1)");
    imgMusic = FindControl<engine::Image>(root, "btnMusicSwitch/imgMusic");
    btnVirateSwitch = FindControl<engine::Button>(root, "btnVirateSwitch");
    txtVirate = FindControl<engine::Text>(root, "btnVirateSwitch/Text (1)");
    imgVirate = FindControl<engine::Image>(root, "btnVirateSwitch/imgMusic");
}

void SettingWindow::OnPreOpen() {
    // `this` is also the owner key by which OnPreClose removes the listener. Listeners are added
    // at each opening, so without that removal a later click would flip the switch twice and
    // change nothing.
    if (btnClose) btnClose->OnClick().AddListener([this] { CloseWindow(); }, this);
    if (btnMusicSwitch) btnMusicSwitch->OnClick().AddListener([this] { OnClickMusic(); }, this);
    if (btnVirateSwitch) btnVirateSwitch->OnClick().AddListener([this] { OnClickVirate(); }, this);
}

void SettingWindow::OnOpen() {
    ShowMusicState(SoundMgr::Instance().IsMusicOn());
    ShowVirateState(VibrateMgr::Instance().IsVirateOn());
}

void SettingWindow::OnPreClose() {
    if (btnClose) btnClose->OnClick().RemoveListeners(this);
    if (btnMusicSwitch) btnMusicSwitch->OnClick().RemoveListeners(this);
    if (btnVirateSwitch) btnVirateSwitch->OnClick().RemoveListeners(this);
}

void SettingWindow::OnClickMusic() {
    SoundMgr& sound = SoundMgr::Instance();
    sound.SetIsMusicOn(!sound.IsMusicOn());
    ShowMusicState(sound.IsMusicOn());
}

void SettingWindow::OnClickVirate() {
    VibrateMgr& vibrate = VibrateMgr::Instance();
    vibrate.SetIsVirateOn(!vibrate.IsVirateOn());
    ShowVirateState(vibrate.IsVirateOn());
}

void SettingWindow::ShowMusicState(bool on) {
    ShowSwitch(txtMusic, imgMusic, on, MUSIC_ON, MUSIC_OFF);
    SoundMgr& sound = SoundMgr::Instance();
    // The flag is the opposite of the switch: off passes true, which silences the volume.
    sound.SetMusicVol(1, !on);
    sound.SetSoundVo(1, !on);
}

void SettingWindow::ShowVirateState(bool on) {
    ShowSwitch(txtVirate, imgVirate, on, VIRATE_ON, VIRATE_OFF);
}
