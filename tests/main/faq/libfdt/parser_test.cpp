// The file parser: the steps and what each file operation's answer does, line ends across
// chunks of every size, long lines and NUL bytes, the binary form's header, the end of the data
// set, resets, and the section stack's bound.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/main/faq/libfdt/qnr_fixture.h"

namespace parsertest {

using namespace qnrtest;
using fdttest::runWorld;
using Lines = std::vector<std::string>;

// A questionnaire with every kind of line, long and short, in the given line ends.
Bytes everyKind(datapack::QnrLineEnd end) {
  datapack::Questionnaire q = smallQuestionnaire();
  q.preamble = "# written for the parser's tests";
  std::string help(300, 'h');
  help.append(" \"quoted\" \t and \x82\xa0 two-byte");
  q.nodes[0].help = help;
  q.nodes[0].slots[0].disp = datapack::QnrCondition{"GAME.INFIELD", "I:eq", "1"};
  q.nodes[0].slots[1].go = datapack::QnrCondition{"GAME.GMTIME", "I:lt", "100"};
  q.nodes[1].slots[0].subSlots = {{2, false, "Other"}, {3, true, "More"}};
  q.nodes[2].evals = {{"EXEC.RESCUE", true}, {"GMREPORT.*", true}, {"GMREPORT.GMCALL", false}};
  q.links.push_back({9, "HIDE", 2, 0, 2, true});
  return datapack::writeQuestionnaire(q, end);
}

TEST(QnrParser, ChunksOfEverySizeGiveTheSameDataSet) {
  runWorld([] {
    for (auto end : {datapack::QnrLineEnd::lf, datapack::QnrLineEnd::crlf, datapack::QnrLineEnd::cr}) {
      const Bytes file = everyKind(end);
      const Lines whole = parsed(file);
      ASSERT_GT(whole.size(), 10u);
      ASSERT_EQ(whole, parsed(everyKind(datapack::QnrLineEnd::lf))) << "every line end reads alike";
      for (std::size_t n = 1; n <= 2048; n += n < 64 ? 1 : 37) {
        ASSERT_EQ(parsed(file, 0, {n}), whole) << "chunks of " << n;
      }
      std::mt19937 rng(static_cast<unsigned>(file.size()));
      for (int run = 0; run < 50; ++run) {
        std::vector<std::size_t> sizes;
        for (int i = 0; i < 20; ++i) sizes.push_back(1 + rng() % 300);
        ASSERT_EQ(parsed(file, 0, sizes), whole) << "run " << run;
      }
    }
  });
}

TEST(QnrParser, LineEndsAcrossChunks) {
  runWorld([] {
    // A carriage return ending one chunk and the line feed starting the next are one line end.
    const std::string text = "DEF DATASET 1\r\nDEF SELECTNODE 2\r\nLABEL a\r\n\r\nEND NODE\r\nEND DATASET\r\n";
    MemoryBrowser split(bytesOf(text));
    split.chunks = {14, 1, 200};
    split.parseAll();
    EXPECT_EQ(split._lineCount, 6);
    ASSERT_NE(split._parsedDS, nullptr);
    EXPECT_EQ(fdttest::str(split._parsedDS->GetNode(2)->_label), "a");
    // Lone carriage returns end lines too, at a chunk's end or not.
    MemoryBrowser cr(bytesOf("DEF DATASET 1\rDEF SELECTNODE 2\rLABEL b\rEND NODE\rEND DATASET\r"));
    cr.chunks = {14, 3};
    cr.parseAll();
    EXPECT_EQ(cr._lineCount, 5);
    EXPECT_EQ(fdttest::str(cr._parsedDS->GetNode(2)->_label), "b");
  });
}

TEST(QnrParser, LongLinesAndNulBytes) {
  runWorld([] {
    const std::string head = "DEF DATASET 1\nDEF SELECTNODE 2\nLABEL ";
    const std::string tail = "\nEND NODE\nEND DATASET\n";
    auto label = [&](const std::string& text, std::vector<std::size_t> chunks) {
      MemoryBrowser b(bytesOf(head + text + tail));
      b.chunks = std::move(chunks);
      b.parseAll();
      return b._parsedDS && b._parsedDS->GetNode(2) ? fdttest::str(b._parsedDS->GetNode(2)->_label) : "<none>";
    };
    // 3,000 bytes over two chunks reach the parser whole.
    const std::string t3000(3000 - 6, 'x');
    EXPECT_EQ(label(t3000, {2048}), t3000);
    // A line of 5,000 bytes is cut at 4,063, in chunks of any size.
    const std::string t5000(5000 - 6, 'y');
    for (std::size_t n : {1ul, 7ul, 1000ul, 2048ul}) {
      EXPECT_EQ(label(t5000, {n}), std::string(4063 - 6, 'y')) << "chunks of " << n;
    }
    // A NUL cuts the line there, whether the rest of the line is in the same chunk or not.
    const std::string withNul = std::string("abc") + '\0' + "def ghi";
    for (std::size_t n : {1ul, 4ul, 5ul, 2048ul}) EXPECT_EQ(label(withNul, {n}), "abc") << "chunks of " << n;
  });
}

TEST(QnrParser, TheStepsAndTheirAnswers) {
  runWorld([] {
    const Bytes file = bytesOf("DEF DATASET 1\nEND DATASET\nDEF SELECTNODE 2\n");
    // Open answering "still working" twice, then done: the read follows in the same call.
    MemoryBrowser b(file);
    b.openConts = 2;
    EXPECT_EQ(b.DoFileParse(), 1);
    EXPECT_EQ(b.DoFileParse(), 1);
    EXPECT_EQ(b.log, "Oo");
    EXPECT_EQ(b.DoFileParse(), 0) << "the third call opens, reads and finds the data set's end";
    EXPECT_EQ(b.log, "OooR");
    ASSERT_NE(b._parsedDS, nullptr);
    // After the end nothing more is read or closed.
    EXPECT_EQ(b.DoFileParse(), 0);
    EXPECT_EQ(b.DoFileParse(), 0);
    EXPECT_EQ(b.log, "OooR");
    EXPECT_EQ(b.closes, 0);
    const Lines first = fdttest::dump(b._parsedDS);
    // A reset parses the same file again to the same data set.
    b.resetDataSet();
    EXPECT_EQ(b._parsedDS, nullptr);
    b.openConts = 0;
    b.parseAll();
    EXPECT_EQ(fdttest::dump(b._parsedDS), first);

    // Reads answering "still working", the end of the file, then closing.
    MemoryBrowser c(bytesOf("LABEL x\nDEF DATASET 4\n"));
    c.readConts = 1;
    EXPECT_EQ(c.parseAll(), 4);
    EXPECT_EQ(c.log, "ORrRrC");
    ASSERT_NE(c._parsedDS, nullptr) << "a data set without its end stays as it was";
    EXPECT_EQ(c._parseStep, 5);
    EXPECT_EQ(c.DoFileParse(), 1) << "a finished parser answers 1 and does nothing";
    EXPECT_EQ(c.log, "ORrRrC");
    c.resetDataSet();

    // A failed open finishes at once; a read answering done with no bytes ends like the end.
    MemoryBrowser d(file);
    d.failOpen = true;
    EXPECT_EQ(d.DoFileParse(), 0);
    EXPECT_EQ(d._parsedDS, nullptr);
    MemoryBrowser e(bytesOf("DEF DATASET 4\n"));
    e.endAnswer = FDtFILE_DONE;
    e.parseAll();
    EXPECT_EQ(e.log, "ORRC");
    e.resetDataSet();
  });
}

TEST(QnrParser, TheLastLineNeedsItsLineEnd) {
  runWorld([] {
    // Without the last line's end the data set never ends: its links stay unresolved.
    const std::string text =
        "DEF DATASET 1\nDEF SELECTNODE 0\nSLOT 1 a\nEND NODE\nDEF SELECTNODE 1\nEND NODE\nDEF LINK 1\nUP 1 0 1\nEND LINK\nEND DATASET";
    MemoryBrowser open(bytesOf(text));
    open.parseAll();
    ASSERT_NE(open._parsedDS, nullptr);
    EXPECT_EQ(open._stackDepth, 1) << "the data set is still open";
    EXPECT_EQ(open._parsedDS->GetNode(0)->GetLinkedNodeID(1), 0u);
    MemoryBrowser closed(bytesOf(text + "\n"));
    closed.parseAll();
    EXPECT_EQ(closed._stackDepth, 0);
    EXPECT_EQ(closed._parsedDS->GetNode(0)->GetLinkedNodeID(1), 1u);
  });
}

TEST(QnrParser, TheBinaryForm) {
  runWorld([] {
    Bytes bin(48, 0);
    std::memcpy(bin.data(), "#FDtBIN1", 8);
    for (int i = 0; i < 8; ++i) bin[16 + i] = static_cast<u8>(0x11 * (i + 1));
    bin.insert(bin.end(), 5000, 'z');
    MemoryBrowser b(bin);
    const int calls = b.parseAll();
    ASSERT_NE(b._parsedDS, nullptr);
    EXPECT_EQ(b._parsedDS->_objID, 0x8877665544332211ul);
    EXPECT_EQ(b._parsedDS->_nodeList.Count(), 0);
    EXPECT_EQ(b.reads, 3) << "every chunk is read once, to the file's end";
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(b.log, "ORRRRC");
    // 47 bytes, or no NUL after the magic: read as text (which has no data set).
    Bytes short47(bin.begin(), bin.begin() + 47);
    MemoryBrowser s(short47);
    s.parseAll();
    EXPECT_EQ(s._parsedDS, nullptr);
    Bytes noNul = bin;
    noNul[8] = ' ';
    MemoryBrowser t(noNul);
    t.parseAll();
    EXPECT_EQ(t._parsedDS, nullptr);
    // The form is the first chunk's: a magic in a later chunk is text.
    Bytes later = bytesOf(std::string(100, '\n'));
    later.insert(later.end(), bin.begin(), bin.begin() + 48);
    MemoryBrowser u(later);
    u.chunks = {100, 2048};
    u.parseAll();
    EXPECT_EQ(u._parsedDS, nullptr);
  });
}

// An object that opens a nested section for every DEF line it is handed.
struct Nesting : FDtObject {
  static int defs;
  Nesting() : FDtObject(0) {}
  FDtObject* ParseLine(unsigned char, const GNString* av, unsigned short, GNString& mark) override {
    if (av[0].Compare("DEF") != 0) return nullptr;
    ++defs;
    mark = "X";
    children.push_back(new Nesting);
    return children.back();
  }
  unsigned char writeSection(FDtFileWriter&) const override { return 1; }
  ~Nesting() override {
    for (Nesting* n : children) delete n;
  }
  std::vector<Nesting*> children;
};
int Nesting::defs = 0;

TEST(QnrParser, TheSectionStackHoldsSixteen) {
  runWorld([] {
    Nesting::defs = 0;
    MemoryBrowser b(Bytes{});
    Nesting root;
    b._objStack[0] = &root;
    b._endMarkStack[0] = "TOP";
    b._stackDepth = 1;
    for (int i = 0; i < 20; ++i) {
      GNString line("DEF MORE");
      EXPECT_EQ(b._parseLine(line), 1);
    }
    EXPECT_EQ(b._stackDepth, 16);
    EXPECT_EQ(Nesting::defs, 15) << "the DEF lines that would pass 16 sections are skipped";
    // Other lines still reach the innermost section; an END closes one section at a time.
    GNString end("END X");
    EXPECT_EQ(b._parseLine(end), 1);
    EXPECT_EQ(b._stackDepth, 15);
    b._stackDepth = 0;
  });
}

}  // namespace parsertest
