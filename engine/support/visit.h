// Exhaustive visits over the code base's variants (tree nodes, values,
// graphables, gesture actions): a new kind must fail to compile wherever it is
// not handled, so no visit may end in a catch-all branch.
#pragma once

#include <type_traits>
#include <utility>
#include <variant>

namespace engine {

// The overload set of a visit: one callable per kind.
template <class... Fs> struct Overloaded : Fs... {
    using Fs::operator()...;
};
template <class... Fs> Overloaded(Fs...) -> Overloaded<Fs...>;

namespace detail {
// A type no variant holds: a handler set that accepts it has a catch-all.
struct NoSuchKind {};

template <class F, class Variant> struct HandlesEveryKind;
template <class F, class... Ts> struct HandlesEveryKind<F, std::variant<Ts...>> {
    static constexpr bool value = (std::is_invocable_v<F, const Ts&> && ...);
};
} // namespace detail

// visitKinds(variant, handler, handler, ...): std::visit over one handler per
// kind. It refuses at compile time a handler set with a generic catch-all
// (`[](const auto&)`), so adding a kind breaks the build here rather than
// silently doing nothing.
template <class Variant, class... Fs> decltype(auto) visitKinds(Variant&& v, Fs&&... handlers) {
    using Set = Overloaded<std::decay_t<Fs>...>;
    static_assert(!std::is_invocable_v<Set, const detail::NoSuchKind&>,
                  "a visit handles each kind by name: no catch-all branch");
    static_assert(detail::HandlesEveryKind<Set, std::decay_t<Variant>>::value,
                  "a visit handles every kind of the variant");
    return std::visit(Set{std::forward<Fs>(handlers)...}, std::forward<Variant>(v));
}

} // namespace engine
