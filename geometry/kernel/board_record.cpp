/*
 * Reads boards and constructions from JSON and writes them back. The small readers at the top
 * fetch one field each and answer with nothing when it is missing or of the wrong type, and the
 * larger ones build definitions, decorations, properties and whole records from them, choosing a
 * fallback where one is needed. Numbers outside their range are mostly moved to its nearest end,
 * while long texts and lists are cut. The writers use the same keys as the readers, so a key or a
 * word changed on one side must change on the other.
 */
#include "geometry/kernel/board_record.h"

#include "engine/support/visit.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace geometry {

namespace {

using Json = nlohmann::json;

// The text limits count bytes, not characters, so text outside ASCII reaches them sooner.
constexpr std::size_t kMaxIdBytes = 64;
constexpr std::size_t kMaxNameBytes = 64;
constexpr std::size_t kMaxTextBytes = 2000;
constexpr std::size_t kMaxSrcBytes = std::size_t{16} << 20;
constexpr std::size_t kMaxList = 2000; // polygon corners, path nodes, deco entries
constexpr int kMaxDepth = 32;
constexpr double kMaxCoordinate = 1e9;

// Cut at a character boundary.
std::string cut(std::string s, std::size_t bytes) {
    if (s.size() <= bytes) return s;
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut moves back to the byte
    // that starts one. Cutting "aé" (three bytes) to 2 finds a continuation byte at index 2, steps
    // back to 1 and leaves "a". The early return above keeps the index inside the string.
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
    s.resize(end);
    return s;
}

// The pointer refers into the given value and holds only while that value lives unchanged. A value
// that is not an object is treated like one without the key, so callers need not check first.
const Json* field(const Json& o, const char* key) {
    if (!o.is_object()) return nullptr;
    auto it = o.find(key);
    return it == o.end() ? nullptr : &*it;
}

// A number out of range is clamped, not refused; nothing comes back only for a missing,
// non-numeric or non-finite value. Callers that want to refuse a range must test the result
// themselves, as the side length and corner degrees do.
std::optional<double> number(const Json& o, const char* key, double lo = -kMaxCoordinate,
                             double hi = kMaxCoordinate) {
    const Json* v = field(o, key);
    if (!v || !v->is_number()) return std::nullopt;
    double x = v->get<double>();
    if (!std::isfinite(x)) return std::nullopt;
    return std::clamp(x, lo, hi);
}

std::optional<int> whole(const Json& o, const char* key, int lo, int hi) {
    auto x = number(o, key);
    if (!x) return std::nullopt;
    // Rounding and clamping happen before the cast, because converting a double that does not fit
    // an int is undefined. With the range 0 to 3, 2.6 becomes 3 and so does 7.
    return static_cast<int>(std::clamp(std::round(*x), static_cast<double>(lo), static_cast<double>(hi)));
}

// Only true and false count; 1 or "true" is treated as missing.
std::optional<bool> flag(const Json& o, const char* key) {
    const Json* v = field(o, key);
    if (!v || !v->is_boolean()) return std::nullopt;
    return v->get<bool>();
}

std::optional<std::string> text(const Json& o, const char* key, std::size_t bytes) {
    const Json* v = field(o, key);
    if (!v || !v->is_string()) return std::nullopt;
    return cut(v->get<std::string>(), bytes);
}

// A missing reference becomes an empty id rather than an error, so the object that holds it is
// still read.
Id ref(const Json& o, const char* key) { return text(o, key, kMaxIdBytes).value_or(""); }

template <class E> std::optional<E> choice(const Json& o, const char* key) {
    auto t = text(o, key, 32);
    if (!t) return std::nullopt;
    return choiceFromText<E>(*t);
}

// Both coordinates or nothing: half an offset is dropped rather than completed with a zero.
std::optional<Vec2> offset(const Json& o, const char* key) {
    const Json* v = field(o, key);
    if (!v) return std::nullopt;
    auto x = number(*v, "x"), y = number(*v, "y");
    if (!x || !y) return std::nullopt;
    return Vec2{*x, *y};
}

// Accepts # with six hex digits, or the palette words c1 to c8. The cast to unsigned char is
// needed because isxdigit is undefined for negative values.
bool isColour(const std::string& c) {
    if (c.size() == 7 && c[0] == '#')
        return std::all_of(c.begin() + 1, c.end(),
                           [](char ch) { return std::isxdigit(static_cast<unsigned char>(ch)); });
    return c.size() == 2 && c[0] == 'c' && c[1] >= '1' && c[1] <= '8';
}

// Anything but an object gives an empty decoration. The parts are read independently, so a damaged
// list of sides does not cost the corners or the moved labels.
Deco readDeco(const Json& d) {
    Deco deco;
    if (!d.is_object()) return deco;
    deco.text = text(d, "text", kMaxTextBytes);
    if (const Json* sides = field(d, "sides"); sides && sides->is_array())
        for (const Json& s : *sides) {
            // An entry without readable fields is still added, with its fields unset, so the
            // entries after it keep their index.
            if (deco.sides.size() >= kMaxList) break;
            SideEntry e;
            e.label = choice<LabelMode>(s, "label");
            e.text = text(s, "text", kMaxTextBytes);
            e.ticks = whole(s, "ticks", 0, 3);
            e.arrows = whole(s, "arrows", 0, 2);
            // A length of zero or less is dropped instead of clamped, leaving the field unset.
            if (auto len = number(s, "len"); len && *len > 0) e.len = len;
            // The upper limit here is 1e16, well above the 1e9 that number applies by default.
            e.at = number(s, "at", 0, 1e16);
            deco.sides.push_back(e);
        }
    if (const Json* corners = field(d, "corners"); corners && corners->is_array())
        for (const Json& c : *corners) {
            if (deco.corners.size() >= kMaxList) break;
            CornerEntry e;
            e.label = choice<LabelMode>(c, "label");
            e.text = text(c, "text", kMaxTextBytes);
            e.arcs = whole(c, "arcs", 1, 2);
            // Strictly between 0 and 360: an entry with 360 keeps its other fields but loses its
            // degrees.
            if (auto deg = number(c, "deg"); deg && *deg > 0 && *deg < 360) e.deg = deg;
            e.at = number(c, "at", 0, 1e16);
            deco.corners.push_back(e);
        }
    if (const Json* moved = field(d, "moved"); moved && moved->is_object())
        for (const auto& [key, value] : moved->items()) {
            if (deco.moved.size() >= kMaxList) break;
            auto x = number(value, "x"), y = number(value, "y");
            // The key is cut like other text, and a position missing either coordinate is skipped.
            if (x && y) deco.moved[cut(key, 128)] = {*x, *y};
        }
    return deco;
}

// Builds the definition for one kind from its own keys. Bad fields fall back to neutral values,
// and only an image without a source is refused. References are copied as ids without checking
// that they exist or name a fitting kind, so later code must cope with dangling ones.
std::optional<ObjectDef> readDef(Kind kind, const Json& o) {
    // Read up front for the kinds that have a position of their own; the others ignore both
    // values.
    double x = number(o, "x").value_or(0), y = number(o, "y").value_or(0);
    switch (kind) {
    case Kind::Point: return PointDef{x, y, flag(o, "anchor").value_or(false)};
    case Kind::Text: return TextDef{x, y, text(o, "text", kMaxTextBytes).value_or("")};
    case Kind::Image: {
        auto src = text(o, "src", kMaxSrcBytes);
        if (!src) return std::nullopt;
        // Width and height have a tiny positive minimum, so a stored zero or negative size becomes
        // 1e-9, while a missing one becomes 1.
        return ImageDef{x,
                        y,
                        number(o, "w", 1e-9).value_or(1),
                        number(o, "h", 1e-9).value_or(1),
                        *src,
                        number(o, "opacity", 0, 1).value_or(1)};
    }
    case Kind::Midpoint: return MidpointDef{ref(o, "a"), ref(o, "b")};
    case Kind::Intersection:
        // Values are held to 0 or 1, and a missing one picks 0.
        return IntersectionDef{ref(o, "p"), ref(o, "q"), whole(o, "which", 0, 1).value_or(0)};
    case Kind::Reflect: return ReflectDef{ref(o, "p"), ref(o, "line")};
    case Kind::Rotate:
        return RotateDef{ref(o, "p"), ref(o, "center"), number(o, "degrees", -1e6, 1e6).value_or(0)};
    case Kind::Segment: return SegmentDef{ref(o, "a"), ref(o, "b")};
    case Kind::Line: return LineDef{ref(o, "a"), ref(o, "b")};
    case Kind::Ray: return RayDef{ref(o, "a"), ref(o, "b")};
    case Kind::Perpendicular: return PerpendicularDef{ref(o, "line"), ref(o, "through")};
    case Kind::Parallel: return ParallelDef{ref(o, "line"), ref(o, "through")};
    case Kind::Bisector: return BisectorDef{ref(o, "a"), ref(o, "b")};
    case Kind::Circle: return CircleDef{ref(o, "center"), ref(o, "through")};
    case Kind::Compass: return CompassDef{ref(o, "center"), ref(o, "r1"), ref(o, "r2")};
    case Kind::Polygon: {
        // Entries that are not strings are skipped, so the corners after them move up. Once the
        // list is full the rest is ignored.
        PolygonDef d;
        if (const Json* pts = field(o, "pts"); pts && pts->is_array())
            for (const Json& p : *pts)
                if (p.is_string() && d.pts.size() < kMaxList)
                    d.pts.push_back(cut(p.get<std::string>(), kMaxIdBytes));
        return d;
    }
    // The value goes through number rather than whole, so a fraction is not rounded here.
    case Kind::Regular: return RegularDef{ref(o, "a"), ref(o, "b"), number(o, "n", 0, 1000).value_or(0)};
    case Kind::Vertex: return VertexDef{ref(o, "poly"), whole(o, "k", 0, 1000).value_or(-1)};
    case Kind::Path: {
        PathDef d;
        d.closed = flag(o, "closed").value_or(false);
        // Nodes that are not objects are skipped. A node without a point id stays, with an empty
        // reference, and its two offsets are optional independently of each other.
        if (const Json* nodes = field(o, "nodes"); nodes && nodes->is_array())
            for (const Json& n : *nodes)
                if (n.is_object() && d.nodes.size() < kMaxList)
                    d.nodes.push_back({ref(n, "p"), offset(n, "in"), offset(n, "out")});
        return d;
    }
    case Kind::Ellipse:
        return EllipseDef{ref(o, "center"), number(o, "rx", 0).value_or(0), number(o, "ry", 0).value_or(0),
                          number(o, "rot", -1e6, 1e6).value_or(0)};
    case Kind::Angle: return AngleDef{ref(o, "a"), ref(o, "vertex"), ref(o, "c")};
    }
    // The switch has no default branch, so compilers that check enum switches can point out a kind
    // added without a reader. This line covers values that match no case.
    return std::nullopt;
}

// Writes only the fields that are set, so an object without overrides gives an empty object, which
// objectToJson then leaves out. A new property needs a line here, in readProps and in everyField.
Json propsToJson(const PropsOverride& p) {
    Json out = Json::object();
    auto put = [&](const char* key, const auto& v) {
        if (!v) return;
        // Enums are written as words, because choice reads words only; left to itself, the JSON
        // library would store them as numbers.
        if constexpr (std::is_enum_v<std::remove_cvref_t<decltype(*v)>>)
            out[key] = std::string(choiceText(*v));
        else out[key] = *v;
    };
    put("format", p.format);
    put("decimals", p.decimals);
    put("unit", p.unit);
    put("segLabel", p.segLabel);
    put("sideLabel", p.sideLabel);
    put("sideStyle", p.sideStyle);
    put("dimOffset", p.dimOffset);
    put("angleLabel", p.angleLabel);
    put("cornerLabel", p.cornerLabel);
    put("angleArcs", p.angleArcs);
    put("arcSize", p.arcSize);
    put("rightMark", p.rightMark);
    put("circleLine", p.circleLine);
    put("circleValue", p.circleValue);
    put("centerMark", p.centerMark);
    put("areaLabel", p.areaLabel);
    put("ticks", p.ticks);
    put("arrows", p.arrows);
    put("pointLabel", p.pointLabel);
    put("imageRatio", p.imageRatio);
    put("angleForm", p.angleForm);
    put("fontSize", p.fontSize);
    put("italic", p.italic);
    put("autoTicks", p.autoTicks);
    return out;
}

// Turns complete properties into an override with all fields set, so propsToJson can write them.
// The values are matched by position, so the order must follow the declaration of PropsOverride;
// two swapped neighbours of the same type, such as segLabel and sideLabel, would still compile.
PropsOverride everyField(const DisplayProps& d) {
    return {d.format,     d.decimals,    d.unit,        d.segLabel,  d.sideLabel, d.sideStyle,
            d.dimOffset,  d.angleLabel,  d.cornerLabel, d.angleArcs, d.arcSize,   d.rightMark,
            d.circleLine, d.circleValue, d.centerMark,  d.areaLabel, d.ticks,     d.arrows,
            d.pointLabel, d.imageRatio,  d.angleForm,   d.fontSize,  d.italic,    d.autoTicks};
}

// Whether the text nests deeper than any stored record does.
bool tooDeep(std::string_view text) {
    // Counts open brackets in the raw text, before any JSON value is built. 32 levels pass and the
    // 33rd opening bracket stops the scan. Brackets inside strings are text and do not count.
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Skips the character after a backslash, so an escaped quote does not end the string,
            // while a quote after an escaped backslash does.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxDepth) return true;
        } else if (c == ']' || c == '}') {
            // Stray closing brackets can take the count below zero; the parse that follows rejects
            // such text.
            --depth;
        }
    }
    return false;
}

} // namespace

