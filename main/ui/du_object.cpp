/*
 * Links CDuObject pointers into an ordered chain and recycles the nodes through a pool. Every
 * insertion takes its node from GetFreeNode and then joins it to its neighbours; RemoveAt moves a
 * node from the chain to the pool. A node is therefore in one of the two at a time, and RemoveAll
 * can free both without meeting a node twice.
 */
#include "main/ui/du_object.h"

#include "main/core/mcb.h"

void* CDuNode::operator new(std::size_t size) noexcept {
  // A size past the limit is asked for as 0xFFFFFFFF, because narrowing it to u32 could wrap it to
  // a small request.
  return QeGetMem(size > kQeMaxRequest ? 0xFFFFFFFFu : static_cast<u32>(size), MEM_WORK);
}

void CDuNode::operator delete(void* p) noexcept { QeFreeMem(p); }

CDuObList::~CDuObList() { RemoveAll(); }

CDuNode* CDuObList::GetFreeNode(CDuObject* ob) {
  CDuNode* n;
  // With nine nodes free the oldest is taken and eight remain, so the next insertion allocates
  // again unless another node was removed meanwhile.
  if (m_freeNodeNum < kPoolReuse) {
    n = new CDuNode;
    if (!n) return nullptr;
  } else {
    n = m_pLastFreeNode;
    m_pLastFreeNode = n->m_pPrevFreeNode;
    if (m_pLastFreeNode) m_pLastFreeNode->m_pNextFreeNode = nullptr;
    else m_pTopFreeNode = nullptr;
    --m_freeNodeNum;
  }
  ++m_nodeNum;
  *n = CDuNode{};
  n->m_pOb = ob;
  n->m_IsFree = 0;
  return n;
}

__POSITION* CDuObList::AddTail(CDuObject* ob) {
  CDuNode* n = GetFreeNode(ob);
  if (!n) return nullptr;
  n->m_pPrevNode = m_pLastNode;
  if (m_pLastNode) m_pLastNode->m_pNextNode = n;
  else m_pTopNode = n;
  m_pLastNode = n;
  ++m_num;
  return pos(n);
}

__POSITION* CDuObList::AddHead(CDuObject* ob) {
  CDuNode* n = GetFreeNode(ob);
  if (!n) return nullptr;
  n->m_pNextNode = m_pTopNode;
  if (m_pTopNode) m_pTopNode->m_pPrevNode = n;
  else m_pLastNode = n;
  m_pTopNode = n;
  ++m_num;
  return pos(n);
}

__POSITION* CDuObList::InsertBefore(__POSITION* at, CDuObject* ob) {
  CDuNode* next = node(at);
  if (!next || next->m_IsFree) return AddTail(ob);
  CDuNode* n = GetFreeNode(ob);
  if (!n) return nullptr;
  // The new node must copy the link to its predecessor before next->m_pPrevNode is overwritten
  // below, or the nodes in front would be lost.
  n->m_pNextNode = next;
  n->m_pPrevNode = next->m_pPrevNode;
  if (next->m_pPrevNode) next->m_pPrevNode->m_pNextNode = n;
  else m_pTopNode = n;
  next->m_pPrevNode = n;
  ++m_num;
  return pos(n);
}

__POSITION* CDuObList::InsertAfter(__POSITION* at, CDuObject* ob) {
  CDuNode* prev = node(at);
  if (!prev || prev->m_IsFree) return AddTail(ob);
  CDuNode* n = GetFreeNode(ob);
  if (!n) return nullptr;
  n->m_pPrevNode = prev;
  n->m_pNextNode = prev->m_pNextNode;
  if (prev->m_pNextNode) prev->m_pNextNode->m_pPrevNode = n;
  else m_pLastNode = n;
  prev->m_pNextNode = n;
  ++m_num;
  return pos(n);
}

void CDuObList::RemoveAt(__POSITION* at) {
  CDuNode* n = node(at);
  if (!n || n->m_IsFree) return;
  if (n->m_pPrevNode) n->m_pPrevNode->m_pNextNode = n->m_pNextNode;
  else m_pTopNode = n->m_pNextNode;
  if (n->m_pNextNode) n->m_pNextNode->m_pPrevNode = n->m_pPrevNode;
  else m_pLastNode = n->m_pPrevNode;
  n->m_pOb = nullptr;
  --m_num;
  --m_nodeNum;
  n->m_IsFree = 1;
  ++m_freeNodeNum;
  n->m_pPrevFreeNode = nullptr;
  n->m_pNextFreeNode = m_pTopFreeNode;
  if (m_pTopFreeNode) m_pTopFreeNode->m_pPrevFreeNode = n;
  else m_pLastFreeNode = n;
  m_pTopFreeNode = n;
}

void CDuObList::freeChain(CDuNode* n, CDuNode* CDuNode::*next) {
  while (n) {
    // The link is read first, as the node's memory is gone after the delete.
    CDuNode* after = n->*next;
    delete n;
    n = after;
  }
}

// Unlike after RemoveAt, positions held from before must not be used again: their nodes are freed.
void CDuObList::RemoveAll() {
  freeChain(m_pTopNode, &CDuNode::m_pNextNode);
  freeChain(m_pTopFreeNode, &CDuNode::m_pNextFreeNode);
  m_pTopNode = m_pLastNode = m_pTopFreeNode = m_pLastFreeNode = nullptr;
  m_num = m_nodeNum = m_freeNodeNum = 0;
}

CDuObject* CDuObList::GetAt(__POSITION* at) const {
  const CDuNode* n = node(at);
  return n ? n->m_pOb : nullptr;
}

// In a chain A, B, C with the position at B, removing B leaves its link to C, so the next call
// passes over B, answers C and sets the position to null.
CDuObject* CDuObList::GetNext(__POSITION*& at) const {
  CDuNode* n = node(at);
  while (n && n->m_IsFree) n = n->m_pNextNode;
  if (!n) {
    at = nullptr;
    return nullptr;
  }
  at = pos(n->m_pNextNode);
  return n->m_pOb;
}

CDuObject* CDuObList::GetPrev(__POSITION*& at) const {
  CDuNode* n = node(at);
  while (n && n->m_IsFree) n = n->m_pPrevNode;
  if (!n) {
    at = nullptr;
    return nullptr;
  }
  at = pos(n->m_pPrevNode);
  return n->m_pOb;
}

__POSITION* CDuObList::FindIndex(int index) const {
  if (index < 0 || index >= m_num) return nullptr;
  CDuNode* n = m_pTopNode;
  // Index 2 steps past two nodes in use and answers the third.
  for (;;) {
    while (n && n->m_IsFree) n = n->m_pNextNode;
    if (!n || index == 0) return pos(n);
    --index;
    n = n->m_pNextNode;
  }
}
