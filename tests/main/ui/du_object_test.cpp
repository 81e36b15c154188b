// The window framework's object list: insertion at both ends and around a position, removal
// during a walk, walks from removed positions, the free pool's reuse order, index look-ups, and
// that every node goes back to the element heap.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "main/core/core.h"
#include "main/ui/du_object.h"
#include "tests/main/ui/heap_fixture.h"

namespace du_object_test {

using uitest::onElementHeap;

struct Item : CDuObject {
  explicit Item(char c) : name(c) {}
  char name;
};

// The elements from head to tail, by walking GetNext.
std::string forward(const CDuObList& l) {
  std::string s;
  for (__POSITION* p = l.GetHeadPosition(); p;) s += static_cast<Item*>(l.GetNext(p))->name;
  return s;
}
std::string backward(const CDuObList& l) {
  std::string s;
  for (__POSITION* p = l.GetTailPosition(); p;) s += static_cast<Item*>(l.GetPrev(p))->name;
  return s;
}

TEST(DuObList, InsertionsPlaceTheirNodeAndANullPositionAppends) {
  onElementHeap([] {
    Item a('a'), b('b'), c('c'), d('d'), e('e'), f('f');
    CDuObList l;
    EXPECT_EQ(l.GetHeadPosition(), nullptr);
    EXPECT_EQ(l.GetTailPosition(), nullptr);
    EXPECT_EQ(l.FindIndex(0), nullptr);
    __POSITION* p = l.GetHeadPosition();
    EXPECT_EQ(l.GetNext(p), nullptr);
    __POSITION* pb = l.AddTail(&b);
    l.AddHead(&a);
    l.InsertBefore(nullptr, &d);  // null: at the tail, not the head
    l.InsertAfter(pb, &c);
    l.InsertBefore(l.GetHeadPosition(), &e);  // a new head
    l.InsertAfter(l.GetTailPosition(), &f);  // a new tail
    EXPECT_EQ(forward(l), "eabcdf");
    EXPECT_EQ(backward(l), "fdcbae");
    EXPECT_EQ(l.m_num, 6);
    EXPECT_EQ(l.m_nodeNum, 6);
    EXPECT_EQ(l.GetAt(pb), &b);
    EXPECT_EQ(l.GetAt(nullptr), nullptr);
  });
}

TEST(DuObList, FindIndexCountsFromTheHeadOverRemovedNodes) {
  onElementHeap([] {
    Item it[5] = {Item('a'), Item('b'), Item('c'), Item('d'), Item('e')};
    CDuObList l;
    std::vector<__POSITION*> at;
    for (Item& i : it) at.push_back(l.AddTail(&i));
    l.RemoveAt(at[1]);
    struct Case {
      int index;
      char want;  // 0: no position
    };
    for (Case c : {Case{-1, 0}, Case{0, 'a'}, Case{1, 'c'}, Case{3, 'e'}, Case{4, 0}}) {
      __POSITION* p = l.FindIndex(c.index);
      if (!c.want) {
        EXPECT_EQ(p, nullptr) << c.index;
      } else {
        ASSERT_NE(p, nullptr) << c.index;
        EXPECT_EQ(static_cast<Item*>(l.GetAt(p))->name, c.want) << c.index;
      }
    }
    EXPECT_EQ(l.FindIndex(l.m_num - 1), l.GetTailPosition());
  });
}

TEST(DuObList, RemovingTheOnlyElementEmptiesTheListAndPoolsItsNode) {
  onElementHeap([] {
    Item a('a');
    CDuObList l;
    __POSITION* p = l.AddTail(&a);
    l.RemoveAt(p);
    l.RemoveAt(p);  // already free: nothing
    l.RemoveAt(nullptr);
    EXPECT_EQ(l.GetHeadPosition(), nullptr);
    EXPECT_EQ(l.GetTailPosition(), nullptr);
    EXPECT_EQ(l.m_num, 0);
    EXPECT_EQ(l.m_nodeNum, 0);
    EXPECT_EQ(l.m_freeNodeNum, 1);
    EXPECT_EQ(l.GetAt(p), nullptr);
  });
}

TEST(DuObList, AWalkGoesOnWhenItsElementsAreRemovedUnderIt) {
  onElementHeap([] {
    Item it[6] = {Item('a'), Item('b'), Item('c'), Item('d'), Item('e'), Item('f')};
    CDuObList l;
    for (Item& i : it) l.AddTail(&i);
    // Removing each element with the position held before GetNext visits each once.
    std::string seen;
    for (__POSITION* p = l.GetHeadPosition(); p;) {
      __POSITION* held = p;
      seen += static_cast<Item*>(l.GetNext(p))->name;
      l.RemoveAt(held);
    }
    EXPECT_EQ(seen, "abcdef");
    EXPECT_EQ(l.m_num, 0);

    // A position whose element (and the next ones) went away leads to the next live element.
    for (Item& i : it) l.AddTail(&i);
    __POSITION* c = l.FindIndex(2);
    l.RemoveAt(c);
    l.RemoveAt(l.FindIndex(2));  // d
    __POSITION* p = c;
    EXPECT_EQ(static_cast<Item*>(l.GetNext(p))->name, 'e');
    p = c;
    EXPECT_EQ(static_cast<Item*>(l.GetPrev(p))->name, 'b');
    // With nothing live behind it, the walk ends.
    __POSITION* last = l.GetTailPosition();
    l.RemoveAt(last);
    p = last;
    EXPECT_EQ(l.GetNext(p), nullptr);
    EXPECT_EQ(p, nullptr);
    l.RemoveAll();
  });
}

TEST(DuObList, ThePoolIsDrawnOnFromNineFreeNodesOldestFirst) {
  onElementHeap([] {
    Item it[10] = {Item('0'), Item('1'), Item('2'), Item('3'), Item('4'),
                   Item('5'), Item('6'), Item('7'), Item('8'), Item('9')};
    CDuObList l;
    std::vector<__POSITION*> at;
    for (int i = 0; i < 9; ++i) at.push_back(l.AddTail(&it[i]));
    for (int i = 0; i < 8; ++i) l.RemoveAt(at[i]);
    // Eight free: a new node, the pool stays.
    __POSITION* fresh = l.AddTail(&it[9]);
    EXPECT_EQ(l.m_freeNodeNum, 8);
    for (int i = 0; i < 8; ++i) EXPECT_NE(fresh, at[i]);
    // Removed before eight more were freed behind it, the first position still walks on.
    __POSITION* p = at[0];
    EXPECT_EQ(static_cast<Item*>(l.GetNext(p))->name, '8');
    l.RemoveAt(at[8]);
    EXPECT_EQ(l.m_freeNodeNum, 9);
    // Nine free: the next insertion takes the node freed first.
    EXPECT_EQ(l.AddHead(&it[0]), at[0]);
    EXPECT_EQ(l.m_freeNodeNum, 8);
    EXPECT_EQ(l.m_nodeNum, 2);
    EXPECT_EQ(forward(l), "09");
  });
}

TEST(DuObList, AFullHeapGivesNoPositionAndLeavesTheListAsItWas) {
  onElementHeap([] {
    Item a('a'), b('b');
    CDuObList l;
    l.AddTail(&a);
    std::vector<void*> taken;
    while (void* block = QeGetMem(64, MEM_WORK)) taken.push_back(block);
    EXPECT_EQ(l.AddTail(&b), nullptr);
    EXPECT_EQ(l.InsertBefore(l.GetHeadPosition(), &b), nullptr);
    EXPECT_EQ(l.AddHead(&b), nullptr);
    EXPECT_EQ(forward(l), "a");
    EXPECT_EQ(l.m_num, 1);
    EXPECT_EQ(l.m_nodeNum, 1);
    for (void* block : taken) QeFreeMem(block);
  });
}

}  // namespace du_object_test
