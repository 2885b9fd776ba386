#pragma once
// The doubly linked list that holds every collection of the kernel. A list owns its nodes and never
// its data: it stores plain `T*` that some other owner keeps alive, the same element may stand in
// several lists at once, and clearing or destroying a list leaves the elements alone. Whoever built
// the elements keeps them in an OwnedList (below), which frees what is still in it when it goes;
// ListFreeWith frees the elements of a plain list on the spot.
//
// Node pointers are stable handles: sorting and nearest ordering move data pointers between nodes,
// and the reordering operations relink nodes without allocating, so a caller may keep a node across
// them. An insertion that cannot get memory answers nullptr and leaves the list as it was.

#include <cstdint>
#include <new>
#include <span>
#include <utility>
#include <vector>

#include "hollowmill/kernel/block_recycler.h"

namespace marvane::hollowmill {

// Live list headers and nodes, for diagnostics only; nothing in the program decides on them.
struct ListCounters {
  std::int32_t live_lists = 0;
  std::int32_t live_nodes = 0;
};

inline ListCounters& ListDiagnostics() {
  static ListCounters counters;
  return counters;
}

// Forgets the live-list count; the node count is kept because nodes are never pooled.
inline void ListReset() {
  ListDiagnostics().live_lists = 0;
}

template <typename T>
struct ListNode {
  ListNode* prev = nullptr;
  ListNode* next = nullptr;
  T* data = nullptr;
};

// Node storage: every node type has the same size, so one recycler per thread serves them all.
// Lists are built and dropped by the thousand in every offset pass.
namespace list_nodes {

using Blocks = BlockRecycler<sizeof(ListNode<void>)>;
constinit inline thread_local Blocks blocks;

// Closes the thread's recycler when the thread ends; a slab whose nodes are all freed after that
// goes straight back.
struct Closer {
  Closer() = default;
  Closer(const Closer&) = delete;
  Closer& operator=(const Closer&) = delete;
  ~Closer() { blocks.Close(); }
};

inline void* Take() noexcept {
  if (void* block = blocks.TakeSpare()) return block;
  // Only a thread that makes new blocks needs its spares freed at its end.
  thread_local Closer closer;
  return blocks.TakeNew();
}

inline void Give(void* block) noexcept {
  blocks.Give(block);
}

}  // namespace list_nodes

template <typename T>
class List {
 public:
  using Node = ListNode<T>;

  List() { ++ListDiagnostics().live_lists; }
  ~List() {
    DeleteNodes();
    --ListDiagnostics().live_lists;
  }
  // Copies are explicit (ListCopy) so that a list is never duplicated by accident.
  List(const List&) = delete;
  List& operator=(const List&) = delete;
  List(List&& other) noexcept : List() { TakeNodes(other); }
  List& operator=(List&& other) noexcept {
    if (this != &other) {
      DeleteNodes();
      TakeNodes(other);
    }
    return *this;
  }

  Node* first() const { return first_; }
  Node* last() const { return last_; }
  std::int32_t count() const { return count_; }
  bool empty() const { return count_ == 0; }

  // Links a new node holding `data` after `at`, or at the front when `at` is null.
  Node* InsertAfter(Node* at, T* data) {
    static_assert(sizeof(Node) == sizeof(ListNode<void>) &&
                  alignof(Node) == alignof(ListNode<void>));
    void* block = list_nodes::Take();
    if (block == nullptr) return nullptr;
    Node* node = ::new (block) Node{nullptr, nullptr, data};
    ++ListDiagnostics().live_nodes;
    Link(at, node);
    return node;
  }

  // Unlinks the node and frees it; the data is left alone.
  void Erase(Node* node) {
    Unlink(node);
    list_nodes::Give(node);
    --ListDiagnostics().live_nodes;
  }

  // Takes the node out of the chain without freeing it.
  void Unlink(Node* node) {
    (node->prev != nullptr ? node->prev->next : first_) = node->next;
    (node->next != nullptr ? node->next->prev : last_) = node->prev;
    node->prev = node->next = nullptr;
    --count_;
  }

