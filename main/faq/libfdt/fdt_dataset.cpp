#include "main/faq/libfdt/fdt_dataset.h"

#include "main/core/mcb.h"

FDtDataSet::~FDtDataSet() {
  _linkList.Clear();
  _nodeList.Clear();
  _nodeOffsetTable.Clear();
}

FDtNode* FDtDataSet::AddNode(FDtNode* node) {
  if (!node) return nullptr;
  // From the last node towards the first: files list their nodes in ascending order.
  CGnMmList<FDtNode>::CGnLinkIter it(&_nodeList, 1);
  for (; !it.IsDone(); it.Prev()) {
    const unsigned long id = it.Current()->_objID;
    if (id == node->_objID) {
      delete node;
      return nullptr;
    }
    if (id < node->_objID) break;
  }
  // Right after the first smaller node, or first.
  it.Next();
  if (!it.InsertOrDelete(node)) return nullptr;
  if (node->_objID > _lastNodeID) _lastNodeID = node->_objID;
  return node;
}

FDtLink* FDtDataSet::AddLink(FDtLink* link) {
  if (!_linkList.AppendOrDelete(link)) return nullptr;
  if (link->_objID > _lastLinkID) _lastLinkID = link->_objID;
  return link;
}

FDtNode* FDtDataSet::GetNode(unsigned long id) const {
  for (CGnMmList<FDtNode>::CGnLinkIter it(&_nodeList); !it.IsDone(); it.Next()) {
    FDtNode* n = it.Current();
    if (n->_objID == id) return n;
    if (n->_objID > id) break;
  }
  return nullptr;
}

void FDtDataSet::rebuildLink() {
  // The node list is in id order: an array of it (from the core heap) finds each link's nodes by
  // halving instead of a walk; without the memory the walks do.
  const unsigned short count = _nodeList.Count();
  auto** index = count ? static_cast<FDtNode**>(qe::malloc(sizeof(FDtNode*) * count)) : nullptr;
  if (index) {
    unsigned short i = 0;
    for (CGnMmList<FDtNode>::CGnLinkIter it(&_nodeList); !it.IsDone(); it.Next()) index[i++] = it.Current();
  }
  auto find = [&](unsigned long id) -> FDtNode* {
    if (!index) return GetNode(id);
    unsigned lo = 0, hi = count;
    while (lo < hi) {
      const unsigned mid = (lo + hi) / 2;
      if (index[mid]->_objID < id) {
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    return lo < count && index[lo]->_objID == id ? index[lo] : nullptr;
  };
  for (CGnMmList<FDtLink>::CGnLinkIter it(&_linkList); !it.IsDone(); it.Next()) {
    FDtLink* link = it.Current();
    FDtNode* src = find(link->_srcNodeID);
    if (!src) continue;
    FDtNode* dst = find(link->_dstNodeID);
    if (dst) src->SetLink(dst, link);
  }
  qe::free(index);
}
