#pragma once
// A text that shows a BigNumber counting up to its target: each frame the shown value grows by a
// share of the target (not of the remaining gap), so a count-up lasts at most about 20 frames.
// Small steps, decreases and the first target after the component was disabled jump at once.
// The text goes to a TextSink (the UI's Text); without one the component only counts.

#include <string>
#include <string_view>

#include "engine/scene/Component.h"
#include "game/data/BigNumber.h"

// Where a counting text is written.
class TextSink {
  public:
    virtual ~TextSink() = default;
    virtual void SetText(std::string_view text) = 0;
};

class BigNumAnimText : public engine::Component {
  public:
    // Prefix of the shown text.
    std::string headStr;
    // Share of the target added per frame.
    float showMoneyAddLerpRatio = 0.05f;
    float curAnimTime = 0;
    BigNumber curValue{0.0};
    BigNumber targetValue{0.0};
    BigNumber showValue{0.0};
    BigNumber lastValue{0.0};
    // Set while the next target should be shown at once (initially, and after OnDisable).
    bool skipAnim = true;
    // Differences up to this jump at once.
    BigNumber skipNumLimit{3.0};

    BigNumAnimText() = default;

    void SetSink(TextSink* sink) { m_sink = sink; }
    void SetHeadStr(std::string_view s) { headStr = std::string(s); }
    // The target is copied: a later change of the caller's number needs another SetTarget.
    void SetTarget(const BigNumber& target);
    // The text last written: headStr + curValue.ToString().
    const std::string& ShownText() const { return m_shown; }

    // One frame of counting, then the text is refreshed.
    void Update() override;

  protected:
    void OnDisable() override { skipAnim = true; }

  private:
    void RefreshText();

    TextSink* m_sink = nullptr;
    std::string m_shown;
};
