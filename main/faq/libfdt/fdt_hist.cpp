/*
 * Keeps the path of visited nodes and the values set along it, and drives the current node through
 * Eval. A value's record sits in two lists sorted by name: the history's, which owns it, and the
 * current node record's, which only points to it. Eval runs a callback, runCallback stores its
 * result through SetAttrValue, and display and goto conditions read it back through GetAttrValue.
 * A completed move through addNode or Back resets _curStep and _curAttr, the marks where Eval
 * resumes.
 */
#include "main/faq/libfdt/fdt_hist.h"

#include <cstring>

namespace {

using AttrList = CGnMmList<FDtHist::AttrRec>;

// The record of the name in a list sorted by name, or null.
FDtHist::AttrRec* findAttr(const AttrList& list, const FDtNameValTmpl<3>& cat, const FDtNameValTmpl<3>& item) {
  AttrList::CGnLinkIter it(&list);
  return FDtSeekPair(it, &FDtHist::AttrRec::catName, &FDtHist::AttrRec::itemName, cat, item);
}

// Takes rec out of a list without deleting it through the list.
void unlinkFrom(AttrList& list, const FDtHist::AttrRec* rec, bool deleteIt) {
  // Compares addresses, not names, because the history's list can hold several records of one
  // name, set at different nodes.
  for (AttrList::CGnLinkIter it(&list); !it.IsDone(); it.Next()) {
    if (it.Current() != rec) continue;
    // An owning list would delete it with its element: kept when asked.
    if (!deleteIt) it._cur->userData = nullptr;
    it.Remove();
    return;
  }
}

// The part of text up to the first point (two-byte characters kept together), and after it.
GNString partBefore(const GNString& s, short dot) { return dot < 0 ? s : s.SubString(0, dot); }

}  // namespace

FDtHist::FDtHist(const FDtDataSet* ds, unsigned long nodeId) : _targetDS(ds) { addNode(nodeId, 0); }

FDtNode* FDtHist::CurNode() const {
  const NodeRec* r = _curPos < _nodeRecList.Count() ? recAt(_curPos) : nullptr;
  return r ? r->node : nullptr;
}

FDtHist::NodeRec* FDtHist::currentRec() {
  if (_curPos > _nodeRecList.Count()) _curPos = _nodeRecList.Count();
  return _curPos < _nodeRecList.Count() ? recAt(_curPos) : nullptr;
}

void FDtHist::dropRecordsFrom(u16 pos) {
  CGnMmList<NodeRec>::CGnLinkIter it(&_nodeRecList);
  for (u16 i = 0; i < pos && !it.IsDone(); ++i) it.Next();
  // There is no Next in this loop: it counts on Remove to bring up the following record.
  while (!it.IsDone()) {
    NodeRec* r = it.Current();
    // The node record's own list does not own its attribute records: they go from the
    // history's list, which does.
    for (AttrList::CGnLinkIter a(&r->alist); !a.IsDone(); a.Next()) unlinkFrom(_attrRecList, a.Current(), true);
    // The links here now point to deleted records; this list does not own them, so clearing it
    // does not delete them again.
    r->alist.Clear();
    it.Remove();
  }
}

// The position advances before the target is looked up. With the path A, B, C and the position on
// A, addNode(B) steps to B and keeps C, while addNode(D) drops B and C and appends D. An id the
// data set lacks cuts the path too and leaves the position at its end, where CurNode gives null.
FDtNode* FDtHist::addNode(unsigned long nodeId, unsigned char autoMode) {
  if (NodeRec* leaving = currentRec()) {
    leaving->bAutoMode = autoMode;
    ++_curPos;
  }
  if (_curPos < _nodeRecList.Count()) {
    NodeRec* left = recAt(_curPos);
    if (left->node && left->node->_objID == nodeId) {
      // Back where a Back came from: the rest of the path and its values stay.
      _curStep = 0;
      _curAttr = 0;
      return left->node;
    }
    dropRecordsFrom(_curPos);
  }
  FDtNode* node = _targetDS ? _targetDS->GetNode(nodeId) : nullptr;
  if (!node) return nullptr;
  // Positions are 16-bit: a path holds at most 65,535 records.
  if (_nodeRecList.Count() == 0xFFFF) return nullptr;
  auto* rec = new NodeRec;
  if (!rec) return nullptr;
  rec->node = node;
  if (!_nodeRecList.AppendOrDelete(rec)) return nullptr;
  _curStep = 0;
  _curAttr = 0;
  return node;
}

