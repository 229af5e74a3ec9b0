/*
 * Plays a parsed script against the running game by feeding made-up SDL events into the engine's
 * input and reading the scene, the store and the log back. Install hooks Step into the input stage
 * of a frame and EndOfFrame into its end. Step executes statements from m_index on until one has
 * to wait, and m_phase counts the progress of the current one across frames. Restart, or an
 * awaited exit of the game, leaves the state at Restarting until Resume is called; Finish and Fail
 * end the run and quit the app.
 */
#include "app/script/ScriptPlayer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/app/App.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/time/Clock.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

namespace app::script {
namespace {

// Climbs to the root and puts each name in front, so Play under Menu under Canvas gives
// "Canvas/Menu/Play". A null node gives an empty path.
std::string PathOf(const engine::Node* node) {
    std::string path;
    for (const engine::Node* n = node; n; n = n->Parent())
        path = n->Name() + (path.empty() ? "" : "/" + path);
    return path;
}

// A node counts as within itself, which lets Tap accept a hit on the target's own graphic as well
// as on a child's.
bool Within(const engine::Node* node, const engine::Node* ancestor) {
    for (const engine::Node* n = node; n; n = n->Parent()) {
        if (n == ancestor) return true;
    }
    return false;
}

// The first live component of kind H on `node` or an ancestor.
template <class H>
H* FindUp(engine::Node* node) {
    // H may be a handler interface that doesn't derive from Component, so the cast goes across
    // with dynamic_cast and the liveness checks are made on the component. Disabled or destroyed
    // matches are passed over and the climb goes on.
    for (engine::Node* n = node; n; n = n->Parent()) {
        for (int i = 0; i < n->ComponentCount(); ++i) {
            engine::Component* c = n->ComponentAt(i);
            if (auto* h = dynamic_cast<H*>(c); h && !c->IsDestroyed() && c->IsActiveAndEnabled()) return h;
        }
    }
    return nullptr;
}

// 15 digits print whole amounts without a fraction and 0.1 as "0.1"; with 17 digits it would read
// 0.10000000000000001.
std::string Number(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

// Rounds to a tenth of a pixel, for messages only: 12.34 is shown as 12.3.
std::string Pixel(float x, float y) {
    return "(" + Number(std::round(x * 10) / 10) + ", " + Number(std::round(y * 10) / 10) + ")";
}

// The left mouse button, as a window reports it; pixels with the origin at the top left.
void FeedButton(bool down, float x, float y) {
    // SDL events carry whole pixels, so a fractional position goes to the nearest one: 10.6 is fed
    // as 11. Each press needs a matching call with `down` false, or the button stays held.
    engine::Input& input = engine::GetInput();
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = static_cast<int>(std::lround(x));
    e.button.y = static_cast<int>(std::lround(y));
    input.Feed(e, input.OutputHeight());
}

// A key or the mouse's back button pressed and let go within one frame, through the window's path.
void FeedPress(std::string_view key) {
    engine::Input& input = engine::GetInput();
    SDL_Event e{};
    if (key == "back") {
        // A button event carries a position, so it repeats the pointer's current one.
        // PointerPosition counts y from the bottom and the event from the top, hence the
        // subtraction below.
        const engine::Vec2 at = input.PointerPosition();
        e.button.button = SDL_BUTTON_X1;
        e.button.x = static_cast<int>(at.x);
        e.button.y = input.OutputHeight() - static_cast<int>(at.y);
        for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            e.type = type;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            input.Feed(e, input.OutputHeight());
        }
        return;
    }
    // Any name other than back and backquote becomes Escape. ParseLine lets only those three names
    // through.
    e.key.keysym.sym = key == "backquote" ? SDLK_BACKQUOTE : SDLK_ESCAPE;
    for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        input.Feed(e, input.OutputHeight());
    }
}

// The held-button mask marks this as a drag and not as hovering, so call it between the press and
// the release of FeedButton.
void FeedMotion(float x, float y) {
    engine::Input& input = engine::GetInput();
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.state = SDL_BUTTON_LMASK;
    e.motion.x = static_cast<int>(std::lround(x));
    e.motion.y = static_cast<int>(std::lround(y));
    input.Feed(e, input.OutputHeight());
}

// Text input events of at most SDL's size each, cut between UTF-8 characters.
void FeedText(std::string_view text) {
    engine::Input& input = engine::GetInput();
    // One byte of SDL's buffer is kept for the terminating null.
    constexpr size_t kRoom = SDL_TEXTINPUTEVENT_TEXT_SIZE - 1;
    size_t at = 0;
    while (at < text.size()) {
        // Moves the cut back while it points at a continuation byte. With a room of 31, 30 ASCII
        // letters and then a two-byte character put the cut at 31, inside the character, so it
        // moves to 30 and the character goes into the next event.
        size_t end = std::min(text.size(), at + kRoom);
        while (end < text.size() && end > at && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
        // If the bytes are nothing but continuation bytes, the cut has moved all the way back.
        // Taking the full room anyway keeps the loop advancing.
        if (end == at) end = std::min(text.size(), at + kRoom);
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::copy(text.begin() + static_cast<long>(at), text.begin() + static_cast<long>(end), e.text.text);
        e.text.text[end - at] = '\0';
        input.Feed(e, input.OutputHeight());
        at = end;
    }
}

// Why a path finds nothing: the longest prefix that does resolve (from the roots or a canvas) and
// the children there, so a mistyped name shows what is there instead.
std::string WhyMissing(std::string_view path) {
    // Empty parts are dropped, so "a//b" gives a and b.
    std::vector<std::string_view> parts;
    for (size_t at = 0; at <= path.size();) {
        const size_t slash = path.find('/', at);
        const size_t end = slash == std::string_view::npos ? path.size() : slash;
        if (end > at) parts.push_back(path.substr(at, end - at));
        if (slash == std::string_view::npos) break;
        at = slash + 1;
    }
    engine::Scene& scene = engine::CurrentScene();
    std::vector<const engine::Node*> starts;
    for (int i = 0; i < scene.RootCount(); ++i) starts.push_back(scene.Root(i));
    size_t bestDepth = 0;
    const engine::Node* best = nullptr;  // deepest node matched; null: not even the first part
    // Follows the parts down from one start, one child per part, and keeps the result if it got
    // deeper than the earlier ones. A canvas start needs no match of its own name because
    // FindUINode takes paths relative to a canvas too.
    auto walk = [&](const engine::Node* from, bool fromRoots) {
        // fromRoots: `from` is one of the roots and must match the first part itself.
        const engine::Node* node = from;
        size_t depth = 0;
        if (fromRoots) {
            if (parts.empty() || node->Name() != parts[0]) return;
            depth = 1;
        }
        while (depth < parts.size()) {
            const engine::Node* next = node->FindChild(parts[depth]);
            if (!next) break;
            node = next;
            ++depth;
        }
        // Strictly deeper, so the first start wins a tie, and a canvas under which nothing matched
        // leaves `best` null.
        if (depth > bestDepth) bestDepth = depth, best = node;
    };
    for (const engine::Node* root : starts) walk(root, true);
    for (engine::Canvas* canvas : scene.FindComponents<engine::Canvas>(true)) walk(&canvas->GetNode(), false);
    if (!best) return "found no root or window named \"" + std::string(parts.empty() ? "" : parts[0]) + "\"";
    std::string children;
    // Lists at most 12 children to keep the message readable; the dots below stand for the rest.
    for (int i = 0; i < best->ChildCount() && i < 12; ++i)
        children += (i ? ", " : "") + best->Child(i)->Name();
    if (best->ChildCount() > 12) children += ", ...";
    return "found no \"" + std::string(parts[bestDepth]) + "\" under " + PathOf(best) +
           (children.empty() ? " (no children)" : " (children: " + children + ")");
}

// The far edges are outside: on a 1280x720 screen x = 1280 and y = 720 are refused, while 0 is
// accepted for both.
bool OnScreen(float x, float y) {
    const engine::Input& input = engine::GetInput();
    return x >= 0 && y >= 0 && x < static_cast<float>(input.OutputWidth()) &&
           y < static_cast<float>(input.OutputHeight());
}

std::string ScreenText() {
    const engine::Input& input = engine::GetInput();
    return std::to_string(input.OutputWidth()) + "x" + std::to_string(input.OutputHeight());
}

}  // namespace

ScriptPlayer::ScriptPlayer(std::string file, std::vector<Statement> statements, GameQueries queries)
    : m_file(std::move(file)), m_statements(std::move(statements)), m_queries(std::move(queries)) {
    // Gathers the log texts up front because WatchLog throws lines away every frame and remembers
    // only the texts listed here. That is how an `expect log` can see a line written long before
    // its turn. It reads the member, as the parameter has been moved from.
    for (const Statement& statement : m_statements) {
        const bool conditional =
            statement.kind == Statement::Kind::Until || statement.kind == Statement::Kind::Expect;
        if (conditional && statement.condition.kind == Condition::Kind::Log)
            m_watched.push_back(statement.condition.subject);
    }
}

// Both lambdas hold a bare `this`, so the player must live as long as the app may run its stages.
void ScriptPlayer::Install(engine::App& app) {
    app.AddStage(engine::FrameStage::Input, [this] { Step(); });
    app.AddStage(engine::FrameStage::EndOfFrame, [this] { EndOfFrame(); });
}

void ScriptPlayer::GameEnded() {
    // Restart, Finish and Fail change the state and then call Quit themselves. Ignoring the call
    // in those states keeps such an ending from being reported as a failure.
    if (m_state != State::Running) return;
    // Only a plain `until exit` as the current statement expects this. With `until not exit`, or
    // any other statement, the ending is a failure.
    const bool awaited = m_index < m_statements.size() &&
                         m_statements[m_index].kind == Statement::Kind::Until &&
                         m_statements[m_index].condition.kind == Condition::Kind::Exit &&
                         !m_statements[m_index].condition.negated;
    if (!awaited) {
        // Fail reads only the line from its statement, so an otherwise empty one will do.
        Statement at;
        at.line = CurrentLine();
        Fail(at, "expected the game running, found it ended by itself");
        return;
    }
    // Awaited: what follows runs in the game started again, as a player opening it again.
    ++m_index;
    m_phase = 0;
    // If `until exit` was the last statement there is nothing left to run, so no restart is asked
    // for.
    m_state = m_index < m_statements.size() ? State::Restarting : State::Finished;
}

// Goes on at m_index. The frame and time counts and the log texts already seen carry over, so a
// line from before the restart still satisfies a later log condition.
void ScriptPlayer::Resume() {
    if (m_state != State::Restarting) return;
    m_state = State::Running;
    m_phase = 0;
}

// Once all statements are done, or `quit` has skipped the rest, this stays at the last statement's
// line. An empty script gives 0.
int ScriptPlayer::CurrentLine() const {
    if (m_statements.empty()) return 0;
    if (m_index >= m_statements.size()) return m_statements.back().line;
    return m_statements[m_index].line;
}

int ScriptPlayer::LastLine() const {
    return m_statements.empty() ? 0 : m_statements.back().line;
}

// Tries the path from the scene first, then relative to each canvas, and the first match wins. The
// node may be hidden, so callers that need it visible test ActiveInHierarchy.
engine::Node* ScriptPlayer::FindUINode(std::string_view path) {
    engine::Scene& scene = engine::CurrentScene();
    if (engine::Node* node = scene.Find(path)) return node;
    for (engine::Canvas* canvas : scene.FindComponents<engine::Canvas>(true)) {
        if (canvas->IsDestroyed()) continue;
        if (engine::Node* node = canvas->GetNode().Find(path)) return node;
    }
    return nullptr;
}

// A text once seen stays in m_seen, so `until log` also passes on a line from before the statement
// began.
void ScriptPlayer::WatchLog() {
    if (!m_watched.empty()) {
        for (const engine::LogLine& line : m_capture.Lines()) {
            for (const std::string& text : m_watched) {
                if (line.text.find(text) != std::string::npos) m_seen.insert(text);
            }
        }
    }
    // Cleared even when nothing is watched, or the captured lines would pile up for the whole run.
    m_capture.Clear();
}

void ScriptPlayer::Step() {
    if (m_state != State::Running) return;
    // Counters and log are brought up to date before any statement runs, so every statement
    // executed in this frame sees the same time and the same log.
    ++m_frames;
    m_seconds += engine::GameClock().DeltaTime();
    WatchLog();
    // Statements that answer Next run on in the same frame: a row of passing `expect` lines costs
    // no frames. NextFrame also moves on, but leaves the game a frame to react to the input before
    // the following statement.
    while (m_index < m_statements.size()) {
        switch (Execute(m_statements[m_index])) {
            case Result::Next:
                ++m_index;
                m_phase = 0;
                continue;
            case Result::NextFrame:
                ++m_index;
                m_phase = 0;
                return;
            // Neither moves m_index. Hold runs the same statement again next frame with m_phase
            // kept; for Stop, the code that returned it has already set the state and, where
            // needed, the index.
            case Result::Hold:
            case Result::Stop:
                return;
        }
    }
    // When the last statement answers NextFrame, this is reached only on the next Step, so its
    // input or screenshot still gets its frame. An empty script finishes on the first Step.
    Finish();
}

void ScriptPlayer::EndOfFrame() {
    if (m_pendingShot.empty()) return;
    const std::string file = std::move(m_pendingShot);
    // A moved-from string has no guaranteed content, and an empty m_pendingShot is what says that
    // no shot is due. Clearing it before the save also means that a failed save isn't tried again.
    m_pendingShot.clear();
    if (engine::GetRenderer().SaveScreenshot(file)) return;
    Statement at;
    // m_index has already moved past the screenshot statement, so its line was put aside in
    // m_shotLine.
    at.line = m_shotLine;
    Fail(at, "expected the screenshot written to " + file + ", found it could not be written");
}

void ScriptPlayer::Finish() {
    m_state = State::Finished;
    engine::App& app = engine::GetApp();
    if (m_drawLastFrame) app.RequestRender();
    app.Quit();
}

// Returns Stop so that a statement can end with `return Fail(...)`. The message is kept in
// m_failure and also goes to stderr as "file:line: message".
ScriptPlayer::Result ScriptPlayer::Fail(const Statement& statement, const std::string& message) {
    m_failure = m_file + ":" + std::to_string(statement.line) + ": " + message;
    std::fprintf(stderr, "%s\n", m_failure.c_str());
    std::fflush(stderr);
    m_state = State::Failed;
    engine::App& app = engine::GetApp();
    if (m_drawLastFrame) app.RequestRender();  // the --screenshot shows where it failed
    app.Quit();
    return Result::Stop;
}

ScriptPlayer::Result ScriptPlayer::Wait(const Duration& duration) {
    // The target is fixed on the first call and later calls only compare, so the statement must be
    // held with m_phase unchanged. `wait 30f` begun at frame 100 ends at frame 130, and `wait 0f`
    // ends at once.
    if (m_phase == 0) {
        m_phase = 1;
        m_target = duration.frames >= 0 ? static_cast<double>(m_frames + duration.frames)
                                        : m_seconds + duration.seconds;
    }
    // The small allowance covers rounding in the summed frame times: ten steps of 0.1 add up to
    // just under 1, and without it the wait could last a frame too long.
    const bool over =
        duration.frames >= 0 ? static_cast<double>(m_frames) >= m_target : m_seconds >= m_target - 1e-9;
    return over ? Result::Next : Result::Hold;
}

ScriptPlayer::Result ScriptPlayer::Execute(const Statement& statement) {
    using Kind = Statement::Kind;
    switch (statement.kind) {
        case Kind::Wait:
            return Wait(statement.duration);
        case Kind::Tap:
        case Kind::TapWorld:
            return Tap(statement);
        case Kind::Drag:
            return Drag(statement);
        case Kind::Type:
            return Type(statement);
        case Kind::Press:
            Press(statement.argument);
            return Result::NextFrame;
        // The condition is tested before the time-out, so one that comes true on the very last
        // frame still passes. Wait does the timing here, and its Next means that the time is up.
        // `until exit` never passes here; GameEnded moves the script past it.
        case Kind::Until: {
            const Verdict verdict = Evaluate(statement.condition);
            if (verdict.holds) return Result::Next;
            if (Wait(statement.duration) == Result::Next)
                return Fail(statement, "expected " + statement.condition.source + " within " +
                                           statement.duration.text + ", found " + verdict.found);
            return Result::Hold;
        }
        case Kind::Expect: {
            const Verdict verdict = Evaluate(statement.condition);
            if (verdict.holds) return Result::Next;
            return Fail(statement, "expected " + statement.condition.source + ", found " + verdict.found);
        }
        case Kind::Clock:
            // Passes the shift times 1000: `clock +30m` has 1800 seconds and gives 1800000.
            engine::GameClock().ShiftWallClock(statement.clockSeconds * 1000.0);
            return Result::Next;
        case Kind::Restart:
            // Step doesn't advance on Stop, so the index moves here; otherwise Resume would run
            // into the same restart again. The state is changed before Quit so that GameEnded
            // ignores this ending.
            ++m_index;
            m_phase = 0;
            m_state = State::Restarting;
            engine::GetApp().Quit();
            return Result::Stop;
        case Kind::Screenshot:
            // The frame is asked for now, and EndOfFrame saves it later in the same frame. Going
            // on only in the next frame keeps a second screenshot from replacing the pending name.
            engine::GetApp().RequestRender();
            m_pendingShot = statement.argument;
            m_shotLine = statement.line;
            return Result::NextFrame;
        case Kind::Quit:
            // Skips the statements that are left, so none of them can run any more.
            m_index = m_statements.size();
            Finish();
            return Result::Stop;
    }
    return Result::Next;
}

void ScriptPlayer::Press(const std::string& key) {
    FeedPress(key);
}

ScriptPlayer::Result ScriptPlayer::Tap(const Statement& statement) {
    // Second frame of a tap: the button is let go where it was pressed, so the game sees press and
    // release in separate frames. For `tap` it first checks that the release would still hit the
    // node; `tap-world` has no node to check.
    if (m_phase == 1) {
        if (statement.kind == Statement::Kind::Tap) {
            if (std::string lost = LostClick(statement.argument); !lost.empty()) return Fail(statement, lost);
        }
        FeedButton(false, m_pressX, m_pressY);
        return Result::NextFrame;
    }
    if (statement.kind == Statement::Kind::TapWorld) {
        if (!OnScreen(statement.x1, statement.y1))
            return Fail(statement, "expected a point on the " + ScreenText() + " screen, found " +
                                       Pixel(statement.x1, statement.y1));
        // Kept for the release, which has to come at the same pixel in the next frame.
        m_pressX = statement.x1;
        m_pressY = statement.y1;
        FeedButton(true, m_pressX, m_pressY);
        m_phase = 1;
        return Result::Hold;
    }
    const std::string& path = statement.argument;
    // From here on the checks follow what a player needs: the node exists, is shown, is laid out,
    // is on the screen, isn't covered and responds. Each one that fails names its own cause
    // instead of feeding a press that does nothing.
    engine::Node* node = FindUINode(path);
    if (!node) return Fail(statement, "expected a node at " + path + ", " + WhyMissing(path));
    if (!node->ActiveInHierarchy()) return Fail(statement, "expected " + path + " shown, found it hidden");
    auto* rect = node->GetComponent<engine::RectTransform>();
    if (!rect)
        return Fail(statement, "expected a UI node at " + path + ", found a node without a RectTransform");
    engine::UISystem& ui = engine::UI();
    // The rectangle is read right below, so the layout has to include changes made since the last
    // one. A LayoutPass that differs from the count means that this layout didn't reach the node.
    ui.UpdateLayout();
    if (rect->LayoutPass() != ui.LayoutCount())
        return Fail(statement,
                    "expected " + path + " on an active canvas, found it outside every canvas drawn");
    // The centre in UI pixels (origin bottom left, y up), at the pixel the pointer lands on.
    const engine::Vec2 centre = rect->LocalToScreen().Apply(rect->Rect().Center());
    const float height = static_cast<float>(engine::GetInput().OutputHeight());
    // Flips y to the top-left origin of SDL events and settles on a whole pixel: with height 720
    // and a centre at y 100.5, 619.5 becomes 619. The raycast below flips that pixel back to 101,
    // so it tests the very point that is pressed.
    const float x = std::floor(centre.x), y = std::floor(height - centre.y);
    if (!OnScreen(x, y))
        return Fail(statement, "expected " + path + " on the " + ScreenText() +
                                   " screen, found its centre at " + Pixel(x, y));
    const std::vector<engine::Graphic*> hits = ui.RaycastAll({x, height - y});
    engine::Node* top = hits.empty() ? nullptr : hits.front()->NodePtr();
    if (!top)
        return Fail(statement, "expected " + path + " to take a press at its centre " + Pixel(x, y) +
                                   ", found nothing there that takes presses");
    // The topmost hit may be the node itself or something below it, such as the label on a button.
    // Anything else would take the press in its place.
    if (!Within(top, node))
        return Fail(statement, "expected " + path + " to take a press at its centre " + Pixel(x, y) +
                                   ", found it covered by " + PathOf(top));
    // The search starts at the graphic that was hit and takes the nearest selectable above it,
    // which may be an ancestor of the node the script named.
    if (auto* selectable = FindUp<engine::Selectable>(top); selectable && !selectable->IsInteractable())
        return Fail(statement, "expected " + path + " interactable, found " + PathOf(selectable->NodePtr()) +
                                   " not interactable");
    if (!FindUp<engine::IPointerClickHandler>(top) && !FindUp<engine::IPointerDownHandler>(top))
        return Fail(statement,
                    "expected " + path + " to answer a tap, found no click or press handler on it");
    m_pressX = x;
    m_pressY = y;
    FeedButton(true, x, y);
    m_phase = 1;
    return Result::Hold;
}

// A click lands only when the release hits the node that was pressed. A node that moved or was
// covered since the press (an opening animation, a list that scrolls) would swallow the click
// silently; a node that the press itself removed, or that only answers presses, loses nothing.
std::string ScriptPlayer::LostClick(const std::string& path) const {
    // Returns an empty text when the release may go ahead, otherwise the message for Fail. Tap
    // calls it before it lets the button go.
    engine::Node* node = FindUINode(path);
    if (!node || !node->ActiveInHierarchy() || !FindUp<engine::IPointerClickHandler>(node)) return {};
    engine::UISystem& ui = engine::UI();
    ui.UpdateLayout();
    const float height = static_cast<float>(engine::GetInput().OutputHeight());
    // Looks at the old press pixel in the fresh layout, not at the node's new centre. A node that
    // moved but still covers that pixel passes.
    const std::vector<engine::Graphic*> hits = ui.RaycastAll({m_pressX, height - m_pressY});
    engine::Node* top = hits.empty() ? nullptr : hits.front()->NodePtr();
    if (top && Within(top, node)) return {};
    return "expected the release at " + Pixel(m_pressX, m_pressY) + " on " + path + ", found " +
           (top ? PathOf(top) : std::string("nothing")) +
           " there (the node moved or was covered since the press)";
}

// Takes one frame for the press, `frames` frames of motion and one for the release, so the default
// of 10 spans 12 frames.
ScriptPlayer::Result ScriptPlayer::Drag(const Statement& statement) {
    if (m_phase == 0) {
        if (!OnScreen(statement.x1, statement.y1) || !OnScreen(statement.x2, statement.y2))
            return Fail(statement, "expected both ends on the " + ScreenText() + " screen, found " +
                                       Pixel(statement.x1, statement.y1) + " to " +
                                       Pixel(statement.x2, statement.y2));
        FeedButton(true, statement.x1, statement.y1);
        m_phase = 1;
        return Result::Hold;
    }
    if (m_phase <= statement.frames) {
        // Phases 1 to `frames` give t from 1/frames to exactly 1. Dragging from x 0 to 100 in 10
        // frames moves to 10, 20 and so on up to 100, so the last motion is at the end point
        // before the release. The casts avoid an integer division, which would give 0 until the
        // last step.
        const float t = static_cast<float>(m_phase) / static_cast<float>(statement.frames);
        FeedMotion(statement.x1 + (statement.x2 - statement.x1) * t,
                   statement.y1 + (statement.y2 - statement.y1) * t);
        ++m_phase;
        return Result::Hold;
    }
    FeedButton(false, statement.x2, statement.y2);
    return Result::NextFrame;
}

ScriptPlayer::Result ScriptPlayer::Type(const Statement& statement) {
    // Types into whatever field has the focus and names no path, so the script has to give a field
    // the focus first, for example by tapping it in an earlier statement.
    engine::InputField* field = engine::UI().Focus();
    if (!field) return Fail(statement, "expected a focused input field (tap one first), found none");
    if (!field->IsInteractable())
        return Fail(statement, "expected the focused input field interactable, found " +
                                   PathOf(field->NodePtr()) + " not interactable");
    // A long text becomes several events, all fed in this one frame.
    FeedText(statement.argument);
    return Result::NextFrame;
}

ScriptPlayer::Verdict ScriptPlayer::Evaluate(const Condition& condition) const {
    Verdict verdict = EvaluatePositive(condition);
    // Only the verdict is flipped; `found` still describes the real state, so a failed `not shown
    // A` reads "A shown". A missing subject is a false verdict and therefore satisfies the negated
    // form: with no node at P, `not text P == "a"` holds but `text P != "a"` doesn't.
    if (condition.negated) verdict.holds = !verdict.holds;
    return verdict;
}

ScriptPlayer::Verdict ScriptPlayer::EvaluatePositive(const Condition& condition) const {
    using Kind = Condition::Kind;
    switch (condition.kind) {
        case Kind::TextEquals:
        case Kind::TextDiffers:
        case Kind::TextContains: {
            engine::Node* node = FindUINode(condition.subject);
            if (!node) return {false, "no node at " + condition.subject};
            const std::string* text = nullptr;
            // A Text on the node itself comes first, then an input field's content. Children
            // aren't searched, so the path must name the node that carries the text.
            if (auto* label = node->GetComponent<engine::Text>()) {
                text = &label->GetText();
            } else if (auto* field = node->GetComponent<engine::InputField>()) {
                text = &field->GetText();
            }
            if (!text) return {false, "no Text on " + condition.subject};
            // Compares byte for byte, so case and blanks count. `contains` with an empty text
            // holds for any content.
            const bool equal = *text == condition.text;
            const bool holds = condition.kind == Kind::TextEquals ? equal
                               : condition.kind == Kind::TextDiffers
                                   ? !equal
                                   : text->find(condition.text) != std::string::npos;
            return {holds, "\"" + *text + "\""};
        }
        case Kind::Shown: {
            engine::Node* node = FindUINode(condition.subject);
            if (!node) return {false, "no node at " + condition.subject};
            // Means active together with all its parents. The node may still be covered or lie
            // outside the screen; only Tap checks that.
            const bool shown = node->ActiveInHierarchy();
            return {shown, condition.subject + (shown ? " shown" : " hidden")};
        }
        case Kind::Open: {
            // A query that isn't set and one that doesn't know the name both end up as "no window
            // named".
            const std::optional<bool> open =
                m_queries.windowOpen ? m_queries.windowOpen(condition.subject) : std::nullopt;
            if (!open) return {false, "no window named " + condition.subject};
            return {*open, condition.subject + (*open ? " open" : " closed")};
        }
        case Kind::Key: {
            const engine::KeyValueStore& store = engine::Store();
            const std::string& key = condition.subject;
            if (!store.HasKey(key)) return {false, "no key " + key};
            double value = 0;
            // Asking twice with different defaults tells a stored value from a fallback: a stored
            // 7 comes back as 7 both times, while a fallback gives 0 and then 1. Int is tried
            // first, then float, and what is left is read as text.
            if (store.GetInt(key, 0) == store.GetInt(key, 1)) {
                value = store.GetInt(key, 0);
            } else if (store.GetFloat(key, 0) == store.GetFloat(key, 1)) {
                value = store.GetFloat(key, 0);
            } else {
                const std::string text = store.GetString(key, "");
                char* end = nullptr;
                // A number kept as text counts too, if all of it is a number: "12.5" is compared
                // as 12.5, while "12a" or an empty text makes the condition false.
                value = std::strtod(text.c_str(), &end);
                if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(value))
                    return {false, key + " = \"" + text + "\", not a number"};
            }
            return {Holds(value, condition.compare, condition.number), key + " = " + Number(value)};
        }
        case Kind::Money: {
            // A missing query and a city without an amount both give nullopt, so the condition is
            // false instead of comparing with 0.
            const std::optional<double> money =
                m_queries.money ? m_queries.money(condition.city) : std::nullopt;
            if (!money) return {false, "no money for city " + condition.subject};
            return {Holds(*money, condition.compare, condition.number),
                    "money " + condition.subject + " = " + Number(*money)};
        }
        // While statements run the game hasn't ended, so `expect exit` fails and `not exit` holds.
        // Only GameEnded can satisfy `until exit`.
        case Kind::Exit:
            return {false, "the game still running"};
        case Kind::Log: {
            // Looks the text up in what WatchLog has collected up to this frame. It can be found
            // only if the constructor listed it, so a new statement that takes a condition must be
            // added there too.
            const bool seen = m_seen.count(condition.subject) > 0;
            return {seen, seen ? "a line containing it" : "no log line containing it"};
        }
    }
    return {false, "an unknown condition"};
}

}  // namespace app::script
