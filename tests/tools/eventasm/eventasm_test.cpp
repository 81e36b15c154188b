// The event script assembler: block layout, every operand form, labels, sub-state
// instructions, the data file and the error messages for bad source.
#include "tools/datapack/eventasm.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using datapack::assembleEvent;

// Reads a little-endian halfword; two bytes must exist at the offset.
std::uint32_t u16(const Bytes& b, std::size_t at) { return b[at] | (b[at + 1] << 8); }
// Joins two halfwords, the low one first, and needs four bytes at the offset.
std::uint32_t u32(const Bytes& b, std::size_t at) { return u16(b, at) | (u16(b, at + 2) << 16); }

// The code bytes of a block.
Bytes code(const Bytes& block) {
  // The entry count is at 4. Two halfwords per entry follow from 8, an offset and an event number,
  // so the immediate count comes at 8 + 4 * tags. In the first test below, 3 entries put that
  // count at 20, and its 2 immediates and the unused word put the code at 36.
  std::size_t tags = u16(block, 4);
  std::size_t imms = u16(block, 8 + 4 * tags);
  std::size_t start = datapack::eventCodeStart(static_cast<std::uint32_t>(tags), static_cast<std::uint32_t>(imms));
  return Bytes(block.begin() + static_cast<std::ptrdiff_t>(start), block.end());
}

// Assembles a script that must be valid and returns its code bytes.
Bytes codeOf(const std::string& src) {
  // A script without an entry is an error, so one is put in front, which moves the caller's source
  // down a line.
  auto r = assembleEvent(".entry 0\n" + src);
  EXPECT_TRUE(r.ok()) << src << "\n" << r.errorText();
  // Empty bytes for a failed script let the caller's comparison fail without reading a block that
  // has no header.
  return r.ok() ? code(r.block) : Bytes{};
}

// Compares a whole block byte by byte, which pins the order of its tables as well as the encoding
// of its code.
TEST(EventAsm, WritesTheBlockHeaderTablesAndCode) {
  auto r = assembleEvent(R"(
      .entry 0            ; initialisation
        SET L1, #-2
        END
      .entry 17
      start:
        ADD Z3, #70000
        SET L2, #-2      ; the same value shares its immediate
        END
      .entry default, start
  )",
                         0x01000167);
  ASSERT_TRUE(r.ok()) << r.errorText();
  // SET takes 5 bytes and END 1, so event 17 and the label start both fall at offset 6, and the
  // default entry, numbered 0xFFFE, points there too. An immediate operand is 0x8000 plus its
  // index: -2 is index 0 for both SETs, and 70000, or 0x11170, is index 1, hence 0x8001 in the
  // ADD.
  const Bytes expected = {
      0x67, 0x01, 0x00, 0x01,  // owner
      3,    0,    0,    0,     // tag count, unused
      0,    0,    6,    0,    6, 0,           // tag offsets
      0,    0,    17,   0,    0xFE, 0xFF,     // event numbers
      2,    0,    0,    0,                    // immediate count, unused
      0xFE, 0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00,  // -2, 70000
      0,    0,    0,    0,                    // unused word
      3,    1,    0,    0x00, 0x80, 0,        // SET L1, imm 0; END
      7,    3,    0x10, 0x01, 0x80,           // ADD Z3, imm 1
      3,    2,    0,    0x00, 0x80, 0,        // SET L2, imm 0; END
  };
  EXPECT_EQ(r.block, expected);
}

TEST(EventAsm, WorkOperandFormsEncodeToTheirWords) {
  struct Case {
    const char* text;
    std::uint32_t word;
  };
  // A work operand is a base plus its number: L from 0, Z from 0x1000, S from 0x7F00 and P from
  // 0x7F80, so Z95 is 0x1000 + 95 = 0x105F. A named value is another spelling of a number, as
  // S.dir is S3. The @ form gives the word itself, and # gives 0x8000 plus an index into the
  // immediates.
  const Case cases[] = {
      {"L0", 0x0000},      {"L63", 0x003F},   {"l7", 0x0007},       {"Z0", 0x1000},       {"Z95", 0x105F},
      {"S0", 0x7F00},      {"S127", 0x7F7F},  {"S.x", 0x7F00},      {"S.dir", 0x7F03},    {"S.job", 0x7F06},
      {"S.race", 0x7F07},  {"S.level", 0x7F08}, {"S.id", 0x7F0A},   {"S.gender", 0x7F0B}, {"P.dir", 0x7F83},
      {"P0", 0x7F80},      {"P126", 0x7FFE},  {"P.y", 0x7F81},      {"@0x40", 0x0040},    {"@0x7FFF", 0x7FFF},
      {"@4096", 0x1000},   {"#5", 0x8000},
  };
  for (const Case& c : cases) {
    Bytes b = codeOf(std::string("SET L0, ") + c.text);
    // The opcode byte and the word for L0 fill bytes 0 to 2, so the operand under test starts at
    // 3.
    ASSERT_EQ(b.size(), 5u) << c.text;
    EXPECT_EQ(u16(b, 3), c.word) << c.text;
  }
}

