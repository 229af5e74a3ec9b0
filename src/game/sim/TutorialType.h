#pragma once
// The tutorial steps. The scene sends TutorialEnd with Touch after a police speed-up tap,
// TouchPrison after a work speed-up tap and Slide after the upward camera drag; the tutorial
// itself listens (its numbers are also the save-key names "FirstTutorial" + name).

#include <cstdint>
#include <string_view>
#include <utility>

#include "game/core/EnumName.h"

enum class TutorialType : std::int32_t {
    Slide = 0,
    UpdateBottom = 1,
    Map = 2,
    Ornaments = 3,
    Touch = 4,
    Work = 5,
    TouchPrison = 6,
};

template <>
struct EnumNames<TutorialType> {
    static constexpr std::pair<TutorialType, std::string_view> values[] = {
        {TutorialType::Slide, "Slide"},
        {TutorialType::UpdateBottom, "UpdateBottom"},
        {TutorialType::Map, "Map"},
        {TutorialType::Ornaments, "Ornaments"},
        {TutorialType::Touch, "Touch"},
        {TutorialType::Work, "Work"},
        {TutorialType::TouchPrison, "TouchPrison"},
    };
};
