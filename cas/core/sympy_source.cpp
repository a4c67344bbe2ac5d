// Tree-to-source translation. Every node becomes a fully bracketed text, so
// the service never has to know the calculator's precedence rules.
#include "cas/core/sympy_source.h"

#include "engine/eval/evaluator.h"
#include "engine/library/library_names.h"
#include "engine/support/visit.h"
#include "engine/syntax/math_error.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <set>
#include <vector>

namespace cas {

using namespace engine;

namespace {

constexpr int kMaxIdentitySize = 1000; // as the calculator's identity
constexpr std::size_t kMaxSourceLength = 200'000;

// Up to here a double holds every integer exactly; beyond it neighbouring integers share a double.
// The bound also keeps the cast to long long in numberSource within range.
constexpr double kMaxExactInteger = 9007199254740991.0; // 2^53 - 1

// Calculator functions the translator turns away with an error. A name that has neither a mapping
// in the call visitor nor an entry here goes out as an undefined function, Fn("name").
const std::set<std::string, std::less<>>& refusedNames() {
    static const std::set<std::string, std::less<>> names = {
        "isprime",  "primefactors",  "divisors", "bin",          "oct",        "hex",        "dec",
        "base",     "segment",       "line",     "ray",          "circle",     "polygon",    "midpoint",
        "foot",     "perpendicular", "parallel", "perpbisector", "bisector",   "tangent",    "intersect",
        "angle",    "distance",      "length",   "area",         "perimeter",  "center",     "radius",
        "rotate",   "reflect",       "mean",     "median",       "sum",        "count",      "var",
        "stdev",    "pvar",          "pstdev",   "quantile",     "corr",       "points",     "linreg",
        "quadreg",  "polyreg",       "expreg",   "logreg",       "powreg",     "normalpdf",  "normalcdf",
        "invnorm",  "binompdf",      "binomcdf", "poissonpdf",   "poissoncdf", "tpdf",       "tcdf",
        "chisqpdf", "chisqcdf",      "seq",      "iterate",      "cobweb",     "slopefield", "vectorfield",
    };
    return names;
}

// Names applied to their argument under the same name in the service.
const std::set<std::string, std::less<>>& sameNameUnary() {
    static const std::set<std::string, std::less<>> names = {"sinh",  "cosh", "tanh", "exp", "sqrt",
                                                             "floor", "sign", "re",   "im",  "factorial"};
    return names;
}

// Plain ASCII digits only, so the "2" of log_2 passes while an empty text, a sign or a decimal
// point does not.
bool isDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// Names arrive quoted inside Sym("…") and Fn("…"); the parser never makes a
// name that could close the quotes, but a tree built elsewhere might.
bool safeName(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name) {
        // The cast matters where char is signed: bytes of a UTF-8 name would be negative there,
        // fall below 0x20 and be refused. As unsigned values they pass.
        auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\' || c == '\'' || u < 0x20 || u == 0x7f) return false;
    }
    return true;
}

// A name that could break the quoting is refused, not escaped. The context ends up in the message,
// so the user reads which operation turned the name away.
std::string quotedName(std::string_view name, std::string_view context) {
    if (!safeName(name)) throw MathError(std::string(name) + " can't be used inside " + std::string(context));
    return "\"" + std::string(name) + "\"";
}

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        if (k) out += ", ";
        out += parts[k];
    }
    return out;
}

std::string numberSource(double v, std::string_view context) {
    if (std::isnan(v)) throw MathError("An undefined number can't be used inside " + std::string(context));
    // The brackets keep the sign with the infinity: in Python -oo ** 2 would mean -(oo ** 2).
    if (std::isinf(v)) return v > 0 ? "oo" : "(-oo)";
    if (std::trunc(v) == v && std::fabs(v) <= kMaxExactInteger) {
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(v));
        return "Integer(" + std::string(buf, r.ptr) + ")";
    }
    // The decimal goes over as text so that SymPy builds the exact fraction: 0.1 becomes
    // Rational('0.1'), which is 1/10 and not the binary value nearest to it. Whole numbers beyond
    // kMaxExactInteger come this way too.
    return "Rational('" + shortestDecimal(v) + "')";
}

// Walks the tree by mutual recursion: text() picks the visit overload for the node's kind, and
// visit calls text() for the children. It keeps a reference to the products set, which must
// therefore outlive it; the context is copied.
class Translator {
public:
    Translator(const EngineSettings& settings, std::string_view context,
               const std::set<std::string>& products)
        : m_degrees(settings.angle == AngleUnit::Deg), m_context(context), m_products(products) {}