// Removes no records, so addNode can return to the nodes and values ahead. With A left by the
// user, B left automatically and the position on C, it goes from 2 to 1, sees the mark on B and
// stops at 0 on A. Position 0 ends the search whatever its mark.
FDtNode* FDtHist::Back() {
  if (_curPos == 0) return nullptr;
  do {
    --_curPos;
  } while (_curPos > 0 && (_curPos >= _nodeRecList.Count() || recAt(_curPos)->bAutoMode));
  _curStep = 0;
  _curAttr = 0;
  return CurNode();
}

FDtNode* FDtHist::MoveTo(unsigned long slotId, unsigned char autoMode) {
  FDtNode* cur = CurNode();
  if (!cur) return nullptr;
  if (slotId == 0) return GotoNext(autoMode);
  // A move by slot takes a linked target whatever the link's status, while the default move needs
  // a link that is UP.
  const unsigned long target = cur->GetLinkedNodeID(slotId);
  return target ? addNode(target, autoMode) : nullptr;
}

FDtNode* FDtHist::GotoNext(unsigned char autoMode) {
  FDtNode* next = GetDefaultNode();
  return next ? addNode(next->_objID, autoMode) : nullptr;
}

unsigned char FDtHist::HasDefaultNode() const {
  const FDtNode* cur = CurNode();
  return cur && cur->_link && cur->_linkedNode && cur->_link->_stat == FDtLINKSTAT_UP;
}

FDtNode* FDtHist::GetDefaultNode() { return HasDefaultNode() ? CurNode()->_linkedNode : nullptr; }

void FDtHist::SetAttrValue(const GNString& catName, const GNString& itemName, const GNString& val) {
  const FDtNameValTmpl<3> cat(catName), item(itemName);
  NodeRec* cur = currentRec();
  if (!cur) return;
  if (AttrRec* have = findAttr(cur->alist, cat, item)) {
    // The record keeps its place in the history's list: rewritten after a Back, it does not
    // overtake one of the same name made later at another node, which CurrentAttrValue goes on
    // returning.
    have->attrValue = val;
    return;
  }
  auto* rec = new AttrRec;
  if (!rec) return;
  rec->catName = cat;
  rec->itemName = item;
  rec->attrValue = val;
  // In the node's list at its place; in the history's ahead of older records of the name. A
  // record that cannot join both lists joins neither.
  AttrList::CGnLinkIter at(&cur->alist);
  FDtSeekPair(at, &AttrRec::catName, &AttrRec::itemName, cat, item);
  if (!at.Insert(rec)) {
    delete rec;
    return;
  }
  AttrList::CGnLinkIter all(&_attrRecList);
  FDtSeekPair(all, &AttrRec::catName, &AttrRec::itemName, cat, item);
  if (!all.Insert(rec)) {
    unlinkFrom(cur->alist, rec, false);
    delete rec;
  }
}

const GNString* FDtHist::GetAttrValue(const FDtNameValTmpl<3>& category, const FDtNameValTmpl<3>& item) const {
  if (_curPos >= _nodeRecList.Count()) return nullptr;
  CGnMmList<NodeRec>::CGnLinkIter it(&_nodeRecList);
  for (u16 i = 0; i < _curPos; ++i) it.Next();
  // The nearest record wins. With a value set at positions 0 and 2, position 1 sees the one from
  // 0; the one from 2 stays hidden until the position reaches it again.
  for (; !it.IsDone(); it.Prev()) {
    if (const AttrRec* r = findAttr(it.Current()->alist, category, item)) return &r->attrValue;
  }
  return nullptr;
}

