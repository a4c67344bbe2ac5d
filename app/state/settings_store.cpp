// SQLite behind the settings store. Every statement is prepared with bound
// parameters, so keys and values never become SQL text.
#include "app/state/settings_store.h"

#include <sqlite3.h>

#include <string_view>
#include <system_error>

namespace app {
namespace {

// How long a call waits for another connection's lock before it gives up with SQLITE_BUSY.
constexpr int kBusyTimeoutMs = 2000;

// Owns one prepared statement for the length of a call.
class Statement {
public:
    // A failed prepare leaves the statement null; callers check ok() before they bind or step.
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) {
            sqlite3_finalize(m_stmt);
            m_stmt = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return m_stmt != nullptr; }
    bool bind(int index, std::string_view text) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's string need not outlive
        // this call. Parameter indexes start at 1.
        return sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()),
                                 SQLITE_TRANSIENT) == SQLITE_OK;
    }
    int step() { return sqlite3_step(m_stmt); }
    bool reset() { return sqlite3_reset(m_stmt) == SQLITE_OK; }
    std::string text(int column) {
        // The text is fetched before its size, because that call may convert the value and the
        // size must be that of the converted form. A NULL column reads as an empty string.
        const auto* bytes = sqlite3_column_text(m_stmt, column);
        const int size = sqlite3_column_bytes(m_stmt, column);
        if (!bytes) return {};
        return std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
    }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

bool isDamage(int code) {
    // The low byte is the primary code, so extended codes match too: SQLITE_BUSY_SNAPSHOT is 517,
    // and 517 & 0xff is 5, SQLITE_BUSY.
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_READONLY:
    case SQLITE_FULL: return false; // the file may be fine; someone else holds it or the disk is full
    default: return true;
    }
}

