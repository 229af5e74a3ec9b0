#include "engine/storage/KeyValueStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include "engine/log/Log.h"
#include "engine/time/Clock.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kChannel = "save";
// Marks a database as one of our saves ("CBKV"), so a foreign database is never written into.
constexpr int kApplicationId = 0x43424B56;
// Waited while opening only (another process may hold a checkpoint lock for a moment); frame commits
// never wait, a busy database is retried next frame.
constexpr int kOpenBusyMilliseconds = 200;

// Only a file SQLite finds to be no database, or a damaged one, is positively not a save we can
// use. Every other failure (a full disk, an I/O error, a file that cannot be opened, busy, out of
// memory) says nothing about the file: it is left where it is, never moved aside.
bool ShowsABadFile(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return true;
        default:
            return false;
    }
}

bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// "yyyymmdd-hhmmss" of the wall clock in UTC.
std::string UtcStamp() {
    const auto seconds = static_cast<std::time_t>(std::floor(GameClock().WallMilliseconds() / 1000.0));
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

// Moves the save and its -wal/-shm companions to "<path>.broken-<stamp>[-n]", never replacing a file.
// The WAL must go with it: left behind, it would be replayed into the fresh save. Returns the new name
// of the save, or empty when it could not be moved.
std::string MoveAside(const std::string& path) {
    const std::string base = path + ".broken-" + UtcStamp();
    std::string aside = base;
    for (int n = 2; Exists(aside) || Exists(aside + "-wal") || Exists(aside + "-shm"); ++n) {
        aside = base + "-" + std::to_string(n);
    }
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) return {};
    for (const char* suffix : {"-wal", "-shm"}) {
        if (!Exists(path + suffix)) continue;
        fs::rename(path + suffix, aside + suffix, ec);
        if (ec) return {};
    }
    return aside;
}

// Whether the file at path is empty or starts like a SQLite database. Checked before SQLite sees the
// file, so that nothing of a garbage save (nor its -wal) is touched.
bool LooksLikeDatabase(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return true;  // absent, or SQLite reports why it cannot be opened
    constexpr std::string_view kHeader{"SQLite format 3\0", 16};
    char header[16];
    in.read(header, sizeof header);
    return in.gcount() == 0 || std::string_view(header, static_cast<std::size_t>(in.gcount())) == kHeader;
}

// Flushes a file or folder to the disk; a rename is only durable once its folder is flushed too.
void SyncToDisk(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::string FolderOf(const std::string& path) {
    const fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

// The single result of `sql` on `db` as text; false when it yields no row.
bool QueryText(sqlite3* db, const char* sql, std::string& text) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
        const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        text = value ? value : "";
    }
    sqlite3_finalize(statement);
    return rc == SQLITE_ROW;
}

// When the backup at `file` is a whole, undamaged save of ours: the wall time it was made at.
std::optional<double> SoundBackupTakenMs(const std::string& file) {
    if (!fs::is_regular_file(file) || !LooksLikeDatabase(file)) return std::nullopt;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return std::nullopt;
    }
    std::optional<double> taken;
    std::string applicationId, check, keys, stamp;
    if (QueryText(db, "PRAGMA application_id", applicationId) &&
        applicationId == std::to_string(kApplicationId) && QueryText(db, "PRAGMA integrity_check", check) &&
        check == "ok" && QueryText(db, "SELECT count(*) FROM kv", keys) &&
        QueryText(db, "SELECT taken_ms FROM backup_info WHERE id = 1", stamp)) {
        taken = std::strtod(stamp.c_str(), nullptr);
    }
    sqlite3_close(db);
    return taken;
}

}  // namespace

KeyValueStore::~KeyValueStore() {
    Close();
}

// ---- Values ----

const KeyValueStore::Entry* KeyValueStore::Find(std::string_view key) const {
    const auto it = m_values.find(key);
    if (it == m_values.end() || !it->second.present) return nullptr;
    return &it->second;
}

KeyValueStore::Entry& KeyValueStore::Touch(std::string_view key) {
    auto it = m_values.find(key);
    if (it == m_values.end()) it = m_values.emplace(std::string(key), Entry{}).first;
    Entry& entry = it->second;
    entry.present = true;
    if (!entry.dirty) {
        entry.dirty = true;
        m_dirty.push_back(&*it);
    }
    return entry;
}