// Fields that are missing or of the wrong type stay unset, which leaves them to whatever the
// override is merged onto. Numbers out of range are still set, at the nearest limit: decimals 9
// becomes 4 and angleArcs 0 becomes 1.
PropsOverride readProps(const Json& p) {
    PropsOverride o;
    if (!p.is_object()) return o;
    o.format = choice<NumberFormat>(p, "format");
    o.decimals = whole(p, "decimals", 0, 4);
    o.unit = text(p, "unit", 32);
    o.segLabel = choice<LabelMode>(p, "segLabel");
    o.sideLabel = choice<LabelMode>(p, "sideLabel");
    o.sideStyle = choice<SideStyle>(p, "sideStyle");
    o.dimOffset = number(p, "dimOffset", -20, 20);
    o.angleLabel = choice<LabelMode>(p, "angleLabel");
    o.cornerLabel = choice<LabelMode>(p, "cornerLabel");
    o.angleArcs = whole(p, "angleArcs", 1, 2);
    o.arcSize = number(p, "arcSize", 0.01, 20);
    o.rightMark = choice<RightMark>(p, "rightMark");
    o.circleLine = choice<CircleLine>(p, "circleLine");
    o.circleValue = choice<CircleValue>(p, "circleValue");
    o.centerMark = flag(p, "centerMark");
    o.areaLabel = choice<LabelMode>(p, "areaLabel");
    o.ticks = whole(p, "ticks", 0, 3);
    o.arrows = whole(p, "arrows", 0, 2);
    o.pointLabel = flag(p, "pointLabel");
    o.imageRatio = flag(p, "imageRatio");
    o.angleForm = choice<AngleForm>(p, "angleForm");
    o.fontSize = number(p, "fontSize", 0.05, 5);
    o.italic = flag(p, "italic");
    o.autoTicks = flag(p, "autoTicks");
    return o;
}