    // A tree whose subtrees are shared (a function inlined into itself twice
    // over) can spell out to an exponential text; past this length it is
    // refused before it costs more than a moment.
    std::string text(const NodePtr& node) {
        std::string out = std::visit([&](const auto& k) { return visit(k); }, node->kind);
        // Checked at every node from the leaves up, so doubling stops early. With x + x, then that
        // sum added to itself and so on, the text grows from 8 characters to 21, 47, 99, and the
        // 14th level, at 212987, is refused.
        if (out.size() > kMaxSourceLength) throw MathError(kTooLargeMessage);
        return out;
    }

private:
    bool m_degrees;
    std::string m_context;
    const std::set<std::string>& m_products;

    // The calculator's own identity stops at 1000; SymPy's would go on until
    // memory runs out, so a size that is already a number is refused here.
    static void refuseLargeIdentity(const NodePtr& size) {
        double n = 0;
        try {
            // Evaluated with no variables and default settings, so only a size that is a number by
            // itself, such as 10^6, gets a value here.
            Value v = evaluate(size, EmptyEnvironment(), EngineSettings{});
            if (!v.isRealNumber()) return;
            n = v.num().re;
        } catch (const MathError&) {
            return; // a size with names in it: SymPy refuses it by itself
        }
        // This throw stands outside the try block; inside it, the catch above would swallow the
        // refusal.
        if (n > kMaxIdentitySize) throw MathError("identity goes up to " + std::to_string(kMaxIdentitySize));
    }

    // Applied to the argument of a trigonometric function, since SymPy works in radians: in degree
    // mode sin(30) becomes sin(((Integer(30))*pi/180)). fromRadians goes around the result of an
    // inverse function instead.
    std::string toRadians(const std::string& t) const { return m_degrees ? "((" + t + ")*pi/180)" : t; }
    std::string fromRadians(const std::string& t) const { return m_degrees ? "((" + t + ")*180/pi)" : t; }

    std::string visit(const NumNode& n) { return numberSource(n.value, m_context); }

    std::string visit(const IdentNode& n) {
        if (n.name == "pi") return "pi";
        if (n.name == "e") return "E";
        if (n.name == "i") return "I";
        if (n.name == "tau") return "(2*pi)";
        if (n.name == "inf") return "oo";
        return "Sym(" + quotedName(n.name, m_context) + ")";
    }

    // The outer brackets hold the minus to its operand: (-x)^2 must come out as ((-Sym("x")) **
    // Integer(2)), because ** binds tighter than a minus sign in Python.
    std::string visit(const UnaryNode& n) { return "(-" + text(n.arg) + ")"; }
    std::string visit(const AbsNode& n) { return "Abs(" + text(n.arg) + ")"; }
    std::string visit(const FactorialNode& n) { return "factorial(" + text(n.arg) + ")"; }

    std::string visit(const BinaryNode& n) {
        if (n.op == BinaryOp::Pow) {
            // An exponent that is the bare name T means transpose, so it is caught before the
            // right side is translated as a symbol.
            const IdentNode* id = n.right->as<IdentNode>();
            if (id && id->name == "T") return "_transpose(" + text(n.left) + ")";
        }
        std::string left = text(n.left);
        std::string right = text(n.right);
        std::string op = n.op == BinaryOp::Pow ? "**" : std::string(binaryOpText(n.op));
        return "(" + left + " " + op + " " + right + ")";
    }

    std::string visit(const TupleNode&) { throw MathError("Points can't be used inside " + m_context); }

    std::string visit(const RelNode& n) {
        // Indexed by the enum value, so the order must follow RelOp. The assertion below pins the
        // first and last entries; a reordering between them has to be matched here by hand.
        static constexpr const char* names[] = {"Eq", "Lt", "Gt", "Le", "Ge", "Ne"};
        static_assert(static_cast<int>(RelOp::Eq) == 0 && static_cast<int>(RelOp::Ne) == 5);
        std::string left = text(n.left);
        std::string right = text(n.right);
        return std::string(names[static_cast<int>(n.op)]) + "(" + left + ", " + right + ")";
    }

