/*
 * Describes a data set as text, handing one finished line at a time to a callback. After a summary
 * line come the nodes in list order, each followed by its attribute records and its slots, and
 * each slot by its conditions and sub-slots; the links close the listing. The helpers only build
 * pieces of a line, and the lambda put is the one way out.
 */
#include "main/faq/libfdt/fdt_dump.h"

#include <string>

namespace {

const char* statName(FDtLinkStatus s) {
  switch (s) {
    case FDtLINKSTAT_UP: return "UP";
    case FDtLINKSTAT_HIDE: return "HIDE";
    default: return "DOWN";
  }
}

const char* kindName(FDtNodeType t) {
  switch (t) {
    case FDtSELECTION_NODE: return "SELECTNODE";
    case FDtQUESTION_NODE: return "QUESTIONNODE";
    default: return "NODE";
  }
}

// A text as it would be quoted in a questionnaire file.
std::string quoted(const GNString& s) {
  GNString e;
  s.Encode(e);
  // The test for null storage matters because a std::string can't be made from a null pointer.
  return "\"" + std::string(e.GetText() ? e.c_str() : "") + "\"";
}

std::string num(unsigned long v) { return std::to_string(v); }

// An empty item stands for the whole category and shows as "*".
std::string name(const FDtNameValTmpl<3>& cat, const FDtNameValTmpl<3>& item) {
  GNString c = cat.MakeString();
  GNString i = item.MakeString();
  return std::string(c.GetText() ? c.c_str() : "") + "." + (item.IsEmpty() ? std::string("*") : std::string(i.c_str()));
}

// An empty condition is printed too, marked as such, with "?" when neither type nor operator gives
// a text.
std::string condition(const char* kind, const FDtCondition& c) {
  const GNString attr = c.MakeAttrString();
  const GNString ope = c.MakeOpeString();
  return std::string("    ") + kind + " " + attr.c_str() + " " + (ope.Length() ? ope.c_str() : "?") + " " + quoted(c._value) +
         (c.IsEmpty() ? " (empty)" : "");
}

}  // namespace

void FDtDumpDataSet(const FDtDataSet* ds, FDtDumpLine line, void* user) {
  // The text belongs to a string that may die right after the call, so a callback that keeps the
  // line must copy it.
  auto put = [&](const std::string& s) { line(user, s.c_str()); };
  if (!ds) {
    put("no data set");
    return;
  }
  put("DATASET " + num(ds->_objID) + " nodes " + std::to_string(ds->_nodeList.Count()) + " links " +
      std::to_string(ds->_linkList.Count()) + " last node " + num(ds->_lastNodeID) + " last link " + num(ds->_lastLinkID));
  for (CGnMmList<FDtNode>::CGnLinkIter it(&ds->_nodeList); !it.IsDone(); it.Next()) {
    const FDtNode* n = it.Current();
    std::string head = "NODE " + num(n->_objID) + " " + kindName(n->NodeType()) + " label " + quoted(n->_label) +
                       " header " + quoted(n->_bodyText) + " help " + quoted(n->_helpText);
    // _link is read on the strength of _linkedNode alone, so the two must be set together.
    if (n->_linkedNode) head += " next " + num(n->_linkedNode->_objID) + " (" + statName(n->_link->_stat) + ")";
    put(head);
    for (CGnMmList<FDtNode::EvalAttrRec>::CGnLinkIter a(&n->_attrList); !a.IsDone(); a.Next()) {
      put(std::string("  ") + (a.Current()->bEnable ? "EVAL " : "IGNORE ") + name(a.Current()->catName, a.Current()->itemName));
    }
    for (CGnMmList<FDtSlot>::CGnLinkIter s(&n->_slotOrder); !s.IsDone(); s.Next()) {
      const FDtSlot* slot = s.Current();
      std::string l = "  SLOT " + num(slot->_objID) + " text " + quoted(slot->_text);
      if (slot->_type.Length() || slot->_value.Length()) l += " type " + quoted(slot->_type) + " value " + quoted(slot->_value);
      if (slot->_bShown) l += " shown";
      // The arrow needs a resolved link. Before rebuildLink has run, or when the target node
      // doesn't exist, the link shows only among the LINK lines below.
      if (slot->_linkedNode) l += std::string(" ") + statName(slot->_linkStat) + " -> " + num(slot->_linkedNodeId);
      put(l);
      if (slot->_pDispCond) put(condition("DISP", *slot->_pDispCond));
      if (slot->_pGotoCond) put(condition("GOTO", *slot->_pGotoCond));
      for (CGnMmList<FDtSubSlot>::CGnLinkIter sub(&slot->_subSlotOrder); !sub.IsDone(); sub.Next()) {
        put("    SUBSLOT " + num(sub.Current()->_objID) + (sub.Current()->_enable ? " Enable " : " Disable ") +
            quoted(sub.Current()->_text));
      }
    }
  }
  for (CGnMmList<FDtLink>::CGnLinkIter it(&ds->_linkList); !it.IsDone(); it.Next()) {
    const FDtLink* k = it.Current();
    put("LINK " + num(k->_objID) + " " + statName(k->_stat) + " slot " + num(k->_srcSlotID) + " node " + num(k->_srcNodeID) +
        " -> " + num(k->_dstNodeID));
  }
}
