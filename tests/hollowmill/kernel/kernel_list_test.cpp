/*
 * Checks a doubly linked list whose nodes point to data that the list does not own, and an owned
 * form that hands its remaining elements to a deleter when it goes. Nearly all the data comes from
 * arrays that outlive the lists, so comparing addresses shows whether an operation moved nodes,
 * moved data between nodes or made new nodes for the same data. Several tests that relink nodes
 * finish with a walk that checks links, last node and count together. The sorting tests also count
 * calls of the predicate, which pins down when sorting stops.
 */
#include "hollowmill/kernel/kernel_list.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace marvane::hollowmill {
namespace {

// The data of a list, in order.
std::vector<int> Values(const List<int>& list) {
  std::vector<int> values;
  for (const int* data : list) values.push_back(*data);
  return values;
}

// Checks the links in both directions against the count.
void ExpectConsistent(const List<int>& list) {
  int forward = 0;
  const ListNode<int>* prev = nullptr;
  for (const ListNode<int>* node = list.first(); node != nullptr; node = node->next) {
    // prev trails one node behind, so the first node must have no predecessor. After the loop it
    // is the last node reached, or null for an empty list, and has to match last().
    EXPECT_EQ(node->prev, prev);
    prev = node;
    ++forward;
  }
  EXPECT_EQ(prev, list.last());
  EXPECT_EQ(forward, list.count());
}

class ListTest : public ::testing::Test {
 protected:
  List<int> ListOf(std::initializer_list<int> indices) {
    List<int> list;
    // The list stores the address of the item. An index given twice makes two nodes that point to
    // the same item.
    for (int i : indices) ListAppend(list, &items[static_cast<std::size_t>(i)]);
    return list;
  }
  // Each item holds its own index, so expected values can be read as indices. As a member of the
  // fixture the array outlives the lists made inside a test.
  std::array<int, 8> items{0, 1, 2, 3, 4, 5, 6, 7};
};

TEST_F(ListTest, InsertingWithoutANodeGoesToTheEnds) {
  List<int> list;
  // After no node means the front and before no node means the back: starting from 1, these calls
  // put 0 in front and 2 behind. The cast supplies the node type that a bare nullptr does not
  // carry.
  ListInsertAfter(list, static_cast<ListNode<int>*>(nullptr), &items[1]);
  EXPECT_EQ(list.first(), list.last());
  ListInsertAfter(list, static_cast<ListNode<int>*>(nullptr), &items[0]);
  ListInsertBefore(list, static_cast<ListNode<int>*>(nullptr), &items[2]);
  EXPECT_EQ(Values(list), (std::vector<int>{0, 1, 2}));
  ListInsertBefore(list, list.last(), &items[3]);
  ListInsertAfter(list, list.first(), &items[4]);
  EXPECT_EQ(Values(list), (std::vector<int>{0, 4, 1, 3, 2}));
  // The flag picks the end: true adds at the front, false at the back.
  ListAddEnd(list, &items[5], true);
  ListAddEnd(list, &items[6], false);
  EXPECT_EQ(Values(list), (std::vector<int>{5, 0, 4, 1, 3, 2, 6}));
  ExpectConsistent(list);
}

TEST_F(ListTest, RemovingTheOnlyNodeLeavesAnEmptyList) {
  List<int> list = ListOf({3});
  ListRemoveNode(list, list.first());
  EXPECT_EQ(list.first(), nullptr);
  EXPECT_EQ(list.last(), nullptr);
  EXPECT_EQ(list.count(), 0);
  // Popping from an empty list is allowed and leaves the count at 0 instead of taking it below.
  ListPopFront(list);
  ListPopBack(list);
  EXPECT_EQ(list.count(), 0);
}

TEST_F(ListTest, RemovalFreesNodesButNeverData) {
  List<int> list = ListOf({0, 1, 2, 3, 4});
  EXPECT_TRUE(ListRemoveData(list, &items[2]));
  EXPECT_FALSE(ListRemoveData(list, &items[2]));
  // The end node is not part of the range. The list is 0, 1, 3, 4 at this point, so 1 and 3 go and
  // the last node stays.
  ListRemoveRange(list, list.first()->next, list.last());
  EXPECT_EQ(Values(list), (std::vector<int>{0, 4}));
  std::vector<int> freed;
  // The callback also receives data that is not in the list: 7 is not found and the answer is
  // false, yet it is handed over. A caller must not take false to mean that the element was left
  // alone.
  EXPECT_FALSE(ListRemoveDataWith(list, &items[7], [&](int* d) { freed.push_back(*d); }));
  EXPECT_TRUE(ListRemoveDataWith(list, &items[0], [&](int* d) { freed.push_back(*d); }));
  EXPECT_EQ(freed, (std::vector<int>{7, 0}));
  EXPECT_EQ(Values(list), (std::vector<int>{4}));
  EXPECT_EQ(items[0], 0);
}

TEST_F(ListTest, CircularNeighboursWrapAround) {
  List<int> list = ListOf({0, 1, 2});
  EXPECT_EQ(ListNextCircular(*list.last(), list), list.first());
  EXPECT_EQ(ListPrevCircular(*list.first(), list), list.last());
  EXPECT_EQ(ListData(ListSecond(list)), &items[1]);
  EXPECT_EQ(ListNext(static_cast<const ListNode<int>*>(nullptr)), nullptr);
}

TEST_F(ListTest, RotateToMovesTheLeadingNodesToTheBack) {
  List<int> list = ListOf({0, 1, 2, 3});
  EXPECT_EQ(ListRotateTo(list, list.first()), &list);
  EXPECT_EQ(Values(list), (std::vector<int>{0, 1, 2, 3}));
  ListNode<int>* last = list.last();
  // The nodes in front of the chosen one go to the back in their old order, so 0, 1, 2, 3 becomes
  // 3, 0, 1, 2. The node itself stays the same and only its links change.
  ListRotateTo(list, last);
  EXPECT_EQ(Values(list), (std::vector<int>{3, 0, 1, 2}));
  EXPECT_EQ(list.first(), last);
  EXPECT_EQ(ListRotateTo(list, static_cast<ListNode<int>*>(nullptr)), nullptr);
  ExpectConsistent(list);
}

TEST_F(ListTest, ReverseKeepsTheNodes) {
  List<int> single = ListOf({5});
  ListNode<int>* only = single.first();
  ListReverse(single);
  EXPECT_EQ(single.first(), only);
  EXPECT_EQ(single.last(), only);

  List<int> list = ListOf({0, 1, 2, 3});
  ListNode<int>* first = list.first();
  ListReverse(list);
  EXPECT_EQ(Values(list), (std::vector<int>{3, 2, 1, 0}));
  // The node that was first is now last. Reversing turns the links and does not exchange data
  // between nodes, so node pointers held by a caller keep their data.
  EXPECT_EQ(list.last(), first);
  ExpectConsistent(list);
}

TEST_F(ListTest, MovesToTheEndsRelinkTheSameNode) {
  List<int> list = ListOf({0, 1, 2, 3});
  ListNode<int>* second = list.first()->next;
  ListMoveToBack(list, second);
  EXPECT_EQ(Values(list), (std::vector<int>{0, 2, 3, 1}));
  // The pointer is still good after the first move because the node was relinked and not replaced.
  ListMoveToFront(list, second);
  EXPECT_EQ(Values(list), (std::vector<int>{1, 0, 2, 3}));
  EXPECT_EQ(list.first(), second);
  ExpectConsistent(list);
}

TEST_F(ListTest, SpliceEmptiesTheSourceAndKeepsIt) {
  List<int> dst = ListOf({0, 1});
  List<int> empty;
  // The destination is returned, and an empty source leaves it unchanged.
  EXPECT_EQ(&ListSplice(dst, empty), &dst);
  EXPECT_EQ(Values(dst), (std::vector<int>{0, 1}));
  List<int> src = ListOf({2, 3});
  ListSplice(dst, src);
  EXPECT_EQ(Values(dst), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(src.count(), 0);
  EXPECT_EQ(src.first(), nullptr);
  ListAppend(src, &items[4]);  // the emptied source is still a usable list
  EXPECT_EQ(Values(src), (std::vector<int>{4}));
  ExpectConsistent(dst);
}

// A run moved in one go leaves both lists as moving its nodes one by one to the end would: runs
// at the front, in the middle, at the back and the whole source, onto empty and holding lists.
TEST_F(ListTest, SplicingARunMovesItsNodesInOrder) {
  struct Case {
    // Positions of the first and last node of the run, both included: 1 to 3 moves three nodes,
    // and equal positions move one.
    int from;
    int to;
    bool destinationEmpty;
    std::vector<int> source;
    std::vector<int> destination;
  };
  const Case cases[] = {
      {0, 1, false, {2, 3, 4}, {6, 7, 0, 1}},
      {1, 3, false, {0, 4}, {6, 7, 1, 2, 3}},
      {3, 4, false, {0, 1, 2}, {6, 7, 3, 4}},
      {0, 4, false, {}, {6, 7, 0, 1, 2, 3, 4}},
      {2, 2, true, {0, 1, 3, 4}, {2}},
      {0, 4, true, {}, {0, 1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    List<int> source = ListOf({0, 1, 2, 3, 4});
    List<int> destination = c.destinationEmpty ? ListOf({}) : ListOf({6, 7});
    ListNode<int>* first = ListNodeAt(source, c.from);
    ListNode<int>* last = ListNodeAt(source, c.to);
    const ListNode<int>* const moved = first;
    // The caller supplies the length of the run, for 1 to 3 that is 3 - 1 + 1 = 3. Both counts
    // depend on it, which is why both lists are checked for consistency below.
    destination.SpliceRunBack(source, first, last, c.to - c.from + 1);
    EXPECT_EQ(Values(source), c.source) << c.from << ".." << c.to;
    EXPECT_EQ(Values(destination), c.destination) << c.from << ".." << c.to;
    ExpectConsistent(source);
    ExpectConsistent(destination);
    // The very nodes go over.
    EXPECT_EQ(ListNodeAt(destination, c.destinationEmpty ? 0 : 2), moved);
  }
}

TEST_F(ListTest, MoveRangeStopsAtTheEndNodeOrTheEnd) {
  List<int> src = ListOf({0, 1, 2, 3, 4});
  List<int> dst;
  // The end node is left out here, unlike in SpliceRunBack: with 1 as the start and 3 as the end,
  // 1 and 2 move and 3 stays.
  ListMoveRange(src, src.first()->next, src.last()->prev, dst);
  EXPECT_EQ(Values(src), (std::vector<int>{0, 3, 4}));
  EXPECT_EQ(Values(dst), (std::vector<int>{1, 2}));
  List<int> other;
  ListNode<int>* foreign = dst.first();
  // A null start means the first node. The end node belongs to another list and is therefore not
  // met, so the move runs on to the end of the source.
  ListMoveRange(src, static_cast<ListNode<int>*>(nullptr), foreign, other);
  EXPECT_EQ(src.count(), 0);
  EXPECT_EQ(Values(other), (std::vector<int>{0, 3, 4}));
  ExpectConsistent(other);
}

TEST_F(ListTest, FindPairReportsWhichCameFirst) {
  List<int> list = ListOf({0, 1, 2, 1, 0});
  ListNode<int>* a = nullptr;
  ListNode<int>* b = nullptr;
  // Where a value occurs more than once, the output is its last node: position 4 for 0 and
  // position 3 for 1. Walking from the front, 0 is met before 1 and the answer is true; below, 1
  // is met before 2 and the answer is false.
  EXPECT_TRUE(ListFindPair(list, &items[0], &items[1], a, b));
  EXPECT_EQ(a, list.last());
  EXPECT_EQ(b, list.last()->prev);
  a = b = nullptr;
  EXPECT_FALSE(ListFindPair(list, &items[2], &items[1], a, b));
  EXPECT_EQ(a, list.first()->next->next);
  // The same value twice: both outputs get its last node, and the answer is true.
  a = b = nullptr;
  EXPECT_TRUE(ListFindPair(list, &items[1], &items[1], a, b));
  EXPECT_EQ(a, list.last()->prev);
  EXPECT_EQ(b, a);
  // Neither value present: false and both outputs untouched.
  ListNode<int>* marker = list.first();
  a = b = marker;
  EXPECT_FALSE(ListFindPair(list, &items[6], &items[7], a, b));
  EXPECT_EQ(a, marker);
  EXPECT_EQ(b, marker);
}

TEST_F(ListTest, NodeAtWalksFromTheNearestStart) {
  List<int> list = ListOf({0, 1, 2, 3, 4, 5, 6});
  for (int i = 0; i < 7; ++i) EXPECT_EQ(*ListNodeAt(list, i)->data, i);
  EXPECT_EQ(ListNodeAt(list, -1), nullptr);
  EXPECT_EQ(ListNodeAt(list, 7), nullptr);
  ListNode<int>* hint = ListNodeAt(list, 3);
  // The index and the node passed as a hint must belong together. From position 3 the search has
  // to work backwards to 2 as well as forwards to 4.
  EXPECT_EQ(*ListNodeAt(list, 2, 3, hint)->data, 2);
  EXPECT_EQ(*ListNodeAt(list, 4, 3, hint)->data, 4);
}

TEST_F(ListTest, FreeWithHandsEveryElementOverInOrder) {
  std::vector<int> freed;
  ListFreeWith(List<int>{}, [&](int* d) { freed.push_back(*d); });
  EXPECT_TRUE(freed.empty());
  List<int> list = ListOf({2, 0, 1});
  ListFreeWith(std::move(list), [&](int* d) { freed.push_back(*d); });
  EXPECT_EQ(freed, (std::vector<int>{2, 0, 1}));
}

// Records every element an owned list hands back, in order.
struct Recorded {
  // OwnedList is given the deleter as a type, so the record is kept in one static vector that all
  // Recorded objects share. It outlives a single test, so a test has to clear it first.
  static std::vector<int>& freed() {
    static std::vector<int> values;
    return values;
  }
  // Only notes the value and frees nothing, because the ints belong to the fixture's array.
  void operator()(int* d) const { freed().push_back(*d); }
};
using OwnedInts = OwnedList<int, Recorded>;

TEST_F(ListTest, AnOwnedListFreesWhatIsStillInItWhenItGoes) {
  Recorded::freed().clear();
  const ListCounters before = ListDiagnostics();
  {
    OwnedInts owned(ListOf({3, 1, 2}));
    ListRemoveData(owned, &items[1]);  // taken out: no longer the list's to free
    ListAppend(owned, &items[5]);
    EXPECT_EQ(Values(owned), (std::vector<int>{3, 2, 5}));
    EXPECT_TRUE(Recorded::freed().empty());
  }
  EXPECT_EQ(Recorded::freed(), (std::vector<int>{3, 2, 5}));
  // Besides handing over the elements, the list has to give back its own nodes, including the one
  // added later.
  EXPECT_EQ(ListDiagnostics().live_nodes, before.live_nodes);
  EXPECT_EQ(ListDiagnostics().live_lists, before.live_lists);
}

// An early return from a function holding owned lists frees each exactly once.
int ReturnEarly(OwnedInts&& given, bool early) {
  // The elements now belong to local, so both ways out of the function free them when local goes,
  // and given has nothing left to free.
  OwnedInts local(std::move(given));
  if (early) return -1;
  return local.count();
}

TEST_F(ListTest, MovesHandOwnershipOnAndFreeEachElementOnce) {
  Recorded::freed().clear();
  {
    OwnedInts a(ListOf({0, 1}));
    OwnedInts b(std::move(a));
    EXPECT_TRUE(a.empty());
    OwnedInts c(ListOf({4}));
    c = std::move(b);  // c's own 4 goes now, 0 and 1 move over
    EXPECT_EQ(Recorded::freed(), (std::vector<int>{4}));
    EXPECT_EQ(Values(c), (std::vector<int>{0, 1}));
    OwnedInts& same = c;
    c = std::move(same);  // onto itself: nothing is freed
    EXPECT_EQ(Values(c), (std::vector<int>{0, 1}));
    // Disown gives the elements back to a plain list, which releases its nodes but not its data.
    // That is why the record still holds only 4 after the block.
    List<int> plain = c.Disown();
    EXPECT_TRUE(c.empty());
    EXPECT_EQ(Values(plain), (std::vector<int>{0, 1}));
  }
  EXPECT_EQ(Recorded::freed(), (std::vector<int>{4}));

  Recorded::freed().clear();
  EXPECT_EQ(ReturnEarly(OwnedInts(ListOf({6, 7})), true), -1);
  EXPECT_EQ(Recorded::freed(), (std::vector<int>{6, 7}));
  // The count is read before local goes, so the caller gets 1 although the element has been freed
  // by then.
  EXPECT_EQ(ReturnEarly(OwnedInts(ListOf({2})), false), 1);
  EXPECT_EQ(Recorded::freed(), (std::vector<int>{6, 7, 2}));

  Recorded::freed().clear();
  OwnedInts now(ListOf({5, 3}));
  now.FreeAll();
  EXPECT_EQ(Recorded::freed(), (std::vector<int>{5, 3}));
  EXPECT_TRUE(now.empty());
  // FreeAll leaves a usable list. The second call hands over only the element added since, so 5
  // and 3 are not freed again.
  ListAppend(now, &items[0]);
  now.FreeAll();
  EXPECT_EQ(Recorded::freed(), (std::vector<int>{5, 3, 0}));
}

TEST_F(ListTest, CopiesShareTheData) {
  List<int> list = ListOf({0, 1, 2});
  List<int> copy = ListCopy(list);
  // The copy has nodes of its own but points to the same items, so a change to an item shows in
  // both lists.
  EXPECT_EQ(ListFirstData(copy), &items[0]);
  EXPECT_NE(copy.first(), list.first());
  // The mapping allocates new doubles, and a plain list does not free its data, so they have to be
  // deleted explicitly below.
  List<double> mapped = ListMap<double>(list, [](int* d) { return new double(*d * 0.5); });
  EXPECT_EQ(*ListLastData(mapped), 1.0);
  ListFreeWith(std::move(mapped), [](double* d) { delete d; });
  List<int> odd;
  ListFilter(
      list, [](const int* d) { return *d % 2 == 1; }, odd);
  EXPECT_EQ(Values(odd), (std::vector<int>{1}));
  EXPECT_TRUE(ListAll(list, [](const int* d) { return *d < 3; }));
  EXPECT_FALSE(ListAll(list, [](const int* d) { return *d < 2; }));
  // The result holds the values the nodes point to, copied out in list order, not their addresses.
  EXPECT_EQ(ListToBytes(list), (std::vector<int>{0, 1, 2}));
  List<int> from_array = ListFromArray(std::span<int>(items).subspan(5));
  EXPECT_EQ(Values(from_array), (std::vector<int>{5, 6, 7}));
}

TEST_F(ListTest, NodesAreCountedAndReturned) {
  const ListCounters before = ListDiagnostics();
  {
    List<int> list = ListOf({0, 1, 2});
    List<int> moved = std::move(list);
    // Moving a list takes its nodes over and makes no new ones, so the count rises by 3 and not by
    // 6.
    EXPECT_EQ(ListDiagnostics().live_nodes, before.live_nodes + 3);
    ListClear(moved);
    EXPECT_EQ(ListDiagnostics().live_nodes, before.live_nodes);
    // One node is left in the list on purpose, so that the check after the block also covers what
    // the destructor gives back.
    ListAppend(moved, &items[0]);
  }
  EXPECT_EQ(ListDiagnostics().live_nodes, before.live_nodes);
  EXPECT_EQ(ListDiagnostics().live_lists, before.live_lists);
}

TEST_F(ListTest, SortOfShortListsAsksNothing) {
  int calls = 0;
  const auto counting = [&](const int*, const int*) {
    ++calls;
    return true;
  };
  List<int> empty;
  ListSort(empty, counting);
  List<int> one = ListOf({4});
  ListSort(one, counting);
  EXPECT_EQ(calls, 0);
}

TEST_F(ListTest, SortMovesDataAndKeepsEqualKeysInOrder) {
  struct Keyed {
    int key;
    char tag;
  };
  std::array<Keyed, 6> keyed{{{3, 'a'}, {1, 'b'}, {3, 'c'}, {2, 'd'}, {1, 'e'}, {0, 'f'}}};
  List<Keyed> list;
  for (Keyed& k : keyed) ListAppend(list, &k);
  const std::vector<ListNode<Keyed>*> nodes = ListToNodeArray(list);
  int calls = 0;
  ListSort(list, [&](const Keyed* current, const Keyed* next) {
    ++calls;
    // True means that the pair may stay as it is. With <= equal keys are not exchanged, so b stays
    // before e and a before c, which gives f, b, e, d, a, c.
    return current->key <= next->key;
  });
  std::string tags;
  for (const Keyed* k : list) tags += k->tag;
  EXPECT_EQ(tags, "fbedac");
  // Sorting exchanges the data between nodes, so after it a node pointer held from before may
  // refer to another element.
  EXPECT_EQ(ListToNodeArray(list), nodes);  // the nodes stay where they were
  EXPECT_LE(calls, 5 * 5);                  // at most count - 1 passes of count - 1 tests
}

TEST_F(ListTest, SortWithPassesTheCallersData) {
  List<int> list = ListOf({3, 1, 2, 0});
  const int descending = -1;
  // The extra argument reaches the predicate on each call. With -1 the test for 3 and 1 reads -3
  // <= -1, so larger values come first.
  ListSortWith(
      list, [](const int* a, const int* b, int sign) { return sign * *a <= sign * *b; },
      descending);
  EXPECT_EQ(Values(list), (std::vector<int>{3, 2, 1, 0}));
  int sum = 0;
  // The sum is passed by reference through to the callback, so the total is kept between elements:
  // 3 + 2 + 1 + 0 = 6.
  ListForEachWith(
      list, [](int* d, int& total) { total += *d; }, sum);
  EXPECT_EQ(sum, 6);
}

TEST_F(ListTest, StrictPredicateStillEndsWithinThePassLimit) {
  // Equal keys are exchanged on every pass by a strict predicate; the pass limit ends it.
  List<int> list = ListOf({2, 2, 2, 1});
  int calls = 0;
  ListSort(list, [&](const int* a, const int* b) {
    ++calls;
    return *a < *b;
  });
  // Four elements allow 3 passes of 3 tests. Each pass brings 1 forward by one place, from 2, 2,
  // 2, 1 over 2, 2, 1, 2 and 2, 1, 2, 2 to the front, so the limit is just enough.
  EXPECT_EQ(calls, 3 * 3);
  EXPECT_EQ(*ListFirstData(list), 1);
}

TEST_F(ListTest, SortStopsAfterAPassWithoutExchange) {
  List<int> list = ListOf({0, 1, 2, 3, 4});
  int calls = 0;
  ListSort(list, [&](const int* a, const int* b) {
    ++calls;
    return *a <= *b;
  });
  // Five ordered elements need a single pass of 4 tests; as nothing was exchanged, no second pass
  // follows.
  EXPECT_EQ(calls, 4);
}

TEST_F(ListTest, MergeInterleavesTwoOrderedLists) {
  List<int> a = ListOf({0, 2, 5});
  List<int> b = ListOf({1, 3, 4, 6, 7});
  // Both lists are already ordered by the predicate. The second is handed over by move, and its
  // nodes' data ends up in a.
  ListMerge(a, std::move(b), [](const int* x, const int* y) { return *x < *y; });
  EXPECT_EQ(Values(a), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  ExpectConsistent(a);
}

TEST_F(ListTest, InsertOrderedFindsAPlaceBetweenOrderedNeighbours) {
  List<int> list = ListOf({1, 3, 5});
  const auto in_order = [](const int* x, const int* y) { return *x <= *y; };
  // 4 goes between 3 and 5, the neighbours with which it is in order on both sides. 7 has no
  // successor that fits and goes to the end.
  ListInsertOrdered(list, &items[4], in_order);
  ListInsertOrdered(list, &items[2], in_order);
  ListInsertOrdered(list, &items[7], in_order);
  EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 3, 4, 5, 7}));
}

struct Spot {
  double x;
  double y;
};

double Distance(const Spot* a, const Spot* b) {
  return std::hypot(a->x - b->x, a->y - b->y);
}

TEST(ListOrderNearestTest, TwoElementsOnlyBringTheNearestToTheStart) {
  std::array<Spot, 2> spots{{{10, 0}, {1, 0}}};
  List<Spot> list;
  for (Spot& s : spots) ListAppend(list, &s);
  const Spot reference{0, 0};
  // The reference is only a place to measure from and does not join the list. From 0 the spot at 1
  // is nearer than the one at 10, so the two change places.
  ListOrderNearest(list, list.first(), Distance, &reference);
  EXPECT_EQ(ListFirstData(list), &spots[1]);
  EXPECT_EQ(ListLastData(list), &spots[0]);
}

TEST(ListOrderNearestTest, ChainsEachElementToTheNearestRemaining) {
  std::array<Spot, 5> spots{{{5, 0}, {0, 0}, {9, 0}, {1, 0}, {4, 0}}};
  List<Spot> list;
  for (Spot& s : spots) ListAppend(list, &s);
  const Spot reference{10, 0};
  // From 10 the nearest is 9; after that each step measures from the element just placed: 5, then
  // 4, then 1, then 0.
  ListOrderNearest(list, list.first(), Distance, &reference);
  std::vector<double> xs;
  for (const Spot* s : list) xs.push_back(s->x);
  EXPECT_EQ(xs, (std::vector<double>{9, 5, 4, 1, 0}));
}

TEST(ListOrderNearestTest, FirstOfEqualCostsWins) {
  std::array<Spot, 3> spots{{{0, 0}, {-1, 0}, {1, 0}}};
  List<Spot> list;
  for (Spot& s : spots) ListAppend(list, &s);
  // Without a reference the chain begins with the first element, at 0. Both others cost 1, and the
  // one that stands earlier in the list, at -1, comes next.
  ListOrderNearest(list, list.first(), Distance, static_cast<const Spot*>(nullptr));
  EXPECT_EQ(ListData(ListSecond(list)), &spots[1]);
}

}  // namespace
}  // namespace marvane::hollowmill