// Starts from the built-in properties and lays the stored ones over them, so a partial or damaged
// value still gives a complete set.
DisplayProps readDefaults(const Json& props) { return merge(DisplayProps{}, readProps(props)); }

// Keeps the order of the list and drops entries it cannot use, one at a time, so a damaged entry
// does not cost the others. Anything but a list gives an empty construction.
Construction readObjects(const Json& list) {
    Construction out;
    if (!list.is_array()) return out;
    std::set<Id> seen;
    for (const Json& o : list) {
        // The limit counts the objects accepted so far, not the entries looked at.
        if (out.size() >= kMaxObjects) break;
        auto id = text(o, "id", kMaxIdBytes);
        auto kindWord = text(o, "kind", 32);
        // The first usable object with an id wins and later ones are dropped. An entry refused
        // further down does not reserve its id: if "A" comes first with an unknown kind and then
        // as a point, the point is kept.
        if (!id || id->empty() || !kindWord || seen.count(*id)) continue;
        auto kind = kindFromText(*kindWord);
        if (!kind) continue;
        auto def = readDef(*kind, o);
        if (!def) continue;
        Object object;
        object.id = *id;
        object.name = text(o, "name", kMaxNameBytes).value_or("");
        // The limit of 16 bytes is longer than both accepted forms, so an overlong string cannot
        // be cut down into a valid colour. An invalid colour leaves the object without one of its
        // own.
        if (auto c = text(o, "color", 16); c && isColour(*c)) object.color = c;
        if (const Json* p = field(o, "props")) object.props = readProps(*p);
        if (const Json* d = field(o, "deco")) object.deco = readDeco(*d);
        object.def = std::move(*def);
        // The id is recorded before the object is moved into the list, since a moved-from string
        // can no longer be relied on.
        seen.insert(object.id);
        out.push_back(std::move(object));
    }
    return out;
}

