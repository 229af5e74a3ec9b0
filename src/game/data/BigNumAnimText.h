#pragma once
// A text that shows a BigNumber counting up to its target: each frame the shown value grows by a
// share of the target (not of the remaining gap), so a count-up lasts at most about 20 frames.
// Small steps, decreases and the first target after the component was disabled jump at once.
// A target that counts is held by reference: the count reads the caller's number every frame, so
// it follows the number's later changes without another SetTarget; the number must outlive the
// component, or the next SetTarget or disable, whichever comes first (a disable does not read it). The text
// goes to the sink when one is set, else to the UI Text on the component's node; a frame writes it
// only when the shown value changed. Templates carry it as "BigNumAnimText" with the fields headStr,
// showMoneyAddLerpRatio and shortForm.

#include <string>
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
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
    // The value in the labels' short display (To3LengthString, "1.50K") instead of the long one
    // (ToString, "1,500").
    bool shortForm = false;

    BigNumAnimText() = default;

    static constexpr std::string_view kTypeName = "BigNumAnimText";
    static void Load(BigNumAnimText& text, const engine::Fields& fields);

    // Null: write to the node's UI Text.
    void SetSink(TextSink* sink) { m_sink = sink; }
    void SetHeadStr(std::string_view s) { headStr = std::string(s); }
    // A jump copies the target; a count-up holds it (see above). A temporary would dangle.
    void SetTarget(const BigNumber& target);
    void SetTarget(const BigNumber&& target) = delete;
    // The target being counted to: the held number or the copy.
    const BigNumber& Target() const { return m_target ? *m_target : targetValue; }
    // The text last written: headStr + the value in the chosen display.
    const std::string& ShownText() const { return m_shown; }

    // One frame of counting, then the text is refreshed.
    void Update() override;

  protected:
    // Also lets go of a held target without reading it (Target() is then the value SetTarget saw).
    void OnDisable() override;

  private:
    void RefreshText();

    TextSink* m_sink = nullptr;
    const BigNumber* m_target = nullptr;  // the caller's number while a count-up holds it
    std::string m_shown;
    BigNumber m_shownValue{0.0};  // curValue when m_shown was last written
    bool m_written = false;
};