const GNString* FDtHist::CurrentAttrValue(const FDtNameValTmpl<3>& catNVal, const FDtNameValTmpl<3>& itemNVal) const {
  const AttrRec* r = findAttr(_attrRecList, catNVal, itemNVal);
  return r ? &r->attrValue : nullptr;
}

const GNString* FDtHist::CurrentAttrValue(const GNString& attrName) const {
  const short dot = attrName.Find('.');
  // For A.B.C the category is A and the item B: the rest after the first point is cut at the next
  // one.
  const GNString cat = partBefore(attrName, dot);
  GNString item;
  if (dot >= 0) {
    const GNString rest = attrName.SubString(static_cast<unsigned short>(dot + 1), -1);
    item = partBefore(rest, rest.Find('.'));
  }
  return CurrentAttrValue(FDtNameValTmpl<3>(cat), FDtNameValTmpl<3>(item));
}

FDtSlot* FDtHist::DispSlot(unsigned short pos) {
  FDtHistIter it(this, FDtNodeSlotIter::FDtNODESLOT_DISP, 1, 0);
  for (unsigned short i = 0; i < pos && !it.IsDone(); ++i) it.Next();
  return it.Slot();
}

unsigned short FDtHist::NumberOfDispSlots() const {
  unsigned short n = 0;
  for (FDtHistIter it(*this, FDtNodeSlotIter::FDtNODESLOT_DISP, 1, 0); !it.IsDone(); it.Next()) ++n;
  return n;
}

// ---- Evaluation ----------------------------------------------------------------------------

void FDtHist::runCallback(const FDtCallbackProcRec* e) {
  if (!e->cppFunc && !e->cFunc) return;
  const GNString c = e->category.MakeString();
  const GNString i = e->item.MakeString();
  const char* cs = c.GetText() ? c.c_str() : "";
  const char* is = i.GetText() ? i.c_str() : "";
  GNString value;
  if (e->cppFunc) {
    e->cppFunc(e->userData, cs, is, value);
  } else {
    char buffer[4096];
    // This covers a callback that writes nothing, and the last byte set below covers one that
    // fills the buffer without ending its text, so strlen stops inside it.
    buffer[0] = 0;
    e->cFunc(e->userData, cs, is, buffer, static_cast<int>(sizeof buffer));
    buffer[sizeof buffer - 1] = 0;
    // As much of the text as a string holds.
    const unsigned limit = CGnMemBuf::MaxMemBufSize(0) - kGnCellHeaderSize - 1u;
    const auto n = static_cast<unsigned>(std::strlen(buffer));
    value.Append(reinterpret_cast<const unsigned char*>(buffer), static_cast<unsigned short>(n < limit ? n : limit));
    if (!value.GetText()) value = "";
  }
  SetAttrValue(c, i, value);
}

