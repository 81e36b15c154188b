// Questionnaire nodes (the pages) and their slots (the choices of a selection node, the typed
// entries of a question node), the links attached to them once a data set is read, the lookup
// of the attributes a node evaluates, and the iterator over a node's slots by link and display
// state.
#pragma once

#include "main/faq/libfdt/fdt_condition.h"
#include "main/faq/libfdt/fdt_object.h"

enum FDtNodeType : int {
  FDtSELECTION_NODE = 0,
  FDtQUESTION_NODE = 1,
  FDtBOOLEAN_NODE = 2,
  FDtAUTO_NODE = 3,
  FDtINPUT_NODE = 4,
  FDtENUM_NODE = 5,
  FDtBRANCH_NODE = 6,
  FDtUNDEF_NODE = 7,
};

enum FDtLinkStatus : int {
  FDtLINKSTAT_DOWN = 0,  // also: no link
  FDtLINKSTAT_UP = 1,
  FDtLINKSTAT_HIDE = 2,
};

class FDtNode;
class FDtLink;
class FDtSelectionNode;
class FDtQuestionNode;

class FDtSubSlot : public FDtObject {
 public:
  FDtSubSlot(unsigned long id, unsigned long slotId, const GNString& str) : FDtObject(id), _slotId(slotId), _text(str) {}
  FDtObject* ParseLine(unsigned char langIndex, const GNString* av, unsigned short argn, GNString& nextEndMark) override;
  unsigned char writeSection(FDtFileWriter& writer) const override;

  unsigned long _slotId;
  GNString _text;
  unsigned char _enable = 1;
};

class FDtSlot : public FDtObject {
 public:
  FDtSlot(unsigned long id, const GNString& str) : FDtObject(id), _text(str) {}
  ~FDtSlot() override;
  FDtObject* ParseLine(unsigned char langIndex, const GNString* av, unsigned short argn, GNString& nextEndMark) override;
  unsigned char writeSection(FDtFileWriter& writer) const override;

  // The text shown: its own when not empty, else LinkedText().
  const GNString& DispText() const;
  // The label of the target node when linked to one, else its own text.
  const GNString& LinkedText() const;
  FDtNode* GetLinkedNode() { return _linkedNode; }
  // Linked UP or HIDE.
  unsigned char IsLinked() const { return _linkStat != FDtLINKSTAT_DOWN; }

  // Declares the display (gotoCond 0) or goto condition, created empty when the slot has none:
  // 1 when the declaration is not empty, 0 otherwise or when the condition cannot be made.
  unsigned char DeclareCondition(unsigned char gotoCond, const GNString& attrName, const GNString& opeStr,
                                 const GNString& value);
  // Appends a sub-slot (id 0 refused); null when refused.
  FDtSubSlot* AddSubSlot(unsigned long id, const GNString& text, unsigned char enable);

  unsigned char _bShown = 0;
  GNString _text;
  GNString _type;
  GNString _value;
  FDtCondition* _pDispCond = nullptr;
  FDtCondition* _pGotoCond = nullptr;
  unsigned long _lastSubID = 0;
  CGnMmList<FDtSubSlot> _subSlotOrder{1};
  FDtLinkStatus _linkStat = FDtLINKSTAT_DOWN;
  FDtNode* _linkedNode = nullptr;
  unsigned long _linkedNodeId = 0;
};

class FDtNode : public FDtObject {
 public:
  // One attribute the node evaluates (EVAL) or switches off (IGNORE); an empty item covers the
  // whole category.
  struct EvalAttrRec : FDtHeapRec {
    FDtNameValTmpl<3> catName;
    FDtNameValTmpl<3> itemName;
    unsigned char bEnable = 0;
  };

  explicit FDtNode(unsigned long id) : FDtObject(id) {}
  ~FDtNode() override = default;
  FDtObject* ParseLine(unsigned char langIndex, const GNString* av, unsigned short argn, GNString& nextEndMark) override;
  unsigned char writeSection(FDtFileWriter& writer) const override = 0;
  virtual FDtNodeType NodeType() const { return FDtUNDEF_NODE; }
  virtual FDtSlot* AddSlot() { return nullptr; }
  virtual FDtSelectionNode* AsSelectionNode() { return nullptr; }
  virtual FDtQuestionNode* AsQuestionNode() { return nullptr; }

