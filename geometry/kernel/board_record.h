// The stored board record (calculator.geometry.v1): the construction, the
// view and the document's display properties, read field by field so that
// damaged or foreign data is cut to what the kernel can use.
#pragma once

#include "geometry/kernel/construction.h"
#include "geometry/kernel/properties.h"

#include <nlohmann/json.hpp>

#include <string_view>

namespace geometry {

struct BoardView {
    double cx = 0, cy = 0;
    double s = 50; // pixels per unit, 2 … 5000
};

struct BoardRecord {
    Construction objects;
    BoardView view;
    bool grid = true;
    bool axes = true;
    bool snap = true;
    DisplayProps defaults;
    bool exam = false;
    double margin = 0.5; // units, 0 … 5
    bool snapPoints = true;
    bool guides = true;
};

inline constexpr std::size_t kMaxObjects = 20000;

// The stored record; the defaults when it is not an object with an
// `objects` list and a `view` with a numeric `s`. `areaLabel` of the
// document properties always reads as hidden.
BoardRecord readBoardRecord(const nlohmann::json& stored);
// Nesting deeper than the record ever has, or text that is not JSON, gives
// the defaults.
BoardRecord readBoardRecordText(std::string_view text);

// A construction on its own: a bare list of objects, or an object holding
// `objects` (and optionally `defaults`). False when it is neither.
bool readConstruction(const nlohmann::json& value, Construction& objects, DisplayProps& defaults);

// Each part as stored; unreadable entries are dropped, unreadable fields
// take their defaults.
Construction readObjects(const nlohmann::json& list);
PropsOverride readProps(const nlohmann::json& props);
DisplayProps readDefaults(const nlohmann::json& props);

nlohmann::json objectToJson(const Object& object);
nlohmann::json boardRecordToJson(const BoardRecord& record);

} // namespace geometry
