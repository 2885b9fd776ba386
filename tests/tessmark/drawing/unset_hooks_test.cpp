#include "tessmark/drawing/unset_hooks.h"

#include <gtest/gtest.h>

#include "tessmark/drawing/element_store_hooks.h"

namespace marvane::tessmark {
namespace {

struct NullSaver : DrawingSaver {
  void SaveDrawing(const std::string&) override {}
};

// A struct fresh from its defaults names every hook it has; each hook set leaves the list, and only
// that one.
TEST(UnsetHooksTest, EveryHookIsNamedUntilItIsSet) {
  ElementStoreHooks hooks;
  const std::vector<std::string> all = hooks.UnsetHooks();
  EXPECT_EQ(all.size(), 12u);
  EXPECT_EQ(all.front(), "ElementStoreHooks.DrawElement");
  EXPECT_EQ(all.back(), "ElementStoreHooks.Saver");

  hooks.ZoomFit = [] {};
  std::vector<std::string> expected = all;
  std::erase(expected, "ElementStoreHooks.ZoomFit");
  EXPECT_EQ(hooks.UnsetHooks(), expected);

  NullSaver saver;
  hooks.Saver = &saver;
  std::erase(expected, "ElementStoreHooks.Saver");
  EXPECT_EQ(hooks.UnsetHooks(), expected);

  // A std::function holding an empty target is still unset.
  hooks.ZoomFit = std::function<void()>();
  expected.insert(expected.begin() + 4, "ElementStoreHooks.ZoomFit");
  EXPECT_EQ(hooks.UnsetHooks(), expected);
}

}  // namespace
}  // namespace marvane::tessmark