// Neither output is touched when the result is false. The defaults are also left alone for a bare
// list or when the value has none, so the caller should set them beforehand.
bool readConstruction(const Json& value, Construction& objects, DisplayProps& defaults) {
    if (value.is_array()) {
        objects = readObjects(value);
        return true;
    }
    const Json* list = field(value, "objects");
    if (!list || !list->is_array()) return false;
    objects = readObjects(*list);
    if (const Json* d = field(value, "defaults")) defaults = readDefaults(*d);
    return true;
}

BoardRecord readBoardRecord(const Json& in) {
    BoardRecord r;
    const Json* list = field(in, "objects");
    const Json* view = field(in, "view");
    // These checks come before the first assignment, so a refused record is returned with its
    // defaults intact instead of half filled. The scale is only tested for presence here, not for
    // its range.
    if (!list || !list->is_array() || !view || !number(*view, "s")) return r;
    r.objects = readObjects(*list);
    // The scale is read again, now held to 2 to 5000, so a stored 1 becomes 2. The check above
    // guarantees a value to dereference.
    r.view = {number(*view, "cx").value_or(0), number(*view, "cy").value_or(0), *number(*view, "s", 2, 5000)};
    r.grid = flag(in, "grid").value_or(true);
    r.axes = flag(in, "axes").value_or(true);
    r.snap = flag(in, "snap").value_or(true);
    if (const Json* d = field(in, "defaults")) r.defaults = readDefaults(*d);
    // This has to follow the stored defaults, which could otherwise bring another value back.
    // Overrides on single objects are not affected.
    r.defaults.areaLabel = LabelMode::Hidden;
    r.exam = flag(in, "exam").value_or(false);
    r.margin = number(in, "margin", 0, 5).value_or(0.5);
    r.snapPoints = flag(in, "snapPoints").value_or(true);
    r.guides = flag(in, "guides").value_or(true);
    return r;
}

