/*
 * Draws a person or a gate wing out of boxes, posed afresh each time it is drawn. CurrentPose
 * picks a motion and a time in seconds, from the node's Animator if that has a named state on
 * layer 0 and otherwise from the state given to SetState. DrawWorld scales the node's transform by
 * the figure's height and hands it to DrawPerson, which gets joint angles from PoseOf, or to
 * DrawGate, which works out the wing's angle itself. State names from both sources go through
 * RowOfState, so kMotionTable decides what they show.
 */
#include "engine/render/Figure.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>

#include "engine/anim/Animator.h"
#include "engine/log/Log.h"
#include "engine/scene/Node.h"
#include "engine/time/Clock.h"

namespace engine {
namespace {

constexpr float kTau = 6.2831853f;

// Reduces a name to the form used as a key in kMotionTable and Load: "Chop_Vertical" and "chop
// vertical" both become "chopvertical".
std::string Lower(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c != ' ' && c != '_' && c != '-')
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

// A sine that starts at 0 and repeats every `period` seconds: with a period of 0.8 it peaks at t =
// 0.2. The period must not be zero.
float Wave(float t, float period) {
    return std::sin(kTau * t / period);
}

// Eases from 0 to 1 with no speed at either end: 0.25 gives 0.156 and 0.5 gives 0.5. Input outside
// 0..1 is clamped, so a finished motion holds its end value.
float Smooth(float x) {
    x = std::clamp(x, 0.0f, 1.0f);
    return x * x * (3 - 2 * x);
}

// Swing of a limb about the x axis; positive swings forward (+z).
Quat Swing(float degrees) {
    return Quat::AngleAxis(-degrees, {1, 0, 0});
}

// State names (lower case, without spaces, '_' or '-') and the motion each shows. `cycle` is the
// motion's own length in seconds: an animator's normalised time is scaled by it, so a faster state
// speed plays the motion faster. A settled row shows the end of its motion at once (a gate at rest).
struct MotionRow {
    std::string_view name;
    FigureMotion motion;
    float cycle;
    bool settled;
};

// Names here must already be in the form Lower produces, or they can never match. Apart from the
// gate rows, each cycle repeats a period used in PoseOf, so one unit of normalised time covers one
// full swing; change both together.
constexpr MotionRow kMotionTable[] = {
    {"idle", FigureMotion::Idle, 2.2f, false},
    {"walk", FigureMotion::Walk, 0.8f, false},
    {"walking", FigureMotion::Walk, 0.8f, false},
    {"run", FigureMotion::Run, 0.46f, false},
    {"running", FigureMotion::Run, 0.46f, false},
    {"kneel", FigureMotion::Kneel, 0.7f, false},
    {"pray", FigureMotion::Kneel, 0.7f, false},
    {"praying", FigureMotion::Kneel, 0.7f, false},
    {"praywalk", FigureMotion::HandcuffedWalk, 0.8f, false},
    {"handcuffed", FigureMotion::HandcuffedWalk, 0.8f, false},
    {"handcuffedwalk", FigureMotion::HandcuffedWalk, 0.8f, false},
    {"lookaround", FigureMotion::LookAround, 2.6f, false},
    {"chop", FigureMotion::Chop, 0.9f, false},
    {"chopvertical", FigureMotion::Chop, 0.9f, false},
    {"saw", FigureMotion::Saw, 0.6f, false},
    {"hammer", FigureMotion::Hammer, 1.0f, false},
    {"chophorizon", FigureMotion::Hammer, 1.0f, false},
    {"open", FigureMotion::Open, 1.0f, false},
    {"opened", FigureMotion::Open, 1.0f, true},
    {"close", FigureMotion::Close, 1.0f, false},
    {"closed", FigureMotion::Close, 1.0f, true},
};
constexpr MotionRow kUnknownState{"", FigureMotion::Idle, 2.2f, false};

// The result refers to a table row or to kUnknownState, both of static storage, so it stays valid
// after the call. An empty name matches no row and plays as Idle.
const MotionRow& RowOfState(std::string_view state) {
    const std::string name = Lower(state);
    for (const MotionRow& row : kMotionTable) {
        if (row.name == name) return row;
    }
    return kUnknownState;
}

// DefaultPalette fills this by position, so the order of the members must match its lists.
struct Palette {
    Color body, legs, skin, hat, accent, shoes;
};

Palette DefaultPalette(FigureKind kind) {
    switch (kind) {
        case FigureKind::Police:
            return {Color::Rgb(52, 104, 208), Color::Rgb(30, 42, 88),   Color::Rgb(246, 204, 164),
                    Color::Rgb(24, 34, 76),   Color::Rgb(250, 206, 40), Color::Rgb(24, 24, 30)};
        case FigureKind::Thief:
            return {Color::Rgb(70, 62, 84), Color::Rgb(44, 40, 52),    Color::Rgb(238, 194, 150),
                    Color::Rgb(28, 26, 32), Color::Rgb(236, 236, 236), Color::Rgb(24, 24, 30)};
        case FigureKind::Prisoner:
            return {Color::Rgb(250, 140, 30), Color::Rgb(232, 120, 24),  Color::Rgb(240, 198, 156),
                    Color::Rgb(250, 140, 30), Color::Rgb(250, 250, 250), Color::Rgb(70, 60, 50)};
        case FigureKind::Gate:
            break;
    }
    return {Color::Rgb(90, 96, 110), Color::Rgb(60, 64, 74),   Color::Rgb(200, 200, 200),
            Color::Rgb(70, 74, 84),  Color::Rgb(230, 190, 40), Color::Rgb(40, 40, 40)};
}

// Adds boxes in a frame (a figure's base or a limb's pivot frame).
struct Builder {
    WorldBatch& batch;
    void Box(const Affine& frame, Vec3 centre, Vec3 size, Color color, Quat rotation = {}) const {
        batch.AddShape(MeshShape::Box, frame * Affine::TRS(centre, rotation, size), color);
    }
};

enum class Tool { None, Axe, Saw, Pick };

struct Pose {
    float legL = 0, legR = 0;      // forward swing, degrees
    float armL = 0, armR = 0;      // forward swing, degrees
    float armInL = 0, armInR = 0;  // swing towards the body's middle, degrees
    float armPush = 0;             // shoulders moved forward (saw strokes), body units
    float lean = 0;                // forward lean of the upper body, degrees
    float twist = 0;               // yaw of the upper body, degrees
    float headYaw = 0;             // degrees
    float bob = 0;                 // lift of the whole body, body units
    bool kneel = false;
    Tool tool = Tool::None;
};

Pose PoseOf(FigureMotion motion, float t) {
    Pose pose;
    switch (motion) {
        case FigureMotion::Idle:
            pose.bob = 0.006f * Wave(t, 2.2f);
            pose.armL = pose.armR = 3 * Wave(t, 2.2f);
            pose.armInL = pose.armInR = -4;
            break;
        case FigureMotion::Walk:
        case FigureMotion::HandcuffedWalk: {
            const float s = Wave(t, 0.8f);
            pose.legL = 28 * s;
            pose.legR = -28 * s;
            // The absolute value of a wave with twice the period gives one lift per 0.8 s stride
            // and never sinks the feet below the ground.
            pose.bob = 0.018f * std::abs(Wave(t, 1.6f));
            if (motion == FigureMotion::Walk) {
                // Each arm swings against the leg on its side: at t = 0.2 the left leg is at 28
                // degrees and the left arm at -24.
                pose.armL = -24 * s;
                pose.armR = 24 * s;
            } else {
                // Wrists together in front of the belly.
                pose.armL = pose.armR = 38 + 3 * s;
                pose.armInL = pose.armInR = 24;
                pose.lean = 6;
            }
            break;
        }
        case FigureMotion::Run: {
            const float s = Wave(t, 0.46f);
            pose.legL = 48 * s;
            pose.legR = -48 * s;
            pose.armL = -58 * s;
            pose.armR = 58 * s;
            pose.lean = 14;
            pose.bob = 0.04f * std::abs(Wave(t, 0.92f));
            break;
        }
        case FigureMotion::Kneel:
            pose.kneel = true;
            pose.armL = pose.armR = 150 + 8 * Wave(t, 0.7f);
            pose.armInL = pose.armInR = 14;
            pose.lean = -4;
            break;
        case FigureMotion::LookAround:
            pose.headYaw = 55 * Wave(t, 2.6f);
            pose.twist = 12 * Wave(t, 2.6f);
            pose.armInL = pose.armInR = -6;
            break;
        case FigureMotion::Chop: {
            // Raise slowly overhead, strike down fast, rest.
            const float p = std::fmod(t, 0.9f) / 0.9f;
            // The raise takes 0.6 of the cycle (0.54 s), the strike 0.12 (0.108 s) and the rest is
            // a pause. At t = 0.27, p is 0.3 and up is 0.5, putting the arms at 102.5 degrees. A
            // one-shot state that ends at t = 0.9 wraps to p = 0, which has the same pose as the
            // pause.
            const float up = p < 0.6f ? Smooth(p / 0.6f) : p < 0.72f ? 1 - Smooth((p - 0.6f) / 0.12f) : 0;
            pose.armL = pose.armR = 35 + 135 * up;
            pose.armInL = pose.armInR = 16;
            pose.lean = 10 - 12 * up;
            pose.tool = Tool::Axe;
            break;
        }
        case FigureMotion::Saw: {
            const float s = Wave(t, 0.6f);
            pose.armL = pose.armR = 78;
            pose.armInL = pose.armInR = 14;
            pose.armPush = 0.07f * s;
            pose.lean = 14 + 4 * s;
            pose.tool = Tool::Saw;
            break;
        }
        case FigureMotion::Hammer: {
            const float p = std::fmod(t, 1.0f);
            const float up = p < 0.55f ? Smooth(p / 0.55f) : p < 0.7f ? 1 - Smooth((p - 0.55f) / 0.15f) : 0;
            pose.armL = pose.armR = 40 + 110 * up;
            pose.armInL = pose.armInR = 16;
            pose.twist = -25 + 35 * up;
            pose.lean = 12 - 10 * up;
            pose.tool = Tool::Pick;
            break;
        }
        case FigureMotion::Open:
        case FigureMotion::Close:
            break;
    }
    return pose;
}

}  // namespace

FigureMotion MotionOfState(std::string_view state) {
    return RowOfState(state).motion;
}

void Figure::SetState(std::string_view state) {
    // Names are compared as written: "walk" after "Walk" counts as a change and restarts the time,
    // though the motion is the same.
    if (state == m_state) return;
    m_state = std::string(state);
    const MotionRow& row = RowOfState(state);
    m_motion = row.motion;
    m_stateSettled = row.settled;
    m_stateSince = GameClock().Time();
}

// A gate with an offset of several seconds would appear fully open or shut as soon as its state
// changed, because DrawGate's motion lasts one second.
float Figure::PhaseOffset() const {
    // A stable per-figure offset keeps a crowd out of step; gates start at their state change.
    if (m_kind == FigureKind::Gate) return 0;
    // The shift drops low bits that alignment tends to make equal. The result runs from 0 to about
    // 13.6 s: address 0x1230 gives 291 and so about 3.99 s. It holds as long as the object stays
    // at its address.
    const auto address = reinterpret_cast<std::uintptr_t>(this);
    return static_cast<float>((address >> 4) % 997) * 0.0137f;
}

Figure::Shown Figure::CurrentPose() const {
    Shown shown;
    const Animator* animator = NodePtr() ? GetNode().GetComponent<Animator>() : nullptr;
    if (animator && animator->LayerCount() > 0 && !animator->CurrentStateName(0).empty()) {
        const MotionRow& row = RowOfState(animator->CurrentStateName(0));
        shown.motion = row.motion;
        const bool loops = animator->CurrentStateLoops(0);
        const float normalized = std::max(0.0f, animator->NormalizedTime(0));
        // A settled row jumps to the end whatever the animator's time is: for "Closed" the time is
        // 1, where Smooth gives 1 and the wing is shut.
        if (row.settled) {
            shown.time = row.cycle;
        } else if (loops) {
            shown.time = normalized * row.cycle + PhaseOffset();
        } else {
            // Past its end a one-shot motion holds its last moment, and it gets no offset so that
            // it starts from its beginning.
            shown.time = std::min(normalized, 1.0f) * row.cycle;
        }
        shown.handcuffed =
            m_handcuffed || std::max(animator->LayerWeight(1), animator->LayerWeight(2)) >= 0.5f;
    } else {
        shown.motion = m_motion;
        shown.time = m_stateSettled ? RowOfState(m_state).cycle
                                    : static_cast<float>(GameClock().Time() - m_stateSince) + PhaseOffset();
        shown.handcuffed = m_handcuffed;
    }
    // Only walking and running are replaced here; cuffed standing is handled in DrawPerson, and
    // kneeling or working keep their own arms.
    if (shown.handcuffed && (shown.motion == FigureMotion::Walk || shown.motion == FigureMotion::Run))
        shown.motion = FigureMotion::HandcuffedWalk;
    return shown;
}

FigureMotion Figure::ShownMotion() const {
    return CurrentPose().motion;
}

void Figure::DrawWorld(WorldBatch& batch) {
    // The floor keeps a zero or negative height from collapsing or flipping the figure. The
    // drawing code works in fractions of this height: with height 5, a hip at 0.42 sits 2.1 local
    // units up.
    const float h = std::max(0.01f, m_height);
    const Affine base = WorldTransform(GetNode()) * Affine::TRS({}, {}, {h, h, h});
    const Shown shown = CurrentPose();
    if (m_kind == FigureKind::Gate) {
        DrawGate(batch, base, shown);
    } else {
        DrawPerson(batch, base, shown);
    }
}

void Figure::DrawPerson(WorldBatch& batch, const Affine& root, const Shown& shown) const {
    Palette colors = DefaultPalette(m_kind);
    // Later steps win: the kind's palette, then this figure's own colours, then gold, where the
    // batch's colour comes before the fixed one. Gold leaves skin and accent alone.
    if (m_bodyColor) colors.body = *m_bodyColor;
    if (m_legColor) colors.legs = *m_legColor;
    if (m_hatColor) colors.hat = *m_hatColor;
    if (m_skinColor) colors.skin = *m_skinColor;
    std::optional<Color> gold = batch.GoldLook();
    if (m_gold && !gold) gold = Color::Rgb(255, 200, 40);
    if (gold) {
        colors.body = *gold;
        // Shades of the one gold keep the parts apart: legs and shoes are darker, and the hat is
        // mixed 30% towards white, so a channel of 0.5 becomes 0.65.
        colors.legs = {gold->r * 0.88f, gold->g * 0.84f, gold->b * 0.6f, 1};
        colors.hat = {Lerp(gold->r, 1.0f, 0.3f), Lerp(gold->g, 1.0f, 0.3f), Lerp(gold->b, 1.0f, 0.3f), 1};
        colors.shoes = {gold->r * 0.6f, gold->g * 0.5f, gold->b * 0.3f, 1};
    }
    const FigureMotion motion = shown.motion;
    Pose pose = PoseOf(motion, shown.time);
    // This follows PoseOf so that it overrides just the arms; the idle bob and the head turn stay.
    if (shown.handcuffed && (motion == FigureMotion::Idle || motion == FigureMotion::LookAround)) {
        // Standing in cuffs: wrists together in front of the belly.
        pose.armL = pose.armR = 38;
        pose.armInL = pose.armInR = 24;
    }
    const Builder b{batch};

    // Lower body: legs, or when kneeling thighs straight down to the ground and shins behind.
    const float hipY = (pose.kneel ? 0.25f : 0.42f) + pose.bob;
    const Affine base = root * Affine::TRS({0, 0, 0}, {}, Vec3::One());
    for (int side : {-1, 1}) {
        const float x = 0.085f * static_cast<float>(side);
        if (pose.kneel) {
            b.Box(base, {x, hipY - 0.11f, 0.02f}, {0.13f, 0.23f, 0.15f}, colors.legs);
            b.Box(base, {x, 0.05f, -0.1f}, {0.13f, 0.09f, 0.24f}, colors.legs);
            b.Box(base, {x, 0.04f, -0.24f}, {0.13f, 0.07f, 0.06f}, colors.shoes);
        } else {
            const Affine leg =
                base * Affine::TRS({x, hipY, 0}, Swing(side < 0 ? pose.legL : pose.legR), Vec3::One());
            // The leg's frame has its origin at the hip, so the swing pivots there. The shoe's
            // sole is 0.42 below it, which matches the standing hip height and puts it on the
            // ground.
            b.Box(leg, {0, -0.19f, 0}, {0.13f, 0.38f, 0.15f}, colors.legs);
            b.Box(leg, {0, -0.39f, 0.025f}, {0.14f, 0.06f, 0.2f}, colors.shoes);
        }
    }

    // Upper body turns and leans about the hips.
    const Quat upperRotation = Quat::AngleAxis(pose.twist, {0, 1, 0}) * Swing(pose.lean);
    // Arms and head build on `upper` and so follow its turn and lean; the legs hang from `base`
    // and keep facing ahead.
    const Affine upper = base * Affine::TRS({0, hipY, 0}, upperRotation, Vec3::One());
    b.Box(upper, {0, 0.19f, 0}, {0.36f, 0.38f, 0.22f}, colors.body);
    // The belt is 0.005 wider and deeper than the torso, so its faces lie outside the shirt's
    // instead of sharing a plane with them; the thief's stripes use the same size.
    b.Box(upper, {0, 0.015f, 0}, {0.365f, 0.05f, 0.225f},
          m_kind == FigureKind::Police ? Color::Rgb(30, 30, 36) : colors.legs);
    switch (m_kind) {
        case FigureKind::Police:
            b.Box(upper, {-0.09f, 0.28f, 0.115f}, {0.07f, 0.07f, 0.02f}, colors.accent);  // badge
            break;
        case FigureKind::Thief:
            b.Box(upper, {0, 0.16f, 0}, {0.365f, 0.05f, 0.225f}, colors.accent);  // striped shirt
            b.Box(upper, {0, 0.27f, 0}, {0.365f, 0.05f, 0.225f}, colors.accent);
            b.Box(upper, {0, 0.22f, -0.15f}, {0.24f, 0.26f, 0.1f}, Color::Rgb(120, 84, 52));  // loot bag
            break;
        case FigureKind::Prisoner:
            b.Box(upper, {0, 0.25f, 0.115f}, {0.14f, 0.08f, 0.02f}, colors.accent);  // number patch
            break;
        case FigureKind::Gate:
            break;
    }

    // Arms hang from the shoulders; a tool sits in the right hand.
    for (int side : {-1, 1}) {
        const bool left = side < 0;
        const float swing = left ? pose.armL : pose.armR;
        const float inward = left ? pose.armInL : pose.armInR;
        // The sign follows the side, so one positive `inward` brings both arms to the middle: 24
        // turns the right arm by -24 degrees about z and the left by 24.
        const Quat rotation = Quat::AngleAxis(-inward * static_cast<float>(side), {0, 0, 1}) * Swing(swing);
        const Affine arm = upper * Affine::TRS({0.235f * static_cast<float>(side), 0.355f, pose.armPush},
                                               rotation, Vec3::One());
        b.Box(arm, {0, -0.16f, 0}, {0.1f, 0.34f, 0.11f}, colors.body);
        b.Box(arm, {0, -0.355f, 0}, {0.09f, 0.07f, 0.09f}, colors.skin);
        if (left || pose.tool == Tool::None) continue;
        const Color wood = Color::Rgb(150, 100, 56), steel = Color::Rgb(170, 176, 186);
        switch (pose.tool) {
            // Axe and pick handles point along the arm's z axis, at right angles to the arm, while
            // the saw continues the arm's own line.
            case Tool::Axe:
                b.Box(arm, {0.0f, -0.38f, 0.16f}, {0.04f, 0.04f, 0.36f}, wood);
                b.Box(arm, {0.0f, -0.43f, 0.31f}, {0.03f, 0.12f, 0.08f}, steel);
                break;
            case Tool::Saw:
                b.Box(arm, {0.0f, -0.45f, 0.0f}, {0.02f, 0.1f, 0.08f}, wood);
                b.Box(arm, {0.0f, -0.62f, 0.0f}, {0.015f, 0.26f, 0.12f}, steel);
                break;
            case Tool::Pick:
                b.Box(arm, {0.0f, -0.38f, 0.16f}, {0.04f, 0.04f, 0.36f}, wood);
                b.Box(arm, {0.0f, -0.38f, 0.33f}, {0.03f, 0.26f, 0.04f}, steel);
                break;
            case Tool::None:
                break;
        }
    }

    // Head with eyes facing forward, and the hat of the kind.
    const Affine head =
        upper * Affine::TRS({0, 0.38f, 0}, Quat::AngleAxis(pose.headYaw, {0, 1, 0}), Vec3::One());
    b.Box(head, {0, 0.14f, 0}, {0.27f, 0.27f, 0.26f}, colors.skin);
    const Color eye = Color::Rgb(30, 30, 36);
    b.Box(head, {-0.06f, 0.16f, 0.13f}, {0.04f, 0.05f, 0.02f}, eye);
    b.Box(head, {0.06f, 0.16f, 0.13f}, {0.04f, 0.05f, 0.02f}, eye);
    switch (m_kind) {
        case FigureKind::Police:
            b.Box(head, {0, 0.3f, 0}, {0.3f, 0.07f, 0.29f}, colors.hat);
            b.Box(head, {0, 0.275f, 0.16f}, {0.26f, 0.025f, 0.1f}, Color::Rgb(20, 20, 26));  // visor
            b.Box(head, {0, 0.31f, 0.146f}, {0.06f, 0.05f, 0.01f}, colors.accent);           // cap badge
            break;
        case FigureKind::Thief:
            b.Box(head, {0, 0.3f, 0}, {0.29f, 0.09f, 0.28f}, colors.hat);                     // beanie
            b.Box(head, {0, 0.16f, 0.005f}, {0.285f, 0.08f, 0.27f}, Color::Rgb(20, 20, 24));  // mask
            // The white boxes reach z 0.145, just past the mask's front at 0.14, so that the eyes
            // show on it.
            b.Box(head, {-0.06f, 0.16f, 0.14f}, {0.05f, 0.04f, 0.01f}, Color::Rgb(250, 250, 250));
            b.Box(head, {0.06f, 0.16f, 0.14f}, {0.05f, 0.04f, 0.01f}, Color::Rgb(250, 250, 250));
            break;
        case FigureKind::Prisoner:
            b.Box(head, {0, 0.285f, -0.01f}, {0.28f, 0.04f, 0.27f}, Color::Rgb(90, 64, 40));  // short hair
            break;
        case FigureKind::Gate:
            break;
    }
}

void Figure::DrawGate(WorldBatch& batch, const Affine& root, const Shown& shown) const {
    // The wing turns about its hinge (the node's origin) over one second of motion.
    float open = 0;
    // Smooth clamps the time, so an opened wing stays open after one second; at 0.5 s a 90 degree
    // gate stands at 45. Motions other than Open and Close leave it shut.
    if (shown.motion == FigureMotion::Open) open = Smooth(shown.time);
    if (shown.motion == FigureMotion::Close) open = 1 - Smooth(shown.time);
    // Dividing by the same floored height that DrawWorld scales by gives back m_width in local
    // units: 6 / 5 = 1.2, and 1.2 * 5 = 6.
    const float length = m_width / std::max(0.01f, m_height);  // in units of the height
    // The minus sign turns the wing from +x towards +z. Parts drawn in `wing` swing with it, while
    // the hinge post uses `root` and stays put.
    const Affine wing = root * Affine::TRS({}, Quat::AngleAxis(-m_openAngle * open, {0, 1, 0}), Vec3::One());
    const Color frame = m_bodyColor.value_or(Color::Rgb(70, 78, 92));
    const Color bars = m_legColor.value_or(Color::Rgb(120, 128, 142));
    const Builder b{batch};
    b.Box(root, {0, 0.52f, 0}, {0.1f, 1.04f, 0.1f}, frame);  // hinge post
    b.Box(wing, {length * 0.5f, 0.96f, 0}, {length, 0.06f, 0.06f}, frame);
    b.Box(wing, {length * 0.5f, 0.06f, 0}, {length, 0.06f, 0.06f}, frame);
    // A length of 1.2 gives 8 bars, spaced 1.2 / 9 = 0.133 apart because dividing by count + 1
    // leaves a gap at both ends. Short wings still get two.
    const int count = std::max(2, static_cast<int>(length / 0.14f));
    for (int i = 1; i <= count; ++i) {
        const float x = length * static_cast<float>(i) / static_cast<float>(count + 1);
        b.Box(wing, {x, 0.5f, 0}, {0.035f, 0.9f, 0.035f}, bars);
    }
    b.Box(wing, {length - 0.03f, 0.5f, 0}, {0.06f, 0.96f, 0.06f}, frame);
    b.Box(wing, {length * 0.5f, 0.5f, -0.03f}, {length * 0.25f, 0.14f, 0.02f},
          m_hatColor.value_or(Color::Rgb(230, 190, 40)));
}

void Figure::Load(Figure& figure, const Fields& fields) {
    std::string kind;
    fields.Read("kind", kind);
    if (!kind.empty()) {
        const std::string k = Lower(kind);
        if (k == "police") {
            figure.m_kind = FigureKind::Police;
        } else if (k == "thief") {
            figure.m_kind = FigureKind::Thief;
        } else if (k == "prisoner") {
            figure.m_kind = FigureKind::Prisoner;
        } else if (k == "gate") {
            figure.m_kind = FigureKind::Gate;
        } else {
            log::Warning("render", "unknown figure kind \"" + kind + "\", using police");
        }
    }
    // Starting from the current state makes SetState do nothing when the name is the same. Going
    // through SetState keeps motion, settled flag and start time in step with the name.
    std::string state = figure.m_state;
    fields.Read("state", state);
    figure.SetState(state);
    fields.Read("handcuffed", figure.m_handcuffed);
    fields.Read("height", figure.m_height);
    fields.Read("width", figure.m_width);
    fields.Read("openAngle", figure.m_openAngle);
    fields.Read("gold", figure.m_gold);
    // The check keeps the optional empty for an absent key; otherwise a default Color would
    // override the kind's palette.
    auto readColor = [&](std::string_view key, std::optional<Color>& out) {
        if (!fields.Has(key)) return;
        Color color;
        fields.Read(key, color);
        out = color;
    };
    readColor("bodyColor", figure.m_bodyColor);
    readColor("legColor", figure.m_legColor);
    readColor("hatColor", figure.m_hatColor);
    readColor("skinColor", figure.m_skinColor);
}

}  // namespace engine
