// Nodes, slots and the data set: node placement, links attached by slot or by node, the texts a
// slot shows, the attributes a node evaluates, the slot iterator's targets and directions, the
// text view, the order of destruction, and every object refused by the pool.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/main/faq/libfdt/fdt_fixture.h"

namespace nodetest {

using namespace fdttest;
using Iter = FDtNodeSlotIter;

// Reads the ids in list order, which shows where AddNode placed them.
std::vector<unsigned long> nodeIds(const FDtDataSet& ds) {
  std::vector<unsigned long> out;
  for (CGnMmList<FDtNode>::CGnLinkIter it(&ds._nodeList); !it.IsDone(); it.Next()) out.push_back(it.Current()->_objID);
  return out;
}

// The direction sets both the starting slot and the step. They have to agree: a reverse iterator
// starts on the last match, where Next would end the walk at once.
std::vector<unsigned long> walk(FDtNode* n, Iter::NodeSlotTarget target, bool reverse) {
  std::vector<unsigned long> out;
  Iter it(n, target, 1, reverse);
  for (; !it.IsDone(); reverse ? it.Prev() : it.Next()) out.push_back(it->_objID);
  return out;
}

TEST(FDtDataSet, NodesInIdOrderWithoutRepeats) {
  runWorld([] {
    FDtDataSet ds(1);
    for (unsigned long id : {5ul, 2ul, 9ul}) EXPECT_NE(selection(ds, id), nullptr);
    // Ids are unique across both kinds of node: a question node cannot take the number of a
    // selection node, and the list stays as it was.
    EXPECT_EQ(question(ds, 2), nullptr) << "a second node 2 is refused";
    EXPECT_EQ(nodeIds(ds), (std::vector<unsigned long>{2, 5, 9}));
    EXPECT_EQ(ds._lastNodeID, 9u);
    EXPECT_EQ(ds.GetNode(2)->NodeType(), FDtSELECTION_NODE);
    EXPECT_EQ(ds.GetNode(4), nullptr);
    EXPECT_EQ(ds.GetNode(10), nullptr);
    EXPECT_EQ(ds.GetNode(0), nullptr);
    ASSERT_NE(question(ds, 0), nullptr);
    EXPECT_EQ(ds.GetNode(0)->NodeType(), FDtQUESTION_NODE);
    // Compared as signed, this id would be -1 and sort before 0. It ends up last in the list.
    EXPECT_NE(question(ds, ~0ul), nullptr) << "ids compare unsigned";
    EXPECT_EQ(nodeIds(ds), (std::vector<unsigned long>{0, 2, 5, 9, ~0ul}));
    EXPECT_EQ(ds._lastNodeID, ~0ul);
    EXPECT_EQ(ds.GetNode(2)->AsSelectionNode(), nullptr) << "neither kind overrides the casts";
    EXPECT_EQ(ds.GetNode(0)->AsQuestionNode(), nullptr);
  });
}

TEST(FDtDataSet, LinksAttachByNodeOrBySlot) {
  runWorld([] {
    FDtDataSet ds(1);
    FDtNode* five = selection(ds, 5, "five");
    selection(ds, 9, "nine");
    selection(ds, 7, "seven");
    FDtSlot* three = five->addSlot(3, GNString(""));
    FDtSlot* four = five->addSlot(4, GNString("own"));
    // Source slot, source node and target node are the last three arguments; slot 0 attaches the
    // link to the node itself.
    link(ds, 1, FDtLINKSTAT_UP, 0, 5, 9);    // the node itself
    link(ds, 2, FDtLINKSTAT_UP, 3, 5, 9);    // slot 3
    link(ds, 3, FDtLINKSTAT_UP, 3, 5, 8);    // no node 8: nothing
    link(ds, 4, FDtLINKSTAT_UP, 6, 5, 9);    // no slot 6: nothing
    link(ds, 5, FDtLINKSTAT_UP, 4, 6, 9);    // no node 6: nothing
    link(ds, 6, FDtLINKSTAT_HIDE, 4, 5, 7);
    link(ds, 6, FDtLINKSTAT_DOWN, 4, 5, 9);  // the same id again: kept, and resolved last
    // Links are kept even when they cannot be resolved or repeat an id, unlike nodes. Three of
    // these seven attach to nothing.
    EXPECT_EQ(ds._linkList.Count(), 7);
    EXPECT_EQ(ds._lastLinkID, 6u);
    // Ending the section resolves the links in list order. That is why the second link 6 overrides
    // the first on slot 4.
    ds.CaughtEndOfSection();
    EXPECT_EQ(five->_linkedNode, ds.GetNode(9));
    EXPECT_EQ(five->_link, ds._linkList[0]);
    EXPECT_EQ(three->_linkedNode, ds.GetNode(9));
    EXPECT_EQ(three->_linkStat, FDtLINKSTAT_UP);
    EXPECT_EQ(three->_linkedNodeId, 9u);
    EXPECT_EQ(four->_linkStat, FDtLINKSTAT_DOWN) << "the later link wins";
    EXPECT_EQ(four->_linkedNodeId, 9u);
    EXPECT_EQ(five->GetLinkedNodeID(0), 9u);
    EXPECT_EQ(five->GetLinkedNodeID(3), 9u);
    EXPECT_EQ(five->GetLinkedNodeID(4), 9u) << "a DOWN link still yields its target";
    // An answer of 0 means no target here: slot 6 does not exist, and node 9 has no link of its
    // own.
    EXPECT_EQ(five->GetLinkedNodeID(6), 0u);
    EXPECT_EQ(ds.GetNode(9)->GetLinkedNodeID(0), 0u);
    // What each slot shows.
    EXPECT_EQ(str(three->DispText()), "nine") << "no text of its own: the target's label";
    EXPECT_EQ(str(four->DispText()), "own");
    EXPECT_EQ(str(four->LinkedText()), "nine");
    // A slot with neither text nor link shows an empty string, the last fallback after its own
    // text and the label of the target.
    FDtSlot* lone = five->addSlot(8, GNString(""));
    EXPECT_EQ(str(lone->DispText()), "");
    // A later link from the node itself replaces the first; one naming another node as its
    // source is not this node's.
    FDtLink other(9);
    // SetLink checks the link record against the node: source node 5 matches and slot 0 means the
    // node itself, so the default changes from 9 to 7.
    other._srcNodeID = 5;
    other._srcSlotID = 0;
    other._dstNodeID = 7;
    five->SetLink(ds.GetNode(7), &other);
    EXPECT_EQ(five->GetLinkedNodeID(0), 7u);
    other._srcNodeID = 9;
    five->SetLink(ds.GetNode(9), &other);
    EXPECT_EQ(five->GetLinkedNodeID(0), 7u);
    // A target that is not the link's destination clears the slot's link.
    other._srcNodeID = 5;
    other._srcSlotID = 3;
    other._dstNodeID = 7;
    // The record names node 7 as its destination, but node 9 is passed. Slot 3 had been UP to node
    // 9; the mismatch resets it to DOWN without a node.
    five->SetLink(ds.GetNode(9), &other);
    EXPECT_EQ(three->_linkStat, FDtLINKSTAT_DOWN);
    EXPECT_EQ(three->_linkedNode, nullptr);
    EXPECT_EQ(five->GetLinkedNodeID(3), 0u);
  });
}

TEST(FDtNode, TheSlotIteratorByTargetAndDirection) {
  runWorld([] {
    FDtDataSet ds(1);
    FDtNode* n = selection(ds, 1);
    selection(ds, 2, "two");
    // Slots 1..5: UP, HIDE, DOWN, none, HIDE but shown.
    for (unsigned long id = 1; id <= 5; ++id) n->addSlot(id, GNString(""));
    link(ds, 1, FDtLINKSTAT_UP, 1, 1, 2);
    link(ds, 2, FDtLINKSTAT_HIDE, 2, 1, 2);
    link(ds, 3, FDtLINKSTAT_DOWN, 3, 1, 2);
    link(ds, 4, FDtLINKSTAT_HIDE, 5, 1, 2);
    // Slot 5 has the same HIDE link as slot 2. The flag is the one difference, and it brings slot
    // 5 into the displayed walk.
    n->FindSlot(5)->_bShown = 1;
    ds.rebuildLink();
    using V = std::vector<unsigned long>;
    EXPECT_EQ(walk(n, Iter::FDtNODESLOT_ALL, false), (V{1, 2, 3, 4, 5}));
    // LINK takes the UP and HIDE slots and leaves out DOWN and unlinked ones. DISP takes UP slots
    // and those marked as shown, so slot 2 appears in the first and not in the second.
    EXPECT_EQ(walk(n, Iter::FDtNODESLOT_LINK, false), (V{1, 2, 5}));
    EXPECT_EQ(walk(n, Iter::FDtNODESLOT_DISP, false), (V{1, 5}));
    EXPECT_EQ(walk(n, Iter::FDtNODESLOT_ALL, true), (V{5, 4, 3, 2, 1}));
    EXPECT_EQ(walk(n, Iter::FDtNODESLOT_LINK, true), (V{5, 2, 1}));
    EXPECT_EQ(walk(n, Iter::FDtNODESLOT_DISP, true), (V{5, 1}));
    EXPECT_TRUE(n->FindSlot(2)->IsLinked());
    EXPECT_FALSE(n->FindSlot(3)->IsLinked());
    EXPECT_EQ(str(n->FindSlot(3)->LinkedText()), "two") << "a DOWN link keeps its target";
    // From the last matching slot: Prev walks on, Next leaves the iterator done, and a done
    // iterator moves no more.
    Iter rev(n, Iter::FDtNODESLOT_LINK, 1, 1);
    // The iterator starts on slot 5, the last match, so Next runs off the end. Prev cannot bring
    // it back after that, since a done iterator stays done.
    EXPECT_EQ(rev->_objID, 5u);
    EXPECT_FALSE(rev.Next());
    EXPECT_TRUE(rev.IsDone());
    EXPECT_EQ(rev.Slot(), nullptr);
    EXPECT_FALSE(rev.Prev());
    EXPECT_TRUE(rev.IsDone());
    Iter fwd(n, Iter::FDtNODESLOT_DISP, 1, 0);
    // Slots 2 to 4 are passed over in both directions: 1 to 5, then 5 back to 1, and one more Prev
    // fails.
    EXPECT_TRUE(fwd.Next());
    EXPECT_EQ(fwd->_objID, 5u);
    EXPECT_TRUE(fwd.Prev());
    EXPECT_EQ(fwd->_objID, 1u);
    EXPECT_FALSE(fwd.Prev());
    // Inactive, and over a node without slots.
    Iter off(n, Iter::FDtNODESLOT_ALL, 0, 0);
    EXPECT_TRUE(off.IsDone());
    EXPECT_EQ(off.Slot(), nullptr);
    EXPECT_FALSE(off.Next());
    EXPECT_TRUE(Iter(ds.GetNode(2), Iter::FDtNODESLOT_ALL, 1, 0).IsDone());
    EXPECT_TRUE(Iter(ds.GetNode(2), Iter::FDtNODESLOT_ALL, 1, 1).IsDone());
    EXPECT_TRUE(Iter(nullptr, Iter::FDtNODESLOT_ALL, 1, 0).IsDone());
  });
}

TEST(FDtNode, SlotsAndTheirNumbers) {
  runWorld([] {
    FDtDataSet ds(1);
    FDtNode* n = selection(ds, 1);
    // Slot number 0 is refused, because links use it for the node itself.
    EXPECT_EQ(n->addSlot(0, GNString("x")), nullptr);
    n->addSlot(7, GNString("a"));
    n->addSlot(3, GNString("b"));
    n->addSlot(7, GNString("c"));  // repeated numbers are allowed; lookups take the first
    // Holds the highest number given so far, not the latest: slot 3 was added after the first 7
    // and did not lower it. AddSlot counts on from here.
    EXPECT_EQ(n->_lastSlotID, 7u);
    EXPECT_EQ(n->_slotOrder.Count(), 3);
    EXPECT_EQ(str(n->FindSlot(7)->_text), "a");
    // Without a number the slot gets the last number plus one, here 7 + 1 = 8, and an empty text.
    FDtSlot* next = n->AddSlot();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->_objID, 8u);
    EXPECT_EQ(str(next->_text), "");
    FDtNode* q = question(ds, 2);
    // One more than the largest value wraps to 0, which is not a valid slot number, so the slot is
    // refused and the list stays empty.
    q->_lastSlotID = ~0ul;
    EXPECT_EQ(q->AddSlot(), nullptr) << "a number that wraps to 0";
    EXPECT_EQ(q->_slotOrder.Count(), 0);
    FDtSlot* s = n->FindSlot(3);
    EXPECT_EQ(s->AddSubSlot(0, GNString("x"), 1), nullptr);
    ASSERT_NE(s->AddSubSlot(2, GNString("Other"), 0), nullptr);
    // A sub-slot carries the number of the slot it belongs to, besides its own.
    EXPECT_EQ(s->_subSlotOrder[0]->_slotId, 3u);
    EXPECT_EQ(s->_subSlotOrder[0]->_enable, 0);
    EXPECT_EQ(s->_lastSubID, 2u);
    // Conditions are made once and declared again by a later line.
    EXPECT_TRUE(s->DeclareCondition(0, GNString("GAME.INFIELD"), GNString("I:eq"), GNString("1")));
    FDtCondition* disp = s->_pDispCond;
    // The name has no item after a point, so the declaration fails. The object made before is kept
    // but emptied: the earlier GAME.INFIELD condition does not survive a bad redeclaration.
    EXPECT_FALSE(s->DeclareCondition(0, GNString("GAME"), GNString("I:eq"), GNString("1")));
    EXPECT_EQ(s->_pDispCond, disp);
    EXPECT_TRUE(s->_pDispCond->IsEmpty());
    EXPECT_TRUE(s->DeclareCondition(1, GNString("GAME.GMTIME"), GNString("I:lt"), GNString("100")));
    EXPECT_NE(s->_pGotoCond, nullptr);
  });
}

