// A frame of 10,000 integer writes spread over 100 keys: the store (in-memory map, one transaction at
// the end of the frame) against plain SQLite autocommit upserts, one transaction per write. Both use
// the same schema, WAL with synchronous=NORMAL, and a file in the system's temporary folder.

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
    if (!store.Open(dir.File("save.db"))) state.SkipWithError("cannot open the store");
    int value = 0;
    for (auto _ : state) {
        for (int i = 0; i < kWrites; ++i) store.SetInt(keys[i % kKeys], ++value);
        store.Commit();
    }
    store.Close();
    state.SetItemsProcessed(state.iterations() * kWrites);
}
BENCHMARK(BM_StoreSetInt10k_Frame)->Unit(benchmark::kMillisecond);

void BM_SqliteAutocommit10k(benchmark::State& state) {
    ScratchDir dir;
    const std::vector<std::string> keys = Keys();
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    const int rc = (sqlite3_open(dir.File("plain.db").c_str(), &db) == SQLITE_OK &&
                    sqlite3_exec(db,
                                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                                 "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;",
                                 nullptr, nullptr, nullptr) == SQLITE_OK)
                       ? sqlite3_prepare_v2(db,
                                            "INSERT INTO kv(key, value) VALUES(?1, ?2) "
                                            "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                                            -1, &upsert, nullptr)
                       : SQLITE_ERROR;
    if (rc != SQLITE_OK) state.SkipWithError("cannot set up the database");
    int value = 0;
    for (auto _ : state) {
        for (int i = 0; i < kWrites; ++i) {
            const std::string& key = keys[i % kKeys];
            sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            sqlite3_bind_int(upsert, 2, ++value);
            if (sqlite3_step(upsert) != SQLITE_DONE) state.SkipWithError("write failed");
            sqlite3_reset(upsert);
        }
    }
    sqlite3_finalize(upsert);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kWrites);
}
BENCHMARK(BM_SqliteAutocommit10k)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
