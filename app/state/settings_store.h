// The persistent key/value store behind every remembered setting: one SQLite
// file, written in transactions. A damaged file is kept aside, never deleted.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace app {

enum class StoreOpenResult {
    Ok,        // the file was opened or created
    Recovered, // the file was unreadable, kept aside as <name>.corrupt-<n>; a fresh store was started
    Failed,    // no store: reads give nothing and writes fail, the caller runs on defaults
};

class SettingsStore {
public:
    SettingsStore() = default;
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Opens (or creates) the database at path, closing any store already open.
    StoreOpenResult open(const std::filesystem::path& path);
    // A second connection to a store that open() already made ready, for a
    // writer on another thread: no checks, no recovery, never creates the file.
    bool attach(const std::filesystem::path& path);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    const std::filesystem::path& path() const { return m_path; } // empty while closed

    // Where the damaged file went when open() answered Recovered.
    const std::filesystem::path& keptAsidePath() const { return m_keptAside; }

    std::optional<std::string> get(const std::string& key) const;
    // Failed writes answer false and change nothing; callers may ignore them.
    bool set(const std::string& key, const std::string& value);
    bool setMany(const std::map<std::string, std::string>& values); // one transaction
    bool remove(const std::string& key);
    // In one transaction: the stored value of key, byte for byte, copied to
    // the first free "<key><suffix><n>" (n = 1, 2, …), and replacement put in
    // its place. Answers the key of the copy; nothing (and no change) on failure.
    std::optional<std::string> keepAsideAndSet(const std::string& key, const std::string& suffix,
                                               const std::string& replacement);
    std::vector<std::string> keys() const; // sorted

private:
    enum class Attempt { Ok, Damaged, Unavailable };
    Attempt tryOpen(const std::filesystem::path& path);
    bool keepAside(const std::filesystem::path& path);
    bool execute(const char* sql);

    sqlite3* m_db = nullptr;
    std::filesystem::path m_path;
    std::filesystem::path m_keptAside;
};

} // namespace app
