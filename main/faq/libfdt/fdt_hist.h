// FDtHist: one walk through a questionnaire: the path of nodes from the start node, the
// current position on it, the attribute values set along it, and the evaluation step that runs
// the current node's attribute callbacks one a call and then decides the next move. The
// iterators walk the displayed slots of the current node, the path and the attribute names.
#pragma once

#include "main/faq/libfdt/fdt_dataset.h"

class FDtHist : public FDtHeapRec {
 public:
  struct AttrRec : FDtHeapRec {
    FDtNameValTmpl<3> catName;
    FDtNameValTmpl<3> itemName;
    GNString attrValue;
  };
  struct NodeRec : FDtHeapRec {
    unsigned char bAutoMode = 0;  // the node was left by an automatic move
    FDtNode* node = nullptr;
    CGnMmList<AttrRec> alist{0};  // the records set while it was current, by name
  };
  enum EvalResult : int {
    FDtHISTEVAL_CONT = 0,  // one callback ran or was tried: call again
    FDtHISTEVAL_TERM = 1,  // the questionnaire ends here
    FDtHISTEVAL_MOVE = 2,  // an automatic move was made
    FDtHISTEVAL_STOP = 3,  // wait for the user
  };

  // The start node is the first record (none when the data set lacks it).
  FDtHist(const FDtDataSet* ds, unsigned long nodeId);
  FDtHist(const FDtHist&) = delete;
  FDtHist& operator=(const FDtHist&) = delete;
  ~FDtHist() = default;

  FDtNode* CurNode() const;
  // Moves to a node by number: the node, or null (then there is no current node).
  FDtNode* addNode(unsigned long nodeId, unsigned char autoMode);
  // To the node behind a slot of the current node (0: the default next node).
  FDtNode* MoveTo(unsigned long slotId, unsigned char autoMode);
  FDtNode* GotoNext(unsigned char autoMode);
  // Back to the last node the user entered, passing over nodes left automatically.
  FDtNode* Back();

  // Records a value at the current node (nothing without one).
  void SetAttrValue(const GNString& catName, const GNString& itemName, const GNString& val);
  // The value visible at the current position, or null.
  const GNString* GetAttrValue(const FDtNameValTmpl<3>& category, const FDtNameValTmpl<3>& item) const;
  // The value of the record made last for the attribute anywhere on the recorded path, or null.
  const GNString* CurrentAttrValue(const FDtNameValTmpl<3>& catNVal, const FDtNameValTmpl<3>& itemNVal) const;
  // The same by name: "category.item" (a name without a point has an empty item).
  const GNString* CurrentAttrValue(const GNString& attrName) const;

  // The displayed slots of the current node (display conditions evaluated here).
  FDtSlot* DispSlot(unsigned short pos);
  unsigned short NumberOfDispSlots() const;
  unsigned char HasDefaultNode() const;
  FDtNode* GetDefaultNode();

  // One unit of work: a callback of the current node, or the decision.
  EvalResult Eval();

  const FDtDataSet* _targetDS;
  CGnMmList<AttrRec> _attrRecList{1};
  CGnMmList<NodeRec> _nodeRecList{1};
  u16 _curPos = 0;
  u16 _curStep = 0;
  u16 _curAttr = 0;

 private:
  NodeRec* recAt(u16 pos) const { return _nodeRecList[pos]; }
  // The record at the current position, after pulling it back to the path's length.
  NodeRec* currentRec();
  void dropRecordsFrom(u16 pos);
  void runCallback(const FDtCallbackProcRec* e);
};

class FDtHistIter {
 public:
  FDtHistIter(FDtHist* hist, FDtNodeSlotIter::NodeSlotTarget target, unsigned char dispOrder, unsigned char bReverse);
  FDtHistIter(FDtHist& hist, FDtNodeSlotIter::NodeSlotTarget target, unsigned char dispOrder, unsigned char bReverse)
      : FDtHistIter(&hist, target, dispOrder, bReverse) {}
  FDtHistIter(const FDtHist& hist, FDtNodeSlotIter::NodeSlotTarget target, unsigned char dispOrder,
              unsigned char bReverse)
      : FDtHistIter(const_cast<FDtHist*>(&hist), target, dispOrder, bReverse) {}

  unsigned char IsDone() const { return _slotIter.IsDone(); }
  unsigned char Next();
  FDtSlot* Slot() const { return _slotIter.Slot(); }

  FDtHist* _ctrlHist;
  FDtNodeSlotIter _slotIter;
  unsigned char _bDispCheck;

 private:
  unsigned char _fixCurrentPos(unsigned char bReverse);
};

// The path's node records, from the start node on (records a Back left in place included).
class FDtHistPathIter : public CGnMmList<FDtHist::NodeRec>::CGnLinkIter {
 public:
  explicit FDtHistPathIter(FDtHist* hist) : CGnMmList<FDtHist::NodeRec>::CGnLinkIter(&hist->_nodeRecList), _hist(hist) {}

  FDtHist* _hist;
};

// Each attribute name once, on its record made last.
class FDtHistAttrIter {
 public:
  explicit FDtHistAttrIter(FDtHist* hist);
  unsigned char IsDone() const { return _attrIter.IsDone(); }
  unsigned char Next();
  FDtHist::AttrRec* Current() const { return _attrIter.Current(); }

  CGnMmList<FDtHist::AttrRec>::CGnLinkIter _attrIter;
  FDtNameValTmpl<3> _lastCat;
  FDtNameValTmpl<3> _lastItem;
};
