#pragma once
// Who holds a loop in a list of its own: a region (its boundary and islands) or a node of the
// clearing's offset tree (the offsets of one level); nobody for a free loop. The holder is only
// named, never owned, and the kernel reads nothing of a tree node.

#include <cstddef>
#include <variant>

namespace marvane::hollowmill {

struct Region;
struct OffsetTreeNode;

class LoopOwner {
 public:
  LoopOwner() = default;
  LoopOwner(std::nullptr_t) {}  // NOLINT: a free loop is written as nullptr
  LoopOwner(Region* region) {   // NOLINT: a region holds its loops
    if (region != nullptr) holder_ = region;
  }
  LoopOwner(OffsetTreeNode* node) {  // NOLINT: so does a node of the offset tree
    if (node != nullptr) holder_ = node;
  }

  // The holder of its kind; null when the loop is free or held by the other kind.
  Region* region() const {
    const auto* held = std::get_if<Region*>(&holder_);
    return held != nullptr ? *held : nullptr;
  }
  OffsetTreeNode* treeNode() const {
    const auto* held = std::get_if<OffsetTreeNode*>(&holder_);
    return held != nullptr ? *held : nullptr;
  }

  explicit operator bool() const { return !std::holds_alternative<std::monostate>(holder_); }
  bool operator==(const LoopOwner&) const = default;

 private:
  std::variant<std::monostate, Region*, OffsetTreeNode*> holder_;
};

}  // namespace marvane::hollowmill