  // Puts an unlinked node after `at`, or at the front when `at` is null.
  void Link(Node* at, Node* node) {
    node->prev = at;
    node->next = at != nullptr ? at->next : first_;
    (node->next != nullptr ? node->next->prev : last_) = node;
    (at != nullptr ? at->next : first_) = node;
    ++count_;
  }

  // Exchanges the header's ends; used by reversal after every node's links were swapped.
  void SwapEnds() { std::swap(first_, last_); }

  // Moves every node of `src` to the end of this list, leaving `src` empty.
  // Moves the run of `count` nodes of src from `first` on to `last` to the end of this list in one
  // go, in their order; src keeps the rest.
  void SpliceRunBack(List& src, Node* first, Node* last, std::int32_t count) {
    (first->prev != nullptr ? first->prev->next : src.first_) = last->next;
    (last->next != nullptr ? last->next->prev : src.last_) = first->prev;
    src.count_ -= count;
    first->prev = last_;
    last->next = nullptr;
    (last_ != nullptr ? last_->next : first_) = first;
    last_ = last;
    count_ += count;
  }

  void SpliceBack(List& src) {
    if (src.first_ == nullptr) return;
    if (last_ == nullptr) {
      first_ = src.first_;
    } else {
      last_->next = src.first_;
      src.first_->prev = last_;
    }
    last_ = src.last_;
    count_ += src.count_;
    src.first_ = src.last_ = nullptr;
    src.count_ = 0;
  }

  // Range-for over the data pointers, first to last.
  class Iterator {
   public:
    explicit Iterator(Node* node) : node_(node) {}
    T* operator*() const { return node_->data; }
    Iterator& operator++() {
      node_ = node_->next;
      return *this;
    }
    bool operator==(const Iterator& other) const = default;

   private:
    Node* node_;
  };
  Iterator begin() const { return Iterator(first_); }
  Iterator end() const { return Iterator(nullptr); }

 private:
  void DeleteNodes() {
    Node* node = first_;
    while (node != nullptr) {
      Node* next = node->next;
      list_nodes::Give(node);
      --ListDiagnostics().live_nodes;
      node = next;
    }
    first_ = last_ = nullptr;
    count_ = 0;
  }
  void TakeNodes(List& other) {
    first_ = std::exchange(other.first_, nullptr);
    last_ = std::exchange(other.last_, nullptr);
    count_ = std::exchange(other.count_, 0);
  }

  Node* first_ = nullptr;
  Node* last_ = nullptr;
  std::int32_t count_ = 0;
};

// ---- Headers ----

// Frees every node; the data is untouched.
template <typename T>
List<T>& ListClear(List<T>& list) {
  while (list.first() != nullptr) list.Erase(list.first());
  return list;
}

// Consumes the list after handing every element, first to last, to `freeData`.
template <typename T, typename Free>
void ListFreeWith(List<T>&& list, Free freeData) {
  List<T> doomed(std::move(list));
  for (ListNode<T>* node = doomed.first(); node != nullptr;) {
    ListNode<T>* next = node->next;
    freeData(node->data);
    node = next;
  }
}

// ---- Owning lists ----

// A list that owns the elements still in it: destroying it, FreeAll, or moving another owned list
// over it hands each of them, first to last, to Release (the element type's deleter, as for its
// unique_ptr). It is a List, so every operation of this header and every kernel operation taking a
// List works on it; an element that leaves it (ListRemoveData, ListMoveRange, a kernel operation
// that takes the nodes) is kept by whoever took it. Moving it into a plain List hands that list
// the elements without their ownership: Disown says so where it is meant.
template <typename T, typename Release>
class OwnedList : public List<T> {
 public:
  OwnedList() = default;
  // Takes ownership of the elements of a plain list, which is left empty.
  explicit OwnedList(List<T>&& elements) noexcept : List<T>(std::move(elements)) {}
  OwnedList(OwnedList&& other) noexcept = default;
  OwnedList& operator=(OwnedList&& other) noexcept {
    if (this != &other) {
      FreeAll();
      List<T>::operator=(std::move(other));
    }
    return *this;
  }
  ~OwnedList() { FreeAll(); }

