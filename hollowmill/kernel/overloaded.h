#pragma once
// Builds one visitor from several lambdas, for dispatching on a geometry variant. Every visitor in
// the kernel names each alternative, so a new kind of geometry fails to compile until every
// operation says what it does for it.

namespace marvane::hollowmill {

template <typename... Fs>
struct Overloaded : Fs... {
  using Fs::operator()...;
};
template <typename... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

}  // namespace marvane::hollowmill
