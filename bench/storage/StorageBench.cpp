// A frame of 10,000 integer writes spread over 100 keys: the store (in-memory map, one transaction at
// the end of the frame) against plain SQLite upserts, once with one transaction for all the writes
// (the fair peer: what the store does, written directly) and once in autocommit, one transaction per
// write (what the store saves the game from). All use the same schema, WAL with synchronous=NORMAL,
// and a file in the system's temporary folder.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/storage/KeyValueStore.h"

namespace {

constexpr int kWrites = 10'000;
constexpr int kKeys = 100;

// A temporary folder for one benchmark's database, removed afterwards.
class ScratchDir {
  public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "cellblock-bench-XXXXXX").string();
        m_path = mkdtemp(pattern.data()) ? pattern : std::filesystem::temp_directory_path().string();
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    std::string File(const char* name) const { return m_path + "/" + name; }

  private:
    std::string m_path;
};

std::vector<std::string> Keys() {
    std::vector<std::string> keys;
    for (int i = 0; i < kKeys; ++i) keys.push_back("PoliceStation_Level" + std::to_string(i));
    return keys;
}

void BM_StoreSetInt10k_Frame(benchmark::State& state) {
    engine::log::SetStderrEnabled(false);
    ScratchDir dir;
    const std::vector<std::string> keys = Keys();
    engine::KeyValueStore store;
    if (!store.Open(dir.File("save.db"))) {
        state.SkipWithError("cannot open the store");
        return;
    }
    int value = 0;
    for (auto _ : state) {
        for (int i = 0; i < kWrites; ++i) store.SetInt(keys[i % kKeys], ++value);
        store.Commit();
    }
    store.Close();
    state.SetItemsProcessed(state.iterations() * kWrites);
}
BENCHMARK(BM_StoreSetInt10k_Frame)->Unit(benchmark::kMillisecond);

// The plain table and its prepared upsert; empty on failure.
class PlainDb {
  public:
    explicit PlainDb(const std::string& path) {
        if (sqlite3_open(path.c_str(), &m_db) != SQLITE_OK ||
            sqlite3_exec(m_db,
                         "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                         "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;",
                         nullptr, nullptr, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(m_db,
                               "INSERT INTO kv(key, value) VALUES(?1, ?2) "
                               "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                               -1, &m_upsert, nullptr) != SQLITE_OK) {
            m_ok = false;
        }
    }
    ~PlainDb() {
        sqlite3_finalize(m_upsert);
        sqlite3_close(m_db);
    }
    bool Ok() const { return m_ok; }
    bool Exec(const char* sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    bool Upsert(const std::string& key, int value) {
        sqlite3_bind_text(m_upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(m_upsert, 2, value);
        const bool done = sqlite3_step(m_upsert) == SQLITE_DONE;
        sqlite3_reset(m_upsert);
        return done;
    }

  private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_upsert = nullptr;
    bool m_ok = true;
};

// `transaction`: one BEGIN/COMMIT around the frame's writes, else autocommit.
void SqliteFrame(benchmark::State& state, bool transaction) {
    ScratchDir dir;
    const std::vector<std::string> keys = Keys();
    PlainDb db(dir.File("plain.db"));
    if (!db.Ok()) {
        state.SkipWithError("cannot set up the database");
        return;
    }
    int value = 0;
    for (auto _ : state) {
        if (transaction && !db.Exec("BEGIN")) state.SkipWithError("cannot begin");
        for (int i = 0; i < kWrites; ++i) {
            if (!db.Upsert(keys[i % kKeys], ++value)) state.SkipWithError("write failed");
        }
        if (transaction && !db.Exec("COMMIT")) state.SkipWithError("cannot commit");
    }
    state.SetItemsProcessed(state.iterations() * kWrites);
}

void BM_SqliteOneTransaction10k(benchmark::State& state) {
    SqliteFrame(state, true);
}
BENCHMARK(BM_SqliteOneTransaction10k)->Unit(benchmark::kMillisecond);

void BM_SqliteAutocommit10k(benchmark::State& state) {
    SqliteFrame(state, false);
}
BENCHMARK(BM_SqliteAutocommit10k)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