int KeyValueStore::GetInt(std::string_view key, int def) const {
    const Entry* entry = Find(key);
    return entry && entry->type == Type::Int ? entry->intValue : def;
}

float KeyValueStore::GetFloat(std::string_view key, float def) const {
    const Entry* entry = Find(key);
    return entry && entry->type == Type::Float ? entry->floatValue : def;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view def) const {
    const Entry* entry = Find(key);
    return entry && entry->type == Type::Text ? entry->text : std::string(def);
}

void KeyValueStore::SetInt(std::string_view key, int value) {
    // A value the key already holds changes nothing, so nothing is written for it.
    if (const Entry* held = Find(key); held && held->type == Type::Int && held->intValue == value) return;
    Entry& entry = Touch(key);
    entry.type = Type::Int;
    entry.intValue = value;
    entry.text.clear();
}

void KeyValueStore::SetFloat(std::string_view key, float value) {
    // Compared bit for bit: 0 and -0 differ, and a NaN is written as the delete it becomes.
    if (const Entry* held = Find(key);
        held && held->type == Type::Float &&
        std::bit_cast<std::uint32_t>(held->floatValue) == std::bit_cast<std::uint32_t>(value) &&
        !std::isnan(value))
        return;
    Entry& entry = Touch(key);
    entry.type = Type::Float;
    entry.floatValue = value;
    entry.text.clear();
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
    if (const Entry* held = Find(key); held && held->type == Type::Text && held->text == value) return;
    Entry& entry = Touch(key);
    entry.type = Type::Text;
    entry.text.assign(value);
}

bool KeyValueStore::HasKey(std::string_view key) const {
    return Find(key) != nullptr;
}

void KeyValueStore::DeleteKey(std::string_view key) {
    if (!Find(key)) return;
    // Kept as a tombstone until the delete is written, so the commit knows which row to remove.
    Entry& entry = Touch(key);
    entry.present = false;
    entry.text.clear();
}

void KeyValueStore::DeleteAll() {
    m_dirty.clear();
    m_values.clear();
    m_deleteAllPending = true;
}

void KeyValueStore::ClearPending() {
    for (Map::value_type* node : m_dirty) {
        if (node->second.present) {
            node->second.dirty = false;
        } else {
            m_values.erase(m_values.find(node->first));
        }
    }
    m_dirty.clear();
    m_deleteAllPending = false;
}

// ---- Commit ----

void KeyValueStore::Commit() {
    if (m_dirty.empty() && !m_deleteAllPending) return;
    if (!m_db) {
        ClearPending();
        return;
    }
    std::string error;
    if (WriteDirty(error)) {
        if (m_failing) log::Info(kChannel, "save writes succeed again");
        m_failing = false;
        ClearPending();
        return;
    }
    if (!m_failing) {
        log::Error(kChannel, "could not write the save " + m_path + " (" + error +
                                 "); changes are kept in memory and retried");
    }
    m_failing = true;
}

bool KeyValueStore::WriteDirty(std::string& error) {
    // Runs a prepared statement to completion and resets it for its next use.
    auto run = [](sqlite3_stmt* statement) {
        const int rc = sqlite3_step(statement);
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        return rc == SQLITE_DONE || rc == SQLITE_ROW;
    };
    bool ok = run(m_begin);
    if (!ok) {
        error = sqlite3_errmsg(m_db);
        return false;
    }
    ok = !m_deleteAllPending || run(m_deleteAll);
    for (auto it = m_dirty.begin(); ok && it != m_dirty.end(); ++it) {
        const std::string& key = (*it)->first;
        const Entry& entry = (*it)->second;
        // SQLite turns NaN into NULL; a NaN is not kept across restarts, so its row goes.
        const bool erase = !entry.present || (entry.type == Type::Float && std::isnan(entry.floatValue));
        sqlite3_stmt* statement = erase ? m_delete : m_upsert;
        sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (!erase) {
            switch (entry.type) {
                case Type::Int:
                    sqlite3_bind_int(statement, 2, entry.intValue);
                    break;
                case Type::Float:
                    sqlite3_bind_double(statement, 2, entry.floatValue);
                    break;
                case Type::Text:
                    sqlite3_bind_text(statement, 2, entry.text.data(), static_cast<int>(entry.text.size()),
                                      SQLITE_STATIC);
                    break;
            }
        }
        ok = run(statement);
    }
    if (ok && run(m_commit)) return true;
    // The failing statement's message, taken before the rollback replaces it.
    error = sqlite3_errmsg(m_db);
    if (!sqlite3_get_autocommit(m_db)) run(m_rollback);
    return false;
}

