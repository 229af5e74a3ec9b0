#include "game/data/BigNumAnimText.h"

#include "engine/scene/Node.h"
#include "engine/ui/Text.h"

void BigNumAnimText::Load(BigNumAnimText& text, const engine::Fields& fields) {
    fields.Read("headStr", text.headStr);
    fields.Read("showMoneyAddLerpRatio", text.showMoneyAddLerpRatio);
    fields.Read("shortForm", text.shortForm);
}

void BigNumAnimText::SetTarget(const BigNumber& target) {
    if (curValue >= target || (target - curValue) <= skipNumLimit || skipAnim) {
        lastValue.SetNumber(target);
        curValue.SetNumber(target);
        targetValue.SetNumber(target);
        m_target = nullptr;
        skipAnim = false;
        RefreshText();
        return;
    }
    lastValue.SetNumber(curValue);
    targetValue.SetNumber(target);
    m_target = &target;
}

void BigNumAnimText::Update() {
    const BigNumber& target = Target();
    if (curValue >= target || skipAnim) {
        curValue.SetNumber(target);
    } else {
        curValue = curValue + target * static_cast<double>(showMoneyAddLerpRatio);
        if (curValue > target) curValue.SetNumber(target);
    }
    // A count that stands still writes nothing: the text stays as it is.
    if (m_written && curValue.ExactEquals(m_shownValue)) return;
    RefreshText();
}

void BigNumAnimText::OnDisable() {
    // The held number is not read here: a disable may come from tearing a scene down, when the
    // number's owner may be gone already. The next SetTarget jumps anyway.
    skipAnim = true;
    m_target = nullptr;
}

void BigNumAnimText::RefreshText() {
    m_shownValue.SetNumber(curValue);
    m_written = true;
    m_shown = headStr + (shortForm ? curValue.To3LengthString() : curValue.ToString());
    if (m_sink) {
        m_sink->SetText(m_shown);
    } else if (engine::Text* text = GetNode().GetComponent<engine::Text>()) {
        text->SetText(m_shown);
    }
}