BoardRecord readBoardRecordText(std::string_view text) {
    // The depth check runs on the text first, so input nested too deeply never reaches the parser.
    if (tooDeep(text)) return {};
    // The last argument turns exceptions off, so bad text yields a discarded value, which is
    // tested next.
    Json in = Json::parse(text.begin(), text.end(), nullptr, false);
    if (in.is_discarded()) return {};
    return readBoardRecord(in);
}

// Writes the common fields first, then the decoration, then the keys of the object's kind. Colour,
// properties and decoration appear only when they hold something, which the reader takes as unset.
nlohmann::json objectToJson(const Object& o) {
    Json j{{"id", o.id}, {"kind", std::string(kindText(o.kind()))}, {"name", o.name}};
    if (o.color) j["color"] = *o.color;
    Json props = propsToJson(o.props);
    if (!props.empty()) j["props"] = props;
    Json deco = Json::object();
    if (o.deco.text) deco["text"] = *o.deco.text;
    // Like the helper in propsToJson, but with the target passed in, because each side and corner
    // entry is an object of its own.
    auto optional = [](Json& into, const char* key, const auto& v) {
        if (!v) return;
        if constexpr (std::is_enum_v<std::remove_cvref_t<decltype(*v)>>)
            into[key] = std::string(choiceText(*v));
        else into[key] = *v;
    };
    for (const SideEntry& s : o.deco.sides) {
        Json e = Json::object();
        optional(e, "label", s.label);
        optional(e, "text", s.text);
        optional(e, "ticks", s.ticks);
        optional(e, "arrows", s.arrows);
        optional(e, "len", s.len);
        optional(e, "at", s.at);
        // The list comes into being with the first push, so a decoration without sides gets no
        // such key. An entry with nothing set is written as an empty object and keeps its place
        // when read back.
        deco["sides"].push_back(e);
    }
    for (const CornerEntry& c : o.deco.corners) {
        Json e = Json::object();
        optional(e, "label", c.label);
        optional(e, "text", c.text);
        optional(e, "arcs", c.arcs);
        optional(e, "deg", c.deg);
        optional(e, "at", c.at);
        deco["corners"].push_back(e);
    }
    // The key is likewise created only when there is a moved label to store.
    for (const auto& [key, v] : o.deco.moved) deco["moved"][key] = {{"x", v.x}, {"y", v.y}};
    if (!deco.empty()) j["deco"] = deco;
    auto xy = [](Vec2 v) { return Json{{"x", v.x}, {"y", v.y}}; };
    // The key names below must match those in readDef, and so must the grouping of kinds that
    // share them. update adds to the object, so id, kind and name written above remain.
    engine::visitKinds(
        o.def,
        [&](const PointDef& d) {
            j["x"] = d.x;
            j["y"] = d.y;
            // Written only when true, since the reader takes a missing anchor as false.
            if (d.anchor) j["anchor"] = true;
        },
        [&](const TextDef& d) {
            j.update({{"x", d.x}, {"y", d.y}, {"text", d.text}});
        },
        [&](const ImageDef& d) {
            j.update(
                {{"x", d.x}, {"y", d.y}, {"w", d.w}, {"h", d.h}, {"src", d.src}, {"opacity", d.opacity}});
        },
        engine::onKinds<MidpointDef, SegmentDef, LineDef, RayDef, BisectorDef>([&](const auto& d) {
            j.update({{"a", d.a}, {"b", d.b}});
        }),
        [&](const IntersectionDef& d) {
            j.update({{"p", d.p}, {"q", d.q}, {"which", d.which}});
        },
        [&](const ReflectDef& d) {
            j.update({{"p", d.p}, {"line", d.line}});
        },
        [&](const RotateDef& d) {
            j.update({{"p", d.p}, {"center", d.center}, {"degrees", d.degrees}});
        },
        engine::onKinds<PerpendicularDef, ParallelDef>([&](const auto& d) {
            j.update({{"line", d.line}, {"through", d.through}});
        }),
        [&](const CircleDef& d) {
            j.update({{"center", d.center}, {"through", d.through}});
        },
        [&](const CompassDef& d) {
            j.update({{"center", d.center}, {"r1", d.r1}, {"r2", d.r2}});
        },
        [&](const PolygonDef& d) { j["pts"] = d.pts; },
        [&](const RegularDef& d) {
            j.update({{"a", d.a}, {"b", d.b}, {"n", d.n}});
        },
        [&](const VertexDef& d) {
            j.update({{"poly", d.poly}, {"k", d.k}});
        },
        [&](const PathDef& d) {
            // Starts as an array so that a path without nodes is stored as an empty list and not
            // as null.
            Json nodes = Json::array();
            for (const PathNode& n : d.nodes) {
                Json node{{"p", n.p}};
                // An offset is stored only when the node has one, so an absent offset stays
                // distinct from one of zero length.
                if (n.in) node["in"] = xy(*n.in);
                if (n.out) node["out"] = xy(*n.out);
                nodes.push_back(node);
            }
            j["nodes"] = nodes;
            j["closed"] = d.closed;
        },
        [&](const EllipseDef& d) {
            j.update({{"center", d.center}, {"rx", d.rx}, {"ry", d.ry}, {"rot", d.rot}});
        },
        [&](const AngleDef& d) {
            j.update({{"a", d.a}, {"vertex", d.vertex}, {"c", d.c}});
        });
    return j;
}

// Writes the keys that readBoardRecord looks for, including the list of objects and the numeric
// scale it insists on. The defaults go out with all fields set, so a stored board keeps its look
// even if the built-in defaults change later.
nlohmann::json boardRecordToJson(const BoardRecord& r) {
    Json objects = Json::array();
    for (const Object& o : r.objects) objects.push_back(objectToJson(o));
    return Json{{"objects", objects},
                {"view", {{"cx", r.view.cx}, {"cy", r.view.cy}, {"s", r.view.s}}},
                {"grid", r.grid},
                {"axes", r.axes},
                {"snap", r.snap},
                {"defaults", propsToJson(everyField(r.defaults))},
                {"exam", r.exam},
                {"margin", r.margin},
                {"snapPoints", r.snapPoints},
                {"guides", r.guides}};
}

} // namespace geometry
