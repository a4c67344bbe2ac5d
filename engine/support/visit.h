// Exhaustive visits over the code base's variants (tree nodes, values,
// graphables, gesture actions): a new kind must fail to compile wherever it is
// not handled, so no visit may end in a catch-all branch.
#pragma once

#include <type_traits>
#include <utility>
#include <variant>

namespace engine {

// The overload set of a visit: one callable per kind.
template <class... Fs> struct Overloaded : Fs... { using Fs::operator()...; };
template <class... Fs> Overloaded(Fs...) -> Overloaded<Fs...>;

namespace detail {
// A type no variant holds: a handler set that accepts it has a catch-all.
struct NoSuchKind {};

// Whether the set takes every alternative as the visited variant hands it
// over (const or not), so handlers may take `T&` when the variant is mutable.
template <class F, class Variant, class Seq> struct HandlesEveryKindOf;
template <class F, class Variant, std::size_t... I>
struct HandlesEveryKindOf<F, Variant, std::index_sequence<I...>> {
    static constexpr bool value =
        (std::is_invocable_v<F, decltype(std::get<I>(std::declval<Variant>()))> && ...);
};
template <class F, class Variant>
inline constexpr bool kHandlesEveryKind =
    HandlesEveryKindOf<F, Variant,
                       std::make_index_sequence<std::variant_size_v<std::remove_cvref_t<Variant>>>>::value;

template <class Kind, class F> struct KindHandler {
    F f;
    constexpr decltype(auto) operator()(const Kind& k) const { return f(k); }
};
} // namespace detail

// onKinds<A, B>(f): one handler for the kinds named, and only those, where
// several kinds share a body (f may be generic: it is offered A and B alone).
template <class... Kinds, class F> constexpr auto onKinds(F f) {
    return Overloaded{detail::KindHandler<Kinds, F>{f}...};
}

// For an enum whose values mirror a variant's alternatives (kind() returning
// the index): whether value K names alternative T. With the count checked too,
// a switch over the enum names every alternative.
template <class Variant, auto K, class T>
inline constexpr bool kKindNames =
    std::is_same_v<std::variant_alternative_t<static_cast<std::size_t>(K), Variant>, T>;
template <class Variant, auto Last>
inline constexpr bool kLastKind = std::variant_size_v<Variant> == static_cast<std::size_t>(Last) + 1;

// visitKinds(variant, handler, handler, ...): std::visit over one handler per
// kind. It refuses at compile time a handler set with a generic catch-all
// (`[](const auto&)`), so adding a kind breaks the build here rather than
// silently doing nothing.
template <class Variant, class... Fs> constexpr decltype(auto) visitKinds(Variant&& v, Fs&&... handlers) {
    using Set = Overloaded<std::decay_t<Fs>...>;
    static_assert(!std::is_invocable_v<Set, const detail::NoSuchKind&>,
                  "a visit handles each kind by name: no catch-all branch");
    static_assert(detail::kHandlesEveryKind<Set, Variant&&>,
                  "a visit handles every kind of the variant, each with exactly one handler");
    return std::visit(Set{std::forward<Fs>(handlers)...}, std::forward<Variant>(v));
}

} // namespace engine
