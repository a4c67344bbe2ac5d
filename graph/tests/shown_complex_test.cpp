// Which complex function colours the plane: the selected one, else the
// first when nothing but complex functions and surfaces is graphed.
#include "graph/scene/shown_complex.h"
#include "graph/tests/graph_fixtures.h"

#include <gtest/gtest.h>

namespace graph {
namespace {

using testing::complexFnOf;
using testing::curveOf;
using testing::graphableOf;

engine::Graphable complexOf(const std::string& id) {
    return graphableOf(id, engine::ComplexGraph{complexFnOf("z^2")});
}

TEST(ShownComplex, SelectedElseFirstWhenOnlyComplexFunctions) {
    const engine::Graphables onlyComplex = {complexOf("a"), complexOf("b")};
    const engine::Graphables mixed = {complexOf("a"), curveOf("c", "x^2"), complexOf("b")};
    struct Case {
        const engine::Graphables* graphables;
        std::optional<std::string> selected;
        std::optional<std::string> shown;
    };
    const Case cases[] = {
        {&onlyComplex, std::nullopt, "a"},
        {&onlyComplex, "b", "b"},
        {&mixed, std::nullopt, std::nullopt}, // a curve is graphed: only a selected one colours the plane
        {&mixed, "b", "b"},
        {&mixed, "c", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected.value_or("none"));
        EXPECT_EQ(shownComplex(*c.graphables, c.selected), c.shown);
        int complexLeft = 0;
        for (const auto& g : withShownComplex(*c.graphables, c.selected))
            if (g.kind() == engine::GraphableKind::Complex) {
                ++complexLeft;
                EXPECT_EQ(g.id, c.shown);
            }
        EXPECT_EQ(complexLeft, c.shown ? 1 : 0);
    }
    EXPECT_EQ(withShownComplex(mixed, std::nullopt).size(), 1u); // the curve stays
}

} // namespace
} // namespace graph