TEST(FDtNode, WhichAttributesANodeEvaluates) {
  runWorld([] {
    FDtDataSet ds(1);
    FDtNode* n = selection(ds, 1);
    // An empty item name covers the whole category. A later record for a single item can make an
    // exception from it.
    EXPECT_EQ(n->SetEvalAttr(nm("GMREPORT"), FDtNameValTmpl<3>(), 1), 1);
    EXPECT_EQ(n->SetEvalAttr(nm("GMREPORT"), nm("GMCALL"), 0), 1);
    EXPECT_EQ(n->SetEvalAttr(nm("GAME"), nm("INFIELD"), 1), 1);
    EXPECT_EQ(n->SetEvalAttr(nm("GAME"), nm("INFIELD"), 0), 1) << "the same pair only switches";
    // Four calls leave three records, since the last one only changes the switch of GAME.INFIELD.
    // The list is sorted by name, with GAME before GMREPORT although it was added later.
    EXPECT_EQ(n->_attrList.Count(), 3);
    EXPECT_EQ(n->_attrList[0]->catName, nm("GAME"));
    EXPECT_EQ(n->_attrList[1]->itemName, FDtNameValTmpl<3>()) << "the whole category before its items";
    // NOTICE has no record of its own, so the one for the whole category answers. GMCALL has its
    // own, and that one decides; a pair with neither counts as off.
    EXPECT_TRUE(n->IsEnableAttr(nm("GMREPORT"), nm("NOTICE")));
    EXPECT_TRUE(n->IsEnableAttr(nm("GMREPORT"), nm("STUCK")));
    EXPECT_FALSE(n->IsEnableAttr(nm("GMREPORT"), nm("GMCALL")));
    EXPECT_FALSE(n->IsEnableAttr(nm("GAME"), nm("INFIELD")));
    EXPECT_FALSE(n->IsEnableAttr(nm("GAME"), nm("GMTIME")));
    EXPECT_FALSE(n->IsEnableAttr(nm("EXEC"), nm("RESCUE")));
    // An exact record decides even against a later whole-category one.
    FDtNode* m = selection(ds, 2);
    m->SetEvalAttr(nm("EXEC"), nm("A"), 1);
    m->SetEvalAttr(nm("EXEC"), FDtNameValTmpl<3>(), 0);
    EXPECT_TRUE(m->IsEnableAttr(nm("EXEC"), nm("A")));
    EXPECT_FALSE(m->IsEnableAttr(nm("EXEC"), nm("B")));
  });
}