  // Appends a slot (id 0 refused; repeated ids allowed); null when refused.
  FDtSlot* addSlot(unsigned long id, const GNString& slotText);
  // The first slot with that id, or null.
  FDtSlot* FindSlot(unsigned long slotId) const;
  // Sets (or adds, in name order) the record of the pair; 1, or 0 when it cannot be made.
  unsigned char SetEvalAttr(const FDtNameValTmpl<3>& catName, const FDtNameValTmpl<3>& itemName, unsigned char bEnable);
  // Attaches a link whose source is this node (the data set calls it once the set is read).
  void SetLink(FDtNode* nd, FDtLink* linkp);
  // The id of the node reached from a slot (0: the node's own link), 0 when none; the link's
  // status is not consulted.
  unsigned long GetLinkedNodeID(unsigned long slotId);
  // Whether the node evaluates (c, i): an exact record decides, else the whole-category one.
  unsigned char IsEnableAttr(const FDtNameValTmpl<3>& c, const FDtNameValTmpl<3>& i);

  GNString _label;
  GNString _bodyText;
  GNString _helpText;
  unsigned long _lastSlotID = 0;
  CGnMmList<FDtSlot> _slotOrder{1};
  CGnMmList<EvalAttrRec> _attrList{1};
  FDtNode* _linkedNode = nullptr;
  FDtLink* _link = nullptr;

 protected:
  // What both node kinds' AddSlot do: the next number, an empty text.
  FDtSlot* addNextSlot();
  // The lines every node writes (LABEL, HEADER, HELP, EVAL, IGNORE), and a node's whole section.
  unsigned char writeCommonSection(FDtFileWriter& writer) const;
  unsigned char writeNodeSection(FDtFileWriter& writer, const char* kind) const;
};

class FDtSelectionNode : public FDtNode {
 public:
  explicit FDtSelectionNode(unsigned long id) : FDtNode(id) {}
  ~FDtSelectionNode() override = default;
  FDtObject* ParseLine(unsigned char langIndex, const GNString* av, unsigned short argn, GNString& nextEndMark) override;
  unsigned char writeSection(FDtFileWriter& writer) const override;
  FDtNodeType NodeType() const override { return FDtSELECTION_NODE; }
  FDtSlot* AddSlot() override { return addNextSlot(); }

  FDtCondition _gotoCond;  // no operation consults it
};

class FDtQuestionNode : public FDtNode {
 public:
  explicit FDtQuestionNode(unsigned long id) : FDtNode(id) {}
  ~FDtQuestionNode() override = default;
  FDtObject* ParseLine(unsigned char langIndex, const GNString* av, unsigned short argn, GNString& nextEndMark) override;
  unsigned char writeSection(FDtFileWriter& writer) const override;
  FDtNodeType NodeType() const override { return FDtQUESTION_NODE; }
  FDtSlot* AddSlot() override;
};

class FDtNodeSlotIter {
 public:
  enum NodeSlotTarget : int {
    FDtNODESLOT_ALL = 0,
    FDtNODESLOT_LINK = 1,
    FDtNODESLOT_DISP = 2,
  };

  // With dispOrder 0, or without a node, the iterator is inactive (done at once).
  FDtNodeSlotIter(FDtNode* node, NodeSlotTarget target, unsigned char dispOrder, unsigned char bReverse);

  unsigned char IsDone() const { return !_bDispOrder || _orderIter.IsDone(); }
  unsigned char Next();
  unsigned char Prev();
  FDtSlot* Slot() const { return IsDone() ? nullptr : _orderIter.Current(); }
  FDtSlot* operator->() const { return Slot(); }

  NodeSlotTarget _target;
  unsigned char _bReverse;
  unsigned char _bDispOrder;
  CGnMmList<FDtSlot>::CGnLinkIter _orderIter;

 private:
  unsigned char matches(const FDtSlot* s) const;
  unsigned char _fixPosition(unsigned char bBackward);
};