// _curStep (the attribute record) and _curAttr (the entry within a category) carry the place from
// call to call, so the node's list and the registry must keep their order meanwhile. For one
// whole-category record with three enabled entries, three calls return CONT with _curAttr at 1, 2
// and 3; the fourth skips all three, advances _curStep and goes on to the decision.
FDtHist::EvalResult FDtHist::Eval() {
  FDtNode* node = CurNode();
  if (!node) return FDtHISTEVAL_TERM;
  CGnMmList<FDtCallbackProcRec>* registry = FDtDataSet::CallbackList();
  if (registry) {
    CGnMmList<FDtNode::EvalAttrRec>::CGnLinkIter rec(&node->_attrList);
    for (u16 i = 0; i < _curStep && !rec.IsDone(); ++i) rec.Next();
    for (; !rec.IsDone(); rec.Next()) {
      const FDtNode::EvalAttrRec* r = rec.Current();
      if (!r->bEnable) {
        ++_curStep;
        _curAttr = 0;
        continue;
      }
      if (!r->itemName.IsEmpty()) {
        CGnMmList<FDtCallbackProcRec>::CGnLinkIter e(registry);
        if (const FDtCallbackProcRec* found =
                FDtSeekPair(e, &FDtCallbackProcRec::category, &FDtCallbackProcRec::item, r->catName, r->itemName)) {
          runCallback(found);
        }
        // Advances even when no callback is registered for the pair, or Eval would return CONT for
        // it without end.
        ++_curStep;
        return FDtHISTEVAL_CONT;
      }
      // The whole category: its entries in registry order, from the one reached.
      u16 number = 0;
      for (CGnMmList<FDtCallbackProcRec>::CGnLinkIter e(registry); !e.IsDone(); e.Next()) {
        const FDtCallbackProcRec* entry = e.Current();
        const int c = entry->category.Compare(r->catName);
        if (c < 0) continue;
        if (c > 0) break;
        if (number++ < _curAttr) continue;
        ++_curAttr;
        if (node->IsEnableAttr(entry->category, entry->item)) {
          runCallback(entry);
          return FDtHISTEVAL_CONT;
        }
      }
      ++_curStep;
      _curAttr = 0;
    }
  }
  if (!HasDefaultNode() && NumberOfDispSlots() == 0) return FDtHISTEVAL_TERM;
  for (FDtHistIter it(this, FDtNodeSlotIter::FDtNODESLOT_DISP, 1, 0); !it.IsDone(); it.Next()) {
    FDtSlot* s = it.Slot();
    const FDtCondition* cond = s->_pGotoCond;
    if (!cond || cond->IsEmpty()) continue;
    const GNString* v = GetAttrValue(cond->_catName, cond->_itemName);
    // A missing value makes no move. Mode 1 marks the node being left, so that Back passes over
    // it. Returning at once matters, because the iterator still walks that node's slots.
    if (v && cond->Eval(v) && s->GetLinkedNode() && MoveTo(s->_objID, 1)) return FDtHISTEVAL_MOVE;
  }
  return FDtHISTEVAL_STOP;
}

// ---- Iterators ---------------------------------------------------------------------------

FDtHistIter::FDtHistIter(FDtHist* hist, FDtNodeSlotIter::NodeSlotTarget target, unsigned char dispOrder,
                         unsigned char bReverse)
    : _ctrlHist(hist),
      _slotIter(hist->CurNode(), target, dispOrder, bReverse),
      _bDispCheck(target == FDtNodeSlotIter::FDtNODESLOT_DISP) {
  _fixCurrentPos(bReverse);
}

// A second filter after FDtNodeSlotIter's own: a slot with a display condition stays only if the
// value visible at the current position meets it. A missing value goes to the condition as null,
// and the condition decides.
unsigned char FDtHistIter::_fixCurrentPos(unsigned char bReverse) {
  while (!_slotIter.IsDone()) {
    if (!_bDispCheck) return 1;
    const FDtCondition* cond = _slotIter.Slot()->_pDispCond;
    if (!cond || cond->IsEmpty()) return 1;
    if (cond->Eval(_ctrlHist->GetAttrValue(cond->_catName, cond->_itemName))) return 1;
    if (bReverse) {
      _slotIter.Prev();
    } else {
      _slotIter.Next();
    }
  }
  return 0;
}

unsigned char FDtHistIter::Next() {
  if (!_slotIter.Next()) return 0;
  return _fixCurrentPos(0);
}

FDtHistAttrIter::FDtHistAttrIter(FDtHist* hist) : _attrIter(&hist->_attrRecList) {
  if (const FDtHist::AttrRec* r = _attrIter.Current()) {
    _lastCat = r->catName;
    _lastItem = r->itemName;
  }
}

unsigned char FDtHistAttrIter::Next() {
  if (!_attrIter.IsDone()) {
    for (_attrIter.Next(); !_attrIter.IsDone(); _attrIter.Next()) {
      const FDtHist::AttrRec* r = _attrIter.Current();
      // Records of one name lie together, latest made first, so comparing with the last name is
      // enough: for A.X, A.X, B.Y the iterator stops on the first A.X and then on B.Y.
      if (r->catName == _lastCat && r->itemName == _lastItem) continue;
      _lastCat = r->catName;
      _lastItem = r->itemName;
      return 1;
    }
  }
  _lastCat.Empty();
  _lastItem.Empty();
  return 0;
}