std::string utf8Path(const std::filesystem::path& path) {
    const auto text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::filesystem::path withSuffix(const std::filesystem::path& path, const std::string& suffix) {
    auto result = path;
    result += suffix;
    return result;
}

bool pathExists(const std::filesystem::path& path) {
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link still counts as a taken name. A
    // lookup that fails counts as absent.
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

} // namespace

SettingsStore::~SettingsStore() { close(); }

void SettingsStore::close() {
    if (m_db) {
        // The v2 form accepts statements that are still alive and frees the connection once the
        // last is finalized. attach() and tryOpen() rely on this, as they close while a Statement
        // is in scope.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    m_path.clear();
}

// Joins a database that must already exist with a readable settings table: nothing is created,
// checked for damage or moved aside. Any failure leaves the store closed.
bool SettingsStore::attach(const std::filesystem::path& path) {
    close();
    m_keptAside.clear();
    if (path.empty() ||
        sqlite3_open_v2(utf8Path(path).c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        close();
        return false;
    }
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    // synchronous is a setting of each connection; the journal mode belongs to the file.
    Statement probe(m_db, "SELECT key, value FROM settings LIMIT 1");
    const int step = probe.ok() ? probe.step() : SQLITE_ERROR;
    if (!execute("PRAGMA synchronous=NORMAL") || (step != SQLITE_ROW && step != SQLITE_DONE)) {
        close();
        return false;
    }
    m_path = path;
    return true;
}

// Tries the file, and only if it is damaged moves it aside and tries once more with a fresh one.
// After Failed the store is closed, so get() finds nothing and writes return false.
StoreOpenResult SettingsStore::open(const std::filesystem::path& path) {
    close();
    m_keptAside.clear();
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);

    switch (tryOpen(path)) {
    case Attempt::Ok: m_path = path; return StoreOpenResult::Ok;
    case Attempt::Unavailable: return StoreOpenResult::Failed;
    case Attempt::Damaged: break;
    }
    if (!keepAside(path) || tryOpen(path) != Attempt::Ok) return StoreOpenResult::Failed;
    m_path = path;
    return StoreOpenResult::Recovered;
}

SettingsStore::Attempt SettingsStore::tryOpen(const std::filesystem::path& path) {
    // Asked before opening, since SQLITE_OPEN_CREATE may create the file. Only a file that was
    // there before can be reported as Damaged.
    const bool existed = pathExists(path);
    const int rc =
        sqlite3_open_v2(utf8Path(path).c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // The code is passed in as a value, so sqlite3_errcode has been read before close() drops the
    // connection.
    auto fail = [&](int code) {
        close();
        return existed && isDamage(code) ? Attempt::Damaged : Attempt::Unavailable;
    };
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    // A file we could only open read-only would lose every edit; run on defaults instead.
    if (sqlite3_db_readonly(m_db, "main") == 1) return fail(SQLITE_READONLY);

    {
        // SQLite opens files lazily, so one that is no database shows up here at the earliest. A
        // sound file yields a single row, "ok"; other rows describe problems.
        Statement check(m_db, "PRAGMA quick_check");
        if (!check.ok()) return fail(sqlite3_errcode(m_db));
        const int step = check.step();
        if (step != SQLITE_ROW) return fail(step == SQLITE_DONE ? SQLITE_CORRUPT : sqlite3_errcode(m_db));
        if (check.text(0) != "ok") return fail(SQLITE_CORRUPT);
    }
    {
        Statement wal(m_db, "PRAGMA journal_mode=WAL");
        if (!wal.ok() || wal.step() != SQLITE_ROW) return fail(sqlite3_errcode(m_db));
    }
    if (!execute("PRAGMA synchronous=NORMAL") ||
        !execute("CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value TEXT NOT NULL)"))
        return fail(sqlite3_errcode(m_db));
    {
        // A table of the same name with other columns is not ours to use.
        Statement probe(m_db, "SELECT key, value FROM settings LIMIT 1");
        // CREATE TABLE IF NOT EXISTS leaves a foreign table alone, say settings(id, data), and
        // this prepare then fails. Passing SQLITE_CORRUPT gets an existing file moved aside.
        if (!probe.ok()) return fail(SQLITE_CORRUPT);
        const int step = probe.step();
        if (step != SQLITE_ROW && step != SQLITE_DONE) return fail(sqlite3_errcode(m_db));
    }
    return Attempt::Ok;
}

bool SettingsStore::keepAside(const std::filesystem::path& path) {
    close();
    for (int n = 1; n < 10000; ++n) {
        const auto target = withSuffix(path, ".corrupt-" + std::to_string(n));
        // All three names must be free, so an earlier kept copy is never overwritten: if
        // ".corrupt-1" is taken, the next file becomes ".corrupt-2".
        if (pathExists(target) || pathExists(withSuffix(target, "-wal")) ||
            pathExists(withSuffix(target, "-shm")))
            continue;
        std::error_code ec;
        std::filesystem::rename(path, target, ec);
        if (ec) return false;
        // The journal files belong to the damaged file: left behind, SQLite
        // would replay them into the fresh database.
        for (const char* suffix : {"-wal", "-shm"}) {
            const auto journal = withSuffix(path, suffix);
            if (pathExists(journal)) {
                std::filesystem::rename(journal, withSuffix(target, suffix), ec);
                // Giving up here stops open() from creating a fresh database beside the leftover
                // journal.
                if (ec) return false;
            }
        }
        m_keptAside = target;
        return true;
    }
    return false;
}

bool SettingsStore::execute(const char* sql) {
    return m_db && sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::optional<std::string> SettingsStore::get(const std::string& key) const {
    if (!m_db) return std::nullopt;
    Statement select(m_db, "SELECT value FROM settings WHERE key = ?1");
    // A missing key and a failed read both give nullopt, while a stored empty text comes back as
    // an empty string.
    if (!select.ok() || !select.bind(1, key) || select.step() != SQLITE_ROW) return std::nullopt;
    return select.text(0);
}

bool SettingsStore::set(const std::string& key, const std::string& value) { return setMany({{key, value}}); }

bool SettingsStore::setMany(const std::map<std::string, std::string>& values) {
    if (!m_db) return false;
    if (values.empty()) return true;
    // IMMEDIATE takes the write lock now, so a competing writer makes this line fail and not a
    // statement halfway through.
    if (!execute("BEGIN IMMEDIATE")) return false;
    bool ok = true;
    {
        // The inner scope finalizes the statement before COMMIT or ROLLBACK runs.
        Statement upsert(m_db, "INSERT INTO settings(key, value) VALUES(?1, ?2) "
                               "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
        ok = upsert.ok();
        for (auto it = values.begin(); ok && it != values.end(); ++it) {
            // The reset belongs to the chain, because SQLite refuses to bind to a statement that
            // has been stepped and not reset.
            ok = upsert.bind(1, it->first) && upsert.bind(2, it->second) && upsert.step() == SQLITE_DONE &&
                 upsert.reset();
        }
    }
    if (ok && execute("COMMIT")) return true;
    // Also reached when COMMIT fails, which can leave the transaction open and block the next
    // BEGIN. Either all values are stored or none.
    execute("ROLLBACK");
    return false;
}

bool SettingsStore::remove(const std::string& key) {
    if (!m_db) return false;
    Statement erase(m_db, "DELETE FROM settings WHERE key = ?1");
    // Deleting a key that is not there also ends in SQLITE_DONE, so it counts as success.
    return erase.ok() && erase.bind(1, key) && erase.step() == SQLITE_DONE;
}

// Copies the value of `key` to a free key, then overwrites the original, all in one transaction.
// Returns the new key, or nullopt with nothing changed.
std::optional<std::string> SettingsStore::keepAsideAndSet(const std::string& key, const std::string& suffix,
                                                          const std::string& replacement) {
    if (!m_db || !execute("BEGIN IMMEDIATE")) return std::nullopt;
    std::optional<std::string> aside;
    {
        Statement taken(m_db, "SELECT 1 FROM settings WHERE key = ?1");
        // Looks for the lowest free number. With key "k" and suffix ".old-", a row for "k.old-1"
        // means taken, so the loop resets and tries "k.old-2"; SQLITE_DONE means free. An error
        // ends the search with no name.
        for (int n = 1; taken.ok() && !aside && n < 100000; ++n) {
            const std::string candidate = key + suffix + std::to_string(n);
            if (!taken.bind(1, candidate)) break;
            const int step = taken.step();
            if (step == SQLITE_DONE) aside = candidate;
            else if (step != SQLITE_ROW) break;
            taken.reset();
        }
    }
    bool ok = aside.has_value();
    if (ok) {
        // Copied inside SQLite, so a value that is not text (a blob) stays exactly as it was.
        Statement copy(m_db,
                       "INSERT INTO settings(key, value) SELECT ?2, value FROM settings WHERE key = ?1");
        // The INSERT also succeeds when `key` does not exist, but copies no row. The change count
        // catches that, so the call fails and is rolled back.
        ok = copy.ok() && copy.bind(1, key) && copy.bind(2, *aside) && copy.step() == SQLITE_DONE &&
             sqlite3_changes(m_db) == 1;
    }
    if (ok) {
        Statement update(m_db, "UPDATE settings SET value = ?2 WHERE key = ?1");
        ok =
            update.ok() && update.bind(1, key) && update.bind(2, replacement) && update.step() == SQLITE_DONE;
    }
    if (ok && execute("COMMIT")) return aside;
    execute("ROLLBACK");
    return std::nullopt;
}

std::vector<std::string> SettingsStore::keys() const {
    std::vector<std::string> result;
    if (!m_db) return result;
    // The key column has SQLite's default byte order, so "Z" sorts before "a".
    Statement select(m_db, "SELECT key FROM settings ORDER BY key");
    if (!select.ok()) return result;
    while (select.step() == SQLITE_ROW) result.push_back(select.text(0));
    return result;
}

} // namespace app