TEST(EventAsm, ImmediatesKeepTheirValueAndAreShared) {
  auto r = assembleEvent(".entry 0\nSET L0, #0x7FFFFFFF\nSET L1, #-1\nSET L2, #0xFFFFFFFF\nSET L3, #0x7FFFFFFF\n");
  ASSERT_TRUE(r.ok()) << r.errorText();
  ASSERT_EQ(u16(r.block, 12), 2u);  // -1 and 0xFFFFFFFF are the same word
  // With a single entry the immediate count is at 12 and the values start at 16, in order of first
  // use.
  EXPECT_EQ(u32(r.block, 16), 0x7FFFFFFFu);
  EXPECT_EQ(u32(r.block, 20), 0xFFFFFFFFu);
  Bytes c = code(r.block);
  // SET is 5 bytes long, so the second operands lie at 3, 8, 13 and 18. Their indexes 0, 1, 1, 0
  // show the last SET reusing the first one's immediate.
  EXPECT_EQ(u16(c, 3), 0x8000u);
  EXPECT_EQ(u16(c, 8), 0x8001u);
  EXPECT_EQ(u16(c, 13), 0x8001u);
  EXPECT_EQ(u16(c, 18), 0x8000u);
}

TEST(EventAsm, ActorIdsEncodeAsFourBytes) {
  struct Case {
    const char* text;
    std::uint32_t id;
  };
  // The names stand for fixed ids, with party1 to party5 following player directly, and their case
  // does not matter. Plain numbers pass through unchanged up to the full 32 bits.
  const Case cases[] = {{"player", 0x7FFFFFF0}, {"party1", 0x7FFFFFF1}, {"Party5", 0x7FFFFFF5}, {"self", 0x7FFFFFF8},
                        {"0", 0},               {"0x1000167", 0x1000167}, {"4294967295", 0xFFFFFFFF}};
  for (const Case& c : cases) {
    Bytes b = codeOf(std::string("TURNTO ") + c.text);
    ASSERT_EQ(b.size(), 5u) << c.text;
    // The id follows the opcode directly at offset 1, unaligned and not through the immediate
    // table.
    EXPECT_EQ(b[0], 30);
    EXPECT_EQ(u32(b, 1), c.id) << c.text;
  }
}

