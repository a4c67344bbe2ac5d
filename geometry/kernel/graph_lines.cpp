/*
 * Turns a geometric construction into text lines that the calculator's parser can read back. Names
 * are settled first: exportNames gives each point-like object that has a shape a unique
 * identifier, and linesForGraph then walks the construction and writes lines that refer to those
 * names. Both functions rely on definesName to decide which kinds own a name, so the lookups in
 * the second succeed only while the two agree on that set. Objects without a shape are skipped in
 * both.
 */
#include "geometry/kernel/graph_lines.h"

#include "engine/library/library_names.h"
#include "engine/program/line_text.h"
#include "engine/support/visit.h"
#include "engine/syntax/math_error.h"
#include "engine/syntax/parser.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <set>

namespace geometry {

namespace {

// Rounded to 3 decimals, trailing zeros dropped, −0 as 0, a plain minus.
std::string num(double x) {
    // Rounding comes first so that a tiny negative turns into −0 and is caught by the next line:
    // −0.0004 becomes −0, then 0, and prints as "0" instead of "-0".
    double r = std::round(x * 1000) / 1000;
    if (r == 0) r = 0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", r);
    std::string s = buf;
    while (s.back() == '0') s.pop_back();
    // The point ends the zero stripping above, so "100.000" shrinks to "100." and then to "100",
    // never to "1"; "2.500" ends as "2.5".
    if (s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

std::string pointText(Vec2 p) { return "(" + num(p.x) + ", " + num(p.y) + ")"; }

std::string pointList(const std::vector<Vec2>& pts) {
    std::string out;
    for (std::size_t i = 0; i < pts.size(); ++i) out += (i ? ", " : "") + pointText(pts[i]);
    return out;
}

// An anchor point owns no name and is written by its coordinates wherever it is used. A kind added
// here also needs a line of the form name = ... in linesForGraph, and the reverse, because that
// function looks names up with at(), which throws on a missing id.
bool definesName(const Object& o) {
    switch (o.kind()) {
    case Kind::Point: return !o.as<PointDef>()->anchor;
    case Kind::Midpoint:
    case Kind::Intersection:
    case Kind::Reflect:
    case Kind::Rotate:
    case Kind::Vertex: return true;
    default: return false;
    }
}

// The readable stand-in: letters, digits and _ kept, primes spelt out.
std::string standIn(const std::string& name) {
    // Prime marks are collected apart from the letters and joined at the end, so P′1 becomes P1_r
    // and P′′ becomes P_rr.
    std::string base, marks;
    for (std::size_t i = 0; i < name.size();) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        // compare works on bytes: a prime character takes three in UTF-8 and an apostrophe one,
        // hence the two step widths.
        if (name.compare(i, 3, "\u2032") == 0 || c == '\'') {
            marks += 'r';
            i += c == '\'' ? 1 : 3;
        } else if (name.compare(i, 3, "\u2033") == 0) {
            marks += 't';
            i += 3;
        } else if (c >= 0x80) {
            // Other letters (Greek, Hangul) stay when the language reads them.
            std::size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
            // The lead byte gives the length of the UTF-8 character, so it is kept or dropped
            // whole.
            std::string piece = name.substr(i, len);
            // The letter A in front tests the piece as a later character of a name, apart from any
            // rule about how a name begins.
            if (isLineName("A" + piece)) base += piece;
            i += len;
        } else {
            if (std::isalnum(c) || c == '_') base += static_cast<char>(c);
            ++i;
        }
    }
    // Leading digits and underscores go, so that 2B gives B. A name made up of nothing else ends
    // up empty and falls back to P below.
    while (!base.empty() && (std::isdigit(static_cast<unsigned char>(base[0])) || base[0] == '_'))
        base.erase(0, 1);
    if (base.empty()) base = "P";
    if (!marks.empty()) base += "_" + marks;
    return base;
}

} // namespace

// The parser itself is the judge: the name is placed in a trial definition and accepted only if
// that parses to a definition of exactly this name without parameters. Library functions and
// reserved names are refused beforehand. A MathError from the parser means no; other exceptions
// pass through.
bool isLineName(const std::string& name) {
    if (name.empty() || engine::isLibraryFunction(name) || engine::isReservedName(name)) return false;
    try {
        engine::Statement s = engine::withImplicitDefinition(engine::parseStatement(name + " = (0, 0)"));
        const auto* define = s.as<engine::DefineStatement>();
        return define && define->name == name && !define->params;
    } catch (const engine::MathError&) {
        return false;
    }
}

std::map<Id, std::string> exportNames(const Construction& construction, const Shapes& shapes) {
    std::map<Id, std::string> out;
    std::set<std::string> taken;
    for (const Object& o : construction)
        if (definesName(o) && shapes.count(o.id) && isLineName(o.name) && !taken.count(o.name)) {
            out[o.id] = o.name;
            taken.insert(o.name);
        }
    for (const Object& o : construction) {
        if (!definesName(o) || !shapes.count(o.id) || out.count(o.id)) continue;
        std::string base = standIn(o.name), name = base;
        // Numbering starts at 2, so a second A becomes A_2, then A_3 if that is taken too. Each
        // candidate is checked for validity as well as for uniqueness.
        for (int k = 2; taken.count(name) || !isLineName(name); ++k) name = base + "_" + std::to_string(k);
        out[o.id] = name;
        taken.insert(name);
    }
    return out;
}

// Points on which other lines depend are written by name where they have one, so those lines
// follow the point's definition. Figures that have no matching call are written with coordinates
// from their evaluated shape.
std::vector<std::string> linesForGraph(const Construction& construction, const Shapes& shapes) {
    const std::map<Id, std::string> names = exportNames(construction, shapes);
    // A referenced point goes by its name, or by its coordinates when it
    // defines none (an anchor).
    auto ref = [&](const Id& id) {
        if (auto it = names.find(id); it != names.end()) return it->second;
        if (auto* p = shapeAs<PointShape>(shapes, id)) return pointText(p->at);
        return std::string("(0, 0)");
    };
    std::vector<std::string> lines;
    for (const Object& o : construction) {
        auto found = shapes.find(o.id);
        if (found == shapes.end()) continue;
        const Shape& shape = found->second;
        // Called only for kinds that definesName accepts and whose shape is a point; otherwise
        // at() or std::get would throw.
        auto named = [&] { return names.at(o.id) + " = " + pointText(std::get<PointShape>(shape).at); };
        engine::visitKinds(
            o.def,
            [&](const PointDef& d) {
                if (!d.anchor) lines.push_back(named());
            },
            engine::onKinds<TextDef, ImageDef, AngleDef>([](const auto&) {}),
            [&](const MidpointDef& d) {
                lines.push_back(names.at(o.id) + " = midpoint(segment(" + ref(d.a) + ", " + ref(d.b) + "))");
            },
            engine::onKinds<IntersectionDef, ReflectDef, RotateDef, VertexDef>(
                [&](const auto&) { lines.push_back(named()); }),
            [&](const RegularDef&) {
                lines.push_back("polygon(" + pointList(std::get<PolygonShape>(shape).pts) + ")");
            },
            [&](const SegmentDef& d) { lines.push_back("segment(" + ref(d.a) + ", " + ref(d.b) + ")"); },
            [&](const LineDef& d) { lines.push_back("line(" + ref(d.a) + ", " + ref(d.b) + ")"); },
            [&](const RayDef& d) { lines.push_back("ray(" + ref(d.a) + ", " + ref(d.b) + ")"); },
            engine::onKinds<PerpendicularDef, ParallelDef, BisectorDef>([&](const auto&) {
                // These three kinds are written as a line through the two points of the evaluated
                // shape, with no link to the objects they were built from.
                const auto& l = std::get<LineShape>(shape);
                lines.push_back("line(" + pointText(l.a) + ", " + pointText(l.b) + ")");
            }),
            [&](const CircleDef& d) {
                lines.push_back("circle(" + ref(d.center) + ", " + ref(d.through) + ")");
            },
            [&](const CompassDef& d) {
                lines.push_back("circle(" + ref(d.center) + ", length(segment(" + ref(d.r1) + ", " +
                                ref(d.r2) + ")))");
            },
            [&](const PolygonDef& d) {
                std::string args;
                for (std::size_t i = 0; i < d.pts.size(); ++i) args += (i ? ", " : "") + ref(d.pts[i]);
                lines.push_back("polygon(" + args + ")");
            },
            [&](const PathDef&) {
                lines.push_back("bezier(" + pointList(std::get<PathShape>(shape).controls) + ")");
            },
            [&](const EllipseDef&) {
                const auto& e = std::get<EllipseShape>(shape);
                // Moves the sign of the centre into the operator, so −2 gives "(y + 2)" and not
                // "(y - -2)".
                auto bracket = [](const char* var, double centre) {
                    return centre >= 0 ? "(" + std::string(var) + " - " + num(centre) + ")"
                                       : "(" + std::string(var) + " + " + num(-centre) + ")";
                };
                std::string X = bracket("x", e.c.x), Y = bracket("y", e.c.y);
                // The equation divides by squared radii. Centre (1, −2) with radii 2 and 3 and no
                // rotation gives (x - 1)^2/4 + (y + 2)^2/9 = 1.
                std::string A = num(e.rx * e.rx), B = num(e.ry * e.ry);
                double rot = e.rot * std::numbers::pi / 180;
                // A half turn maps an ellipse onto itself, so 0 and 180 degrees both take the
                // plain form. The tolerance is needed because the computed sine of π is not
                // exactly 0.
                if (std::fabs(std::sin(rot)) < 1e-12) {
                    lines.push_back(X + "^2/" + A + " + " + Y + "^2/" + B + " = 1");
                } else {
                    // The offset from the centre is turned back into the ellipse's own axes. At 30
                    // degrees the first term uses 0.866 and 0.5, the second −0.5 and 0.866; the
                    // sign stays inside the number, since the text between the terms is a fixed
                    // plus.
                    std::string C = num(std::cos(rot)), S = num(std::sin(rot)), minusS = num(-std::sin(rot));
                    lines.push_back("(" + C + X + " + " + S + Y + ")^2/" + A + " + (" + minusS + X + " + " +
                                    C + Y + ")^2/" + B + " = 1");
                }
            });
    }
    return lines;
}

} // namespace geometry
