// The state record of the main window (lines, history, calculation settings,
// language, keypad, theme) and the cleaning every stored line passes through.
#pragma once

#include "engine/eval/engine_settings.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace app {

inline constexpr std::size_t kSourceLimit = 4000; // UTF-16 units of a source or note
inline constexpr std::size_t kFolderTitleLimit = 80;
inline constexpr std::size_t kTableColumnLimit = 1000;
inline constexpr std::size_t kHistoryLimit = 100;
inline constexpr std::size_t kHistoryTextLimit = 4000; // each of an entry's source and text
inline constexpr std::size_t kIdLength = 8;
// Lines opened from the stored record, the same as a project file brings in;
// the rest stay in the kept-aside copy of the record.
inline constexpr std::size_t kStoredLineLimit = 2000;

// Where fresh identifiers come from; the application draws them at random.
class IdSource {
public:
    virtual ~IdSource() = default;
    virtual std::string newId() = 0; // 8 characters of 0-9 and a-z
};

class RandomIdSource final : public IdSource {
public:
    RandomIdSource();
    std::string newId() override;

private:
    std::mt19937_64 m_engine;
};

bool isValidId(std::string_view id); // 1 to 8 characters of 0-9 and a-z

enum class Dash { Solid, Dashed, Dotted };
std::string_view dashText(Dash dash);
std::optional<Dash> dashFromText(std::string_view text);

struct Look {
    std::optional<std::string> color; // "#rrggbb" lower-case or "c1".."c9"
    std::optional<Dash> dash;
    std::optional<double> width; // 0.5 .. 12
    std::optional<double> fill;  // 0 .. 1
    bool hidden = false;
    bool exact = false;
    bool empty() const { return !color && !dash && !width && !fill && !hidden && !exact; }
    friend bool operator==(const Look&, const Look&) = default;
};

struct SliderSettings {
    std::optional<double> min, max, step, speed;
    bool empty() const { return !min && !max && !step && !speed; }
    friend bool operator==(const SliderSettings&, const SliderSettings&) = default;
};

struct Table {
    std::vector<std::string> x, y; // equal lengths, at least 1
    friend bool operator==(const Table&, const Table&) = default;
};

struct Folder {
    std::string title;
    bool collapsed = false;
    bool hidden = false;
    friend bool operator==(const Folder&, const Folder&) = default;
};

struct LineRecord {
    std::string id; // empty in project files and shared links
    std::string source;
    std::optional<Look> look;
    std::optional<SliderSettings> slider;
    std::optional<Table> table;
    std::optional<std::string> note;
    std::optional<Folder> folder;
    friend bool operator==(const LineRecord&, const LineRecord&) = default;
};

struct HistoryEntry {
    std::string id;
    std::string source;
    std::string text;
    friend bool operator==(const HistoryEntry&, const HistoryEntry&) = default;
};

enum class Language { En, Ko };
std::string_view languageText(Language lang);
std::optional<Language> languageFromText(std::string_view text);

enum class Theme { System, Light, Dark };
std::string_view themeText(Theme theme);
std::optional<Theme> themeFromText(std::string_view text);

struct StateRecord {
    std::vector<LineRecord> lines;
    std::vector<HistoryEntry> history; // newest first
    engine::EngineSettings settings;
    nlohmann::json settingsExtra = nlohmann::json::object(); // stored fields we do not know, kept
    Language lang = Language::En;
    bool keypad = false;
    Theme theme = Theme::System;
};

// What the defaults depend on: the system's language and the pointer.
struct StateDefaults {
    std::string systemLanguage; // e.g. "ko-KR"; Korean when it begins with "ko"
    bool touchFirst = false;    // the primary pointer is coarse
};

inline constexpr const char* kStateKey = "calculator.v1";

// What reading a stored record could not keep. Cleaning that only drops
// out-of-range looks or slider settings, or unknown values of lang, theme and
// keypad, loses nothing the person made and is not counted.
struct StateReadReport {
    bool unreadable = false;    // not a JSON object: too large, too deep, not JSON, not an object
    bool repairedText = false;  // bytes that were not UTF-8 read as U+FFFD
    bool droppedFields = false; // lines, history or settings of the wrong shape
    std::size_t droppedLines = 0;
    std::size_t droppedHistory = 0;
    std::size_t linesBeyondLimit = 0; // usable lines after the first kStoredLineLimit
    bool damaged() const {
        return unreadable || repairedText || droppedFields || droppedLines > 0 || droppedHistory > 0;
    }
    bool lostAnything() const { return damaged() || linesBeyondLimit > 0; }
};

// Any text (missing, bad JSON, wrong shapes) gives a usable record; each
// part is cleaned on its own, so a bad line costs that line only.
StateRecord readStateRecord(std::string_view jsonText, const StateDefaults& defaults, IdSource& ids);
StateRecord readStateRecord(std::string_view jsonText, const StateDefaults& defaults, IdSource& ids,
                            StateReadReport& report);
std::string writeStateRecord(const StateRecord& record);

// A line from storage, a project file or a shared link, cleaned; without id.
std::optional<LineRecord> cleanLine(const nlohmann::json& value);
nlohmann::json lineToJson(const LineRecord& line); // includes the id when it has one
LineRecord stripId(LineRecord line);
bool hasContent(const LineRecord& line);

// The source text of a table line: points([x...], [y...]) over its numeric rows.
std::string tablePointsText(const Table& table);

// Enter on a line whose result is a value: newest first, no repeat of the newest, at most 100.
void addHistoryEntry(std::vector<HistoryEntry>& history, const std::string& source, const std::string& text,
                     IdSource& ids);

// The stored theme, read directly before the first paint: only Light or Dark mark the window.
std::optional<Theme> themeAtStartUp(std::string_view stateJsonText);

// The shortest text that reads back as the same double, as the record's numbers are written.
std::string shortestNumberText(double x);

} // namespace app
