// The questionnaire text format: framing, every keyword of nodes, slots and links with their
// language columns and skip rules, and the writer's exact text, which reads back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/main/faq/libfdt/qnr_fixture.h"

namespace formattest {

using namespace qnrtest;
using fdttest::runWorld;
using Lines = std::vector<std::string>;

// A data set around the given lines of one section.
std::string inNode(const char* kind, const std::string& body) {
  // The body must be empty or end with a line feed, because END NODE follows it directly; without
  // one, the closing line would become part of the body's last line. The node's id is 5 in every
  // text built here.
  return std::string("DEF DATASET 1\n  DEF ") + kind + " 5\n" + body + "  END NODE\nEND DATASET\n";
}

// Checks which lines open and close a data set and its sections. Anything that opens no section is
// skipped without ending the parse, so the sections after it are still read. Node 0 is accepted
// while link 0 is not, and the view lists node 0 before node 5 although it is defined later.
TEST(QnrFormat, TheDataSetsFraming) {
  runWorld([] {
    EXPECT_EQ(parsed("LABEL x\nEND DATASET\n"), Lines{"no data set"});
    // The id must start with a digit: "x1" opens no data set, while "7x" below is read as 7.
    EXPECT_EQ(parsed("DEF DATASET x1\nEND DATASET\n"), Lines{"no data set"});
    // Without an id the line opens nothing, so the DEF after it has no data set to belong to.
    EXPECT_EQ(parsed("DEF DATASET\nDEF FOO 1\n"), Lines{"no data set"});
    EXPECT_EQ(parsed("free text\n# a comment\nDEF DATASET 7x\nEND DATASET\n"),
              (Lines{"DATASET 7 nodes 0 links 0 last node 0 last link 0"}));
    // Nothing after the data set's end is read, a second data set included.
    EXPECT_EQ(parsed("DEF DATASET 2\nEND DATASET\nDEF DATASET 3\nDEF SELECTNODE 1\nEND NODE\nEND DATASET\n"),
              (Lines{"DATASET 2 nodes 0 links 0 last node 0 last link 0"}));
    // END lines that match no open section are handed to the section and skipped.
    EXPECT_EQ(parsed("DEF DATASET 2\nEND NODE\nEND\nDEF SELECTNODE 1\nEND LINK\nLABEL in\nEND NODE\nEND DATASET\n"),
              (Lines{"DATASET 2 nodes 1 links 0 last node 1 last link 0",
                     "NODE 1 SELECTNODE label \"in\" header \"\" help \"\""}));
    // A repeated node id, a link id 0 and an unknown section open nothing; their lines are read
    // as data set lines and skipped, their END lines too.
    EXPECT_EQ(parsed("DEF DATASET 2\n"
                     "DEF SELECTNODE 5\nLABEL first\nEND NODE\n"
                     "DEF SELECTNODE 5\nLABEL second\nEND NODE\n"
                     "DEF QUESTIONNODE 0\nLABEL zero\nEND NODE\n"
                     "DEF LINK 0\nUP 0 0 5\nEND LINK\n"
                     "DEF THING 4\nLABEL x\nEND THING\n"
                     "END DATASET\n"),
              (Lines{"DATASET 2 nodes 2 links 0 last node 5 last link 0",
                     "NODE 0 QUESTIONNODE label \"zero\" header \"\" help \"\"",
                     "NODE 5 SELECTNODE label \"first\" header \"\" help \"\""}));
  });
}

// Each body is read inside a node with id 5 and compared through the text view, which shows label,
// header and help on one line and the EVAL and IGNORE names on lines of their own.
TEST(QnrFormat, NodeLines) {
  runWorld([] {
    struct Case {
      std::string body;
      // Counts from 0: language 1 takes the second column, and the first one where the line has no
      // second.
      unsigned char lang;
      Lines nodeLines;  // the node's lines of the text view
    };
    // A later line replaces an earlier one: HELP a, HELP b leaves "b", and IGNORE A.B turns the
    // two EVAL lines for A.B into one IGNORE. IGNORE GM.* has no effect on EVAL GM.*, so a whole
    // category cannot be ignored this way. Names without a category or a dot are skipped. Each
    // half of a name is cut to 15 characters, and a # outside quotes ends the line even inside a
    // word.
    const Case cases[] = {
        {"LABEL\nHEADER first second\n", 1, {"NODE 5 SELECTNODE label \"\" header \"second\" help \"\""}},
        {"HEADER first\n", 1, {"NODE 5 SELECTNODE label \"\" header \"first\" help \"\""}},
        {"HEADER first second\nHELP h1 h2\n", 0, {"NODE 5 SELECTNODE label \"\" header \"first\" help \"h1\""}},
        {"HELP a\nHELP b\nLABEL x\nLABEL \"y z\"\n", 1, {"NODE 5 SELECTNODE label \"y z\" header \"\" help \"b\""}},
        {"EVAL gm.notice\nEVAL GM.*\nIGNORE GM.*\nEVAL .X\nEVAL NODOT\nEVAL\n", 0,
         {"NODE 5 SELECTNODE label \"\" header \"\" help \"\"", "  EVAL GM.*", "  EVAL GM.NOTICE"}},
        {"EVAL A.B\nEVAL a.b\nIGNORE A.B\n", 0, {"NODE 5 SELECTNODE label \"\" header \"\" help \"\"", "  IGNORE A.B"}},
        {"EVAL ABCDEFGHIJKLMNOPQ.RSTUVWXYZ0123456789\n", 0,
         {"NODE 5 SELECTNODE label \"\" header \"\" help \"\"", "  EVAL ABCDEFGHIJKLMNO.RSTUVWXYZ012345"}},
        {"LABEL abc#def\n", 0, {"NODE 5 SELECTNODE label \"abc\" header \"\" help \"\""}},
        {"LABEL \"a#b\" # c\n", 0, {"NODE 5 SELECTNODE label \"a#b\" header \"\" help \"\""}},
        {"label x\nHeader y\n", 0, {"NODE 5 SELECTNODE label \"\" header \"\" help \"\""}},  // keywords are case-sensitive
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.body);
      Lines got = parsed(inNode("SELECTNODE", c.body), c.lang);
      // Erasing the first element of an empty vector is undefined, so a failed parse has to stop
      // the test here.
      ASSERT_FALSE(got.empty());
      // Drops the data set's own line, leaving the node's.
      got.erase(got.begin());
      EXPECT_EQ(got, c.nodeLines);
    }
    // A line of 40 arguments keeps 32: the 32nd is a column, the 33rd no longer is.
    std::string header = "HEADER";
    // The keyword and c1 to c39 make the 40 arguments.
    for (int i = 1; i < 40; ++i) header += " c" + std::to_string(i);
    // The keyword is one of the 32 arguments kept, so c1 to c31 survive. Language 30 is the 31st
    // column, c31, the last one there is.
    Lines at31 = parsed(inNode("SELECTNODE", header + "\n"), 30);
    EXPECT_EQ(at31[1], "NODE 5 SELECTNODE label \"\" header \"c31\" help \"\"");
    // Language 31 would be c32, which was cut off, so the header falls back to the first column,
    // c1.
    Lines at32 = parsed(inNode("SELECTNODE", header + "\n"), 31);
    EXPECT_EQ(at32[1], "NODE 5 SELECTNODE label \"\" header \"c1\" help \"\"");
  });
}

