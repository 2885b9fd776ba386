/*
 * Makes, extends, walks and frees the tree that holds the offset loops. Freeing and flagging first
 * have OffsetTreeNodes collect the nodes into a vector, so a node can be deleted without being
 * needed afterwards to reach its children. The functions that add a loop set its owner and outer
 * neighbour only once the list appends have succeeded.
 */
#include "hollowmill/clearing/offset_tree.h"

#include <new>
#include <utility>
#include <vector>

namespace marvane::hollowmill {

OffsetTreeNode* OffsetTreeNodeNew() {
  return new (std::nothrow) OffsetTreeNode;
}

namespace {

void FreeNodes(OffsetTreeNode* tree, bool loopsToo) {
  if (tree == nullptr) return;
  for (OffsetTreeNode* node : OffsetTreeNodes(tree)) {
    if (loopsToo) {
      ListFreeWith(std::move(node->loops), LoopFree);
      ListFreeWith(std::move(node->residuePieces), LoopFree);
    }
    delete node;
  }
}

}  // namespace

void OffsetTreeFree(OffsetTreeNode* tree) {
  FreeNodes(tree, true);
}

void OffsetTreeFreeShallow(OffsetTreeNode* tree) {
  FreeNodes(tree, false);
}

std::vector<OffsetTreeNode*> OffsetTreeNodes(OffsetTreeNode* tree) {
  std::vector<OffsetTreeNode*> nodes;
  if (tree == nullptr) return nodes;
  std::vector<OffsetTreeNode*> stack{tree};
  while (!stack.empty()) {
    OffsetTreeNode* node = stack.back();
    stack.pop_back();
    nodes.push_back(node);
    // Children go on the stack last to first, so the first is popped next: a root with children A
    // and B gives root, A, all below A, then B.
    for (ListNode<OffsetTreeNode>* child = node->children.last(); child != nullptr;
         child = child->prev) {
      stack.push_back(child->data);
    }
  }
  return nodes;
}

bool OffsetTreeNodeAppendLoop(OffsetTreeNode& node, Loop* loop) {
  // Read before the append, after which the last loop would be the new one itself.
  Loop* outer = ListLastData(node.loops);
  if (ListAppend(node.loops, loop) == nullptr) return false;
  loop->owner = &node;
  loop->source = outer;
  return true;
}

OffsetTreeNode* OffsetTreeNodeAddChild(OffsetTreeNode& node, Loop* loop) {
  OffsetTreeNode* child = OffsetTreeNodeNew();
  if (child == nullptr) return nullptr;
  if (ListAppend(child->loops, loop) == nullptr || ListAppend(node.children, child) == nullptr) {
    // Either append may have failed; the loop is taken off the child's list before the child goes,
    // because it remains the caller's.
    ListClear(child->loops);
    delete child;
    return nullptr;
  }
  child->parent = &node;
  loop->owner = child;
  loop->source = ListLastData(node.loops);
  return child;
}

OffsetTreeNode* OffsetTreeDeepestFirst(OffsetTreeNode* node) {
  while (node != nullptr && !node->children.empty()) node = node->children.first()->data;
  return node;
}

OffsetTreeNode* OffsetTreeDeepestLast(OffsetTreeNode* node) {
  while (node != nullptr && !node->children.empty()) node = node->children.last()->data;
  return node;
}

void OffsetTreeClearLoopFlags(OffsetTreeNode* tree, std::int32_t bits) {
  for (OffsetTreeNode* node : OffsetTreeNodes(tree)) {
    // Bits 0x20 on flags 4 give 0x24; bits 0 give 0.
    for (Loop* loop : node->loops) loop->flags = bits == 0 ? 0 : (loop->flags | bits);
  }
}

}  // namespace marvane::hollowmill