TEST(FDtDataSet, TheTextView) {
  runWorld([] {
    FDtDataSet ds(12);
    FDtNode* zero = selection(ds, 0, "Start");
    // The quotes and the line break check that the view escapes texts, so a node stays on one
    // line.
    zero->_bodyText = "Pick \"one\"\n";
    zero->SetEvalAttr(nm("GAME"), nm("INFIELD"), 1);
    // A record that is switched off appears as IGNORE, and an empty item name is written as an
    // asterisk.
    zero->SetEvalAttr(nm("GMREPORT"), FDtNameValTmpl<3>(), 0);
    FDtSlot* s = zero->addSlot(1, GNString("Go"));
    s->DeclareCondition(0, GNString("game.infield"), GNString("I:eq"), GNString("0"));
    s->AddSubSlot(2, GNString("sub"), 0);
    FDtNode* q = question(ds, 4, "Ask");
    FDtSlot* t = q->addSlot(1, GNString("Name"));
    // Type, value and the shown mark are printed when set; the slot of node 0 has none of them,
    // and its line leaves them out.
    t->_type = "TEXT:SHOW";
    t->_value = "GMREPORT.DETAIL";
    t->_bShown = 1;
    link(ds, 3, FDtLINKSTAT_UP, 1, 0, 4);
    // Source slot 0 makes this the default link of node 4, which appears as "next" on the node's
    // own line and not under a slot.
    link(ds, 5, FDtLINKSTAT_UP, 0, 4, 0);
    ds.rebuildLink();
    const std::vector<std::string> expect = {
        "DATASET 12 nodes 2 links 2 last node 4 last link 5",
        "NODE 0 SELECTNODE label \"Start\" header \"Pick \\\"one\\\"\\n\" help \"\"",
        "  EVAL GAME.INFIELD",
        "  IGNORE GMREPORT.*",
        "  SLOT 1 text \"Go\" UP -> 4",
        "    DISP GAME.INFIELD I:eq \"0\"",
        "    SUBSLOT 2 Disable \"sub\"",
        "NODE 4 QUESTIONNODE label \"Ask\" header \"\" help \"\" next 0 (UP)",
        "  SLOT 1 text \"Name\" type \"TEXT:SHOW\" value \"GMREPORT.DETAIL\" shown",
        "LINK 3 UP slot 1 node 0 -> 4",
        "LINK 5 UP slot 0 node 4 -> 0",
    };
    EXPECT_EQ(dump(&ds), expect);
    EXPECT_EQ(dump(nullptr), std::vector<std::string>{"no data set"});
  });
}