// ---- Open and close ----

bool KeyValueStore::Open(const std::string& path) {
    Close();
    OpenInMemory();

    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) {
        std::error_code ignored;  // a failure shows when the database cannot be created
        fs::create_directories(parent, ignored);
    }

    std::string holder;
    if (!Lock(path, holder)) {
        m_inUseElsewhere = true;
        log::Error(kChannel, "save file " + path + " is in use by another running copy of the game" +
                                 (holder.empty() ? std::string() : " (process " + holder + ")") +
                                 "; it is left untouched");
        return false;
    }

    std::string reason;
    OpenResult result = OpenDatabase(path, reason);
    if (result == OpenResult::BadFile && Exists(path)) {
        const std::string aside = MoveAside(path);
        if (aside.empty()) {
            log::Error(kChannel,
                       "save file " + path + " cannot be opened (" + reason +
                           ") nor moved aside; it is left untouched and progress is kept in memory only");
            m_openProblem = reason;
            return false;
        }
        std::optional<Restored> restored = RestoreNewestBackup(path);
        std::string restoredReason;
        if (restored && OpenDatabase(path, restoredReason) == OpenResult::Ok) {
            // The backup's own record of when it was made has no place in the live save.
            sqlite3_exec(m_db, "DROP TABLE IF EXISTS backup_info", nullptr, nullptr, nullptr);
            const double ageSeconds =
                std::max(0.0, (GameClock().WallMilliseconds() - restored->takenWallMs) / 1000.0);
            log::Error(kChannel, "save file " + path + " cannot be opened (" + reason + "); kept as " +
                                     aside + ", restored the backup " + restored->backup + " made " +
                                     std::to_string(static_cast<long long>(ageSeconds)) + " s ago");
            m_restored = std::move(restored);
            m_path = path;
            return true;
        }
        if (restored) {
            // Sound when checked yet not openable: the copy goes (the backup stays) and a fresh save starts.
            fs::remove(path);
            restored.reset();
        }
        log::Error(kChannel, "save file " + path + " cannot be opened (" + reason + "); kept as " + aside +
                                 ", no sound backup, starting a fresh save");
        result = OpenDatabase(path, reason);
    }
    if (result != OpenResult::Ok) {
        log::Error(kChannel, "cannot open save file " + path + " (" + reason +
                                 "); it is left untouched and this run is kept in memory only");
        m_openProblem = reason.empty() ? std::string("unknown error") : reason;
        return false;
    }
    m_path = path;
    log::Info(kChannel, "opened save " + path + " with " + std::to_string(m_values.size()) + " keys");
    return true;
}

void KeyValueStore::OpenInMemory() {
    Close();
    m_restored.reset();
    m_inUseElsewhere = false;
    m_openProblem.clear();
    m_dirty.clear();
    m_values.clear();
    m_deleteAllPending = false;
    m_failing = false;
}

