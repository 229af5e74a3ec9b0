#include "game/data/BigNumAnimText.h"

void BigNumAnimText::SetTarget(const BigNumber& target) {
    if (curValue >= target || (target - curValue) <= skipNumLimit || skipAnim) {
        lastValue.SetNumber(target);
        curValue.SetNumber(target);
        targetValue.SetNumber(target);
        skipAnim = false;
        RefreshText();
        return;
    }
    lastValue.SetNumber(curValue);
    targetValue.SetNumber(target);
}

void BigNumAnimText::Update() {
    if (curValue >= targetValue || skipAnim) {
        curValue.SetNumber(targetValue);
    } else {
        curValue = curValue + targetValue * static_cast<double>(showMoneyAddLerpRatio);
        if (curValue > targetValue) curValue.SetNumber(targetValue);
    }
    RefreshText();
}

void BigNumAnimText::RefreshText() {
    m_shown = headStr + curValue.ToString();
    if (m_sink) m_sink->SetText(m_shown);
}