// Objects that note their destruction.
namespace order {
std::string log;
// The base destructor has to be virtual for this to work, since the data set deletes the object
// through a pointer to FDtLink.
struct Link : FDtLink {
  using FDtLink::FDtLink;
  ~Link() override { log += "L"; }
};
struct Node : FDtSelectionNode {
  using FDtSelectionNode::FDtSelectionNode;
  ~Node() override { log += "N"; }
};
}  // namespace order

TEST(FDtDataSet, DestroysLinksThenNodes) {
  runWorld([] {
    order::log.clear();
    auto* ds = new FDtDataSet(1);
    // AddNode and AddLink take ownership, so nothing here is deleted by hand. Nodes and links are
    // added in turn, which shows that they are destroyed by kind and not in the order added.
    ds->AddNode(new order::Node(1));
    ds->AddLink(new order::Link(1));
    ds->AddNode(new order::Node(2));
    ds->AddLink(new order::Link(2));
    // Ownership passes even when the node is refused: AddNode deletes the duplicate itself, and
    // the caller must not use that pointer again.
    ds->AddNode(new order::Node(2));  // refused: destroyed at once
    EXPECT_EQ(order::log, "N");
    order::log.clear();
    delete ds;
    EXPECT_EQ(order::log, "LLNN");
  });
}