// Slots take different arguments by node kind: a selection node has the id and the text columns, a
// question node has type and value before the text. A line with too few arguments or with id 0
// makes no slot, and the lines around it are still read.
TEST(QnrFormat, SlotLines) {
  runWorld([] {
    struct Case {
      const char* kind;
      // Order matters within a body, as a line that names a slot applies only to one already
      // defined above it.
      std::string body;
      unsigned char lang;
      Lines slotLines;  // after the node's line
    };
    // In the SLOT 9 row the first DISP comes before any slot 9 and is lost; the repeated SLOT 9
    // makes a second slot, but the later DISP still goes to the first. A question slot is hidden
    // when its type has no colon or has exactly HIDE after the first one, so "A:B:HIDE" is shown.
    // For SUBSLOT, id 0 and the unknown slot 9 are dropped, and only the exact word Disable
    // disables: "disable" gives Enable.
    const Case cases[] = {
        {"SELECTNODE", "SLOT 0 Yes\nSLOT3 Yes\nSLOT 2\nSLOT x No\n", 0, {"  SLOT 3 text \"Yes\""}},
        {"SELECTNODE", "SLOT 1 ja en\nSLOT 2 only\n", 1, {"  SLOT 1 text \"en\"", "  SLOT 2 text \"only\""}},
        {"SELECTNODE", "SLOT12 twelve more\n", 1, {"  SLOT 12 text \"twelve\""}},
        {"SELECTNODE", "DISP 9 GAME.INFIELD I:eq 1\nSLOT 9 Nine\nSLOT 9 Again\nGOTO 9 GAME.INFIELD I:eq 0\nDISP 9 A.B S:ne x\n",
         0,
         {"  SLOT 9 text \"Nine\"", "    DISP A.B S:ne \"x\"", "    GOTO GAME.INFIELD I:eq \"0\"", "  SLOT 9 text \"Again\""}},
        {"SELECTNODE", "SLOT 1 a\nDISP 1 GAME I:eq 1\n", 0, {"  SLOT 1 text \"a\"", "    DISP .* I:eq \"1\" (empty)"}},
        {"QUESTIONNODE", "SLOT 4 TEXT:SHOW V Name\n", 0, {"  SLOT 4 text \"Name\" type \"TEXT:SHOW\" value \"V\" shown"}},
        {"QUESTIONNODE", "SLOT 4 TEXT:HIDE V Name\nSLOT 5 TEXT V Name\nSLOT 6 A:B:HIDE V N\nSLOT 7 X:HIDEX V N\n", 0,
         {"  SLOT 4 text \"Name\" type \"TEXT:HIDE\" value \"V\"", "  SLOT 5 text \"Name\" type \"TEXT\" value \"V\"",
          "  SLOT 6 text \"N\" type \"A:B:HIDE\" value \"V\" shown", "  SLOT 7 text \"N\" type \"X:HIDEX\" value \"V\" shown"}},
        {"QUESTIONNODE", "SLOT 1 T:S V ja en\nSLOT 2 T:S V only\nSLOT 3 short\n", 1,
         {"  SLOT 1 text \"en\" type \"T:S\" value \"V\" shown", "  SLOT 2 text \"only\" type \"T:S\" value \"V\" shown"}},
        {"QUESTIONNODE", "SLOT8 T:S V eight\nSLOT0 T:S V zero\n", 0, {"  SLOT 8 text \"eight\" type \"T:S\" value \"V\" shown"}},
        {"QUESTIONNODE",
         "SLOT 4 T V N\nSUBSLOT 4 2 Disable Other\nSUBSLOT 4 3 Enable Third\nSUBSLOT 4 0 Enable Zero\nSUBSLOT 9 1 Enable "
         "None\nSUBSLOT 4 5 disable Lower\n",
         0,
         {"  SLOT 4 text \"N\" type \"T\" value \"V\"", "    SUBSLOT 2 Disable \"Other\"", "    SUBSLOT 3 Enable \"Third\"",
          "    SUBSLOT 5 Enable \"Lower\""}},
        // DISP and GOTO are taken only in a selection node.
        {"QUESTIONNODE", "SLOT 1 T V N\nDISP 1 A.B I:eq 1\n", 0, {"  SLOT 1 text \"N\" type \"T\" value \"V\""}},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.body);
      Lines got = parsed(inNode(c.kind, c.body), c.lang);
      // The data set and node lines are always expected, and the iterator arithmetic below needs
      // both to exist.
      ASSERT_GE(got.size(), 2u);
      EXPECT_EQ(Lines(got.begin() + 2, got.end()), c.slotLines);
    }
  });
}