  // Frees every element now; the list stays, empty.
  void FreeAll() noexcept { ListFreeWith(std::move(static_cast<List<T>&>(*this)), Release{}); }
  // The elements as a plain list that no longer frees them; this list is left empty.
  List<T> Disown() noexcept { return List<T>(std::move(static_cast<List<T>&>(*this))); }
};

// ---- Reading ----

template <typename T>
ListNode<T>* ListFirst(const List<T>& list) {
  return list.first();
}
template <typename T>
ListNode<T>* ListLast(const List<T>& list) {
  return list.last();
}
template <typename T>
ListNode<T>* ListSecond(const List<T>& list) {
  return list.first() != nullptr ? list.first()->next : nullptr;
}
template <typename T>
T* ListFirstData(const List<T>& list) {
  return list.first() != nullptr ? list.first()->data : nullptr;
}
template <typename T>
T* ListLastData(const List<T>& list) {
  return list.last() != nullptr ? list.last()->data : nullptr;
}
template <typename T>
std::int32_t ListCount(const List<T>& list) {
  return list.count();
}
template <typename T>
ListNode<T>* ListNext(const ListNode<T>* node) {
  return node != nullptr ? node->next : nullptr;
}
template <typename T>
ListNode<T>* ListPrev(const ListNode<T>* node) {
  return node != nullptr ? node->prev : nullptr;
}
template <typename T>
T* ListData(const ListNode<T>* node) {
  return node != nullptr ? node->data : nullptr;
}

// The next node, wrapping from the last to the first.
template <typename T>
ListNode<T>* ListNextCircular(const ListNode<T>& node, const List<T>& list) {
  return node.next != nullptr ? node.next : list.first();
}
// The previous node, wrapping from the first to the last.
template <typename T>
ListNode<T>* ListPrevCircular(const ListNode<T>& node, const List<T>& list) {
  return node.prev != nullptr ? node.prev : list.last();
}

// The first node holding exactly this pointer.
template <typename T>
ListNode<T>* ListFind(const List<T>& list, const T* data) {
  for (ListNode<T>* node = list.first(); node != nullptr; node = node->next) {
    if (node->data == data) return node;
  }
  return nullptr;
}

// Walks the whole list: the last node holding `a` lands in nodeA and the last holding `b` in nodeB
// (an output stays untouched when its value is absent). True when the first node met that holds
// either value holds `a`.
template <typename T>
bool ListFindPair(const List<T>& list, const T* a, const T* b, ListNode<T>*& nodeA,
                  ListNode<T>*& nodeB) {
  bool decided = false;
  bool a_first = false;
  for (ListNode<T>* node = list.first(); node != nullptr; node = node->next) {
    if (node->data == a) {
      nodeA = node;
      if (!decided) a_first = true;
      decided = true;
    }
    if (node->data == b) {
      nodeB = node;
      decided = true;
    }
  }
  return a_first;
}

template <typename T>
std::vector<ListNode<T>*> ListToNodeArray(const List<T>& list) {
  std::vector<ListNode<T>*> nodes;
  nodes.reserve(static_cast<std::size_t>(list.count()));
  for (ListNode<T>* node = list.first(); node != nullptr; node = node->next) nodes.push_back(node);
  return nodes;
}

// Null for an index outside 0..count-1. Walks from the nearer end, or from the hint when that is
// strictly nearer than the chosen end.
template <typename T>
ListNode<T>* ListNodeAt(const List<T>& list, std::int32_t index, std::int32_t hintIndex = 0,
                        ListNode<T>* hintNode = nullptr) {
  const std::int32_t count = list.count();
  if (count == 0 || index < 0 || index >= count) return nullptr;
  const std::int32_t from_last = count - 1 - index;
  ListNode<T>* node = index >= from_last ? list.last() : list.first();
  std::int32_t at = index >= from_last ? count - 1 : 0;
  const std::int32_t end_distance = index >= from_last ? from_last : index;
  if (hintNode != nullptr) {
    const std::int32_t hint_distance = index > hintIndex ? index - hintIndex : hintIndex - index;
    if (hint_distance < end_distance) {
      node = hintNode;
      at = hintIndex;
    }
  }
  while (at < index) {
    node = node->next;
    ++at;
  }
  while (at > index) {
    node = node->prev;
    --at;
  }
  return node;
}

// Frees the elements from the index on, taking their nodes out of the list.
template <typename T, typename Free>
void ListFreeFrom(List<T>& list, std::int32_t from, Free freeData) {
  for (ListNode<T>* node = ListNodeAt(list, from); node != nullptr;) {
    ListNode<T>* next = node->next;
    freeData(node->data);
    list.Erase(node);
    node = next;
  }
}

// ---- Inserting ----

template <typename T>
ListNode<T>* ListAppend(List<T>& list, T* data) {
  return list.InsertAfter(list.last(), data);
}
// After `node`; a null node inserts at the front.
template <typename T>
ListNode<T>* ListInsertAfter(List<T>& list, ListNode<T>* node, T* data) {
  return list.InsertAfter(node, data);
}
// Before `node`; a null node appends at the back.
template <typename T>
ListNode<T>* ListInsertBefore(List<T>& list, ListNode<T>* node, T* data) {
  return list.InsertAfter(node != nullptr ? node->prev : list.last(), data);
}
template <typename T>
ListNode<T>* ListAddEnd(List<T>& list, T* data, bool atFront) {
  return list.InsertAfter(atFront ? nullptr : list.last(), data);
}

// Inserts after the first node whose neighbours both stay in order around `data` (a missing
// neighbour counts as in order); appends when no node qualifies.
template <typename T, typename InOrder>
ListNode<T>* ListInsertOrdered(List<T>& list, T* data, InOrder inOrder) {
  for (ListNode<T>* node = list.first(); node != nullptr; node = node->next) {
    const bool prev_ok = node->prev == nullptr || inOrder(node->prev->data, data);
    const bool next_ok = node->next == nullptr || inOrder(data, node->next->data);
    if (prev_ok && next_ok) return list.InsertAfter(node, data);
  }
  return ListAppend(list, data);
}

// ---- Removing (nodes are freed, data never) ----

template <typename T>
void ListPopFront(List<T>& list) {
  if (list.first() != nullptr) list.Erase(list.first());
}
template <typename T>
void ListPopBack(List<T>& list) {
  if (list.last() != nullptr) list.Erase(list.last());
}
template <typename T>
void ListRemoveNode(List<T>& list, ListNode<T>* node) {
  if (node != nullptr) list.Erase(node);
}
template <typename T>
bool ListRemoveData(List<T>& list, const T* data) {
  ListNode<T>* node = ListFind(list, data);
  if (node == nullptr) return false;
  list.Erase(node);
  return true;
}
// Frees the element whether or not it is in the list, then removes its node; true when found.
template <typename T, typename Free>
bool ListRemoveDataWith(List<T>& list, T* data, Free freeData) {
  ListNode<T>* node = ListFind(list, data);
  freeData(data);
  if (node == nullptr) return false;
  list.Erase(node);
  return true;
}
// Removes the nodes from startNode (the first when null) up to, not including, endNode.
template <typename T>
void ListRemoveRange(List<T>& list, ListNode<T>* startNode, ListNode<T>* endNode) {
  ListNode<T>* node = startNode != nullptr ? startNode : list.first();
  while (node != nullptr && node != endNode) {
    ListNode<T>* next = node->next;
    list.Erase(node);
    node = next;
  }
}
template <typename T, typename Free>
void ListRemoveRangeWith(List<T>& list, ListNode<T>* startNode, ListNode<T>* endNode,
                         Free freeData) {
  ListNode<T>* node = startNode != nullptr ? startNode : list.first();
  while (node != nullptr && node != endNode) {
    ListNode<T>* next = node->next;
    freeData(node->data);
    list.Erase(node);
    node = next;
  }
}

// ---- Moving nodes (nothing is allocated or freed) ----

template <typename T>
void ListMoveToFront(List<T>& list, ListNode<T>* node) {
  if (node == nullptr || node == list.first()) return;
  list.Unlink(node);
  list.Link(nullptr, node);
}
template <typename T>
void ListMoveToBack(List<T>& list, ListNode<T>* node) {
  if (node == nullptr || node == list.last()) return;
  list.Unlink(node);
  list.Link(list.last(), node);
}

// Makes `node` the first by moving the nodes before it, in order, to the back.
template <typename T>
List<T>* ListRotateTo(List<T>& list, ListNode<T>* node) {
  if (node == nullptr) return nullptr;
  while (list.first() != node) ListMoveToBack(list, list.first());
  return &list;
}

template <typename T>
void ListReverse(List<T>& list) {
  if (list.count() <= 1) return;
  for (ListNode<T>* node = list.first(); node != nullptr;) {
    ListNode<T>* next = node->next;
    std::swap(node->prev, node->next);
    node = next;
  }
  list.SwapEnds();
}

// Moves every node of src to the end of dst; src is left an empty list.
template <typename T>
List<T>& ListSplice(List<T>& dst, List<T>& src) {
  dst.SpliceBack(src);
  return dst;
}

// Appends each element from startNode (the first when null) up to, not including, endNode (to the
// end when null or never met) to dst and removes it from src.
template <typename T>
List<T>& ListMoveRange(List<T>& src, ListNode<T>* startNode, ListNode<T>* endNode, List<T>& dst) {
  ListNode<T>* node = startNode != nullptr ? startNode : src.first();
  while (node != nullptr && node != endNode) {
    ListNode<T>* next = node->next;
    src.Unlink(node);
    dst.Link(dst.last(), node);
    node = next;
  }
  return dst;
}

// Splices b into a, both ordered: each run of b whose elements come before(bData, aData) the
// current node of a is linked in front of that node; the rest of b goes to the end. Consumes b.
template <typename T, typename Before>
List<T>& ListMerge(List<T>& a, List<T>&& b, Before before) {
  ListNode<T>* at = a.first();
  while (b.first() != nullptr) {
    while (at != nullptr && !before(b.first()->data, at->data)) at = at->next;
    ListNode<T>* node = b.first();
    b.Unlink(node);
    a.Link(at != nullptr ? at->prev : a.last(), node);
  }
  return a;
}

// ---- Copying and mapping (new nodes, same data pointers) ----

template <typename T>
List<T>& ListCopyInto(const List<T>& src, List<T>& dst) {
  for (T* data : src) ListAppend(dst, data);
  return dst;
}
template <typename T>
List<T> ListCopy(const List<T>& list) {
  List<T> copy;
  ListCopyInto(list, copy);
  return copy;
}
template <typename T>
List<T>& ListAppendAll(List<T>& dst, const List<T>& src) {
  return ListCopyInto(src, dst);
}
// A new list of fn(data) for each element in order; fn usually copies the element, so the caller
// owns the results.
template <typename U, typename T, typename Fn>
List<U> ListMap(const List<T>& list, Fn fn) {
  List<U> mapped;
  for (T* data : list) ListAppend(mapped, fn(data));
  return mapped;
}
// Appends a pointer to every element of the array; the array keeps owning them.
template <typename T>
List<T>& ListAppendArray(std::span<T> items, List<T>& list) {
  for (T& item : items) ListAppend(list, &item);
  return list;
}
template <typename T>
List<T> ListFromArray(std::span<T> items) {
  List<T> list;
  ListAppendArray(items, list);
  return list;
}
// Copies of the elements, in order, in one contiguous array.
template <typename T>
std::vector<T> ListToBytes(const List<T>& list) {
  std::vector<T> values;
  values.reserve(static_cast<std::size_t>(list.count()));
  for (T* data : list) values.push_back(*data);
  return values;
}
template <typename T>
void ListSwapData(ListNode<T>& a, ListNode<T>& b) {
  std::swap(a.data, b.data);
}
// Appends each element with pred(data) true to dst.
template <typename T, typename Pred>
List<T>& ListFilter(const List<T>& list, Pred pred, List<T>& dst) {
  for (T* data : list) {
    if (pred(data)) ListAppend(dst, data);
  }
  return dst;
}

// ---- Traversal and ordering ----

// fn may free the element (the next node is read after it returns) but must not remove its node.
template <typename T, typename Fn>
void ListForEach(const List<T>& list, Fn fn) {
  for (ListNode<T>* node = list.first(); node != nullptr;) {
    ListNode<T>* next = node->next;
    fn(node->data);
    node = next;
  }
}
// fn(data, user) for every element.
template <typename T, typename Fn, typename User>
void ListForEachWith(const List<T>& list, Fn fn, User&& user) {
  ListForEach(list, [&](T* data) { fn(data, user); });
}
// True when pred holds for every element; stops at the first false.
template <typename T, typename Pred>
bool ListAll(const List<T>& list, Pred pred) {
  for (T* data : list) {
    if (!pred(data)) return false;
  }
  return true;
}

// Bubble sort of the data pointers: nodes keep their places. inOrder(current, next) answers whether
// current may stay before next, so a predicate that holds on equal keys keeps equal elements in
// their order. At most count - 1 passes run; a pass without exchange ends the sort early.
template <typename T, typename InOrder>
void ListSort(List<T>& list, InOrder inOrder) {
  bool sorted = false;
  for (std::int32_t pass = 1; pass < list.count() && !sorted; ++pass) {
    sorted = true;
    for (ListNode<T>* node = list.first(); node != list.last(); node = node->next) {
      if (!inOrder(static_cast<const T*>(node->data), static_cast<const T*>(node->next->data))) {
        std::swap(node->data, node->next->data);
        sorted = false;
      }
    }
  }
}

// ListSort with a predicate that takes the caller's data as a third argument.
template <typename T, typename InOrder, typename User>
void ListSortWith(List<T>& list, InOrder inOrder, User&& user) {
  ListSort(list, [&](const T* current, const T* next) { return inOrder(current, next, user); });
}

// The node from `from` to the end whose data has the least cost(reference, data); the first
// minimum wins.
template <typename T, typename Cost>
ListNode<T>* ListNearestFrom(ListNode<T>* from, const T* reference, Cost& cost) {
  ListNode<T>* best = nullptr;
  double best_cost = 0.0;
  for (ListNode<T>* node = from; node != nullptr; node = node->next) {
    const double c = cost(reference, static_cast<const T*>(node->data));
    if (best == nullptr || c < best_cost) {
      best = node;
      best_cost = c;
    }
  }
  return best;
}

// Greedy chain: the element nearest to `reference` (when given) goes into `start` (the first node
// when null), then each element is followed by the nearest of those after it. Data pointers move,
// nodes stay.
template <typename T, typename Cost>
void ListOrderNearest(List<T>& list, ListNode<T>* start, Cost cost, const T* reference) {
  if (reference != nullptr) {
    ListNode<T>* from = start != nullptr ? start : list.first();
    if (ListNode<T>* best = ListNearestFrom(from, reference, cost)) ListSwapData(*from, *best);
  }
  if (list.count() <= 2) return;
  for (ListNode<T>* p = start; p != nullptr; p = p->next) {
    ListNode<T>* best = ListNearestFrom(p->next, static_cast<const T*>(p->data), cost);
    if (best != nullptr) ListSwapData(*p->next, *best);
  }
}

}  // namespace marvane::hollowmill