// Each object the pool refuses (the object itself or the list element that would hold it)
// is left out and released: the operation answers null or 0 and its list is unchanged. The room
// left in the world grows from nothing to enough for every allocation in turn.
TEST(FDtDataSet, EveryRefusedObjectIsLeftOut) {
  // The rounds use 0, 24, 40, 56 and so on. Since 1400 = 24 + 86 * 16, the last round is exactly
  // 1400, which the "enough room" check below needs; another step could pass over it.
  for (unsigned room = 0; room <= 1400; room = room == 0 ? 24 : room + 16) {
    SCOPED_TRACE(room);
    runWorld([&] {
      // Data set, node and slot are made before the pool is filled, so a refusal can only hit the
      // objects under test.
      FDtDataSet ds(1);
      FDtNode* n = selection(ds, 1);
      FDtSlot* s = n->addSlot(1, GNString("s"));
      std::vector<void*> fill = gntest::leaveRoom(room);
      struct Outcome {
        const char* what;
        bool done;
        int count;
        int before;
      };
      // Each count is taken just before its own operation. The operations share the remaining
      // room, so an earlier one can succeed and leave too little for the next.
      const int nodes = ds._nodeList.Count();
      const bool node = selection(ds, 2) != nullptr;
      const int links = ds._linkList.Count();
      // Node 2 may have been refused a moment ago. The link is still recorded then, since a link
      // to a missing node is allowed.
      const bool lk = link(ds, 1, FDtLINKSTAT_UP, 1, 1, 2) != nullptr;
      const int slots = n->_slotOrder.Count();
      const bool slot = n->addSlot(2, GNString("t")) != nullptr;
      const int subs = s->_subSlotOrder.Count();
      const bool sub = s->AddSubSlot(1, GNString("u"), 1) != nullptr;
      const int attrs = n->_attrList.Count();
      const bool attr = n->SetEvalAttr(nm("GAME"), nm("INFIELD"), 1) == 1;
      s->DeclareCondition(0, GNString("A.B"), GNString("I:eq"), GNString("1"));
      for (const Outcome& o : {Outcome{"node", node, ds._nodeList.Count(), nodes}, Outcome{"link", lk, ds._linkList.Count(), links},
                               Outcome{"slot", slot, n->_slotOrder.Count(), slots},
                               Outcome{"sub-slot", sub, s->_subSlotOrder.Count(), subs},
                               Outcome{"attribute", attr, n->_attrList.Count(), attrs}}) {
        // Ties the answer to the list: one more entry on success, the same count on refusal. An
        // object reported as refused but left in the list would fail here.
        EXPECT_EQ(o.count, o.before + (o.done ? 1 : 0)) << o.what;
      }
      EXPECT_NE(s->_pDispCond, nullptr) << "conditions come from the core heap";
      if (room >= 1400) {
        EXPECT_TRUE(node && lk && slot && sub && attr) << "enough room for all";
      }
      if (room == 0) {
        EXPECT_FALSE(node || lk || slot || sub || attr) << "room for none";
      }
      // Resolves the links over whatever was created, including rounds where the link exists and
      // node 2 does not.
      ds.rebuildLink();
      // Returns the memory taken by leaveRoom before the data set is destroyed at the end of the
      // round.
      gntest::giveBack(fill);
    });
  }
}

}  // namespace nodetest