// A link line is a keyword and three numbers, where slot and node may also be joined as "S3@10",
// with the letters before the slot number ignored. The keyword counts even when the numbers cannot
// be read: "DOWN 1 2" gives DOWN with zeros.
TEST(QnrFormat, LinkLines) {
  runWorld([] {
    struct Case {
      std::string body;
      const char* link;
    };
    // The numbers are taken all together or not at all: "UP 3@x 20" keeps neither the 3 nor the
    // 20. The lower-case "up" is not a keyword, so its row shows a link's initial state, UP with
    // zeros. Of two valid lines the later one wins.
    const Case cases[] = {
        {"UP 3 10 20", "LINK 4 UP slot 3 node 10 -> 20"},
        {"UP S3@10 20", "LINK 4 UP slot 3 node 10 -> 20"},
        {"DOWN slot3@10 20", "LINK 4 DOWN slot 3 node 10 -> 20"},
        {"HIDE x y", "LINK 4 HIDE slot 0 node 0 -> 0"},
        {"UP S3-10 20", "LINK 4 UP slot 0 node 0 -> 0"},
        {"UP S@10 20", "LINK 4 UP slot 0 node 0 -> 0"},
        {"UP 3@x 20", "LINK 4 UP slot 0 node 0 -> 0"},
        {"DOWN 1 2", "LINK 4 DOWN slot 0 node 0 -> 0"},
        {"up 1 2 3", "LINK 4 UP slot 0 node 0 -> 0"},
        {"UP 1 2 3\nHIDE 4 5 6", "LINK 4 HIDE slot 4 node 5 -> 6"},
        {"UP 1 2", "LINK 4 UP slot 0 node 0 -> 0"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.body);
      const Lines got = parsed("DEF DATASET 1\nDEF LINK 4\n" + c.body + "\nEND LINK\nEND DATASET\n");
      // One line for the data set and one for the link; got[1] is read only after this holds.
      ASSERT_EQ(got.size(), 2u);
      EXPECT_EQ(got[1], c.link);
    }
  });
}

