// The browsing history, the evaluation step and the browser: moves along links and back, the
// attribute values as each position sees them, the iterators, the callbacks run one a call, the
// automatic moves, and the browse states.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/main/faq/libfdt/qnr_fixture.h"

namespace histtest {

using namespace qnrtest;
using fdttest::link;
using fdttest::nm;
using fdttest::runEngine;
using fdttest::runWorld;
using fdttest::selection;
using fdttest::str;

// Nodes 0..5: 0 links to 1 (slot 1) and 2 (slot 2) and has node 1 as its default; 1 to 3 and 4;
// 3 to 5; slot 9 of node 0 names node 7, which does not exist.
struct Tree {
  // Declared ahead of ghost, but both members are built before the constructor body runs, so the
  // body can already store the address of ghost in a slot.
  FDtDataSet ds{1};
  Tree() {
    for (unsigned long id = 0; id <= 5; ++id) selection(ds, id, ("n" + std::to_string(id)).c_str());
    ds.GetNode(0)->addSlot(1, GNString("to 1"));
    ds.GetNode(0)->addSlot(2, GNString("to 2"));
    ds.GetNode(0)->addSlot(9, GNString("to 7"));
    ds.GetNode(1)->addSlot(1, GNString("to 3"));
    ds.GetNode(1)->addSlot(2, GNString("to 4"));
    ds.GetNode(3)->addSlot(1, GNString("to 5"));
    // The arguments run link id, state, source slot, source node, target node. Source slot 0
    // stands for the node itself, so link 3 makes node 1 the default of node 0, while link 4 leads
    // from slot 1 of node 1 to node 3.
    link(ds, 1, FDtLINKSTAT_UP, 1, 0, 1);
    link(ds, 2, FDtLINKSTAT_UP, 2, 0, 2);
    link(ds, 3, FDtLINKSTAT_UP, 0, 0, 1);
    link(ds, 4, FDtLINKSTAT_UP, 1, 1, 3);
    link(ds, 5, FDtLINKSTAT_UP, 2, 1, 4);
    link(ds, 6, FDtLINKSTAT_UP, 1, 3, 5);
    // The slots take their targets from the link list here, so this call has to follow the last
    // link(). Slot 9 is set by hand afterwards because no link record names it.
    ds.rebuildLink();
    // Slot 9 of node 0 pointing at a node the data set does not hold.
    FDtSlot* s = ds.GetNode(0)->FindSlot(9);
    // The slot looks properly linked: state UP and a non-null node pointer. But the data set holds
    // no node 7, so a move through it begins and then finds no node.
    s->_linkStat = FDtLINKSTAT_UP;
    s->_linkedNodeId = 7;
    s->_linkedNode = &ghost;
  }
  FDtSelectionNode ghost{7};
};

// Lists the node ids from the start node to the newest record, including records beyond the
// current position. After a Back it can therefore be longer than the way to the current node.
std::vector<unsigned long> path(FDtHist& h) {
  std::vector<unsigned long> out;
  for (FDtHistPathIter it(&h); !it.IsDone(); it.Next()) out.push_back(it.Current()->node->_objID);
  return out;
}
// ~0ul stands for "no current node". The tree uses ids 0 to 5 and 7, so the value cannot be
// confused with one of its nodes.
unsigned long cur(FDtHist& h) { return h.CurNode() ? h.CurNode()->_objID : ~0ul; }

// Follows one history through forward moves, backward moves, a cut path and failed moves. The
// steps build on each other: every expectation depends on the position left by the lines before
// it.
TEST(FDtHist, MovesAndBack) {
  runWorld([] {
    Tree t;
    FDtHist h(&t.ds, 0);
    EXPECT_EQ(cur(h), 0u);
    EXPECT_EQ(h.Back(), nullptr) << "at the start node";
    EXPECT_EQ(cur(h), 0u);
    // The first argument is a slot number of the current node, with 0 for its default link. The
    // second is 1 when the node being left is left automatically, and Back later relies on that
    // mark.
    EXPECT_EQ(h.MoveTo(1, 0)->_objID, 1u);
    EXPECT_EQ(h.MoveTo(1, 1)->_objID, 3u);  // node 1 left automatically
    EXPECT_EQ(h.MoveTo(1, 0)->_objID, 5u);
    EXPECT_EQ(path(h), (std::vector<unsigned long>{0, 1, 3, 5}));
    EXPECT_EQ(h.Back()->_objID, 3u);
    // The position goes from 2 straight to 0: the record at position 1 carries the automatic mark,
    // so Back does not stop there.
    EXPECT_EQ(h.Back()->_objID, 0u) << "passing over node 1, left automatically";
    EXPECT_EQ(h._curPos, 0);
    EXPECT_EQ(path(h), (std::vector<unsigned long>{0, 1, 3, 5})) << "the later records stay";
    // Moving to the node that followed keeps the rest of the path; elsewhere cuts it.
    EXPECT_EQ(h.MoveTo(0, 0)->_objID, 1u) << "slot 0: the default node";
    EXPECT_EQ(path(h), (std::vector<unsigned long>{0, 1, 3, 5}));
    // From node 1 at position 1 the recorded follower is node 3, but slot 2 leads to node 4. The
    // records of 3 and 5 are dropped and 4 takes position 2.
    EXPECT_EQ(h.MoveTo(2, 0)->_objID, 4u);
    EXPECT_EQ(path(h), (std::vector<unsigned long>{0, 1, 4}));
    // A slot without a link, or one leading to a missing node.
    EXPECT_EQ(h.MoveTo(1, 0), nullptr);
    EXPECT_EQ(cur(h), 4u);
    // Node 4 stands at position 2, and these two steps return to node 0, the node that has a slot
    // 9.
    h.Back();
    h.Back();
    // This failure differs from the one at node 4. There the slot had no link and the current node
    // stayed; here the link is UP, so the position advances although no node is found, and it
    // takes a Back to recover.
    EXPECT_EQ(h.MoveTo(9, 0), nullptr);
    EXPECT_EQ(h.CurNode(), nullptr) << "the move left no current node";
    EXPECT_EQ(h.MoveTo(1, 0), nullptr);
    EXPECT_EQ(h.Back()->_objID, 0u) << "back to the node the move started from";
    // GotoNext follows the same default link as slot 0 in MoveTo: from node 0 it reaches node 1,
    // which has no such link itself.
    EXPECT_EQ(h.GotoNext(0)->_objID, 1u);
    EXPECT_EQ(h.GotoNext(0), nullptr) << "node 1 has no default node";
  });
}

TEST(FDtHist, NoStartNode) {
  runWorld([] {
    Tree t;
    // The tree ends at node 5, so the history starts without a node record. Values have no
    // position to belong to, and setting one adds nothing to the attribute list.
    FDtHist h(&t.ds, 42);
    EXPECT_EQ(h.CurNode(), nullptr);
    EXPECT_EQ(h._nodeRecList.Count(), 0);
    h.SetAttrValue(GNString("A"), GNString("B"), GNString("v"));
    EXPECT_EQ(h._attrRecList.Count(), 0);
    EXPECT_EQ(h.GetAttrValue(nm("A"), nm("B")), nullptr);
    EXPECT_EQ(h.NumberOfDispSlots(), 0) << "an iteration without a current node is done at once";
    EXPECT_EQ(h.DispSlot(0), nullptr);
    EXPECT_EQ(h.Back(), nullptr);
    EXPECT_EQ(h.Eval(), FDtHist::FDtHISTEVAL_TERM);
    // A null data set is accepted too and gives the same state, a history without a current node.
    FDtHist none(nullptr, 0);
    EXPECT_EQ(none.CurNode(), nullptr);
  });
}

TEST(FDtHist, AttributeValuesByPosition) {
  runWorld([] {
    Tree t;
    FDtHist h(&t.ds, 0);
    auto at = [&](const char* c, const char* i) {
      const GNString* v = h.GetAttrValue(nm(c), nm(i));
      return v ? str(*v) : std::string("<none>");
    };
    // Reads by a dotted "CATEGORY.ITEM" name and takes the record made last, whatever the current
    // position is. The test compares this answer with the one from at().
    auto last = [&](const char* name) {
      const GNString* v = h.CurrentAttrValue(GNString(name));
      return v ? str(*v) : std::string("<none>");
    };
    // Both calls reach the same record: the second replaces "first" with "a", and the list stays
    // at one entry.
    h.SetAttrValue(GNString("game"), GNString("x"), GNString("first"));
    h.SetAttrValue(GNString("GAME"), GNString("X"), GNString("a"));
    EXPECT_EQ(h._attrRecList.Count(), 1) << "letter case does not count";
    EXPECT_EQ(at("GAME", "X"), "a");
    h.MoveTo(1, 0);
    EXPECT_EQ(at("GAME", "X"), "a") << "seen from earlier on the path";
    // Set at position 1, this makes a second record instead of overwriting the one from position
    // 0. That is why "a" shows again after the Back.
    h.SetAttrValue(GNString("GAME"), GNString("X"), GNString("b"));
    EXPECT_EQ(at("GAME", "X"), "b");
    EXPECT_EQ(last("GAME.X"), "b");
    h.Back();
    EXPECT_EQ(at("GAME", "X"), "a") << "the later node's value is not seen";
    EXPECT_EQ(last("GAME.X"), "b") << "the record made last, wherever it is";
    // Position 0 already has a record for this name, so its value changes in place. The record
    // from position 1 remains the newest, and the dotted lookup still answers "b".
    h.SetAttrValue(GNString("GAME"), GNString("X"), GNString("a2"));
    EXPECT_EQ(at("GAME", "X"), "a2");
    EXPECT_EQ(last("GAME.X"), "b") << "a changed value does not move its record";
    EXPECT_EQ(last("GAME.X.Y"), "b") << "the item ends at the next point";
    EXPECT_EQ(last("GAME"), "<none>");
    EXPECT_EQ(last("OTHER.X"), "<none>");
    // Only the first fifteen characters of each part count.
    h.SetAttrValue(GNString("ABCDEFGHIJKLMNOP"), GNString("ITEM"), GNString("long"));
    EXPECT_EQ(at("ABCDEFGHIJKLMNOQRS", "item"), "long");
    // The attribute iterator gives each name once, on its record made last.
    std::vector<std::string> names;
    // Three records exist here: GAME.X at positions 0 and 1, and the long name at position 0. The
    // iterator yields two entries in name order, taking "b" for GAME.X and passing over "a2".
    FDtHistAttrIter it(&h);
    for (; !it.IsDone(); it.Next()) names.push_back(str(it.Current()->catName.MakeString()) + "=" + str(it.Current()->attrValue));
    EXPECT_EQ(names, (std::vector<std::string>{"ABCDEFGHIJKLMNO=long", "GAME=b"}));
    EXPECT_FALSE(it.Next());
    EXPECT_TRUE(it._lastCat.IsEmpty());
    // Moving elsewhere after the Back drops the later node's records.
    h.MoveTo(2, 0);
    EXPECT_EQ(last("GAME.X"), "a2");
    EXPECT_EQ(h._attrRecList.Count(), 2);
  });
}

TEST(FDtHist, DisplayedSlotsFollowTheirConditions) {
  runWorld([] {
    Tree t;
    FDtNode* n = t.ds.GetNode(1);
    // Kind 0 declares the display condition of the slot; kind 1 would declare its goto condition.
    // While GAME.INFIELD has no value the condition does not hold, and slot 2 is hidden.
    n->FindSlot(2)->DeclareCondition(0, GNString("GAME.INFIELD"), GNString("S:eq"), GNString("on"));
    FDtHist h(&t.ds, 0);
    h.MoveTo(1, 0);
    EXPECT_EQ(h.NumberOfDispSlots(), 1);
    // The argument of DispSlot is an index among the displayed slots, counted from 0, not a slot
    // number: index 0 gives slot 1.
    EXPECT_EQ(h.DispSlot(0)->_objID, 1u);
    EXPECT_EQ(h.DispSlot(1), nullptr);
    h.SetAttrValue(GNString("GAME"), GNString("INFIELD"), GNString("on"));
    EXPECT_EQ(h.NumberOfDispSlots(), 2);
    EXPECT_EQ(h.DispSlot(1)->_objID, 2u);
    // Walked from the end too; a LINK walk does not look at display conditions.
    FDtHistIter rev(h, FDtNodeSlotIter::FDtNODESLOT_DISP, 1, 1);
    EXPECT_EQ(rev.Slot()->_objID, 2u);
    h.SetAttrValue(GNString("GAME"), GNString("INFIELD"), GNString("off"));
    // With the value "off" the condition of slot 2 fails, so a new reverse walk starts on slot 1
    // instead.
    FDtHistIter rev2(h, FDtNodeSlotIter::FDtNODESLOT_DISP, 1, 1);
    EXPECT_EQ(rev2.Slot()->_objID, 1u);
    const FDtHist& ch = h;
    unsigned n2 = 0;
    // Slot 2 is hidden at this point, yet the walk counts two slots, since both have links. It
    // also shows that a const history can be iterated.
    for (FDtHistIter it(ch, FDtNodeSlotIter::FDtNODESLOT_LINK, 1, 0); !it.IsDone(); it.Next()) ++n2;
    EXPECT_EQ(n2, 2u);
  });
}

// ---- Evaluation ----------------------------------------------------------------------------

namespace calls {
// Shared by the callbacks below and not reset between tests, so a test that checks it clears it
// first.
std::vector<std::string> log;
// Notes which attribute was asked for and answers with the string passed as user data. That
// pointer has to stay valid as long as the callback can run; the tests pass string literals.
void cpp(void* user, const char* c, const char* i, GNString& r) {
  log.push_back(std::string(c) + "." + i);
  r = static_cast<const char*>(user);
}
// The C form writes into a buffer of the given size. The size goes into the log as well, so a test
// can check what the engine offers.
void cform(void* user, const char* c, const char* i, char* buf, int size) {
  log.push_back(std::string("c:") + c + "." + i + "/" + std::to_string(size));
  std::strncpy(buf, static_cast<const char*>(user), static_cast<std::size_t>(size));
}
// Fills the buffer to its last byte and leaves no terminating null, so the caller has to bound the
// text itself.
void fill(void*, const char*, const char*, char* buf, int size) { std::memset(buf, 'w', static_cast<std::size_t>(size)); }
}  // namespace calls

// The const_cast only fits the string to the void* parameter; the callback reads it and does not
// write through it.
void reg(const char* c, const char* i, const char* answer) {
  FDtAddCallback(c, i, calls::cpp, const_cast<char*>(answer));
}

// Repeats Eval until it answers something other than CONT and keeps that last answer too. The
// limit turns an evaluation that does not settle into a failed comparison instead of a hang.
std::vector<FDtHist::EvalResult> evalAll(FDtHist& h, int limit = 20) {
  std::vector<FDtHist::EvalResult> out;
  for (int i = 0; i < limit; ++i) {
    out.push_back(h.Eval());
    if (out.back() != FDtHist::FDtHISTEVAL_CONT) break;
  }
  return out;
}
const auto CONT = FDtHist::FDtHISTEVAL_CONT;
const auto TERM = FDtHist::FDtHISTEVAL_TERM;
const auto MOVE = FDtHist::FDtHISTEVAL_MOVE;
const auto STOP = FDtHist::FDtHISTEVAL_STOP;
using R = std::vector<FDtHist::EvalResult>;

TEST(FDtHistEval, OneCallbackACall) {
  // runEngine is needed here because callbacks are registered with the global descriptor, which
  // the runWorld test further down does without.
  runEngine([] {
    calls::log.clear();
    reg("GAME", "INFIELD", "on");
    reg("GAME", "GMTIME", "1");
    reg("GENERIC", "VERSION", "v");
    // The third argument is left null and the C form goes into the fourth. The record for NONE has
    // neither, so it is found but has nothing to run.
    FDtDataSet::pSystemGlobalDesc->AddCallback(nm("GENERIC"), nm("PLATFORM"), nullptr, calls::cform,
                                               const_cast<char*>("ps2"));
    FDtDataSet::pSystemGlobalDesc->AddCallback(nm("GENERIC"), nm("NONE"), nullptr, nullptr, nullptr);
    FDtDataSet ds(1);
    FDtNode* n = selection(ds, 0);
    n->SetEvalAttr(nm("game"), nm("infield"), 1);
    n->SetEvalAttr(nm("GAME"), nm("GMTIME"), 1);
    n->SetEvalAttr(nm("GENERIC"), nm("PLATFORM"), 1);
    n->SetEvalAttr(nm("GENERIC"), nm("ABSENT"), 1);
    n->SetEvalAttr(nm("GENERIC"), nm("NONE"), 1);
    n->SetEvalAttr(nm("GENERIC"), nm("VERSION"), 0);  // switched off: costs nothing
    FDtHist h(&ds, 0);
    // Five attributes are switched on and each takes one call, even ABSENT and NONE, which run no
    // function. The sixth call makes the decision: the node has neither slots nor a default, hence
    // TERM.
    EXPECT_EQ(evalAll(h), (R{CONT, CONT, CONT, CONT, CONT, TERM}));
    // The order is by name, not by declaration: INFIELD was declared before GMTIME but runs after
    // it.
    EXPECT_EQ(calls::log, (std::vector<std::string>{"GAME.GMTIME", "GAME.INFIELD", "c:GENERIC.PLATFORM/4096"}));
    EXPECT_EQ(str(*h.GetAttrValue(nm("GAME"), nm("INFIELD"))), "on");
    EXPECT_EQ(str(*h.GetAttrValue(nm("GENERIC"), nm("PLATFORM"))), "ps2");
    EXPECT_EQ(h.GetAttrValue(nm("GENERIC"), nm("ABSENT")), nullptr) << "no callback serves it";
    EXPECT_EQ(h.GetAttrValue(nm("GENERIC"), nm("NONE")), nullptr) << "a record without functions";
    EXPECT_EQ(h.GetAttrValue(nm("GENERIC"), nm("VERSION")), nullptr);
    EXPECT_EQ(h.Eval(), TERM) << "the decision again, without callbacks";
    EXPECT_EQ(calls::log.size(), 3u);
  });
}

TEST(FDtHistEval, AWholeCategory) {
  runEngine([] {
    calls::log.clear();
    for (const char* item : {"NOTICE", "GMCALL", "HARASSMENT", "STUCK", "BLOCK"}) reg("GMREPORT", item, "on");
    reg("EXEC", "RESCUE", "on");
    FDtDataSet ds(1);
    FDtNode* n = selection(ds, 0);
    // An empty item name stands for the whole category, so the registered callbacks decide which
    // items are evaluated.
    n->SetEvalAttr(nm("GMREPORT"), FDtNameValTmpl<3>(), 1);
    n->SetEvalAttr(nm("GMREPORT"), nm("GMCALL"), 0);
    n->SetEvalAttr(nm("EXEC"), FDtNameValTmpl<3>(), 0);  // off: nothing of the category runs
    FDtHist h(&ds, 0);
    // Five GMREPORT callbacks are registered and GMCALL is switched off by its own record. That
    // leaves four CONT answers before the decision.
    EXPECT_EQ(evalAll(h), (R{CONT, CONT, CONT, CONT, TERM}));
    EXPECT_EQ(calls::log, (std::vector<std::string>{"GMREPORT.BLOCK", "GMREPORT.HARASSMENT", "GMREPORT.NOTICE",
                                                    "GMREPORT.STUCK"}));
    EXPECT_EQ(h._attrRecList.Count(), 4);
  });
}

TEST(FDtHistEval, ACallbackFillingItsBuffer) {
  runEngine([] {
    FDtDataSet::pSystemGlobalDesc->AddCallback(nm("A"), nm("B"), nullptr, calls::fill, nullptr);
    FDtDataSet ds(1);
    selection(ds, 0)->SetEvalAttr(nm("A"), nm("B"), 1);
    FDtHist h(&ds, 0);
    // The callback writes no terminating null into the buffer, so this call has to limit the text
    // by length when it stores the value.
    EXPECT_EQ(h.Eval(), CONT);
    const GNString* v = h.GetAttrValue(nm("A"), nm("B"));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(str(*v), std::string(4063, 'w')) << "cut to what a string holds";
  });
}

TEST(FDtHistEval, WithoutTheEngineTheDecisionStillComes) {
  // runWorld sets up no engine, so the enabled attribute A.B costs no CONT. The first call already
  // decides, and the linked slot makes that STOP rather than TERM.
  runWorld([] {
    FDtDataSet ds(1);
    FDtNode* n = selection(ds, 0);
    n->SetEvalAttr(nm("A"), nm("B"), 1);
    n->addSlot(1, GNString("x"));
    selection(ds, 1);
    link(ds, 1, FDtLINKSTAT_UP, 1, 0, 1);
    ds.rebuildLink();
    FDtHist h(&ds, 0);
    EXPECT_EQ(h.Eval(), STOP);
  });
}

// Puts a goto condition (kind 1) on a slot of node 0: the slot can be taken automatically once the
// attribute equals the value.
void gotoOn(FDtDataSet& ds, unsigned long slot, const char* attr, const char* value) {
  ds.GetNode(0)->FindSlot(slot)->DeclareCondition(1, GNString(attr), GNString("I:eq"), GNString(value));
}

// Node 0 with slots 1..4 leading to nodes 1..4: which automatic move the goto conditions make.
TEST(FDtHistEval, TheDecision) {
  runEngine([] {
    reg("GAME", "INFIELD", "1");
    struct Case {
      const char* name;
      // A plain function pointer, so the lambdas in the table must not capture anything; they
      // reach the data set through their parameter.
      void (*setUp)(FDtDataSet&);
      FDtHist::EvalResult result;
      unsigned long node;  // the current node afterwards
    };
    // Builds what the cases share: node 0 evaluates GAME.INFIELD, which the callback answers with
    // "1", and slots 1 to 4 lead to nodes 1 to 4. The default node is 4.
    auto base = [](FDtDataSet& ds, bool withDefault) {
      FDtNode* n = selection(ds, 0);
      n->SetEvalAttr(nm("GAME"), nm("INFIELD"), 1);
      for (unsigned long id = 1; id <= 4; ++id) {
        n->addSlot(id, GNString("s"));
        selection(ds, id);
        link(ds, id, FDtLINKSTAT_UP, id, 0, id);
      }
      if (withDefault) link(ds, 9, FDtLINKSTAT_UP, 0, 0, 4);
    };
    const Case cases[] = {
        {"no goto, a default node: wait", [](FDtDataSet&) {}, STOP, 0},
        {"two hold: the first in display order",
         [](FDtDataSet& ds) {
           // Slot 3 gets its condition first, yet slot 2 is taken: the order of the slots decides,
           // not the order of the declarations.
           gotoOn(ds, 3, "GAME.INFIELD", "1");
           gotoOn(ds, 2, "GAME.INFIELD", "1");
         },
         MOVE, 2},
        {"false, then true", [](FDtDataSet& ds) {
           // The condition on slot 1 compares "1" with "0" and fails. The search goes on to slot 4
           // rather than ending at the first condition.
           gotoOn(ds, 1, "GAME.INFIELD", "0");
           gotoOn(ds, 4, "GAME.INFIELD", "1");
         }, MOVE, 4},
        {"no value yet never fires", [](FDtDataSet& ds) { gotoOn(ds, 1, "GAME.GMTIME", "0"); }, STOP, 0},
        {"a hidden slot is never taken",
         [](FDtDataSet& ds) {
           gotoOn(ds, 1, "GAME.INFIELD", "1");
           ds.GetNode(0)->FindSlot(1)->_linkStat = FDtLINKSTAT_HIDE;
         },
         STOP, 0},
        {"a false display condition hides it",
         [](FDtDataSet& ds) {
           // The goto condition holds, but the display condition wants 5 and the value is 1. The
           // slot is not displayed, so its goto condition has no effect.
           gotoOn(ds, 1, "GAME.INFIELD", "1");
           ds.GetNode(0)->FindSlot(1)->DeclareCondition(0, GNString("GAME.INFIELD"), GNString("I:eq"), GNString("5"));
         },
         STOP, 0},
        {"no target is passed over",
         [](FDtDataSet& ds) {
           gotoOn(ds, 1, "GAME.INFIELD", "1");
           gotoOn(ds, 2, "GAME.INFIELD", "1");
           // _bShown keeps slot 1 displayed without a target, and its goto condition holds. The
           // missing target is thus what makes the search go on to slot 2.
           FDtSlot* s = ds.GetNode(0)->FindSlot(1);
           s->_linkedNode = nullptr;
           s->_bShown = 1;
         },
         MOVE, 2},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      FDtDataSet ds(1);
      base(ds, true);
      // Links are resolved before setUp runs, because some cases then change the link state or
      // target of a resolved slot by hand.
      ds.rebuildLink();
      c.setUp(ds);
      FDtHist h(&ds, 0);
      // One CONT for GAME.INFIELD, then the decision. A move is a result of its own, so the
      // evaluation of the new node waits for a later call.
      EXPECT_EQ(evalAll(h), (R{CONT, c.result}));
      EXPECT_EQ(cur(h), c.node);
      if (c.result == MOVE) {
        EXPECT_EQ(h._curStep, 0) << "the new node starts from its first record";
        EXPECT_EQ(h._nodeRecList[0]->bAutoMode, 1) << "node 0 was left automatically";
      }
    }
    // No default node and no displayed slot: the end.
    FDtDataSet ds(1);
    selection(ds, 0);
    FDtHist h(&ds, 0);
    EXPECT_EQ(h.Eval(), TERM);
  });
}

// ---- The browser -------------------------------------------------------------------------

TEST(FDtBrowserStates, ReadingToTheFirstStop) {
  runEngine([] {
    reg("GMREPORT", "NOTICE", "on");
    MemoryBrowser b(datapack::writeQuestionnaire(smallQuestionnaire()));
    // Small chunks spread the file over several steps, so that the READING state can be seen more
    // than once.
    b.chunks = {64};
    EXPECT_EQ(b.MoveTo(1), nullptr) << "before a history every move is null";
    EXPECT_EQ(b.Back(), nullptr);
    EXPECT_EQ(b.CurNode(), nullptr);
    EXPECT_EQ(b.CurDepth(), 0);
    int reading = 0;
    // Step runs inside the loop condition, so s keeps the first state that is not READING for the
    // checks below.
    BrowseStatus s = FDtBROWSESTAT_INIT;
    while ((s = b.Step()) == FDtBROWSESTAT_READING) ++reading;
    EXPECT_GT(reading, 2);
    EXPECT_EQ(s, FDtBROWSESTAT_MOVE) << "the data set is complete";
    EXPECT_EQ(b.Step(), FDtBROWSESTAT_STOP);
    EXPECT_EQ(b.Step(), FDtBROWSESTAT_STOP) << "waiting changes nothing";
    EXPECT_EQ(b.CurNode()->_objID, 0u);
    // MoveTo(0) and past the displayed slots go to the default node, and with none do nothing.
    EXPECT_EQ(b.MoveTo(0), nullptr);
    EXPECT_EQ(b.MoveTo(3), nullptr);
    // A move that finds no target leaves the state at STOP; a successful one sets MOVE, which
    // makes the next Step evaluate the new node.
    EXPECT_EQ(b._curStat, FDtBROWSESTAT_STOP);
    EXPECT_EQ(b.Back(), nullptr) << "at the start node";
    EXPECT_EQ(b._curStat, FDtBROWSESTAT_STOP);
    EXPECT_EQ(b.MoveTo(1)->_objID, 1u);
    EXPECT_EQ(b._curStat, FDtBROWSESTAT_MOVE);
    EXPECT_EQ(b.CurDepth(), 1);
    EXPECT_EQ(b.Step(), FDtBROWSESTAT_CONT) << "node 1 evaluates GMREPORT.NOTICE";
    EXPECT_EQ(b.Step(), FDtBROWSESTAT_STOP);
    EXPECT_EQ(str(*b._hist->CurrentAttrValue(GNString("GMREPORT.NOTICE"))), "on");
    EXPECT_EQ(b.MoveTo(5)->_objID, 2u) << "past the slots: the default node";
    EXPECT_EQ(b.CurDepth(), 2);
    EXPECT_EQ(b.Step(), FDtBROWSESTAT_TERM);
    EXPECT_EQ(b.Back()->_objID, 1u) << "back out of an ended questionnaire";
    EXPECT_EQ(b.CurDepth(), 1);
    // Going back also sets MOVE, so an ended questionnaire becomes active again and node 1 is
    // evaluated on the next Step.
    EXPECT_EQ(b._curStat, FDtBROWSESTAT_MOVE);
    // A new history over the data set in memory, without reading.
    const int reads = b.reads;
    ASSERT_NE(b.ResetHist(2), nullptr);
    EXPECT_EQ(b._curStat, FDtBROWSESTAT_MOVE);
    EXPECT_EQ(b.CurNode()->_objID, 2u);
    EXPECT_EQ(b.CurDepth(), 0);
    // A missing start node still yields a history object, just without a current node. The next
    // Step then ends with TERM, not with an error.
    EXPECT_EQ(b.ResetHist(9)->CurNode(), nullptr) << "a start node the data set lacks";
    EXPECT_EQ(b.Step(), FDtBROWSESTAT_TERM);
    EXPECT_EQ(b.reads, reads);
    // ResetAll reads the file again.
    b.ResetAll(0);
    EXPECT_EQ(b._curStat, FDtBROWSESTAT_INIT);
    EXPECT_EQ(b._parsedDS, nullptr);
    EXPECT_EQ(b.stepUntilSettled(), FDtBROWSESTAT_STOP);
    EXPECT_GT(b.reads, reads);
    EXPECT_EQ(b.opens, 2);
  });
}

TEST(FDtBrowserStates, ErrorsAndTheStartNode) {
  runWorld([] {
    // Nodes numbered from 1: an error, although the start node exists.
    MemoryBrowser from1(bytesOf("DEF DATASET 1\nDEF SELECTNODE 1\nEND NODE\nEND DATASET\n"), 0, 1);
    EXPECT_EQ(from1.stepUntilSettled(), FDtBROWSESTAT_ERROR);
    EXPECT_EQ(from1._hist, nullptr);
    EXPECT_EQ(from1.ResetHist(1), nullptr);
    EXPECT_EQ(from1._curStat, FDtBROWSESTAT_ERROR);
    // An empty file, and a failed open.
    MemoryBrowser empty(Bytes{});
    EXPECT_EQ(empty.stepUntilSettled(), FDtBROWSESTAT_ERROR);
    MemoryBrowser failed(bytesOf("DEF DATASET 1\n"));
    failed.failOpen = true;
    EXPECT_EQ(failed.Step(), FDtBROWSESTAT_ERROR);
    // The error state is lasting: a further Step reports it again.
    EXPECT_EQ(failed.Step(), FDtBROWSESTAT_ERROR);
    // A start node that is not there: the first evaluation ends the questionnaire.
    MemoryBrowser missing(bytesOf("DEF DATASET 1\nDEF SELECTNODE 0\nEND NODE\nEND DATASET\n"), 0, 5);
    EXPECT_EQ(missing.stepUntilSettled(), FDtBROWSESTAT_TERM);
    // Evaluating without a history fails; aborting asks the file operations.
    missing._curStat = FDtBROWSESTAT_CONT;
    delete missing._hist;
    missing._hist = nullptr;
    EXPECT_EQ(missing.Step(), FDtBROWSESTAT_ERROR);
    missing._curStat = FDtBROWSESTAT_ABORTING;
    EXPECT_EQ(missing.Step(), FDtBROWSESTAT_ERROR);
    // The language column comes from the browser.
    MemoryBrowser en(datapack::writeQuestionnaire(smallQuestionnaire()), 1);
    EXPECT_EQ(en.stepUntilSettled(), FDtBROWSESTAT_STOP);
    EXPECT_EQ(str(en.CurNode()->_bodyText), "Choose");
    EXPECT_EQ(str(en._hist->DispSlot(0)->DispText()), "Question");
  });
}

}  // namespace histtest
