// Compiled by the build's checks, never linked: with no macro it is a good
// visit and must compile; with BAD_VISIT_CATCH_ALL, BAD_VISIT_MISSING_KIND or
// BAD_VISIT_TWO_HANDLERS it must be refused with the guard's message.
#include "engine/support/visit.h"

#include <variant>

struct Circle {};
struct Square {};
struct Dot {};
using Figure = std::variant<Circle, Square, Dot>;

int rankOf(const Figure& f) {
#if defined(BAD_VISIT_CATCH_ALL)
    return engine::visitKinds(
        f, [](const Circle&) { return 1; }, [](const auto&) { return 2; });
#elif defined(BAD_VISIT_MISSING_KIND)
    return engine::visitKinds(
        f, [](const Circle&) { return 1; }, [](const Square&) { return 2; });
#elif defined(BAD_VISIT_TWO_HANDLERS)
    return engine::visitKinds(
        f, [](const Circle&) { return 1; }, [](const Square&) { return 2; },
        engine::onKinds<Square, Dot>([](const auto&) { return 3; }));
#else
    return engine::visitKinds(
        f, [](const Circle&) { return 1; }, engine::onKinds<Square, Dot>([](const auto&) { return 2; }));
#endif
}
