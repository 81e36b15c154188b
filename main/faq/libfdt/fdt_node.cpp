/*
 * Builds up nodes and their slots, attaches links to them, and answers which target, attributes
 * and slots a node offers. SetLink copies a link's status and target into the source slot, or
 * keeps the link itself on the node when the source slot is 0; GetLinkedNodeID and FDtNodeSlotIter
 * read the result. SetEvalAttr keeps the attribute records sorted by name, an order IsEnableAttr
 * depends on.
 */
#include "main/faq/libfdt/fdt_node.h"

#include "main/faq/libfdt/fdt_dataset.h"

// ---- Slots --------------------------------------------------------------------------------

FDtSlot::~FDtSlot() {
  // The slot owns its two conditions; the linked node is only pointed to and is not deleted here.
  delete _pDispCond;
  delete _pGotoCond;
}

const GNString& FDtSlot::DispText() const { return _text.Length() > 0 ? _text : LinkedText(); }

const GNString& FDtSlot::LinkedText() const { return _linkedNode ? _linkedNode->_label : _text; }

unsigned char FDtSlot::DeclareCondition(unsigned char gotoCond, const GNString& attrName, const GNString& opeStr,
                                        const GNString& value) {
  FDtCondition*& cond = gotoCond ? _pGotoCond : _pDispCond;
  if (!cond) cond = new FDtCondition;
  if (!cond) return 0;
  // The condition object stays on the slot even when this returns 0; FDtHist and its iterator
  // treat an empty one like none.
  return cond->ParseDeclaration(attrName, opeStr, value);
}

FDtSubSlot* FDtSlot::AddSubSlot(unsigned long id, const GNString& text, unsigned char enable) {
  if (id == 0) return nullptr;
  auto* sub = new FDtSubSlot(id, _objID, text);
  if (sub) sub->_enable = enable;
  if (!_subSlotOrder.AppendOrDelete(sub)) return nullptr;
  if (id > _lastSubID) _lastSubID = id;
  return sub;
}

// ---- Nodes --------------------------------------------------------------------------------

FDtSlot* FDtNode::addSlot(unsigned long id, const GNString& slotText) {
  if (id == 0) return nullptr;
  FDtSlot* slot = _slotOrder.AppendOrDelete(new FDtSlot(id, slotText));
  // Holds the highest id so far, not the latest: after 3, 7 and 5 it is 7, and addNextSlot gives
  // 8.
  if (slot && id > _lastSlotID) _lastSlotID = id;
  return slot;
}

FDtSlot* FDtNode::addNextSlot() {
  ++_lastSlotID;
  return addSlot(_lastSlotID, GNString());  // a number that wrapped to 0 is refused
}

FDtSlot* FDtQuestionNode::AddSlot() { return addNextSlot(); }

FDtSlot* FDtNode::FindSlot(unsigned long slotId) const {
  for (CGnMmList<FDtSlot>::CGnLinkIter it(&_slotOrder); !it.IsDone(); it.Next()) {
    if (it.Current()->_objID == slotId) return it.Current();
  }
  return nullptr;
}

unsigned char FDtNode::SetEvalAttr(const FDtNameValTmpl<3>& catName, const FDtNameValTmpl<3>& itemName,
                                   unsigned char bEnable) {
  CGnMmList<EvalAttrRec>::CGnLinkIter it(&_attrList);
  EvalAttrRec* rec = FDtSeekPair(it, &EvalAttrRec::catName, &EvalAttrRec::itemName, catName, itemName);
  if (!rec) {
    // A failed seek leaves the iterator at the pair's sorted place, so inserting there keeps the
    // order.
    rec = it.InsertOrDelete(new EvalAttrRec{{}, catName, itemName});
    if (!rec) return 0;
  }
  rec->bEnable = bEnable;
  return 1;
}