KeyValueStore::OpenResult KeyValueStore::OpenDatabase(const std::string& path, std::string& reason) {
    // Any failure below leaves no half-open database and no half-loaded values behind.
    const auto fail = [&](int rc) {
        reason = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
        CloseDatabase();
        m_values.clear();
        return ShowsABadFile(rc) ? OpenResult::BadFile : OpenResult::Unavailable;
    };
    const auto stop = [&](std::string why, OpenResult result) {
        reason = std::move(why);
        CloseDatabase();
        m_values.clear();
        return result;
    };
    const auto reject = [&](std::string why) { return stop(std::move(why), OpenResult::BadFile); };
    // The single text or integer result of a pragma or query; rc is SQLITE_ROW on success.
    const auto query = [&](const char* sql, std::string& text) {
        sqlite3_stmt* statement = nullptr;
        int rc = sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            text = value ? value : "";
        }
        sqlite3_finalize(statement);
        return rc;
    };
    const auto exec = [&](const std::string& sql) {
        return sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr);
    };

    std::error_code ec;
    if (fs::is_directory(path, ec)) return stop("a folder is in its place", OpenResult::Unavailable);
    if (fs::is_regular_file(path, ec) && !LooksLikeDatabase(path)) return reject("not a database");
    int rc = sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    // Closing must not fold a WAL into a file that is then found to be broken; Close() checkpoints.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, kOpenBusyMilliseconds);

    // Identify the file before writing anything to it: a foreign database is never touched.
    std::string applicationId;
    std::string tables;
    if ((rc = query("PRAGMA application_id", applicationId)) != SQLITE_ROW) return fail(rc);
    if ((rc = query("SELECT count(*) FROM sqlite_schema", tables)) != SQLITE_ROW) return fail(rc);
    const bool fresh = applicationId == "0" && tables == "0";
    if (!fresh && applicationId != std::to_string(kApplicationId)) return reject("not a save of this game");
    std::string text;
    if ((rc = query("PRAGMA quick_check", text)) != SQLITE_ROW) return fail(rc);
    if (text != "ok") return reject("damaged database: " + text);

    // WAL with synchronous=NORMAL: a commit survives the process being killed (the OS holds the
    // pages); a power cut can lose the last frames, never consistency.
    if ((rc = query("PRAGMA journal_mode=WAL", text)) != SQLITE_ROW) return fail(rc);
    if (text != "wal")
        return stop("cannot use a write-ahead log (journal mode " + text + ")", OpenResult::Unavailable);
    if ((rc = exec("PRAGMA synchronous=NORMAL")) != SQLITE_OK) return fail(rc);
    if (fresh) {
        rc = exec("BEGIN IMMEDIATE; PRAGMA application_id=" + std::to_string(kApplicationId) +
                  "; CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID; COMMIT;");
        if (rc != SQLITE_OK) return fail(rc);
    }
    if ((rc = query("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'kv'", text)) !=
        SQLITE_ROW)
        return fail(rc);
    if (text != "1") return reject("no table of values");

    const auto prepare = [&](const char* sql, sqlite3_stmt*& statement) {
        return sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    };
    if ((rc = prepare("BEGIN IMMEDIATE", m_begin)) != SQLITE_OK ||
        (rc = prepare("COMMIT", m_commit)) != SQLITE_OK ||
        (rc = prepare("ROLLBACK", m_rollback)) != SQLITE_OK ||
        (rc = prepare("INSERT INTO kv(key, value) VALUES(?1, ?2) "
                      "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                      m_upsert)) != SQLITE_OK ||
        (rc = prepare("DELETE FROM kv WHERE key = ?1", m_delete)) != SQLITE_OK ||
        (rc = prepare("DELETE FROM kv", m_deleteAll)) != SQLITE_OK) {
        return fail(rc);
    }
    if ((rc = Load()) != SQLITE_DONE) return fail(rc);
    // From here on a busy database makes the frame's commit fail fast and retry next frame.
    sqlite3_busy_timeout(m_db, 0);
    return OpenResult::Ok;
}

int KeyValueStore::Load() {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(m_db, "SELECT key, value FROM kv", -1, &statement, nullptr);
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        if ((rc = sqlite3_step(statement)) != SQLITE_ROW) break;
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        const std::string key(keyText ? keyText : "", sqlite3_column_bytes(statement, 0));
        Entry entry;
        switch (sqlite3_column_type(statement, 1)) {
            case SQLITE_INTEGER: {
                const sqlite3_int64 value = sqlite3_column_int64(statement, 1);
                if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
                    log::Warning(kChannel, "ignoring save entry " + key + ": integer out of range");
                    continue;
                }
                entry.type = Type::Int;
                entry.intValue = static_cast<int>(value);
                break;
            }
            case SQLITE_FLOAT: {
                const double value = sqlite3_column_double(statement, 1);
                if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max()) {
                    log::Warning(kChannel, "ignoring save entry " + key + ": float out of range");
                    continue;
                }
                entry.type = Type::Float;
                entry.floatValue = static_cast<float>(value);
                break;
            }
            case SQLITE_TEXT: {
                const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
                entry.type = Type::Text;
                entry.text.assign(value ? value : "", sqlite3_column_bytes(statement, 1));
                break;
            }
            default:
                log::Warning(kChannel, "ignoring save entry " + key + ": unsupported value type");
                continue;
        }
        m_values.insert_or_assign(key, std::move(entry));
    }
    sqlite3_finalize(statement);
    return rc;
}

