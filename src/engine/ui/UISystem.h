#pragma once
// The UI service: the canvases, the layout pass, drawing, hit-testing and the pointer and keyboard
// event dispatch.
//
// Layout: one reference canvas of 1080×1920 (portrait) is scaled to the output, matching the width
// when the output is narrower than the reference aspect and the height when it is wider, so the
// whole reference width (or height) is always visible. Every canvas covers the output. A layout
// pass walks each canvas's active tree in order, places rectangles (layout groups first), and
// records the graphics to draw with their clip and group state. The frame loop runs a pass in the
// UI stage (for hit-testing) and one when drawing (after updates and tweens moved things).
//
// Input, in the UI stage: a pointer press goes to the topmost raycast target (top canvas first,
// later siblings over earlier ones) and from there to the first handler up the tree; an opaque
// node such as a modal window's full-screen mask therefore stops the press from reaching anything
// below it. A release over the same click handler without a drag clicks. Moving 10 pixels with a
// drag handler in the chain starts a drag and cancels the click. The wheel goes to the first
// scroll handler under the pointer. The focused input field gets the frame's typed text, then its
// keys (one frame's text and keys are not interleaved).
//
// A playing Particles component on a UI node is drawn in that node's place in the order (over the
// node's graphics, under its children) as its latest burst in canvas space: the particles leave
// the node's pivot on screen, speed and size in the node's local units (reference units times the
// node scales), squares of at least two pixels, faded like the world bursts and by the groups.
//
// Handlers run inside the dispatch; one that throws is logged (channel "ui") and the dispatch goes
// on. Single game thread.

#include <vector>

#include "engine/math/Vec.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandlers.h"

namespace engine {

class Canvas;
class InputField;
class Node;
class Particles;
class Renderer;
class Selectable;

class UISystem {
  public:
    static constexpr float kReferenceWidth = 1080;
    static constexpr float kReferenceHeight = 1920;
    // Pixels a pressed pointer moves before a drag starts.
    static constexpr float kDragThreshold = 10;

    UISystem(const UISystem&) = delete;
    UISystem& operator=(const UISystem&) = delete;

    // Adds the dispatch to the frame loop's UI stage and the drawing as an overlay of the process
    // renderer. Call once per start of the services (again after App::ClearStages); a second call
    // replaces the first.
    void Install();
    void Uninstall();

    // Output size used by dispatch and layout: the explicit size when set (non-zero), else the
    // input's output size. Drawing always uses the size of the renderer drawn to.
    void SetScreenSize(int width, int height) { m_overrideWidth = width, m_overrideHeight = height; }
    Vec2 ScreenSize() const { return m_screen; }
    // Output pixels per reference unit, and the canvas size in reference units, for the current
    // screen size.
    float ScaleFactor() const;
    Vec2 CanvasSize() const;
    static float ScaleFactorFor(Vec2 screen);

    // The UI stage: layout, pointer events, text and keys of this frame's input.
    void Dispatch();
    // Draws every canvas in order (the overlay).
    void Draw(Renderer& renderer);
    // A layout pass for the dispatch's screen size.
    void UpdateLayout();
    // Number of layout passes run so far.
    long LayoutCount() const { return m_layoutCount; }

    // Topmost raycast target under a point (output pixels, bottom-left origin, y up), after a fresh
    // layout pass; null when nothing is hit.
    Graphic* Raycast(Vec2 screen);
    // Every raycast target under the point, topmost first.
    std::vector<Graphic*> RaycastAll(Vec2 screen);

    InputField* Focus() const { return m_focus; }
    // Moves the keyboard focus (null: none). The old field hears its end of editing.
    void SetFocus(InputField* field);
    // Forgets the pointer state and the focus without callbacks (tests, scene reloads).
    void Reset();

    // --- called by components ----------------------------------------------------------------
    void AddCanvas(Canvas* canvas);
    void RemoveCanvas(Canvas* canvas);
    void Forget(UIEventReceiver* receiver);
    long NextCanvasSequence() { return ++m_canvasSequence; }

  private:
    friend UISystem& UI();
    UISystem() = default;

    struct Item {
        Graphic* graphic;  // null for a particle burst
        GraphicDraw draw;
        RectF clip;  // output pixels, bottom-left origin, y up; valid when clipped
        bool clipped;
        bool raycast;  // no enclosing group blocks raycasts
        const Particles* particles = nullptr;
    };
    struct WalkState {
        float alpha;
        bool raycast;
        bool clipped;
        RectF clip;
    };

    void Layout(Vec2 screen);
    void Walk(Node& node, const Affine2& parentWorld, Vec2 parentMin, Vec2 parentSize, WalkState state);
    Graphic* HitTest(Vec2 screen) const;
    static bool Hits(const Item& item, Vec2 screen);
    static void DrawBurst(Renderer& renderer, const Item& item);

    void PointerDown(Vec2 position);
    void PointerMove(Vec2 position);
    void PointerUp(Vec2 position);
    void Wheel(Vec2 position, Vec2 delta);
    PointerEventData EventData(Vec2 position) const;
    // Refreshes the hit list when handlers may have changed the tree since the last pass.
    void Refresh();

    std::vector<Canvas*> m_canvases;
    std::vector<Canvas*> m_order;  // the layout pass's drawing order, kept between passes
    std::vector<Item> m_items;
    Vec2 m_screen{540, 960};
    int m_overrideWidth = 0, m_overrideHeight = 0;
    long m_layoutCount = 0;
    long m_canvasSequence = 0;
    bool m_stale = false;  // handlers ran since the last layout pass

    // Pointer state between press and release.
    bool m_pointerDown = false;
    bool m_dragging = false;
    bool m_eligibleForClick = false;
    Vec2 m_pressPosition;
    Vec2 m_lastPosition;
    UIEventReceiver* m_press = nullptr;  // gets the release
    UIEventReceiver* m_click = nullptr;  // gets the click
    UIEventReceiver* m_drag = nullptr;   // may take a drag
    InputField* m_focus = nullptr;

    int m_overlayId = 0;
    int m_generation = 0;  // stages added by older Install calls do nothing
};

// The process's UI service (never destroyed, so components may reach it from their destructors).
UISystem& UI();

}  // namespace engine