void FDtNode::SetLink(FDtNode* nd, FDtLink* linkp) {
  if (!linkp || linkp->_srcNodeID != _objID) return;
  if (linkp->_srcSlotID == 0) {
    _linkedNode = nd;
    _link = linkp;
    return;
  }
  FDtSlot* slot = FindSlot(linkp->_srcSlotID);
  if (!slot) return;
  // When the node passed in is not the link's target, the slot loses any earlier link and counts
  // as DOWN.
  if (nd && linkp->_dstNodeID == nd->_objID) {
    slot->_linkStat = linkp->_stat;
    slot->_linkedNode = nd;
    slot->_linkedNodeId = nd->_objID;
  } else {
    slot->_linkStat = FDtLINKSTAT_DOWN;
    slot->_linkedNode = nullptr;
    slot->_linkedNodeId = 0;
  }
}

unsigned long FDtNode::GetLinkedNodeID(unsigned long slotId) {
  const FDtNode* target = nullptr;
  if (slotId == 0) {
    target = _linkedNode;
  } else if (const FDtSlot* s = FindSlot(slotId)) {
    target = s->_linkedNode;
  }
  return target ? target->_objID : 0;
}

// An empty item sorts first in its category, so the category's setting is known before exact items
// are compared. With X on as a whole and X.B off, X.A gives 1 (B is greater, so the search stops),
// X.B gives 0, and Y.A, with no record, gives 0.
unsigned char FDtNode::IsEnableAttr(const FDtNameValTmpl<3>& c, const FDtNameValTmpl<3>& i) {
  unsigned char result = 0;
  for (CGnMmList<EvalAttrRec>::CGnLinkIter it(&_attrList); !it.IsDone(); it.Next()) {
    const EvalAttrRec* r = it.Current();
    const int cat = r->catName.Compare(c);
    if (cat > 0) break;
    if (cat < 0) continue;
    if (r->itemName.IsEmpty()) {
      result = r->bEnable;
      continue;
    }
    const int item = r->itemName.Compare(i);
    if (item > 0) break;
    if (item == 0) return r->bEnable;
  }
  return result;
}

// ---- The slot iterator -----------------------------------------------------------------

namespace {
// What an iterator without a node walks.
CGnMmList<FDtSlot>* noSlots() {
  // A shared empty list gives _orderIter something to walk when there is no node.
  static CGnMmList<FDtSlot> none(0);
  return &none;
}
}  // namespace

FDtNodeSlotIter::FDtNodeSlotIter(FDtNode* node, NodeSlotTarget target, unsigned char dispOrder, unsigned char bReverse)
    : _target(target),
      _bReverse(bReverse),
      _bDispOrder(node ? dispOrder : 0),
      _orderIter(node ? &node->_slotOrder : noSlots(), bReverse) {
  if (_bDispOrder) _fixPosition(bReverse);
}

unsigned char FDtNodeSlotIter::matches(const FDtSlot* s) const {
  switch (_target) {
    case FDtNODESLOT_ALL: return 1;
    case FDtNODESLOT_LINK: return s->IsLinked();
    // A slot with a HIDE link passes only if _bShown is set, though FDtNODESLOT_LINK accepts it.
    case FDtNODESLOT_DISP: return s->_bShown || s->_linkStat == FDtLINKSTAT_UP;
    default: return 0;
  }
}

// Stays put when the current slot already matches, so callers step first and then call this with
// the direction of their step.
unsigned char FDtNodeSlotIter::_fixPosition(unsigned char bBackward) {
  while (!_orderIter.IsDone()) {
    if (matches(_orderIter.Current())) return 1;
    if (bBackward) {
      _orderIter.Prev();
    } else {
      _orderIter.Next();
    }
  }
  return 0;
}

unsigned char FDtNodeSlotIter::Next() {
  if (IsDone()) return 0;
  _orderIter.Next();
  return _fixPosition(0);
}

unsigned char FDtNodeSlotIter::Prev() {
  if (IsDone()) return 0;
  _orderIter.Prev();
  return _fixPosition(1);
}
