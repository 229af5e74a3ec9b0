#pragma once
// The name of every window class, as its template "ui/Win_<name>" and the log know it, in one
// place: code below the UI layer (economy, simulation, reward service) opens and closes windows by
// type through WindowMgr with only these declarations, and no window is named twice.

#include <string_view>

template <class T>
struct WindowTypeName;

// The full-screen windows of the game states.
class LoadingWindow;
class MainWindow;
class BattleWindow;
class GameOverWindow;
// The common windows WindowMgr opens itself.
class Loading;
class FloatTip;
class Confirm;
class QuitConfirm;
// The game's other windows.
class BonusWindow;
class RewardCollect;
class CitySelectWindow;
class OrnamentUpgradeWindow;
class SkinWindow;
class SettingWindow;
class SettingGM;
class RatingWindow;
class PPExchange;
class PPRedeem;
class PPConfirm;
class PPExchangeStatus;

template <>
struct WindowTypeName<LoadingWindow> {
    static constexpr std::string_view value = "LoadingWindow";
};
template <>
struct WindowTypeName<MainWindow> {
    static constexpr std::string_view value = "MainWindow";
};
template <>
struct WindowTypeName<BattleWindow> {
    static constexpr std::string_view value = "BattleWindow";
};
template <>
struct WindowTypeName<GameOverWindow> {
    static constexpr std::string_view value = "GameOverWindow";
};
template <>
struct WindowTypeName<Loading> {
    static constexpr std::string_view value = "Loading";
};
template <>
struct WindowTypeName<FloatTip> {
    static constexpr std::string_view value = "FloatTip";
};
template <>
struct WindowTypeName<Confirm> {
    static constexpr std::string_view value = "Confirm";
};
template <>
struct WindowTypeName<QuitConfirm> {
    static constexpr std::string_view value = "QuitConfirm";
};
template <>
struct WindowTypeName<BonusWindow> {
    static constexpr std::string_view value = "BonusWindow";
};
template <>
struct WindowTypeName<RewardCollect> {
    static constexpr std::string_view value = "RewardCollect";
};
template <>
struct WindowTypeName<CitySelectWindow> {
    static constexpr std::string_view value = "CitySelectWindow";
};
template <>
struct WindowTypeName<OrnamentUpgradeWindow> {
    static constexpr std::string_view value = "OrnamentUpgradeWindow";
};
template <>
struct WindowTypeName<SkinWindow> {
    static constexpr std::string_view value = "SkinWindow";
};
template <>
struct WindowTypeName<SettingWindow> {
    static constexpr std::string_view value = "SettingWindow";
};
template <>
struct WindowTypeName<SettingGM> {
    static constexpr std::string_view value = "SettingGM";
};
template <>
struct WindowTypeName<RatingWindow> {
    static constexpr std::string_view value = "RatingWindow";
};
template <>
struct WindowTypeName<PPExchange> {
    static constexpr std::string_view value = "PPExchange";
};
template <>
struct WindowTypeName<PPRedeem> {
    static constexpr std::string_view value = "PPRedeem";
};
template <>
struct WindowTypeName<PPConfirm> {
    static constexpr std::string_view value = "PPConfirm";
};
template <>
struct WindowTypeName<PPExchangeStatus> {
    static constexpr std::string_view value = "PPExchangeStatus";
};