TEST(EventAsm, ByteCompareIdAndNameOperands) {
  struct Case {
    const char* src;
    Bytes bytes;
  };
  // A byte operand may be written signed or unsigned, so -1 and 255 both give 0xFF. A compare
  // operator becomes one byte, written as a sign, a word or its number, with the two-byte jump
  // target after it. Short ids are filled with spaces to 4 characters, but an event mark's name is
  // filled with zeros to 16 bytes.
  const Case cases[] = {
      {"HIDE 1", {34, 1}},
      {"HIDE -1", {34, 0xFF}},
      {"HIDE 255", {34, 0xFF}},
      {"if L1, L2, >=, 0x1234", {2, 1, 0, 2, 0, 4, 0x34, 0x12}},
      {"IF L1, L2, andnot, 0", {2, 1, 0, 2, 0, 10, 0, 0}},
      {"IF L1, L2, 15, 0", {2, 1, 0, 2, 0, 15, 0, 0}},
      {"SETDEFMOTION 'idl0'", {94, 'i', 'd', 'l', '0'}},
      {"SETDEFMOTION 'ab'", {94, 'a', 'b', ' ', ' '}},
      {"SETDEFMOTIONOTHER 0x30, self", {107, 0x30, 0, 0, 0, 0xF8, 0xFF, 0xFF, 0x7F}},
      {"SETEVENTMARK #1, L1, L2, L3, \"Gate\\x82\\xA0\"",
       {139, 0, 0x80, 1, 0, 2, 0, 3, 0, 'G', 'a', 't', 'e', 0x82, 0xA0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"NOP3", {4, 0, 0}},
      {"REQ 2, player, 5", {39, 2, 0xF0, 0xFF, 0xFF, 0x7F, 5}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(codeOf(c.src), c.bytes) << c.src;
  }
}

// Instruction lengths as the machine steps over them: a wrong operand list would make it
// decode the next instruction from the middle of this one.
TEST(EventAsm, InstructionsHaveTheMachinesLengths) {
  struct Case {
    const char* src;
    std::size_t length;
  };
  // The opcode counts 1, a byte operand 1, a work operand or code offset 2, and an actor or a
  // quoted id 4. LOADSCHEDULER is thus 1 + 2 + 4 + 4 + 4 + 2 = 17. An event mark's name takes its
  // 16 bytes even when empty: 1 + 4 * 2 + 16 = 25.
  const Case cases[] = {
      {"END", 1},
      {"IF L0, L1, 0, 0", 8},
      {"DISTANCE L0, L1, L2, L3, L4", 11},
      {"ARRAYBITIF L0, L1, 0", 7},
      {"TABLE 0, L0, L1", 7},
      {"GOSUB 0", 3},
      {"NOP7", 7},
      {"REQLEVELWAIT 1, self", 6},
      {"REQEW 1, self, 2", 7},
      {"SCHEDULOR self, player, 'talk'", 13},
      {"WAITMAPSCHEDULOR self, player, 'talk'", 13},
      {"LOADSCHEDULER L0, self, player, 'talk', #0", 17},
      {"LOADEVENTSCHEDULER2 L0, self, player, 'talk', #0", 17},
      {"ENDLOADSCHEDULER3 L0, self, player, 'talk'", 15},
      {"LOADEXTSCHEDULER2 L0, self, player, 'talk'", 15},
      {"MAGICSCHEDULOR L0, self, player", 11},
      {"SETBITWORK L0, L1, L2, L3", 9},
      {"GETDISTANCEAA L0, self, player", 11},
      {"TRANSPAR self, #0, #30", 9},
      {"EMOT self, #3", 7},
      {"PLOOVER 2, self", 6},
      {"LOADWAIT self", 5},
      {"DEFCAMERA 1", 2},
      {"LOOKATPOINT self, player, #6", 11},
      {"GETPOS self, L0, L1, L2", 11},
      {"SETPOSDIR L0, L1, L2, L3", 9},
      {"SETMUSIC 1, #100", 4},
      {"SETEVENTMARK L0, L1, L2, L3, \"\"", 25},
      {"IFRANGERECT 5, 0", 7},
      {"IFACTOR L0, 0", 5},
  };
  for (const Case& c : cases) EXPECT_EQ(codeOf(c.src).size(), c.length) << c.src;
}

// Instructions that keep their progress in a sub-state byte are written as their states in a row;
// NAME/k writes the one state k.
TEST(EventAsm, SubStateInstructionsWriteEveryState) {
  struct Case {
    const char* src;
    Bytes bytes;
  };
  // The state that carries the operands differs: MOVE has them in state 0, GETWEATER in state 1
  // and SUBMAPNUM in state 2. With a state named, just that state's operands are written, so
  // MOVE/1 takes none and SUBMAPNUM/2 takes one. MOVE/7 shows that a number beyond the states MOVE
  // itself writes is still accepted.
  const Case cases[] = {
      {"MOVE L0, L1, L2", {31, 0, 0, 0, 1, 0, 2, 0, 31, 1}},
      {"MOVE2 L0, L1, L2", {90, 0, 0, 0, 1, 0, 2, 0, 90, 1}},
      {"SMOVE L0, L1, L2, L3", {49, 0, 0, 0, 1, 0, 2, 0, 3, 0, 49, 1}},
      {"MOVE/1", {31, 1}},
      {"MOVE/0 L0, L1, L2", {31, 0, 0, 0, 1, 0, 2, 0}},
      {"MOVE/7", {31, 7}},
      {"PENDINGTAG", {67, 0, 67, 1}},
      {"PENDINGXZYTAG L0, L1, L2, L3", {71, 0, 0, 0, 1, 0, 2, 0, 3, 0, 71, 1}},
      {"RECIPE L0, L1, L2", {140, 0, 0, 0, 1, 0, 2, 0, 140, 1}},
      {"FRIENDPASS1", {136, 0, 136, 1}},
      {"OPENPASSWIN", {113, 0, 113, 1, 113, 2}},
      {"GETWEATER L0, L1", {114, 0, 114, 1, 0, 0, 1, 0}},
      {"LOADROOM L5", {117, 0, 5, 0, 117, 1, 117, 2}},
      {"SUBMAPNUM L5", {166, 0, 166, 1, 166, 2, 5, 0}},
      {"SUBMAPNUM/0", {166, 0}},
      {"SUBMAPNUM/2 Z1", {166, 2, 1, 0x10}},
  };
  for (const Case& c : cases) EXPECT_EQ(codeOf(c.src), c.bytes) << c.src;
}

TEST(EventAsm, LabelsResolveForwardAndBackward) {
  auto r = assembleEvent(R"(
      .entry 0, init        ; an entry may name a later label
      top:  INC L0           ; offset 0
            IF L0, #3, <, done   ; offset 3: forward
            GOSUB sub        ; offset 11
            JUMP top         ; offset 14: backward
      done: TABLE tbl, L1, L0   ; offset 17
      init: END              ; offset 24
      sub:  RETURN           ; offset 25
      tbl:  .half #10, L5, Z2, done   ; offset 26
  )");
  ASSERT_TRUE(r.ok()) << r.errorText();
  Bytes c = code(r.block);
  // The first entry's offset is at 8 in the block; it names init, which is defined only further
  // down.
  EXPECT_EQ(u16(r.block, 8), 24u);  // the entry's offset
  EXPECT_EQ(r.labels.at("sub"), 25u);
  // The IF starts at 3 and holds an opcode, two work words and an operator byte, so its target is
  // at 3 + 1 + 4 + 1 = 9. GOSUB, JUMP and TABLE have theirs right after the opcode, at 12, 15 and
  // 18.
  EXPECT_EQ(u16(c, 9), 17u);
  EXPECT_EQ(u16(c, 12), 25u);
  EXPECT_EQ(u16(c, 15), 0u);
  EXPECT_EQ(u16(c, 18), 26u);
  ASSERT_EQ(c.size(), 34u);
  EXPECT_EQ(u16(c, 26), 0x8001u);  // #3 took the first immediate
  // Immediates start at 16 in a block with one entry, so the second one, the 10 from the .half
  // line, is at 20.
  EXPECT_EQ(u32(r.block, 20), 10u);
  EXPECT_EQ(u16(c, 28), 0x0005u);
  EXPECT_EQ(u16(c, 30), 0x1002u);
  // A label in .half is stored as its code offset, here 17 for done, which is what a jump table
  // needs.
  EXPECT_EQ(u16(c, 32), 17u);
}

TEST(EventAsm, RawDataDirectives) {
  // Text in .byte gets no closing NUL, negative numbers are stored in two's complement, and halves
  // and words go low byte first.
  EXPECT_EQ(codeOf(".byte 200, -1, \"ab\"\n.half 0x1234, -2\n.word 0x01020304"),
            (Bytes{200, 0xFF, 'a', 'b', 0x34, 0x12, 0xFE, 0xFF, 4, 3, 2, 1}));
}

TEST(EventAsm, BadSourceIsReportedWithItsLine) {
  struct Case {
    const char* src;
    int line;
    const char* message;
  };
  const Case cases[] = {
      {".entry 0\nFROB L0", 2, "unknown instruction 'FROB'"},
      {".entry 0\n\nSET L0", 3, "SET takes 2 operands, not 1"},
      {".entry 0\nINC L64", 2, "INC operand 1: 'L64' is not a local work word (L0 to L63)"},
      {".entry 0\nINC Z96", 2, "'Z96' is not a zone work word (Z0 to Z95)"},
      {".entry 0\nINC S128", 2, "is not a system value (S0 to S127)"},
      {".entry 0\nINC P127", 2, "is not a system value (P0 to P126)"},
      {".entry 0\nINC P.speed", 2, "names no system value"},
      {".entry 0\nINC 5", 2, "is not a work operand"},
      {".entry 0\nINC L", 2, "is not a local work word"},
      {".entry 0\nSET L0, #0x100000000", 2, "is not a 32-bit immediate"},
      {".entry 0\nSET L0, @0x10000", 2, "is not a raw operand word"},
      {".entry 0\nHIDE 256", 2, "is not a byte (-128 to 255)"},
      {".entry 0\nIF L0, L1, =>, 0", 2, "'=>' is not a compare operator"},
      {".entry 0\nTURNTO party6", 2, "'party6' is not an actor"},
      {".entry 0\nJUMP 65536", 2, "code offset 65536 is not 0 to 65535"},
      {".entry 0\n\nJUMP nowhere", 3, "undefined label 'nowhere'"},
      {".entry 0\na: END\na: END", 3, "label 'a' is defined twice"},
      {"END", 1, "the script has no entry point"},
      {".entry 65536", 1, "event number '65536' is not 0 to 65535"},
      {".entry", 1, ".entry takes an event number and an optional label"},
      {".entry 0\n.align 4", 2, "unknown directive '.align'"},
      {".entry 0\nSETDEFMOTION 'toolong'", 2, "an id has 1 to 4 characters"},
      {".entry 0\nSETEVENTMARK L0, L0, L0, L0, \"unterminated", 2, "expected a quoted text"},
      {".entry 0\nSETEVENTMARK L0, L0, L0, L0, \"\\q\"", 2, "unknown escape \\q"},
      {".entry 0\nSETEVENTMARK L0, L0, L0, L0, \"seventeen bytes!!\"", 2, "a name has at most 16 bytes"},
      {".entry 0\nINC/1 L0", 2, "INC has no sub-states"},
      {".entry 0\nSET L0,, L1", 2, "empty operand"},
  };
  for (const Case& c : cases) {
    auto r = assembleEvent(c.src);
    // A script with errors yields no block at all, so a caller cannot take a partly assembled one.
    EXPECT_TRUE(r.block.empty()) << c.src;
    // Stops here when no error was reported, since the next lines read the first one.
    ASSERT_FALSE(r.errors.empty()) << c.src;
    EXPECT_EQ(r.errors[0].line, c.line) << c.src;
    // A part of the message is enough, as several cases leave out the instruction and operand
    // number in front.
    EXPECT_NE(r.errors[0].message.find(c.message), std::string::npos) << c.src << "\n" << r.errorText();
  }
}

TEST(EventAsm, EveryErrorOfTheSourceIsReportedInLineOrder) {
  auto r = assembleEvent(".entry 0\nJUMP later_missing\nINC L99\nBOGUS\nEND\n");
  EXPECT_EQ(r.errorText(),
            "line 2: undefined label 'later_missing'\n"
            "line 3: INC operand 1: 'L99' is not a local work word (L0 to L63)\n"
            "line 4: unknown instruction 'BOGUS'\n");
}

// Outside input: odd text gives errors, never a crash.
TEST(EventAsm, HostileTextNeverCrashes) {
  // These inputs break off in the middle of a quote, an escape, a number or a state, or hold bytes
  // outside ASCII.
  const char* inputs[] = {"",       ":",         "\"",        "'",         ";'",        ".entry 0\n\\",
                          "a:b:c",  ".entry 0\nIF ,,,", ".half \"", "@",         "#",         ".entry 0\nSET L0, #-",
                          "\x80\xFF", ".entry 0\nMOVE/", ".entry 0\nMOVE/999", ".byte 'a\\x4'", "x: .entry 0, x\r\n"};
  for (const char* in : inputs) {
    auto r = assembleEvent(in);
    // Whether an input is refused is left open; the rule checked is that a failed result carries
    // no block.
    if (!r.ok()) {
      EXPECT_TRUE(r.block.empty()) << in;
    }
  }
}

TEST(EventAsm, CodePastTheReachOfItsOffsetsIsRefused) {
  // Code offsets are halfwords and reach no further than 65535. INC L0 takes 3 bytes, so 22000 of
  // them run 464 bytes past the limit of 65536.
  std::string big = ".entry 0\n";
  for (int i = 0; i < 22000; ++i) big += "INC L0\n";  // 66000 bytes
  auto r = assembleEvent(big);
  EXPECT_TRUE(r.block.empty());
  EXPECT_NE(r.errorText().find("the code is longer than 65536 bytes"), std::string::npos) << r.errorText();
}

TEST(EventAsm, EventFileListsBlockSizesAndPadsEachBlock) {
  const Bytes a = {1, 2, 3, 4, 5, 6};
  const Bytes b = {7, 8, 9, 10};
  // The file starts with the block count and one size word per block, then the blocks. The 6-byte
  // block is filled with zeros to 8, and its listed size is the filled one; the 4-byte block needs
  // no filling.
  const Bytes expected = {2, 0, 0, 0, 8, 0, 0, 0, 4, 0, 0, 0, 1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10};
  EXPECT_EQ(datapack::writeEventFile({a, b}), expected);
  // Without blocks the file is still written, as a count of zero.
  EXPECT_EQ(datapack::writeEventFile({}), (Bytes{0, 0, 0, 0}));
}

}  // namespace
