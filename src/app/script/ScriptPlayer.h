#pragma once
// The scripted player: runs parsed statements (Script.h) inside the real frame loop, one step per
// frame at the start of the Input stage, so that what it feeds goes through Input and the UI
// dispatch exactly as a window's events do. A statement either finishes and the next one runs in
// the same frame (expect, clock, a wait that is over, an until that holds), or it holds the script
// until a later frame (a wait, an until that does not hold yet, the release of a tap, each step of
// a drag). After anything fed to the game (tap, drag, type) or a screenshot, the next statement
// runs one frame later, once the UI has dispatched the input.
//
// The player outlives boots: `restart` stops the frame loop (State() becomes Restarting), the
// executable tears the game down and boots it again, and Resume() carries on with the next line.
// Log lines are watched from construction for every text a `log` condition names, across boots.
// A failed line is written to stderr as "FILE:LINE: expected ..., found ..." and ends the run.

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/script/Script.h"
#include "engine/log/Log.h"

namespace engine {
class App;
class Node;
}  // namespace engine

namespace app::script {

// What the engine alone cannot answer; the executable wires these to the game.
struct GameQueries {
    // Whether the window of that name is open; nullopt when there is no window of that name.
    std::function<std::optional<bool>(std::string_view window)> windowOpen;
    // A city's money in plain units; nullopt when it cannot be read.
    std::function<std::optional<double>(int city)> money;
};

class ScriptPlayer {
  public:
    enum class State { Running, Finished, Failed, Restarting };

    ScriptPlayer(std::string file, std::vector<Statement> statements, GameQueries queries);
    ScriptPlayer(const ScriptPlayer&) = delete;
    ScriptPlayer& operator=(const ScriptPlayer&) = delete;

    // Adds the step to the Input stage and the screenshot writer to the end of the frame. Call
    // after every start of the engine services (stopping them clears the stages); the player
    // must outlive the stages.
    void Install(engine::App& app);
    // When the script ends (its last line, quit or a failure), its final frame is drawn (for a
    // --screenshot).
    void SetDrawLastFrame(bool draw) { m_drawLastFrame = draw; }

    State GetState() const { return m_state; }
    // The frame loop stopped while the script ran: the game ended itself (a quit confirmed). Good
    // when the script was waiting for it (`until exit`): it finishes, or goes on in the game booted
    // again (state Restarting); otherwise the line it was on fails.
    void GameEnded();
    // After the game was booted again for a `restart`: carry on with the next statement.
    void Resume();
    // 1 after a failed line, else 0.
    int ExitCode() const { return m_state == State::Failed ? 1 : 0; }
    // The failure as printed, empty while none.
    const std::string& Failure() const { return m_failure; }

    // Progress: 1-based line of the statement being run (0 before the first, the last line after
    // the end), the script's last line, game seconds and frames run since the start (all boots).
    int CurrentLine() const;
    int LastLine() const;
    double GameSeconds() const { return m_seconds; }
    long Frames() const { return m_frames; }

    // A UI node by path: a path from the scene's roots ("UIRoot/NormalCanvas/Win_MainWindow/btnX"),
    // else a path below any canvas ("Win_MainWindow/btnX"), canvases in creation order.
    static engine::Node* FindUINode(std::string_view path);

  private:
    enum class Result {
        Next,       // done; the next statement runs in this frame
        NextFrame,  // done; the next statement runs in the next frame
        Hold,       // not done; run it again next frame
        Stop,       // the script stopped (failed, finished or restarting)
    };
    struct Verdict {
        bool holds = false;
        std::string found;  // what was there, for the message
    };

    void Step();
    void EndOfFrame();
    Result Execute(const Statement& statement);
    Result Tap(const Statement& statement);
    // Empty when a release at the press point clicks the node at `path`, else why not.
    std::string LostClick(const std::string& path) const;
    Result Drag(const Statement& statement);
    Result Type(const Statement& statement);
    void Press(const std::string& key);
    Result Wait(const Duration& duration);
    Verdict Evaluate(const Condition& condition) const;
    Verdict EvaluatePositive(const Condition& condition) const;
    void WatchLog();
    void Finish();
    Result Fail(const Statement& statement, const std::string& message);

    std::string m_file;
    std::vector<Statement> m_statements;
    GameQueries m_queries;
    engine::LogCapture m_capture;
    std::vector<std::string> m_watched;  // texts of the log conditions
    std::set<std::string> m_seen;        // those seen in a line so far

    State m_state = State::Running;
    size_t m_index = 0;                // statement being run
    long m_phase = 0;                  // progress within it (0: not started)
    double m_target = 0;               // wait / until: game seconds or frame count at which it ends
    double m_seconds = 0;              // game seconds since the start
    long m_frames = 0;                 // frames since the start
    float m_pressX = 0, m_pressY = 0;  // tap: where the press went down (SDL pixels)
    std::string m_pendingShot;         // screenshot to write at the end of this frame
    int m_shotLine = 0;
    bool m_drawLastFrame = false;
    std::string m_failure;
};

}  // namespace app::script
