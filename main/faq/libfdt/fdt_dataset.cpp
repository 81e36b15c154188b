#include "main/faq/libfdt/fdt_dataset.h"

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
  for (CGnMmList<FDtLink>::CGnLinkIter it(&_linkList); !it.IsDone(); it.Next()) {
    FDtLink* link = it.Current();
    FDtNode* src = GetNode(link->_srcNodeID);
    if (!src) continue;
    FDtNode* dst = GetNode(link->_dstNodeID);
    if (dst) src->SetLink(dst, link);
  }
}