// ---- Writing --------------------------------------------------------------------------

std::string written(const FDtDataSet& ds) {
  // Large enough for every data set written in these tests; the check on Dropped fails if one
  // outgrows it, so a cut text is never compared as a whole one.
  char buf[16384];
  FDtFileWriter w(buf, sizeof buf);
  EXPECT_TRUE(ds.writeSection(w));
  EXPECT_EQ(w.Dropped(), 0u);
  // Copies up to the terminator the writer leaves in the buffer, as buf itself ends with this
  // function.
  return buf;
}

// The text is compared exactly, including indentation, order and quoting, first for an almost
// empty data set and then for one that uses each kind of line. LABEL, HEADER and HELP are written
// even when empty.
TEST(QnrFormat, TheWritersText) {
  runWorld([] {
    FDtDataSet empty(9);
    fdttest::selection(empty, 0);
    EXPECT_EQ(written(empty),
              "DEF DATASET 9\n"
              "  DEF SELECTNODE 0\n"
              "    LABEL \"\"\n"
              "    HEADER \"\"\n"
              "    HELP \"\"\n"
              "  END NODE\n"
              "END DATASET\n");
    // Without an output a data set writes nothing and answers false.
    FDtFileWriter none;
    // A writer built without arguments has nowhere to write. A buffer that is too small is a
    // different case: there the answer is still true.
    EXPECT_FALSE(empty.writeSection(none));

    FDtDataSet ds(4);
    // The label holds a quote, a line feed and a tab, which come out as \", \n and the octal \011,
    // so the label stays on one line of the text.
    FDtNode* n = fdttest::selection(ds, 2, "say \"hi\"\n\tnow");
    // An empty item name stands for the whole category and is written as "GMREPORT.*". The last
    // argument chooses the keyword: 1 gives EVAL and 0 gives IGNORE.
    n->SetEvalAttr(fdttest::nm("gmreport"), FDtNameValTmpl<3>(), 1);
    n->SetEvalAttr(fdttest::nm("GMREPORT"), fdttest::nm("GMCALL"), 0);
    FDtSlot* s = n->addSlot(1, GNString("One"));
    // The first argument chooses the list: 0 is written as DISP and 1 as GOTO.
    s->DeclareCondition(0, GNString("GAME.INFIELD"), GNString("I:eq"), GNString("1"));
    s->DeclareCondition(1, GNString("GAME.GMTIME"), GNString("I:lt"), GNString("100"));
    // The last argument 0 is written as "Disable"; the line names the slot's id first and then its
    // own, "SUBSLOT 1 3".
    s->AddSubSlot(3, GNString("sub"), 0);
    FDtNode* q = fdttest::question(ds, 3, "Q");
    FDtSlot* t = q->addSlot(7, GNString("Name"));
    // With a type and a value set, the slot is written in the long form, type and value before the
    // text.
    t->_type = "TEXT:SHOW";
    t->_value = "GMREPORT.DETAIL";
    fdttest::link(ds, 5, FDtLINKSTAT_HIDE, 1, 2, 3);
    // 9 is no named link status here; the expected text shows that it is written as DOWN.
    fdttest::link(ds, 6, static_cast<FDtLinkStatus>(9), 0, 3, 2);
    EXPECT_EQ(written(ds),
              "DEF DATASET 4\n"
              "  DEF SELECTNODE 2\n"
              "    LABEL \"say \\\"hi\\\"\\n\\011now\"\n"
              "    HEADER \"\"\n"
              "    HELP \"\"\n"
              "    EVAL \"GMREPORT.*\"\n"
              "    IGNORE \"GMREPORT.GMCALL\"\n"
              "    SLOT 1 \"One\"\n"
              "    DISP 1 \"GAME.INFIELD\" \"I:eq\" \"1\"\n"
              "    GOTO 1 \"GAME.GMTIME\" \"I:lt\" \"100\"\n"
              "      SUBSLOT 1 3 \"Disable\" \"sub\"\n"
              "  END NODE\n"
              "  DEF QUESTIONNODE 3\n"
              "    LABEL \"Q\"\n"
              "    HEADER \"\"\n"
              "    HELP \"\"\n"
              "    SLOT 7 \"TEXT:SHOW\" \"GMREPORT.DETAIL\" \"Name\"\n"
              "  END NODE\n"
              "  DEF LINK 5\n"
              "    HIDE 1 2 3\n"
              "  END LINK\n"
              "  DEF LINK 6\n"
              "    DOWN 0 3 2\n"
              "  END LINK\n"
              "END DATASET\n");
    // A sink of the caller's, here a host stream (as a developer's tool would write a file).
    char* streamed = nullptr;
    std::size_t streamedSize = 0;
    // The stream allocates its own buffer and stores address and size through the two pointers, so
    // nothing has to be sized beforehand.
    std::FILE* f = open_memstream(&streamed, &streamedSize);
    ASSERT_NE(f, nullptr);
    FDtFileWriter toFile(
        [](void* fp, const unsigned char* d, unsigned len) { std::fwrite(d, 1, len, static_cast<std::FILE*>(fp)); }, f);
    EXPECT_TRUE(ds.writeSection(toFile));
    // Closing comes before the comparison because the address and size are only sure to be current
    // after a flush or close. The buffer outlives the stream and is freed separately below.
    std::fclose(f);
    EXPECT_EQ(std::string(streamed, streamedSize), written(ds));
    std::free(streamed);
    // A buffer too small keeps what fits, terminated, and counts the rest.
    char small[16];
    FDtFileWriter cut(small, sizeof small);
    // Running out of room is no failure to writeSection; a caller learns of it from Dropped.
    EXPECT_TRUE(ds.writeSection(cut));
    // 16 bytes hold 15 characters and the terminator: the 13 of "DEF DATASET 4", a line feed and
    // one space of the next line's indentation.
    EXPECT_STREQ(small, "DEF DATASET 4\n ");
    // The two counts add up to the full length, so a caller can work out the buffer size needed
    // from a cut run.
    EXPECT_EQ(cut.Written() + cut.Dropped(), written(ds).size());
  });
}

