// The exhaustive visit: a full set of named handlers compiles and dispatches,
// onKinds shares one body among named kinds, and a mutable variant may be
// visited with handlers that change it. The refusals (a catch-all, a missing
// kind) are checked by compiling compile_checks/bad_visit.cpp.
#include "engine/support/visit.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace engine {
namespace {

struct Circle {
    double r = 1;
};
struct Square {
    double side = 1;
};
struct Dot {};
using Figure = std::variant<Circle, Square, Dot>;

// The guards accept a set with one handler per kind, also through onKinds.
constexpr int rankOf(const Figure& f) {
    return visitKinds(
        f, [](const Circle&) { return 1; }, onKinds<Square, Dot>([](const auto&) { return 2; }));
}
static_assert(rankOf(Circle{}) == 1);
static_assert(rankOf(Dot{}) == 2);

// An enum that mirrors the alternatives is checked value by value and by count.
enum class FigureKind { Circle, Square, Dot };
static_assert(kKindNames<Figure, FigureKind::Square, Square> && kLastKind<Figure, FigureKind::Dot>);
static_assert(!kKindNames<Figure, FigureKind::Dot, Square> && !kLastKind<Figure, FigureKind::Square>);

TEST(VisitKinds, CallsTheHandlerOfTheKindHeld) {
    auto name = [](const Figure& f) {
        return visitKinds(
            f, [](const Circle& c) { return "circle " + std::to_string(static_cast<int>(c.r)); },
            [](const Square&) { return std::string("square"); },
            [](const Dot&) { return std::string("dot"); });
    };
    EXPECT_EQ(name(Circle{3}), "circle 3");
    EXPECT_EQ(name(Square{}), "square");
    EXPECT_EQ(name(Dot{}), "dot");
}

TEST(VisitKinds, OnKindsOffersEachNamedKindToOneBody) {
    std::string seen;
    auto area = [&](const Figure& f) {
        return visitKinds(
            f, [](const Dot&) { return 0.0; }, onKinds<Circle, Square>([&](const auto& k) {
                using K = std::decay_t<decltype(k)>;
                seen += std::is_same_v<K, Circle> ? "c" : "s";
                if constexpr (std::is_same_v<K, Circle>) return 3.0 * k.r * k.r;
                else return k.side * k.side;
            }));
    };
    EXPECT_EQ(area(Circle{2}), 12.0);
    EXPECT_EQ(area(Square{3}), 9.0);
    EXPECT_EQ(area(Dot{}), 0.0);
    EXPECT_EQ(seen, "cs");
}

TEST(VisitKinds, AMutableVariantTakesHandlersThatChangeIt) {
    Figure f = Square{2};
    visitKinds(
        f, [](Circle& c) { c.r *= 2; }, [](Square& s) { s.side *= 2; }, [](Dot&) {});
    EXPECT_EQ(std::get<Square>(f).side, 4);
}

} // namespace
} // namespace engine