void KeyValueStore::Close() {
    if (!m_db) {
        m_path.clear();
        Unlock();
        return;
    }
    Commit();
    if (m_failing) {
        log::Error(kChannel,
                   std::to_string(m_dirty.size()) + " changed keys could not be written to " + m_path);
    }
    if (sqlite3_exec(m_db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr) != SQLITE_OK) {
        log::Warning(kChannel, std::string("could not checkpoint the save: ") + sqlite3_errmsg(m_db));
    }
    CloseDatabase();
    m_path.clear();
    // What could not be written stays in memory; a memory-only store has nothing pending.
    ClearPending();
    m_failing = false;
    Unlock();
}

bool KeyValueStore::Lock(const std::string& path, std::string& holder) {
    const std::string file = path + ".lock";
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // A lock file that cannot be made (a read-only folder) stops nothing: opening the save reports why.
    if (fd < 0) return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        char text[32] = {};
        const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
        for (ssize_t i = 0; i < n && text[i] >= '0' && text[i] <= '9'; ++i) holder += text[i];
        ::close(fd);
        return false;
    }
    // Who holds it, for the message of a second copy.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);  // a courtesy only
    }
    m_lockFd = fd;
    return true;
}

void KeyValueStore::Unlock() {
    if (m_lockFd < 0) return;
    ::close(m_lockFd);  // lets go of the lock
    m_lockFd = -1;
}

