/*
 * Sets properties of UI and scene objects while tolerating null targets, and builds the number and
 * date texts that SetText shows. The setters for one coordinate, one angle or the colour read the
 * present value, replace part of it and write the whole back, so the rest is preserved.
 */
#include "game/core/Util.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

engine::ListenerId Util::AddListener(engine::EventTrigger* trigger, engine::EventTriggerType type,
                                     std::function<void(const engine::PointerEventData&)> action,
                                     const void* owner) {
    if (!trigger) return 0;
    return trigger->AddListener(type, std::move(action), owner);
}

void Util::RemoveListener(engine::EventTrigger* trigger, engine::EventTriggerType type,
                          engine::ListenerId id) {
    if (trigger) trigger->Entry(type).RemoveListener(id);
}

std::string Util::FloatText(float value) {
    // NaN and the infinities are handled first because std::to_chars would spell them "nan" and
    // "inf".
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    const float magnitude = std::fabs(value);
    char buffer[32];
    // Plain digits from 0.0001 up to below 1E+15, else the exponent form with a sign and two digits.
    const bool plain = magnitude == 0 || (magnitude >= 1e-4f && magnitude < 1e15f);
    // Without a precision argument, std::to_chars writes the shortest digits that read back as the
    // same float, so 0.1f gives "0.1". Fixed form is limited to the plain range, which keeps the
    // text well within the 32 characters.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      plain ? std::chars_format::fixed : std::chars_format::scientific);
    std::string text(buffer, result.ptr);
    if (plain) return text;
    // The exponent is rewritten from the library's form: 0.00001f arrives as "1e-05", atoi reads
    // -5, and the result is "1E-05". The sign is printed separately because "%02d" would count it
    // as one of the two places.
    const std::size_t e = text.find('e');
    const int exponent = std::atoi(text.c_str() + e + 1);
    char tail[16];
    std::snprintf(tail, sizeof tail, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return text.substr(0, e) + tail;
}

std::string Util::DateText(std::chrono::year_month_day date) {
    // Month and day get no leading zero: 5 March 2024 gives "2024-3-5".
    return std::to_string(static_cast<int>(date.year())) + "-" +
           std::to_string(static_cast<unsigned>(date.month())) + "-" +
           std::to_string(static_cast<unsigned>(date.day()));
}

void Util::SetText(engine::Text* text, float value) {
    if (text) text->SetText(FloatText(value));
}

void Util::SetText(engine::Text* text, std::chrono::year_month_day date) {
    if (text) text->SetText(DateText(date));
}

void Util::SetAlpha(engine::Graphic* graphic, float alpha) {
    if (graphic) graphic->SetAlpha(alpha);
}

void Util::SetRGB(engine::Graphic* graphic, engine::Color rgb) {
    if (!graphic) return;
    // The alpha passed in is ignored in favour of the graphic's own, so a recolour does not undo
    // an earlier SetAlpha.
    rgb.a = graphic->GetColor().a;
    graphic->SetColor(rgb);
}

void Util::SetPosX(engine::Node* node, float x) {
    if (!node) return;
    // The position is relative to the parent node; y and z go back as they were read.
    engine::Vec3 p = node->LocalPosition();
    p.x = x;
    node->SetLocalPosition(p);
}

void Util::SetPosY(engine::Node* node, float y) {
    if (!node) return;
    engine::Vec3 p = node->LocalPosition();
    p.y = y;
    node->SetLocalPosition(p);
}

void Util::SetRotZ(engine::Node* node, float z) {
    if (!node) return;
    engine::Vec3 angles = node->LocalEulerAngles();
    angles.z = z;
    node->SetLocalEulerAngles(angles);
}

void Util::SetScale(engine::Node* node, float scale) {
    // One factor goes to all three axes, replacing any uneven scale the node had.
    if (node) node->SetLocalScale({scale, scale, scale});
}
