/*
 * Converts syntax trees, statements, values and line results to ordered JSON and writes them as
 * single lines. nodeToJson picks an overload of NodeJson by node kind, and the overloads call
 * nodeToJson for their children, so the output nests as the tree does. lineResultToJson builds on
 * valueToJson in the same way. Nodes, shapes, statements, values and line results carry a type,
 * kind or status key that tells a reader which other keys to expect. Calculated numbers go through
 * number, which keeps infinities and NaN out of the JSON.
 */
#include "cli/value_json.h"

#include "engine/support/visit.h"
#include "engine/syntax/tree_text.h"

#include <cmath>

namespace cli {

using json = nlohmann::ordered_json;
using namespace engine;

namespace {

// JSON has no way to write infinity or NaN, so both become null, and a reader must accept null
// wherever a number can stand.
json number(double x) { return std::isfinite(x) ? json(x) : json(nullptr); }

// Real entries shrink to a plain number: 3 gives 3.0, while 3+2i gives {"re":3.0,"im":2.0}.
// Readers of lists and matrices have to handle both forms.
json complexJson(Complex z) {
    if (z.isReal()) return number(z.re);
    return json{{"re", number(z.re)}, {"im", number(z.im)}};
}

json nodeList(const NodeList& nodes) {
    // An explicit array, so a call without arguments gives [] and not null.
    json out = json::array();
    for (const auto& n : nodes) out.push_back(nodeToJson(n));
    return out;
}

json pointJson(const Point2& p) { return json{{"x", number(p.x)}, {"y", number(p.y)}}; }

json pointList(const std::vector<Point2>& pts) {
    json out = json::array();
    for (const auto& p : pts) out.push_back(pointJson(p));
    return out;
}

json shapeJson(const Shape& s) {
    json j{{"type", shapeTypeText(s.type)}};
    // Writes only the fields that belong to the shape's type; the others in Shape are not looked
    // at.
    switch (s.type) {
    case ShapeType::Segment:
    case ShapeType::Line:
    case ShapeType::Ray:
        j["a"] = pointJson(s.a);
        j["b"] = pointJson(s.b);
        break;
    case ShapeType::Circle:
        j["c"] = pointJson(s.c);
        j["r"] = number(s.r);
        break;
    case ShapeType::Polygon: j["pts"] = pointList(s.pts); break;
    case ShapeType::Path:
        j["pts"] = pointList(s.pts);
        j["controls"] = pointList(s.controls);
        j["closed"] = s.closed;
        break;
    }
    return j;
}

// One overload for each node kind. The braced pairs turn into a JSON object because each of them
// starts with a string.
struct NodeJson {
    json operator()(const NumNode& n) const {
        json j{{"type", "num"}, {"value", number(n.value)}};
        // The base key appears only when the number carries one.
        if (n.base) j["base"] = *n.base;
        return j;
    }
    json operator()(const IdentNode& n) const { return {{"type", "ident"}, {"name", n.name}}; }
    json operator()(const UnaryNode& n) const {
        // The op is a constant and not read from the node. A minus applied to x gives
        // {"type":"unary","op":"-","arg":{"type":"ident","name":"x"}}.
        return {{"type", "unary"}, {"op", "-"}, {"arg", nodeToJson(n.arg)}};
    }
    json operator()(const BinaryNode& n) const {
        return {{"type", "binary"},
                {"op", binaryOpText(n.op)},
                {"left", nodeToJson(n.left)},
                {"right", nodeToJson(n.right)}};
    }
    json operator()(const RelNode& n) const {
        return {{"type", "rel"},
                {"op", relOpText(n.op)},
                {"left", nodeToJson(n.left)},
                {"right", nodeToJson(n.right)}};
    }
    json operator()(const CallNode& n) const {
        return {{"type", "call"}, {"name", n.name}, {"args", nodeList(n.args)}, {"primes", n.primes}};
    }
    json operator()(const ListNode& n) const { return {{"type", "list"}, {"items", nodeList(n.items)}}; }
    json operator()(const TupleNode& n) const { return {{"type", "tuple"}, {"items", nodeList(n.items)}}; }
    json operator()(const AbsNode& n) const { return {{"type", "abs"}, {"arg", nodeToJson(n.arg)}}; }
    json operator()(const FactorialNode& n) const {
        return {{"type", "factorial"}, {"arg", nodeToJson(n.arg)}};
    }
};

} // namespace

// The node must not be null, as it is dereferenced unchecked. The recursion goes as deep as the
// tree does.
json nodeToJson(const NodePtr& node) { return visitKinds(node->kind, NodeJson{}); }

json statementToJson(const Statement& stmt) {
    json j{{"kind", statementKindText(stmt.kind())}};
    // An empty statement adds nothing here, so its record holds just the kind and, if there is
    // one, the restriction.
    visitKinds(
        stmt.body, [](const EmptyStatement&) {},
        [&](const ExprStatement& e) {
            j["expr"] = nodeToJson(e.expr);
            // The text is generated from the tree, so it shows how the input was understood and
            // may differ from what was typed.
            j["text"] = treeToText(e.expr);
        },
        [&](const RelationStatement& r) {
            j["op"] = relOpText(r.op);
            j["left"] = nodeToJson(r.left);
            j["right"] = nodeToJson(r.right);
        },
        [&](const DefineStatement& d) {
            j["mutable"] = d.isMutable;
            j["name"] = d.name;
            // null means there is no parameter list at all, which stays distinct from an empty
            // list, written as [].
            j["params"] = d.params ? json(*d.params) : json(nullptr);
            j["body"] = nodeToJson(d.body);
        });
    if (stmt.restriction) j["restrict"] = nodeList(*stmt.restriction);
    return j;
}

json valueToJson(const Value& v) {
    json j{{"kind", valueKindText(v.kind())}};
    switch (v.kind()) {
    case ValueKind::Num: {
        // A number value always has both parts, so 3 is written with "im":0.0 here, whereas inside
        // a list it would be a bare 3.0.
        j["re"] = number(v.num().re);
        j["im"] = number(v.num().im);
        if (v.base()) j["base"] = *v.base();
        break;
    }
    case ValueKind::Bool: j["b"] = v.boolean(); break;
    case ValueKind::List: {
        json items = json::array();
        for (Complex z : v.items()) items.push_back(complexJson(z));
        j["items"] = items;
        break;
    }
    case ValueKind::Matrix: {
        const Matrix& m = v.mat();
        // The entries follow as one flat array in the order of m.data; rows and cols are needed to
        // cut it up again.
        j["rows"] = m.rows;
        j["cols"] = m.cols;
        json data = json::array();
        for (Complex z : m.data) data.push_back(complexJson(z));
        j["data"] = data;
        break;
    }
    case ValueKind::Point:
        j["x"] = number(v.pt().x);
        j["y"] = number(v.pt().y);
        break;
    case ValueKind::Shape: j["shape"] = shapeJson(v.shp()); break;
    case ValueKind::Fit: {
        const Fit& f = v.fitModel();
        json coefs = json::array();
        // Each coefficient goes through number, so one that is not finite becomes null and the
        // others keep their positions.
        for (double c : f.coefs) coefs.push_back(number(c));
        j["fit"] = json{{"model", fitModelText(f.model)}, {"coefs", coefs}, {"r2", number(f.r2)}};
        break;
    }
    case ValueKind::Points: j["pts"] = pointList(v.pointSet()); break;
    }
    return j;
}

json lineResultToJson(const std::string& id, const LineResult& r) {
    json j{{"id", id}, {"status", lineStatusText(r.status)}};
    switch (r.status) {
    // Nothing is added for these two: id and status are the whole record.
    case LineStatus::Empty:
    case LineStatus::Pending: break;
    case LineStatus::Error:
        j["message"] = r.message;
        // The position is optional, so a message may come without one.
        if (r.pos) j["pos"] = *r.pos;
        if (!r.undefinedNames.empty()) j["undefinedNames"] = r.undefinedNames;
        break;
    case LineStatus::Value:
        j["text"] = r.text;
        if (r.value) j["value"] = valueToJson(*r.value);
        if (r.exact) j["exact"] = *r.exact;
        // Flags like this one, constant and periodic are written only when true, so a missing key
        // means false. holds and graphable are always written for their statuses.
        if (r.numeric) j["numeric"] = true;
        break;
    case LineStatus::Function:
        j["name"] = r.name;
        j["params"] = r.params;
        if (r.formula) j["formula"] = *r.formula;
        break;
    case LineStatus::Symbolic:
        j["text"] = r.text;
        if (r.op) j["op"] = *r.op;
        if (r.constant) j["constant"] = true;
        break;
    case LineStatus::Relation: j["holds"] = r.holds; break;
    case LineStatus::Curve: j["curve"] = r.curve; break;
    case LineStatus::Equation:
        j["unknowns"] = r.unknowns;
        j["graphable"] = r.graphable;
        // An equation can name undefined symbols without being an error, so this key can appear
        // under both statuses.
        if (!r.undefinedNames.empty()) j["undefinedNames"] = r.undefinedNames;
        break;
    case LineStatus::Solved:
        j["text"] = r.text;
        if (r.special) j["special"] = *r.special;
        if (r.periodic) j["periodic"] = true;
        if (r.numeric) j["numeric"] = true;
        break;
    }
    return j;
}

std::string dumpLine(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

} // namespace cli