    std::string visit(const ListNode& n) {
        // Only a non-empty list made up entirely of lists counts as rows. A flat list such as [1,
        // 2] becomes Matrix([Integer(1), Integer(2)]), which SymPy reads as a column.
        bool rows = !n.items.empty();
        for (const NodePtr& item : n.items) rows = rows && item->is<ListNode>();
        std::vector<std::string> parts;
        if (rows) {
            // The row's items are translated directly; calling text() on the row itself would wrap
            // it in a Matrix of its own.
            for (const NodePtr& row : n.items)
                parts.push_back("[" + joined(texts(row->as<ListNode>()->items)) + "]");
        } else {
            parts = texts(n.items);
        }
        return "Matrix([" + joined(parts) + "])";
    }

    std::vector<std::string> texts(const NodeList& nodes) {
        std::vector<std::string> out;
        out.reserve(nodes.size());
        for (const NodePtr& node : nodes) out.push_back(text(node));
        return out;
    }

    // Returns a reference into args, good only while the caller's vector lives. It also serves as
    // the argument count check for the functions that take exactly one.
    static const std::string& one(std::string_view name, const std::vector<std::string>& args) {
        if (args.size() != 1)
            throw MathError(std::string(name) + " takes 1 argument, got " + std::to_string(args.size()));
        return args[0];
    }

    // The order of the tests matters: names with a mapping come first, then the refused ones, then
    // names that are really products, and what is left becomes an undefined function.
    std::string visit(const CallNode& n) {
        // Arguments first, so a fault inside one is reported before anything
        // about the call itself.
        const std::vector<std::string> args = texts(n.args);
        const std::string& name = n.name;
        auto apply = [&](std::string_view fn) { return std::string(fn) + "(" + joined(args) + ")"; };

        if (name.size() > 4 && name.compare(0, 4, "log_") == 0 && isDigits(std::string_view(name).substr(4)))
            return "log(" + one(name, args) + ", " + name.substr(4) + ")";
        if (name == "piecewise" || name == "if") {
            std::vector<std::string> pairs;
            std::size_t k = 0;
            // The calculator lists condition then value, SymPy's pairs are value then condition.
            // For piecewise(x < 0, 1, 2) the loop gives (Integer(1), Lt(Sym("x"), Integer(0))),
            // and the leftover 2 becomes the default, (Integer(2), True).
            for (; k + 1 < args.size(); k += 2) pairs.push_back("(" + args[k + 1] + ", " + args[k] + ")");
            if (k < args.size()) pairs.push_back("(" + args[k] + ", True)");
            return "Piecewise(" + joined(pairs) + ")";
        }
        if (name == "and") return apply("And");
        if (name == "or") return apply("Or");
        if (name == "sin" || name == "cos" || name == "tan" || name == "sec" || name == "csc" ||
            name == "cot")
            return name + "(" + toRadians(one(name, args)) + ")";
        if (name == "arcsin" || name == "asin") return fromRadians("asin(" + one(name, args) + ")");
        if (name == "arccos" || name == "acos") return fromRadians("acos(" + one(name, args) + ")");
        if (name == "arctan" || name == "atan") return fromRadians("atan(" + one(name, args) + ")");
        if (name == "arg") return fromRadians("arg(" + one(name, args) + ")");
        // The degree sign: the argument read as degrees, in the current unit,
        // exactly as the evaluator reads it.
        if (name == "degrees") {
            const std::string& a = one(name, args);
            // In degree mode the argument already is in the current unit, and a sin around it adds
            // the factor itself. In radian mode 90 becomes ((Integer(90))*pi/180).
            return m_degrees ? a : "((" + a + ")*pi/180)";
        }
        if (sameNameUnary().count(name)) return name + "(" + one(name, args) + ")";
        if (name == "ln") return "log(" + one(name, args) + ")";
        if (name == "log") {
            if (args.size() == 2) return "log(" + args[0] + ", " + args[1] + ")";
            // The base has to be written out, since SymPy's log with one argument is the natural
            // logarithm, the one ln maps to above.
            return "log(" + one(name, args) + ", 10)";
        }
        if (name == "cbrt") return "_cbrt(" + one(name, args) + ")";
        if (name == "root") return apply("_root");
        if (name == "abs") return "Abs(" + one(name, args) + ")";
        if (name == "ceil") return "ceiling(" + one(name, args) + ")";
        if (name == "round") return "_round(" + one(name, args) + ")";
        if (name == "conj") return "conjugate(" + one(name, args) + ")";
        if (name == "min") return apply("Min");
        if (name == "max") return apply("Max");
        if (name == "gcd" || name == "lcm") return apply(name);
        if (name == "mod") return apply("Mod");
        if (name == "nCr" || name == "ncr") return apply("binomial");
        // SymPy's falling factorial counts ordered choices: ff(5, 2) is 5 * 4 = 20.
        if (name == "nPr" || name == "npr") return apply("ff");
        if (name == "det" || name == "inv" || name == "transpose" || name == "trace" || name == "rank" ||
            name == "rref" || name == "dot" || name == "cross" || name == "norm")
            return apply("_" + name);
        if (name == "identity") {
            // The count check comes first, because n.args[0] below exists only once it has passed.
            const std::string& size = one(name, args);
            refuseLargeIdentity(n.args[0]);
            return "eye(" + size + ")";
        }
        if (refusedNames().count(name)) throw MathError(name + " can't be used inside " + m_context);
        // A name that also stands alone somewhere in the request is a variable, so a(x + 1) is a
        // multiplication there: (Sym("a") * (Sym("x") + Integer(1))). With primes or another
        // number of arguments it stays a function.
        if (n.primes == 0 && args.size() == 1 && m_products.count(name))
            return "(Sym(" + quotedName(name, m_context) + ") * " + args[0] + ")";
        return "Fn(" + quotedName(name, m_context) + ")(" + joined(args) + ")";
    }
};

} // namespace

