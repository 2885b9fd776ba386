#pragma once
// The parts of the program reach one another through structs of optional hooks, and a routine
// whose hook is missing skips that step without a word. So that a hook nobody set cannot pass
// unnoticed, every hook struct names its members through UnsetHookList in an UnsetHooks() kept
// next to the members, and asserts its size against HookStructSize: a member added without being
// listed changes the size and stops the build. A test of the assembled program then asks each
// struct for the hooks left unset.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace marvane::tessmark {

class UnsetHookList {
 public:
  explicit UnsetHookList(std::string_view owner) : owner_(owner) {}

  // A std::function or a pointer; unset when it converts to false.
  template <typename Hook>
  UnsetHookList& Check(std::string_view name, const Hook& hook) {
    if (!static_cast<bool>(hook)) names_.push_back(owner_ + "." + std::string(name));
    return *this;
  }
  // "Owner.Member" for every hook checked and found unset, in the order checked.
  std::vector<std::string> Names() const { return names_; }

 private:
  std::string owner_;
  std::vector<std::string> names_;
};

// The size of a hook struct holding that many std::function members and that many pointers or
// other word-sized values (a bool before a word-aligned member takes a word).
constexpr std::size_t HookStructSize(std::size_t functions, std::size_t words = 0) {
  return functions * sizeof(std::function<void()>) + words * sizeof(void*);
}

}  // namespace marvane::tessmark