void KeyValueStore::CloseDatabase() {
    for (sqlite3_stmt** statement : {&m_begin, &m_commit, &m_rollback, &m_upsert, &m_delete, &m_deleteAll}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    if (m_db) sqlite3_close(m_db);
    m_db = nullptr;
}

// ---- Whole saves ----

KeyValueStore::Entries KeyValueStore::AllEntries() const {
    Entries entries;
    for (const auto& [key, entry] : m_values) {
        if (!entry.present) continue;
        entries.push_back({key, Value{entry.type, entry.intValue, entry.floatValue, entry.text}});
    }
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return entries;
}

bool KeyValueStore::ReplaceAll(const Entries& entries, std::string& error) {
    Map values;
    for (const auto& [key, value] : entries) {
        if (value.type == Type::Float && std::isnan(value.floatValue)) {
            error = "key " + key + " holds NaN";
            return false;
        }
        Entry entry;
        entry.type = value.type;
        entry.intValue = value.type == Type::Int ? value.intValue : 0;
        entry.floatValue = value.type == Type::Float ? value.floatValue : 0;
        if (value.type == Type::Text) entry.text = value.text;
        if (!values.emplace(key, std::move(entry)).second) {
            error = "key " + key + " given twice";
            return false;
        }
    }
    // Pending changes first, so that a failure below leaves the save as the game last had it.
    Commit();
    if (m_failing) {
        error = "the save cannot be written";
        return false;
    }
    const Map previous = std::move(m_values);
    m_values = std::move(values);
    m_dirty.clear();
    for (auto& node : m_values) {
        node.second.dirty = true;
        m_dirty.push_back(&node);
    }
    m_deleteAllPending = true;
    if (!m_db) {
        ClearPending();
        return true;
    }
    if (WriteDirty(error)) {
        ClearPending();
        return true;
    }
    // The transaction was rolled back: the disk holds the previous save, and so does memory again.
    m_values = previous;
    m_dirty.clear();
    m_deleteAllPending = false;
    return false;
}

// ---- Backups ----

const char* KeyValueStore::TypeName(Type type) {
    switch (type) {
        case Type::Int:
            return "int";
        case Type::Float:
            return "float";
        case Type::Text:
            return "text";
    }
    return "?";
}

std::string KeyValueStore::BackupPath(const std::string& path, int n) {
    return path + ".backup-" + std::to_string(n);
}

bool KeyValueStore::Backup() {
    if (!m_db) return false;
    Commit();
    const std::string temp = m_path + ".backup-new";
    std::error_code ignored;
    fs::remove(temp, ignored);
    fs::remove(temp + "-journal", ignored);

    std::string error;
    sqlite3* copy = nullptr;
    int rc = sqlite3_open_v2(temp.c_str(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(copy, "main", m_db, "main");
        if (backup) {
            rc = sqlite3_backup_step(backup, -1);
            sqlite3_backup_finish(backup);
            if (rc == SQLITE_DONE) rc = SQLITE_OK;
        } else {
            rc = sqlite3_errcode(copy);
        }
    }
    // A rollback journal keeps the copy one file, and the copy records when it was made.
    if (rc == SQLITE_OK) {
        const std::string sql =
            "PRAGMA journal_mode=DELETE; BEGIN; CREATE TABLE IF NOT EXISTS backup_info(id INTEGER PRIMARY "
            "KEY "
            "CHECK(id = 1), taken_ms INTEGER NOT NULL); INSERT OR REPLACE INTO backup_info VALUES(1, " +
            std::to_string(static_cast<long long>(GameClock().WallMilliseconds())) + "); COMMIT;";
        rc = sqlite3_exec(copy, sql.c_str(), nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) error = copy ? sqlite3_errmsg(copy) : sqlite3_errstr(rc);
    sqlite3_close(copy);
    if (rc == SQLITE_OK) SyncToDisk(temp);

    std::error_code ec;
    if (rc == SQLITE_OK) {
        for (int n = BACKUPS_KEPT; n > 1 && !ec; --n) {
            if (Exists(BackupPath(m_path, n - 1)))
                fs::rename(BackupPath(m_path, n - 1), BackupPath(m_path, n), ec);
        }
        if (!ec) fs::rename(temp, BackupPath(m_path, 1), ec);
        if (ec) error = ec.message();
    }
    if (rc != SQLITE_OK || ec) {
        fs::remove(temp, ignored);
        log::Warning(kChannel, "could not back up the save " + m_path + " (" + error + ")");
        return false;
    }
    SyncToDisk(FolderOf(m_path));
    log::Info(kChannel, "backed up the save to " + BackupPath(m_path, 1));
    return true;
}

std::optional<KeyValueStore::Restored> KeyValueStore::RestoreNewestBackup(const std::string& path) {
    for (int n = 1; n <= BACKUPS_KEPT; ++n) {
        const std::string backup = BackupPath(path, n);
        const std::optional<double> taken = SoundBackupTakenMs(backup);
        if (!taken) continue;
        // Copied under a temporary name and renamed, so the save's place never holds half a copy.
        const std::string temp = path + ".restoring";
        std::error_code ec;
        fs::copy_file(backup, temp, fs::copy_options::overwrite_existing, ec);
        if (!ec) {
            SyncToDisk(temp);
            fs::rename(temp, path, ec);
        }
        if (ec) {
            fs::remove(temp, ec);
            continue;
        }
        SyncToDisk(FolderOf(path));
        return Restored{backup, *taken};
    }
    return std::nullopt;
}

// ---- The process's store ----

KeyValueStore& Store() {
    static KeyValueStore store;
    return store;
}

std::string DefaultSavePath() {
    // XDG base directories: a relative XDG_DATA_HOME is invalid and ignored.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && dataHome[0] == '/') return std::string(dataHome) + "/cellblock/save.db";
    std::string home;
    if (const char* env = std::getenv("HOME"); env && env[0]) {
        home = env;
    } else if (const passwd* user = getpwuid(getuid()); user && user->pw_dir) {
        home = user->pw_dir;
    }
    return home + "/.local/share/cellblock/save.db";
}

}  // namespace engine
