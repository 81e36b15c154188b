// The window framework's root record and its list: CDuObject is the base of the layout and help
// records, the open window instances, the queued messages and the item definition cache's
// entries; CDuObList is a doubly linked list of CDuObject pointers that owns its nodes.
//
// A removed node is not reused at once and keeps its old links, so a walk that holds a position
// goes on through the list even when the element at that position, or others, were removed
// during the walk. Removed nodes wait in a first-in first-out pool that is drawn on only once it
// holds nine nodes: a removed node is reused only after eight more were freed behind it. Nodes
// live in the element heap and go back to it only with RemoveAll and the list's end. The list
// never destroys the objects it holds.
#pragma once

#include <cstddef>

#include "console/ee/types.h"

class CDuObject {
 public:
  CDuObject() = default;
  // No virtual destructor: an object is destroyed through its own type.
  s16 m_RecKind = 0;
  s16 m_RecSub1 = 0;
};

// One node: its place in the element chain, its place in the free pool, and the element (null
// while free).
struct CDuNode {
  CDuNode* m_pNextNode = nullptr;
  CDuNode* m_pPrevNode = nullptr;
  CDuNode* m_pNextFreeNode = nullptr;
  CDuNode* m_pPrevFreeNode = nullptr;
  CDuObject* m_pOb = nullptr;
  char m_IsFree = 1;

  // Element-heap blocks; null when the heap is full.
  static void* operator new(std::size_t size) noexcept;
  static void operator delete(void* p) noexcept;
};

// A position in a list: an opaque pointer to a node; null means none.
struct __POSITION;

class CDuObList {
 public:
  // The pool is drawn on only from this many free nodes.
  static constexpr int kPoolReuse = 9;

  CDuObList() = default;
  ~CDuObList();
  CDuObList(const CDuObList&) = delete;
  CDuObList& operator=(const CDuObList&) = delete;

  // Each insertion answers the new node's position, or null (the list unchanged) when no node
  // could be had. A null position makes InsertBefore and InsertAfter append at the tail; so
  // does the position of a removed node, whose old links no longer belong to the chain.
  __POSITION* AddTail(CDuObject* ob);
  __POSITION* AddHead(CDuObject* ob);
  __POSITION* InsertBefore(__POSITION* pos, CDuObject* ob);
  __POSITION* InsertAfter(__POSITION* pos, CDuObject* ob);
  // Unlinks the node (its own links stay as they were) and puts it at the head of the free
  // pool; nothing for null or a node already free.
  void RemoveAt(__POSITION* pos);
  // Frees every node of both chains; the objects stay.
  void RemoveAll();

  __POSITION* GetHeadPosition() const { return pos(m_pTopNode); }
  __POSITION* GetTailPosition() const { return pos(m_pLastNode); }
  // The element at the position; null for null or a free node.
  CDuObject* GetAt(__POSITION* pos) const;
  // From the position, passes over free nodes towards the tail (GetNext) or the head
  // (GetPrev); at the first node with an element moves the position past it and answers the
  // element. Null, and the position null, when there is none.
  CDuObject* GetNext(__POSITION*& pos) const;
  CDuObject* GetPrev(__POSITION*& pos) const;
  // The position of element `index` from the head; null outside 0 to m_num - 1.
  __POSITION* FindIndex(int index) const;
  int GetCount() const { return m_num; }

  CDuNode* m_pTopNode = nullptr;
  CDuNode* m_pLastNode = nullptr;
  CDuNode* m_pTopFreeNode = nullptr;   // the most recently freed node
  CDuNode* m_pLastFreeNode = nullptr;  // the oldest free node
  s32 m_num = 0;
  s32 m_nodeNum = 0;
  s32 m_freeNodeNum = 0;

 private:
  static __POSITION* pos(CDuNode* n) { return reinterpret_cast<__POSITION*>(n); }
  static CDuNode* node(__POSITION* p) { return reinterpret_cast<CDuNode*>(p); }
  // A node for an insertion: a new one while the pool holds fewer than kPoolReuse, else the
  // pool's oldest; cleared and marked in use. Null when none could be had.
  CDuNode* GetFreeNode(CDuObject* ob);
  static void freeChain(CDuNode* n, CDuNode* CDuNode::*next);
};
