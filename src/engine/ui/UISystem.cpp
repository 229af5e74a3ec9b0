/*
 * Turns the canvas trees into one flat list of draw items, ordered back to front, and uses that
 * list both to paint and to find what lies under the pointer. A layout pass rebuilds the list;
 * painting runs through it forwards and hit-testing backwards, so the last item painted is the
 * first one hit. Dispatch lays out, then feeds the frame's pointer events, text and keys to
 * handlers found by climbing from the hit node. Handlers may change the tree, so a stale flag
 * forces a new pass before the next event's hit test. Press, click, drag and focus targets are raw
 * pointers, which receivers clear from their destructor.
 */
#include "engine/ui/UISystem.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "engine/anim/Particles.h"
#include "engine/app/App.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/render/EffectDrawing.h"
#include "engine/scene/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIParticles.h"

namespace engine {
namespace {

RectF Intersect(const RectF& a, const RectF& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The upright box around the four mapped corners. For a rotated rectangle it is larger than the
// shape itself: a 100 by 100 square turned by 45 degrees gives a box about 141 wide, so a rotated
// mask clips to that box.
RectF Bounds(const Affine2& world, Vec2 min, Vec2 size) {
    const Vec2 corners[4] = {world.Apply(min), world.Apply({min.x + size.x, min.y}), world.Apply(min + size),
                             world.Apply({min.x, min.y + size.y})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Vec2& c : corners) {
        x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Live(const Component* c) {
    return c && !c->IsDestroyed() && c->IsActiveAndEnabled();
}

// A component that is an effect with a burst to draw now.
const Particles* Bursting(Component* c) {
    // The look is filled in only to learn whether there is something to draw. Activity of the node
    // is not tested here, because the layout pass has already left out inactive nodes and
    // canvases.
    const auto* particles = dynamic_cast<const Particles*>(c);
    if (!particles || particles->IsDestroyed() || !particles->Enabled()) return nullptr;
    BurstLook look;
    return CurrentBurst(*particles, look) ? particles : nullptr;
}

// First component on `node` or an ancestor that is a live handler of kind H.
template <class H>
H* FindHandler(Node* node) {
    // A disabled handler is passed over and the climb goes on, so an ancestor can receive the
    // event instead. On one node the earlier component wins. A null node gives null.
    for (Node* n = node; n; n = n->Parent()) {
        for (int i = 0; i < n->ComponentCount(); ++i) {
            Component* c = n->ComponentAt(i);
            if (auto* h = dynamic_cast<H*>(c); h && Live(c)) return h;
        }
    }
    return nullptr;
}

// A cross-cast between two separate bases of one object, which needs the run-time type. It gives
// null for a null receiver or one that is not a component.
Component* AsComponent(UIEventReceiver* receiver) {
    return dynamic_cast<Component*>(receiver);
}

// Runs a handler, logging what it throws.
template <class F>
void Deliver(const char* what, F&& f) {
    // An exception must not leave this function, or the remaining events of the frame would be
    // lost.
    try {
        f();
    } catch (const std::exception& e) {
        log::Error("ui", std::string(what) + " handler threw: " + e.what());
    } catch (...) {
        log::Error("ui", std::string(what) + " handler threw");
    }
}

// The receiver as handler kind H, when it is still a live component.
template <class H>
H* As(UIEventReceiver* receiver) {
    // Checked again at each delivery, since a handler that ran earlier may have disabled the
    // receiver after it was picked.
    if (!receiver || !Live(AsComponent(receiver))) return nullptr;
    return dynamic_cast<H*>(receiver);
}

}  // namespace

UIEventReceiver::~UIEventReceiver() {
    // The derived parts are already gone at this point, so Forget may compare the address but must
    // not call into the receiver.
    UI().Forget(this);
}

UISystem& UI() {
    static UISystem* ui = new UISystem;
    return *ui;
}

// --- set-up --------------------------------------------------------------------------------------

void UISystem::Install() {
    Uninstall();
    // The stage is not removed later; it only compares its captured number. Starting from 0, the
    // first Install captures 2 (Uninstall adds one, this line another). A second Install captures
    // 4, and the stage holding 2 then does nothing.
    const int generation = ++m_generation;
    GetApp().AddStage(FrameStage::UI, [generation] {
        if (UI().m_generation == generation) UI().Dispatch();
    });
    m_overlayId = GetRenderer().AddOverlay([](Renderer& renderer) { UI().Draw(renderer); });
}

void UISystem::Uninstall() {
    // Raising the number is what silences the stage that is already in the frame loop.
    ++m_generation;
    // An id of 0 means that no overlay is registered, so calling this twice is harmless.
    if (m_overlayId) GetRenderer().RemoveOverlay(m_overlayId);
    m_overlayId = 0;
}

float UISystem::ScaleFactorFor(Vec2 screen) {
    // An empty output, such as a size not known yet, gives 1, so that callers can divide by the
    // result.
    if (screen.x <= 0 || screen.y <= 0) return 1;
    // The reference ratio is 0.5625. An output of 1920 by 1080 has 1.78, so the height decides:
    // 1080 / 1920 = 0.5625. An output of 1080 by 2400 has 0.45, so the width decides and the scale
    // is 1.
    const bool wider = screen.x / screen.y > kReferenceWidth / kReferenceHeight;
    return wider ? screen.y / kReferenceHeight : screen.x / kReferenceWidth;
}

float UISystem::ScaleFactor() const {
    return ScaleFactorFor(m_screen);
}

Vec2 UISystem::CanvasSize() const {
    // The default screen of 540 by 960 has scale 0.5 and so gives 1080 by 1920. On other aspects
    // one side grows beyond the reference: 1080 by 2400 stays 1080 by 2400.
    const float s = ScaleFactor();
    return {m_screen.x / s, m_screen.y / s};
}

void UISystem::AddCanvas(Canvas* canvas) {
    // A canvas added twice would otherwise be laid out and drawn twice.
    if (std::find(m_canvases.begin(), m_canvases.end(), canvas) == m_canvases.end())
        m_canvases.push_back(canvas);
}

void UISystem::RemoveCanvas(Canvas* canvas) {
    std::erase(m_canvases, canvas);
    m_items.clear();  // may point into the canvas's tree
}

void UISystem::Forget(UIEventReceiver* receiver) {
    if (m_press == receiver) m_press = nullptr;
    if (m_click == receiver) m_click = nullptr;
    if (m_drag == receiver) m_drag = nullptr;
    // A base part may have a different address from the whole object, so the focus is converted
    // before the comparison. The focus is dropped without an end-edit call.
    if (m_focus && static_cast<UIEventReceiver*>(m_focus) == receiver) m_focus = nullptr;
    // Graphics are not receivers; the hit list is rebuilt before every use.
    m_stale = true;
}

// Registered canvases, the installed stage and the overlay are kept; only the interaction state
// and the item list go.
void UISystem::Reset() {
    m_pointerDown = m_dragging = m_eligibleForClick = false;
    m_press = m_click = m_drag = nullptr;
    m_focus = nullptr;
    m_items.clear();
}

// --- layout --------------------------------------------------------------------------------------

void UISystem::UpdateLayout() {
    const Input& input = GetInput();
    // Width and height fall back separately: an override of 800 by 0 takes the width from the
    // override and the height from the input.
    const int w = m_overrideWidth > 0 ? m_overrideWidth : input.OutputWidth();
    const int h = m_overrideHeight > 0 ? m_overrideHeight : input.OutputHeight();
    Layout({static_cast<float>(w), static_cast<float>(h)});
}

void UISystem::Layout(Vec2 screen) {
    m_screen = screen;
    // Also serves as a stamp: every rectangle mapped in this pass receives the same number along
    // with its mapping.
    ++m_layoutCount;
    m_items.clear();
    m_stale = false;
    // Drawing order: layer, sorting order, creation.
    std::vector<Canvas*>& order = m_order;
    order.clear();
    for (Canvas* canvas : m_canvases) {
        if (!canvas->IsActiveAndEnabled()) continue;
        // A canvas inside another canvas is part of that canvas's tree.
        bool nested = false;
        // Only an active outer canvas counts. When the outer Canvas component is disabled, the
        // inner one is laid out as a root of its own.
        for (Node* n = canvas->GetNode().Parent(); n && !nested; n = n->Parent()) {
            if (auto* outer = n->GetComponent<Canvas>(); outer && outer->IsActiveAndEnabled()) nested = true;
        }
        if (!nested) order.push_back(canvas);
    }
    // A stable insertion sort: a handful of canvases, and no buffer to allocate as stable_sort's.
    auto before = [](const Canvas* a, const Canvas* b) {
        if (a->Layer() != b->Layer()) return a->Layer() < b->Layer();
        if (a->SortingOrder() != b->SortingOrder()) return a->SortingOrder() < b->SortingOrder();
        return a->Sequence() < b->Sequence();
    };
    // Everything before index i is already sorted, and larger entries shift right to make room.
    // With sorting orders 3, 1, 2 on one layer, the steps give 1, 3, 2 and then 1, 2, 3.
    for (size_t i = 1; i < order.size(); ++i) {
        Canvas* canvas = order[i];
        size_t j = i;
        for (; j > 0 && before(canvas, order[j - 1]); --j) order[j] = order[j - 1];
        order[j] = canvas;
    }
    const float scale = ScaleFactorFor(screen);
    const Vec2 canvasSize{screen.x / scale, screen.y / scale};
    // Canvas units have their origin in the centre of the output. At 540 by 960 the scale is 0.5,
    // so (0, 0) maps to (270, 480) and the corner (-540, -960) maps to (0, 0).
    const Affine2 canvasWorld = Affine2::Trs({screen.x * 0.5f, screen.y * 0.5f}, 0, {scale, scale});
    const Vec2 canvasMin = canvasSize * -0.5f;
    const WalkState root{1, true, false, {}};
    for (Canvas* canvas : order) {
        Node& node = canvas->GetNode();
        if (auto* rect = node.GetComponent<RectTransform>()) {
            // The root rectangle is forced to fill the output on every pass, so values set on it
            // elsewhere do not last.
            rect->SetAnchors({0, 0}, {1, 1});
            rect->SetPivot({0.5f, 0.5f});
            rect->SetSizeDelta({0, 0});
            rect->SetAnchoredPosition({0, 0});
            rect->Layout(canvasMin, canvasSize);
            rect->SetScreenMapping(canvasWorld, m_layoutCount);
        }
        WalkState state = root;
        const GraphicDraw canvasDraw{canvasWorld, canvasMin, canvasSize, 1, static_cast<int>(screen.y)};
        // Items are recorded back to front: the canvas node's own graphics, then its bursts, then
        // the children, which therefore cover both.
        for (int i = 0; i < node.ComponentCount(); ++i) {
            UIBehaviour* ui = node.ComponentAt(i)->AsUIBehaviour();
            if (!ui || !Live(ui)) continue;
            if (ui->Role() == UIRole::Graphic)
                m_items.push_back({static_cast<Graphic*>(ui), canvasDraw, {}, false, true});
        }
        for (int i = 0; i < node.ComponentCount(); ++i) {
            if (const Particles* particles = Bursting(node.ComponentAt(i)))
                m_items.push_back({nullptr, canvasDraw, {}, false, false, particles});
        }
        for (int i = 0; i < node.ChildCount(); ++i)
            Walk(*node.Child(i), canvasWorld, canvasMin, canvasSize, state);
    }
}

// The state comes in by value, so a group or mask changes it for this node's subtree and leaves
// the siblings untouched.
void UISystem::Walk(Node& node, const Affine2& parentWorld, Vec2 parentMin, Vec2 parentSize,
                    WalkState state) {
    if (!node.ActiveSelf()) return;
    RectTransform* rect = nullptr;
    LayoutGroup* layout = nullptr;
    bool masks = false;
    // Fixed arrays spare an allocation per node. Graphics or bursts beyond the fourth on one node
    // are not recorded.
    Graphic* graphics[4];
    int graphicCount = 0;
    const Particles* bursts[4];
    int burstCount = 0;
    // All components are sorted by role before anything is recorded, so their order on the node
    // does not matter: a group listed after an image still fades that image.
    for (int i = 0; i < node.ComponentCount(); ++i) {
        UIBehaviour* ui = node.ComponentAt(i)->AsUIBehaviour();
        if (!ui) {
            if (const Particles* particles = Bursting(node.ComponentAt(i)); particles && burstCount < 4)
                bursts[burstCount++] = particles;
            continue;
        }
        if (ui->IsDestroyed()) continue;
        switch (ui->Role()) {
            case UIRole::Transform:
                rect = static_cast<RectTransform*>(ui);
                break;
            case UIRole::Graphic:
                if (ui->Enabled() && graphicCount < 4) graphics[graphicCount++] = static_cast<Graphic*>(ui);
                break;
            case UIRole::Group:
                if (ui->Enabled()) {
                    auto* group = static_cast<CanvasGroup*>(ui);
                    // Nested groups multiply: 0.5 inside 0.5 draws at 0.25. Raycasts can only be
                    // switched off on the way down; an inner group cannot switch them on again.
                    state.alpha *= group->Alpha();
                    if (!group->BlocksRaycasts()) state.raycast = false;
                }
                break;
            case UIRole::Mask:
                masks = masks || ui->Enabled();
                break;
            case UIRole::Layout:
                if (ui->Enabled()) layout = static_cast<LayoutGroup*>(ui);
                break;
            // A nested canvas gets no treatment of its own: its node is walked in tree order like
            // any other, whatever its layer.
            default:
                break;
        }
    }

    // A node without a RectTransform hands its parent's rectangle on, so its children are still
    // laid out against that size.
    Vec2 min = parentMin, size = parentSize, position;
    const Vec3 scale3 = node.LocalScale();
    float rotation = 0;
    if (rect) {
        // The order matters: the rectangle is resolved first, the layout group may then adjust it,
        // and only after that are size and position read. The origin is the pivot, so a 200 by 100
        // rectangle with pivot (0.5, 0) starts at (-100, 0).
        rect->Layout(parentMin, parentSize);
        if (layout) layout->Arrange(*rect);
        size = rect->Size();
        min = {-rect->Pivot().x * size.x, -rect->Pivot().y * size.y};
        rotation = rect->Rotation();
    } else {
        const Quat q = node.LocalRotation();
        // Spares the conversion to Euler angles for unrotated nodes. Only the turn about z has a
        // meaning in this flat mapping.
        if (q.x != 0 || q.y != 0 || q.z != 0) rotation = node.LocalEulerAngles().z;
    }
    const Vec3 local = node.LocalPosition();
    position = {local.x, local.y};
    // The node's own transform applies first and the parent's after it, so the result maps local
    // units straight to output pixels.
    const Affine2 world = parentWorld * Affine2::Trs(position, rotation, {scale3.x, scale3.y});
    if (rect) rect->SetScreenMapping(world, m_layoutCount);

    for (int i = 0; i < graphicCount; ++i) {
        m_items.push_back({graphics[i],
                           {world, min, size, state.alpha, static_cast<int>(m_screen.y)},
                           state.clip,
                           state.clipped,
                           state.raycast});
    }
    for (int i = 0; i < burstCount; ++i) {
        m_items.push_back({nullptr,
                           {world, min, size, state.alpha, static_cast<int>(m_screen.y)},
                           state.clip,
                           state.clipped,
                           false,
                           bursts[i]});
    }
    // The clip is set after this node's own items were recorded, so a mask cuts its children but
    // not its own graphics. A mask inside another can only shrink the visible area.
    if (masks) {
        const RectF bounds = Bounds(world, min, size);
        state.clip = state.clipped ? Intersect(state.clip, bounds) : bounds;
        state.clipped = true;
    }
    for (int i = 0; i < node.ChildCount(); ++i) Walk(*node.Child(i), world, min, size, state);
}

// --- drawing -------------------------------------------------------------------------------------

void UISystem::Draw(Renderer& renderer) {
    // The renderer's size may differ from the one used for dispatch, so drawing needs a pass of
    // its own.
    Layout({static_cast<float>(renderer.Width()), static_cast<float>(renderer.Height())});
    const int height = renderer.Height();
    bool clipping = false;
    RectF current;
    for (const Item& item : m_items) {
        // Runs of items with the same clip share one push. The old clip is popped before a new one
        // is pushed, so this loop holds one at most.
        if (item.clipped != clipping || (item.clipped && !(item.clip == current))) {
            if (clipping) renderer.PopClip();
            clipping = item.clipped;
            current = item.clip;
            // Clips count y from the bottom and the renderer from the top. With height 960, a clip
            // at y = 100 that is 200 high starts at 960 - 300 = 660.
            if (clipping)
                renderer.PushClip(
                    {current.x, static_cast<float>(height) - (current.y + current.h), current.w, current.h});
        }
        if (item.clipped && (item.clip.w <= 0 || item.clip.h <= 0)) continue;
        if (item.particles)
            DrawBurst(renderer, item);
        else
            item.graphic->Draw(renderer, item.draw);
    }
    // The last run has no following item to close it, so its clip is popped here.
    if (clipping) renderer.PopClip();
    // The next dispatch lays out for the input's size again.
    m_stale = true;
}

void UISystem::DrawBurst(Renderer& renderer, const Item& item) {
    DrawUIParticles(renderer, *item.particles, item.draw);
}

// --- hit-testing ---------------------------------------------------------------------------------

bool UISystem::Hits(const Item& item, Vec2 screen) {
    if (!item.graphic || !item.raycast || !item.graphic->RaycastTarget()) return false;
    if (item.clipped && (screen.x < item.clip.x || screen.x > item.clip.x + item.clip.w ||
                         screen.y < item.clip.y || screen.y > item.clip.y + item.clip.h))
        return false;
    // The point is taken back into the node's local space, so a rotated or scaled graphic is hit
    // on its true shape, not on its bounding box. Points on the edge count as hits.
    const Vec2 local = item.draw.world.Inverse().Apply(screen);
    const Vec2 min = item.draw.rectMin, size = item.draw.rectSize;
    return local.x >= min.x && local.x <= min.x + size.x && local.y >= min.y && local.y <= min.y + size.y;
}

Graphic* UISystem::HitTest(Vec2 screen) const {
    // The test comes before the decrement, so the unsigned index never wraps: three items give 2,
    // 1, 0, and an empty list does not enter the loop.
    for (size_t i = m_items.size(); i-- > 0;) {
        if (Hits(m_items[i], screen)) return m_items[i].graphic;
    }
    return nullptr;
}

Graphic* UISystem::Raycast(Vec2 screen) {
    UpdateLayout();
    return HitTest(screen);
}

std::vector<Graphic*> UISystem::RaycastAll(Vec2 screen) {
    UpdateLayout();
    std::vector<Graphic*> hits;
    for (size_t i = m_items.size(); i-- > 0;) {
        if (Hits(m_items[i], screen)) hits.push_back(m_items[i].graphic);
    }
    return hits;
}

// --- dispatch ------------------------------------------------------------------------------------

void UISystem::Refresh() {
    // A layout pass clears the flag, so events that reach no change in between share one pass.
    if (m_stale) UpdateLayout();
}

PointerEventData UISystem::EventData(Vec2 position) const {
    PointerEventData data;
    data.position = position;
    data.pressPosition = m_pressPosition;
    // The delta is measured from the stored last position, so callers that want the step must call
    // this before they update it. PointerDown updates it first and therefore reports a delta of
    // zero.
    data.delta = position - m_lastPosition;
    data.dragging = m_dragging;
    if (Component* press = m_press ? AsComponent(m_press) : nullptr) data.pressNode = press->NodePtr();
    return data;
}

void UISystem::Dispatch() {
    UpdateLayout();
    const Input& input = GetInput();
    for (const PointerEvent& event : input.PointerEvents()) {
        switch (event.type) {
            case PointerEvent::Type::Down:
                PointerDown(event.position);
                break;
            case PointerEvent::Type::Move:
                PointerMove(event.position);
                break;
            case PointerEvent::Type::Up:
                PointerUp(event.position);
                break;
            case PointerEvent::Type::Wheel:
                Wheel(event.position, event.wheel);
                break;
        }
    }
    // Pointer events came first, so text typed in the same frame goes to the field that a press
    // has just focused.
    if (m_focus && !input.TextInput().empty()) {
        InputField* field = m_focus;
        Deliver("text input", [&] { field->InsertText(input.TextInput()); });
    }
    for (const KeyEvent& key : input.KeyEvents()) {
        // The focus is read again for each key, because handling one key may move it. Once no
        // field is focused, the remaining keys are dropped.
        if (!m_focus) break;
        InputField* field = m_focus;
        Deliver("key", [&] { field->HandleKey(key); });
    }
}

void UISystem::PointerDown(Vec2 position) {
    Refresh();
    // Ends the old press at its last known position; otherwise the new press would overwrite its
    // targets and the old control would never hear a release.
    if (m_pointerDown) PointerUp(m_lastPosition);  // a lost release
    Graphic* hit = HitTest(position);
    Node* node = hit ? hit->NodePtr() : nullptr;
    m_pointerDown = true;
    m_dragging = false;
    m_eligibleForClick = true;
    m_pressPosition = m_lastPosition = position;
    m_stale = true;

    // The keyboard focus follows the press: the nearest selectable, when it is an input field.
    Selectable* selectable = FindHandler<Selectable>(node);
    auto* field = dynamic_cast<InputField*>(selectable);
    // A press on empty space or on another kind of control passes null, which ends editing in the
    // old field.
    SetFocus(field && field->IsInteractable() ? field : nullptr);

    IPointerDownHandler* down = FindHandler<IPointerDownHandler>(node);
    IPointerClickHandler* click = FindHandler<IPointerClickHandler>(node);
    m_click = click;
    // Without a down handler the click handler stands in as the pressed receiver, so that the
    // event data still names a pressed node.
    m_press = down ? static_cast<UIEventReceiver*>(down) : static_cast<UIEventReceiver*>(click);
    // Found independently of the press: with a button inside a scrolling area, the button can hold
    // the press while the area waits for a drag.
    m_drag = FindHandler<IDragHandler>(node);
    PointerEventData data = EventData(position);
    if (down) Deliver("pointer down", [&] { down->OnPointerDown(data); });
    if (auto* potential = As<IInitializePotentialDragHandler>(m_drag))
        Deliver("drag", [&] { potential->OnInitializePotentialDrag(data); });
}

void UISystem::PointerMove(Vec2 position) {
    if (!m_pointerDown) {
        m_lastPosition = position;
        return;
    }
    PointerEventData data = EventData(position);
    m_lastPosition = position;
    if (!m_dragging && m_drag) {
        // Measured from the press, not per step. A move of 6 pixels followed by 5 more the same
        // way makes 11 and starts the drag; OnBeginDrag sees a delta of 5, and the first OnDrag
        // sees 11.
        const Vec2 moved = position - m_pressPosition;
        if (moved.Length() >= kDragThreshold) {
            m_dragging = true;
            m_eligibleForClick = false;
            // The event data was built before the drag began, so its flag is set by hand.
            data.dragging = true;
            // The pressed control lets go when a drag of something else takes over.
            if (m_press && m_press != m_drag) {
                if (auto* up = As<IPointerUpHandler>(m_press))
                    Deliver("pointer up", [&] { up->OnPointerUp(data); });
                // Cleared so that the later release does not send a second pointer up. When one
                // receiver holds both press and drag, it keeps the press and hears both endings.
                m_press = nullptr;
            }
            if (auto* begin = As<IBeginDragHandler>(m_drag))
                Deliver("begin drag", [&] { begin->OnBeginDrag(data); });
            // The first drag step covers the whole way from the press.
            data.delta = moved;
        }
    }
    if (m_dragging) {
        if (auto* drag = As<IDragHandler>(m_drag)) Deliver("drag", [&] { drag->OnDrag(data); });
        m_stale = true;
        return;
    }
    if (auto* selectable = As<Selectable>(m_press)) {
        Refresh();
        Graphic* hit = HitTest(position);
        bool inside = false;
        // Climbing from the hit node makes a child graphic, such as a button's label, count as
        // inside the control.
        for (Node* n = hit ? hit->NodePtr() : nullptr; n && !inside; n = n->Parent())
            inside = n == selectable->NodePtr();
        selectable->SetPointerInside(inside);
    }
}

void UISystem::PointerUp(Vec2 position) {
    if (!m_pointerDown) return;
    Refresh();
    // Built before the state is cleared, so handlers still see the pressed node and whether this
    // was a drag.
    PointerEventData data = EventData(position);
    m_lastPosition = position;
    Graphic* hit = HitTest(position);
    Node* node = hit ? hit->NodePtr() : nullptr;
    UIEventReceiver* press = m_press;
    UIEventReceiver* click = m_click;
    UIEventReceiver* drag = m_drag;
    const bool dragging = m_dragging, eligible = m_eligibleForClick;
    // The state is cleared before any handler runs, so code called from a handler already finds
    // the pointer released.
    m_pointerDown = m_dragging = m_eligibleForClick = false;
    m_press = m_click = m_drag = nullptr;
    m_stale = true;

    if (auto* up = As<IPointerUpHandler>(press)) Deliver("pointer up", [&] { up->OnPointerUp(data); });
    if (eligible && click) {
        IPointerClickHandler* releasedOver = FindHandler<IPointerClickHandler>(node);
        // Press and release may hit different graphics, as long as both lead up to the same click
        // handler. Starting a drag clears eligibility, so one release never gives both a click and
        // an end drag.
        if (auto* handler = As<IPointerClickHandler>(click); handler && handler == releasedOver)
            Deliver("click", [&] { handler->OnPointerClick(data); });
    }
    if (dragging)
        if (auto* end = As<IEndDragHandler>(drag)) Deliver("end drag", [&] { end->OnEndDrag(data); });
}

void UISystem::Wheel(Vec2 position, Vec2 delta) {
    Refresh();
    Graphic* hit = HitTest(position);
    IScrollHandler* scroll = FindHandler<IScrollHandler>(hit ? hit->NodePtr() : nullptr);
    if (!scroll) return;
    PointerEventData data = EventData(position);
    data.scrollDelta = delta;
    Deliver("scroll", [&] { scroll->OnScroll(data); });
    m_stale = true;
}

void UISystem::SetFocus(InputField* field) {
    if (field == m_focus) return;
    InputField* old = m_focus;
    // Set before the old field is told, so that a listener that calls SetFocus starts from the new
    // state and its choice wins. The outer call then stops, and its own field is never told that
    // it has focus.
    m_focus = field;
    if (old) Deliver("end edit", [&] { old->Focused(false); });
    if (m_focus != field) return;  // an end-edit listener moved the focus
    // Without SDL's video subsystem the text input calls are skipped, while the fields still hear
    // about the focus change.
    const bool video = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    if (field) {
        if (video) SDL_StartTextInput();
        Deliver("focus", [&] { field->Focused(true); });
    } else if (old && video) {
        SDL_StopTextInput();
    }
}

}  // namespace engine