// Everything the writer writes reads back: the same data set, names in upper case and one
// header column; a question node's slot without a value is written in the short form, which
// question nodes do not read.
TEST(QnrFormat, WrittenTextReadsBack) {
  // Builds a data set with awkward texts, writes it, parses the text and compares the text views
  // of both, so a difference shows up as a line and not as a field of some object.
  runWorld([] {
    FDtDataSet ds(11);
    FDtNode* a = fdttest::selection(ds, 0, "Start \"here\"");
    // Line feed, tab and backslash each need to survive quoting. The backslash here is followed by
    // a space; one followed by the letter n is tried on its own at the end.
    a->_bodyText = "line one\nline two\ttabbed \\ back";
    // The second byte of the pair 0x81 0x22 has the code of a double quote, so the text survives
    // only if writer and reader treat that byte alike.
    a->_helpText = "\x82\xa0\x81\x22 two-byte";
    a->SetEvalAttr(fdttest::nm("game"), fdttest::nm("infield"), 1);
    a->SetEvalAttr(fdttest::nm("GMREPORT"), FDtNameValTmpl<3>(), 1);
    a->SetEvalAttr(fdttest::nm("GMREPORT"), fdttest::nm("GMCALL"), 0);
    FDtSlot* s1 = a->addSlot(1, GNString("first"));
    s1->DeclareCondition(0, GNString("GAME.INFIELD"), GNString("S:ne"), GNString("off \"x\""));
    s1->DeclareCondition(1, GNString("GAME.GMTIME"), GNString("I:ge"), GNString("1"));
    // An empty text is written as a quoted empty argument and still counts as one, so this slot
    // comes back, whereas a bare "SLOT 2" makes no slot.
    a->addSlot(2, GNString(""));
    FDtNode* q = fdttest::question(ds, 4, "Q");
    FDtSlot* t = q->addSlot(3, GNString("typed"));
    t->_type = "TEXT:HIDE";
    t->_value = "GMREPORT.DETAIL";
    t->AddSubSlot(1, GNString("on"), 1);
    t->AddSubSlot(2, GNString("off"), 0);
    // No type or value is set, so this slot takes the short form with only id and text, too few
    // arguments for a question node.
    q->addSlot(5, GNString("no value"));
    fdttest::link(ds, 1, FDtLINKSTAT_UP, 1, 0, 4);
    fdttest::link(ds, 2, FDtLINKSTAT_DOWN, 0, 4, 0);
    fdttest::link(ds, 3, FDtLINKSTAT_HIDE, 2, 0, 4);
    // The links were added straight to the data set, so they are rebuilt by hand before both the
    // text and the expected view are taken.
    ds.rebuildLink();
    const std::string text = written(ds);
    // The expectation comes from the original object and not from a fixed list, so a slot or link
    // added above is covered without further change.
    Lines expect = fdttest::dump(&ds);
    // The short form of question-node slot 5 is not read back.
    expect.erase(std::remove(expect.begin(), expect.end(), "  SLOT 5 text \"no value\""), expect.end());
    EXPECT_EQ(parsed(text), expect);
    // A text holding a backslash and the letter n reads back as a line feed.
    FDtDataSet b(1);
    // In memory the label is the four characters a, backslash, n and b.
    fdttest::selection(b, 0, "a\\nb");
    const std::string bt = written(b);
    MemoryBrowser back(bytesOf(bt));
    back.parseAll();
    ASSERT_NE(back._parsedDS, nullptr);
    // Reads the label from the parsed node itself, as the line feed is to be seen unescaped.
    EXPECT_EQ(fdttest::str(back._parsedDS->GetNode(0)->_label), "a\nb");
  });
}

}  // namespace formattest
