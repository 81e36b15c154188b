// FDtDataSet: one questionnaire in memory, its nodes in id order and its links in the order they
// were read; once its section has ended the links are resolved into pointers between nodes and
// slots. FDtLink: which slot of which node leads to which node, in which state.
#pragma once

#include "main/faq/libfdt/fdt_node.h"

class FDtLink : public FDtObject {
 public:
  explicit FDtLink(unsigned long id) : FDtObject(id) {}
  FDtObject* ParseLine(unsigned char langIndex, const GNString* av, unsigned short argn, GNString& nextEndMark) override;
  unsigned char writeSection(FDtFileWriter& writer) const override;

  FDtLinkStatus _stat = FDtLINKSTAT_UP;
  unsigned long _srcNodeID = 0;
  unsigned long _srcSlotID = 0;  // 0: the node itself
  unsigned long _dstNodeID = 0;
};

class FDtDataSet : public FDtObject {
 public:
  // The binary form's node table (no operation of the system makes one).
  struct NodeOffsetTable : FDtObject {
    NodeOffsetTable() : FDtObject(0) {}
    FDtObject* ParseLine(unsigned char, const GNString*, unsigned short, GNString&) override { return nullptr; }
    unsigned char writeSection(FDtFileWriter&) const override { return 1; }

    unsigned long minId = 0;
    unsigned long maxId = 0;
    u16 size = 0;
    u16 count = 0;
    struct {
      unsigned long id;
      unsigned long offset;
    } nodes[64] = {};
  };

  explicit FDtDataSet(unsigned long id) : FDtObject(id) {}
  // The links first, then the nodes, then the offset tables.
  ~FDtDataSet() override;
  FDtObject* ParseLine(unsigned char langIndex, const GNString* av, unsigned short argn, GNString& nextEndMark) override;
  void CaughtEndOfSection() override { rebuildLink(); }
  unsigned char writeSection(FDtFileWriter& writer) const override;

  // Places a new node in id order: the node, or null when a node has its id or the list refuses
  // the element (the new node is destroyed either way).
  FDtNode* AddNode(FDtNode* node);
  // Appends a link: the link, or null (destroyed) when the list refuses the element.
  FDtLink* AddLink(FDtLink* link);
  FDtNode* GetNode(unsigned long id) const;
  // Attaches every link whose two nodes exist, in link order.
  void rebuildLink();

  // The engine's descriptor (FDtInit) and its callback registry, null without one.
  static FDtSystemDesc* pSystemGlobalDesc;
  static CGnMmList<FDtCallbackProcRec>* CallbackList() {
    return pSystemGlobalDesc ? &pSystemGlobalDesc->_callbackList : nullptr;
  }

  CGnMmList<NodeOffsetTable> _nodeOffsetTable{1};
  unsigned long _lastNodeID = 0;
  CGnMmList<FDtNode> _nodeList{1};
  unsigned long _lastLinkID = 0;
  CGnMmList<FDtLink> _linkList{1};
};
