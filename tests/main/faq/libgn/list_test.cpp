// CGnMmList<T>: insertion and removal through iterators, walks from both ends, positions,
// ownership of the held objects, the element chain, a refused element and the assertions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/main/faq/libgn/gn_fixture.h"

namespace listtest {

using namespace gntest;

// A pooled object that counts the live ones.
struct Tracked : CGnMemBuf {
  // Static, so the count outlives a test's world; tests that check it set it to zero first.
  static int alive;
  int value;
  explicit Tracked(int v) : value(v) { ++alive; }
  ~Tracked() { --alive; }
};
int Tracked::alive = 0;

using List = CGnMmList<Tracked>;

// The flag picks both the starting end and the step, so a walk from the end follows the back links
// and checks them apart from the forward ones.
std::vector<int> values(List& l, bool fromEnd = false) {
  std::vector<int> out;
  List::CGnLinkIter it(&l, fromEnd);
  for (; !it.IsDone(); fromEnd ? it.Prev() : it.Next()) out.push_back(it.Current()->value);
  return out;
}

// Insert places the element before the iterator's position, so adding at the end means standing on
// the tail sentinel. An iterator made from the end stands on the last element, or on the head if
// the list is empty; one Next reaches the tail either way. A failed ASSERT_EQ returns from this
// helper, not from the calling test.
void append(List& l, int v) {
  List::CGnLinkIter it(&l, 1);
  it.Next();  // onto the tail
  ASSERT_EQ(it.Insert(new Tracked(v)), 1);
}

TEST(GnList, AnEmptyListAndItsFirstElement) {
  runWorld([] {
    Tracked::alive = 0;
    {
      List l(1);
      List::CGnLinkIter it(&l);
      EXPECT_TRUE(it.IsDone());
      EXPECT_EQ(it.Current(), nullptr);
      EXPECT_EQ(l[0], nullptr);
      ASSERT_EQ(it.Insert(new Tracked(7)), 1);
      EXPECT_EQ(l.Count(), 1);
      EXPECT_TRUE(it.IsDone()) << "the iterator stays on the tail";
      EXPECT_EQ(l[0]->value, 7);
      EXPECT_EQ(l[1], nullptr);
      // Removing the only element: 0, and the sentinels meet again.
      List::CGnLinkIter first(&l);
      // Remove answers whether the iterator now stands on an element: 0 here, since the tail
      // follows the removed one.
      EXPECT_EQ(first.Remove(), 0);
      EXPECT_EQ(l.Count(), 0);
      EXPECT_EQ(Tracked::alive, 0) << "the owning list deleted it";
      List::CGnLinkIter again(&l);
      EXPECT_TRUE(again.IsDone());
      List::CGnLinkIter back(&l, 1);
      EXPECT_TRUE(back.IsDone());
      EXPECT_EQ(l.First(), nullptr);
      EXPECT_EQ(l.Last(), nullptr);
    }
  });
}

TEST(GnList, InsertAtAPositionAndWalkBothWays) {
  runWorld([] {
    Tracked::alive = 0;
    List l(1);
    for (int v : {1, 2, 4}) append(l, v);
    {
      // Insert before the element 4: the iterator stays on 4.
      List::CGnLinkIter it(&l);
      while (it.Current()->value != 4) it.Next();
      ASSERT_EQ(it.Insert(new Tracked(3)), 1);
      EXPECT_EQ(it.Current()->value, 4);
      // At the first element: before it.
      List::CGnLinkIter front(&l);
      ASSERT_EQ(front.Insert(new Tracked(0)), 1);
    }
    EXPECT_EQ(values(l), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(values(l, true), (std::vector<int>{4, 3, 2, 1, 0}));
    EXPECT_EQ(l.Count(), 5);
    EXPECT_EQ(l[0]->value, 0);
    EXPECT_EQ(l[4]->value, 4);
    EXPECT_EQ(l[5], nullptr);
    EXPECT_EQ(l.First()->value, 0);
    EXPECT_EQ(l.Last()->value, 4);
    // Past either end the iterator stays on the sentinel.
    List::CGnLinkIter it(&l, 1);
    // The first Next goes from 4 to the tail and the second must stay there, so that a single Prev
    // comes back to 4.
    it.Next();
    EXPECT_TRUE(it.IsDone());
    it.Next();
    it.Prev();
    EXPECT_EQ(it.Current()->value, 4);
    // Removing in the middle moves on to the following element.
    List::CGnLinkIter mid(&l);
    // Two steps from 0 reach 2; removing it answers 1 and leaves the iterator on 3.
    mid.Next();
    mid.Next();
    EXPECT_EQ(mid.Remove(), 1);
    EXPECT_EQ(mid.Current()->value, 3);
    List::CGnLinkIter last(&l, 1);
    EXPECT_EQ(last.Remove(), 0) << "the last one leaves the iterator on the tail";
    EXPECT_EQ(values(l), (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(Tracked::alive, 3);
  });
}

TEST(GnList, OwnershipOfTheHeldObjects) {
  runWorld([] {
    Tracked::alive = 0;
    std::vector<Tracked*> objects;
    for (int i = 0; i < 4; ++i) objects.push_back(new Tracked(i));
    {
      List borrowed(0);
      for (Tracked* t : objects) {
        List::CGnLinkIter it(&borrowed, 1);
        it.Next();
        ASSERT_EQ(it.Insert(t), 1);
      }
      List::CGnLinkIter it(&borrowed);
      // Takes out object 0 and answers 1, because three elements still follow.
      EXPECT_EQ(it.Remove(), 1);
      EXPECT_EQ(Tracked::alive, 4) << "Remove leaves a borrowed object";
      borrowed.Clear();
      EXPECT_EQ(Tracked::alive, 4) << "so does Clear";
      EXPECT_EQ(borrowed.Count(), 0);
      // Fills the list again so that its destructor runs with elements in it. Each new iterator
      // starts at the front, so the order becomes 3, 2, 1, 0.
      for (Tracked* t : objects) {
        List::CGnLinkIter at(&borrowed);
        ASSERT_EQ(at.Insert(t), 1);
      }
    }
    EXPECT_EQ(Tracked::alive, 4) << "and the list's destruction";
    {
      List owning(1);
      // The borrowing list is gone, so the same four objects can pass to an owner. After Clear the
      // pointers in the vector dangle and must not be used.
      for (Tracked* t : objects) {
        List::CGnLinkIter it(&owning);
        ASSERT_EQ(it.Insert(t), 1);
      }
      owning.Clear();
      EXPECT_EQ(Tracked::alive, 0);
      // A cleared list takes new elements; these two are left for the destructor to delete.
      append(owning, 9);
      append(owning, 10);
      EXPECT_EQ(Tracked::alive, 2);
    }
    EXPECT_EQ(Tracked::alive, 0) << "the owning list's destruction deletes its objects";
  });
}

TEST(GnList, DeletingAnElementDeletesTheChainAfterIt) {
  runWorld([] {
    Tracked::alive = 0;
    using Elem = List::CGnLinkElem;
    auto* a = new Elem;
    auto* b = new Elem;
    auto* c = new Elem;
    a->userData = new Tracked(1);
    b->userData = new Tracked(2);
    c->userData = new Tracked(3);
    a->_forw = b;
    b->_back = a;
    b->_forw = c;
    c->_back = b;
    EXPECT_EQ(Tracked::alive, 3);
    // Deleting the first element also deletes b, c and the three held objects, so a further delete
    // of b or c would free them twice.
    delete a;
    EXPECT_EQ(Tracked::alive, 0);
  });
}

TEST(GnList, ARefusedElementInsertsNothing) {
  runWorld(
      [] {
        Tracked::alive = 0;
        List l(1);
        append(l, 1);
        // The page in use is full: the next element needs a page, which the source refuses.
        std::vector<void*> fill;
        while (GnPoolFirstPage(0)->maxRoomSize != 0) fill.push_back(CGnMemBuf::operator new(8));
        // Set after the append and the filling, so the refusal falls on the element that Insert
        // asks for.
        failFromPage(1);
        // On the stack, so making it needs no pool memory. The failed Insert must leave it out of
        // the owning list, which would otherwise delete a stack object.
        Tracked held(5);
        List::CGnLinkIter it(&l);
        EXPECT_EQ(it.Insert(&held), 0);
        EXPECT_EQ(l.Count(), 1);
        EXPECT_EQ(values(l), (std::vector<int>{1}));
        for (void* p : fill) CGnMemBuf::operator delete(p);
      },
      WorldOptions{.counted = true, .pageSize = 128});
}

// ---- Misuse stops the program ---------------------------------------------------------------

void linkedTwice() {
  ttyToStderr();
  runWorld([] {
    // Created with 0, so the list borrows: the object put into it lives on the stack.
    List l(0);
    List::CGnLinkIter it(&l, 1);
    it.Next();
    Tracked t(1);
    it.Insert(&t);
    List::CGnLinkIter first(&l);
    List::CGnLinkElem* e = static_cast<List::CGnLinkElem*>(first._cur);
    // The target is the tail, not the element itself, so what trips the assertion is the element's
    // own back link, which still points to the head.
    e->Insert(first._cur->_forw);  // still linked
  });
}

void beforeItself() {
  ttyToStderr();
  runWorld([] {
    auto* e = new List::CGnLinkElem;
    e->Insert(e);
  });
}

void onTheHead() {
  ttyToStderr();
  runWorld([] {
    List l(0);
    List::CGnLinkIter it(&l, 1);  // an empty list walked from its end stands on the head
    Tracked t(1);
    it.Insert(&t);
  });
}

void removeTheTail() {
  ttyToStderr();
  runWorld([] {
    List l(0);
    List::CGnLinkIter it(&l);
    // In an empty list a forward iterator starts on the tail, which has no forward link and cannot
    // be removed.
    it.Remove();
  });
}

TEST(GnListDeathTest, MisuseStopsOnItsAssertion) {
  ThreadsafeDeathStyle style;
  // Each statement runs in a child process, and its assertion text must match, so a stop for
  // another reason fails the test.
  EXPECT_DEATH(linkedTwice(), "assertion \"_back == NULL\" failed");
  EXPECT_DEATH(beforeItself(), "assertion \"this != nxt\" failed");
  EXPECT_DEATH(onTheHead(), "assertion \"_cur->_back != NULL\" failed");
  EXPECT_DEATH(removeTheTail(), "assertion \"_cur->_forw != NULL\" failed");
}

}  // namespace listtest