// Lays out the shortest digits that read back to the same double. Expects a finite value;
// numberSource deals with NaN and the infinities before calling.
std::string shortestDecimal(double value) {
    if (value == 0) return "0";
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string_view sci(buf, static_cast<std::size_t>(r.ptr - buf)); // "-1.5e-07"
    std::string sign;
    if (!sci.empty() && sci[0] == '-') {
        sign = "-";
        sci.remove_prefix(1);
    }
    std::size_t ePos = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, ePos))
        if (c != '.') digits += c;
    // atoi accepts the plus sign in an exponent such as "+03", which std::from_chars would not.
    int exponent = std::atoi(std::string(sci.substr(ePos + 1)).c_str());
    const int k = static_cast<int>(digits.size());
    const int n = exponent + 1; // position of the decimal point after the first digit
    // With k digits and the point after the n-th, 1500 has digits "15" and n = 4, so two zeros are
    // added. Next, 12.5 has n = 2 and is split after "12"; 0.05 has n = -1 and gets one zero after
    // "0.". Values outside these ranges keep an exponent: 1.5e-7 has n = -6.
    if (k <= n && n <= 21) return sign + digits + std::string(static_cast<std::size_t>(n - k), '0');
    if (0 < n && n <= 21) return sign + digits.substr(0, n) + "." + digits.substr(n);
    if (-6 < n && n <= 0) return sign + "0." + std::string(static_cast<std::size_t>(-n), '0') + digits;
    std::string mantissa = digits.substr(0, 1);
    if (k > 1) mantissa += "." + digits.substr(1);
    return sign + mantissa + "e" + (n - 1 < 0 ? "-" : "+") + std::to_string(std::abs(n - 1));
}

std::string toSympySource(const NodePtr& tree, const EngineSettings& settings, std::string_view context,
                          const std::set<std::string>& products) {
    return Translator(settings, context, products).text(tree);
}

namespace {

// Collects names that stand as identifiers. The name of a call is not added, only what its
// arguments contain, so f(x) alone yields x and leaves f a function.
void collectSymbols(const NodePtr& node, std::set<std::string>& out) {
    auto each = [&](const NodeList& nodes) {
        for (const NodePtr& n : nodes) collectSymbols(n, out);
    };
    visitKinds(
        node->kind, [](const NumNode&) {},
        [&](const IdentNode& n) {
            if (!isConstantName(n.name)) out.insert(n.name);
        },
        [&](const UnaryNode& n) { collectSymbols(n.arg, out); },
        [&](const BinaryNode& n) {
            collectSymbols(n.left, out);
            collectSymbols(n.right, out);
        },
        [&](const RelNode& n) {
            collectSymbols(n.left, out);
            collectSymbols(n.right, out);
        },
        [&](const CallNode& n) { each(n.args); }, [&](const ListNode& n) { each(n.items); },
        [&](const TupleNode& n) { each(n.items); }, [&](const AbsNode& n) { collectSymbols(n.arg, out); },
        [&](const FactorialNode& n) { collectSymbols(n.arg, out); });
}

} // namespace

// One set serves all arguments of a request, so they agree on what a name is: with a(x) and a as
// the two arguments, the second makes the first a product.
std::set<std::string> plainSymbols(const NodeList& trees) {
    std::set<std::string> out;
    for (const NodePtr& tree : trees) collectSymbols(tree, out);
    return out;
}

} // namespace cas
