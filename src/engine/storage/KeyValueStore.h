#pragma once
// The typed key-value store that holds all progress: int, float or text per key, kept in memory and
// backed by one SQLite file in WAL mode. Reads never touch the disk. Writes change the in-memory map
// and mark the key dirty (a write of the value the key already holds changes nothing); Commit() (end of every
// frame, and on Close) writes the dirty keys in one transaction, so a crash loses at most the frame in
// progress and a key set many times in a frame is written once. A file that is positively not a save of ours
// is renamed aside, never overwritten; a save that merely cannot be opened now (a full disk, an I/O error, a
// read-only folder) is left where it is and the run is kept in memory only; a disk that fails mid-run is
// logged and the game goes on with the in-memory values. Backups are whole copies made with SQLite's online
// backup API beside the save; an unopenable save is replaced by the newest sound one. Game thread only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class KeyValueStore {
  public:
    enum class Type : uint8_t { Int, Float, Text };
    static const char* TypeName(Type type);  // "int", "float", "text": as saves and messages spell it
    // One stored value, for moving a whole save out or in.
    struct Value {
        Type type = Type::Int;
        int intValue = 0;
        float floatValue = 0;
        std::string text;
    };
    using Entries = std::vector<std::pair<std::string, Value>>;

    KeyValueStore() = default;
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Backups kept beside the save: "<path>.backup-1" (newest) to "<path>.backup-3".
    static constexpr int BACKUPS_KEPT = 3;
    static std::string BackupPath(const std::string& path, int n);

    // What an Open put in place of a save it could not open.
    struct Restored {
        std::string backup;      // the backup file copied into the save's place
        double takenWallMs = 0;  // wall clock when that backup was made
    };

    // Closes the current backing (committing it), then loads the file at `path`, creating its folders
    // and a fresh database as needed. A file that is not a save of ours (garbage, a damaged or a foreign
    // database) is renamed to "<path>.broken-<UTC yyyymmdd-hhmmss>" (with its -wal/-shm files); the
    // newest sound backup takes its place, or a fresh save when none is sound; one error line says
    // which. Any other failure (a disk I/O error, a full disk, a file or folder that cannot be opened
    // or written, a folder in the file's place) leaves the file exactly as it was: Open returns false,
    // OpenProblem() says why and the store works in memory only, writing nothing anywhere.
    bool Open(const std::string& path);
    // Why the last Open left the save untouched and works in memory only; empty after a successful
    // Open and when the save is in use elsewhere.
    const std::string& OpenProblem() const { return m_openProblem; }
    // Whether the last Open failed because another running copy of the game holds the save (a lock
    // on "<path>.lock", held from Open to Close and let go by the system when a process dies). The
    // save was not touched; the store works in memory only.
    bool InUseElsewhere() const { return m_inUseElsewhere; }
    // Set when the last Open restored a backup; cleared by the next Open.
    const std::optional<Restored>& RestoredBackup() const { return m_restored; }

    // Commits, then copies the save with SQLite's online backup API into "<path>.backup-1", shifting
    // the older backups down (the oldest goes). The copy is made whole under a temporary name and
    // renamed into place, so a process killed mid-copy leaves every earlier backup as it was. False,
    // with a warning logged, when the store is memory-only or the copy failed.
    bool Backup();
    // Closes the current backing and starts empty with no disk at all (tests, headless runs).
    void OpenInMemory();

    // A getter returns `def` when the key is absent or holds a value of another type.
    int GetInt(std::string_view key, int def) const;
    float GetFloat(std::string_view key, float def) const;
    std::string GetString(std::string_view key, std::string_view def) const;
    void SetInt(std::string_view key, int value);
    // NaN cannot be stored by SQLite: it lives in memory until restart and then reads as absent.
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    // Every key with its value, in key order.
    Entries AllEntries() const;
    // Replaces the whole save by `entries` (distinct keys; a NaN float is refused) in one
    // transaction: afterwards the store holds exactly them, on disk and in memory. On failure
    // nothing changes and `error` says why.
    bool ReplaceAll(const Entries& entries, std::string& error);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the keys changed since the last successful commit in one transaction; returns at once
    // when nothing changed. On failure the error is logged (once until a commit succeeds again) and
    // the changes stay pending for the next commit.
    void Commit();
    // Commit, checkpoint the WAL into the main file, close. The values stay, in memory only.
    void Close();

    // The backing file; empty while memory-only.
    const std::string& Path() const { return m_path; }
    // Keys whose change the next commit writes (a key set many times counts once).
    std::size_t PendingWrites() const { return m_dirty.size(); }

  private:
    // BadFile: the file is positively not a usable save of ours; Unavailable: it may be fine but
    // cannot be opened now.
    enum class OpenResult { Ok, BadFile, Unavailable };

    struct Entry {
        Type type = Type::Int;
        bool present = true;  // false: deleted since the last commit, erased once the delete is written
        bool dirty = false;   // listed in m_dirty
        int intValue = 0;
        float floatValue = 0;
        std::string text;
    };

    // Heterogeneous lookup: a string_view finds a std::string key without making one.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    using Map = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;

    const Entry* Find(std::string_view key) const;
    // The entry for key, created when absent, marked dirty and present.
    Entry& Touch(std::string_view key);
    void ClearPending();

    OpenResult OpenDatabase(const std::string& path, std::string& reason);
    // Reads every row into m_values; SQLITE_DONE when all were read.
    int Load();
    void CloseDatabase();
    bool WriteDirty(std::string& error);
    // Copies the newest sound backup of `path` to `path` (absent at the call); empty when none is.
    std::optional<Restored> RestoreNewestBackup(const std::string& path);
    // Takes the lock of the save at `path`; false when another process (or store) holds it, with
    // `holder` the process id it wrote, when readable.
    bool Lock(const std::string& path, std::string& holder);
    void Unlock();

    Map m_values;
    std::vector<Map::value_type*> m_dirty;  // node pointers stay valid across rehashing
    bool m_deleteAllPending = false;        // the next commit first empties the table
    bool m_failing = false;                 // the last commit failed and was logged

    std::string m_path;
    std::optional<Restored> m_restored;
    int m_lockFd = -1;
    bool m_inUseElsewhere = false;
    std::string m_openProblem;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_begin = nullptr;
    sqlite3_stmt* m_commit = nullptr;
    sqlite3_stmt* m_rollback = nullptr;
    sqlite3_stmt* m_upsert = nullptr;
    sqlite3_stmt* m_delete = nullptr;
    sqlite3_stmt* m_deleteAll = nullptr;
};

// The process's store: memory-only until opened. Its destructor commits and closes at exit.
KeyValueStore& Store();

// "$XDG_DATA_HOME/cellblock/save.db", or "~/.local/share/cellblock/save.db" when that is unset.
std::string DefaultSavePath();

}  // namespace engine
