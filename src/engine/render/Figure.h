#pragma once
// A figure: a small composition of primitives (legs, body, arms, head, hat, tools) drawn in the
// world pass, standing on its node's origin and facing the node's forward (+z). Its pose follows a
// named motion state: walk, run, kneel/pray, handcuffed walk, look around, idle, the three work
// motions (chop, saw, hammer), and for a gate wing open/close. State names are read without regard
// to case and accept the animation-controller names ("Running", "Praying", "LookAround",
// "ChopVertical", "ChopHorizon", "Saw", "Open", "Close", "Closed").
//
// When the node has an Animator, the pose follows it: the current state of layer 0 and its
// normalised time (so the animator's speed plays the motion faster), and the handcuffed look while
// arrest layer 1 or 2 weighs at least one half. Otherwise the state is set by SetState (or the
// template field "state") and the time within the motion is the game time since it was set.
// Looping motions are offset per figure so that crowds do not move in step.
//
// The clothes turn gold while Gold is set or a gold MaterialSwitch is on the node or an ancestor
// (its GoldColor); skin and eyes keep their colours.

#include <optional>
#include <string>
#include <string_view>

#include "engine/render/WorldBatch.h"
#include "engine/scene/Fields.h"

namespace engine {

enum class FigureKind { Police, Thief, Prisoner, Gate };

enum class FigureMotion {
    Idle,
    Walk,
    Run,
    Kneel,
    HandcuffedWalk,
    LookAround,
    Chop,
    Saw,
    Hammer,
    Open,
    Close
};

// The motion of a state name; Idle for names it does not know.
FigureMotion MotionOfState(std::string_view state);

class Figure : public WorldDrawable {
  public:
    FigureKind Kind() const { return m_kind; }
    void SetKind(FigureKind kind) { m_kind = kind; }
    const std::string& State() const { return m_state; }
    // Starts the motion of `state` (setting the current state again keeps its time running).
    void SetState(std::string_view state);
    // The motion of State() (what SetState chose).
    FigureMotion Motion() const { return m_motion; }
    // The motion drawn now: from the Animator when there is one, handcuffs included.
    FigureMotion ShownMotion() const;
    // While set (or an animator's arrest layers weigh in), walking and running become the handcuffed
    // walk and standing keeps the wrists together in front.
    bool Handcuffed() const { return m_handcuffed; }
    void SetHandcuffed(bool handcuffed) { m_handcuffed = handcuffed; }
    // Height of a person, or of a gate wing, in the node's local units.
    float Height() const { return m_height; }
    void SetHeight(float height) { m_height = height; }
    // Gate wings: length from the hinge along +x, and the angle (degrees about y) when open.
    float Width() const { return m_width; }
    void SetWidth(float width) { m_width = width; }
    // Shows the gold look (the gold income boost) instead of the clothes' colours.
    bool Gold() const { return m_gold; }
    void SetGold(bool gold) { m_gold = gold; }
    void SetBodyColor(Color color) { m_bodyColor = color; }
    void SetLegColor(Color color) { m_legColor = color; }
    void SetHatColor(Color color) { m_hatColor = color; }
    void SetSkinColor(Color color) { m_skinColor = color; }

    void DrawWorld(WorldBatch& batch) override;

    // Fields: kind ("police", "thief", "prisoner", "gate"), state, handcuffed, height, width,
    // openAngle, gold, bodyColor, legColor, hatColor, skinColor.
    static void Load(Figure& figure, const Fields& fields);

  private:
    struct Shown {
        FigureMotion motion = FigureMotion::Idle;
        float time = 0;  // seconds into the motion
        bool handcuffed = false;
    };
    Shown CurrentPose() const;
    // This figure's phase offset for looping motions, seconds.
    float PhaseOffset() const;
    void DrawPerson(WorldBatch& batch, const Affine& base, const Shown& shown) const;
    void DrawGate(WorldBatch& batch, const Affine& base, const Shown& shown) const;

    FigureKind m_kind = FigureKind::Police;
    std::string m_state = "Idle";
    FigureMotion m_motion = FigureMotion::Idle;
    double m_stateSince = 0;  // game time the state was set
    bool m_handcuffed = false;
    float m_height = 5;
    float m_width = 6;
    float m_openAngle = 90;
    bool m_gold = false;
    bool m_stateSettled = false;  // the state is a resting one ("Closed")
    std::optional<Color> m_bodyColor, m_legColor, m_hatColor, m_skinColor;
};

}  // namespace engine
