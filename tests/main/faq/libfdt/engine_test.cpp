// The engine's interface: packed attribute names, the callback registry and the error ring, and
// what every entry point does without the engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/core/print.h"
#include "tests/main/faq/libfdt/fdt_fixture.h"

namespace enginetest {

using namespace fdttest;

// Names are packed into three words of five characters, which gives the limit of fifteen. A
// character's code is its upper-case ASCII byte less 32 (G is 71 - 32 = 39), so a space is 0 and
// cannot be told from unused room. The checks on empty names and on spaces follow from that.
TEST(FDtName, PackingFoldsCaseAndKeepsFifteenCharacters) {
  runWorld([] {
    EXPECT_EQ(nm("gm"), nm("GM"));
    EXPECT_EQ(str(nm("gmReport").MakeString()), "GMREPORT");
    // Six bits a character from bit 24 down: G is 39, M is 45.
    EXPECT_EQ(nm("GM")._value[0], (u64{39} << 24) | (u64{45} << 18));
    // Two characters fill only bits 18 to 29 of the first word; the words behind it stay 0, so
    // names can be compared word by word.
    EXPECT_EQ(nm("GM")._value[1], 0u);
    const FDtNameValTmpl<3> twenty("ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(str(twenty.MakeString()), "ABCDEFGHIJKLMNO");
    EXPECT_EQ(twenty, nm("abcdefghijklmnoXYZ")) << "only the first 15 characters count";
    EXPECT_TRUE(nm("").IsEmpty());
    EXPECT_TRUE(FDtNameValTmpl<3>(static_cast<const char*>(nullptr)).IsEmpty());
    // IsEmpty goes by the first word alone: the X lands in the second word and does not count.
    EXPECT_TRUE(nm("     X").IsEmpty()) << "five spaces pack to an empty first word";
    // The digit 0 has code 48 - 32 = 16, so it is not mistaken for unused room.
    EXPECT_FALSE(nm("0").IsEmpty());
    EXPECT_EQ(str(nm("A_B.9").MakeString()), "A_B.9");
    EXPECT_EQ(str(nm("A B").MakeString()), "A") << "a packed space ends its word";
    EXPECT_EQ(str(nm("ABCDEFG").MakeString()), "ABCDEFG") << "into the second word";
    // The order is the byte order of upper-case texts, a prefix first.
    EXPECT_LT(nm("GAME"), nm("GMREPORT"));
    EXPECT_LT(nm("GM"), nm("GMREPORT"));
    EXPECT_LT(nm("BLOCK"), nm("STUCK"));
    // The first differing character decides and not the length: Z is above A although the other
    // name fills two words.
    EXPECT_GT(nm("Z"), nm("ABCDEFGHIJ"));
    FDtNameValTmpl<3> n = nm("X");
    // Assigning a name to itself must leave its words intact.
    n = n;
    EXPECT_EQ(str(n.MakeString()), "X");
    EXPECT_TRUE(n.Empty().IsEmpty());
  });
}

namespace callbacks {
// The registry tests compare the addresses of these two functions; the letters they write are not
// read there.
void a(void*, const char*, const char*, GNString& r) { r = "a"; }
void b(void*, const char*, const char*, GNString& r) { r = "b"; }
}  // namespace callbacks

// Lists the registered names as "CATEGORY.ITEM" in list order, so a comparison checks order and
// content at once. Needs the engine started, as CallbackList answers null without it.
std::vector<std::string> registry() {
  std::vector<std::string> out;
  for (CGnMmList<FDtCallbackProcRec>::CGnLinkIter it(FDtDataSet::CallbackList()); !it.IsDone(); it.Next()) {
    out.push_back(str(it.Current()->category.MakeString()) + "." + str(it.Current()->item.MakeString()));
  }
  return out;
}

// Records go in out of order and must come out sorted, whichever of the two ways of adding is
// used.
TEST(FDtRegistry, SortedByCategoryThenItemWithoutRepeats) {
  runEngine([] {
    int u1 = 0, u2 = 0;
    FDtAddCallback("GMREPORT", "STUCK", callbacks::a, &u1);
    FDtAddCallback("GAME", "INFIELD", callbacks::a, &u1);
    FDtAddCallback("GMREPORT", "BLOCK", callbacks::a, &u1);
    EXPECT_EQ(registry(), (std::vector<std::string>{"GAME.INFIELD", "GMREPORT.BLOCK", "GMREPORT.STUCK"}));
    // A repeat (in any case) replaces the callback and the user data.
    FDtAddCallback("game", "infield", callbacks::b, &u2);
    EXPECT_EQ(registry().size(), 3u);
    // Entry 0 is GAME.INFIELD, the first in sort order though registered second, so this is the
    // record the repeat has changed.
    const FDtCallbackProcRec* r = (*FDtDataSet::CallbackList())[0];
    EXPECT_EQ(r->cppFunc, &callbacks::b);
    EXPECT_EQ(r->cFunc, nullptr);
    EXPECT_EQ(r->userData, &u2);
    // The C form through the descriptor.
    auto cf = [](void*, const char*, const char*, char* buf, int) { buf[0] = 0; };
    // The descriptor takes the C++ and the C callback as separate arguments, here null and cf, and
    // answers 1 when the record is in.
    EXPECT_EQ(FDtDataSet::pSystemGlobalDesc->AddCallback(nm("EXEC"), nm("RESCUE"), nullptr, cf, nullptr), 1);
    EXPECT_EQ(registry(), (std::vector<std::string>{"EXEC.RESCUE", "GAME.INFIELD", "GMREPORT.BLOCK", "GMREPORT.STUCK"}));
  });
}

// Memory runs out while a record is being added; the list must stay as it was and remain usable.
TEST(FDtRegistry, ARefusedRecordRegistersNothing) {
  runEngine(
      [] {
        FDtAddCallback("GAME", "INFIELD", callbacks::a, nullptr);
        // The element of the next record needs a page the source refuses.
        std::vector<void*> fill;
        while (GnPoolFirstPage(0)->maxRoomSize != 0) fill.push_back(CGnMemBuf::operator new(8));
        // The first page has no room left and later pages are refused, so the next record cannot
        // be allocated. Refusing pages without filling the first would let the record still fit
        // there.
        gntest::failFromPage(1);
        EXPECT_EQ(FDtDataSet::pSystemGlobalDesc->AddCallback(nm("GAME"), nm("GMTIME"), callbacks::a, nullptr, nullptr), 0);
        // The plain function gives no result, so the registry's unchanged content is what shows
        // the refusal.
        FDtAddCallback("EXEC", "LOGOUT", callbacks::a, nullptr);
        gntest::failNone();
        EXPECT_EQ(registry(), (std::vector<std::string>{"GAME.INFIELD"}));
        // Replacing needs no memory.
        FDtAddCallback("GAME", "INFIELD", callbacks::b, nullptr);
        EXPECT_EQ((*FDtDataSet::CallbackList())[0]->cppFunc, &callbacks::b);
        // The filler blocks go back before the engine and the world end, where every page must
        // have been returned.
        for (void* p : fill) CGnMemBuf::operator delete(p);
      },
      WorldOptions{.counted = true, .pageSize = 256});
}

// The ring as {code, count} pairs, oldest first. Reads the descriptor directly, so the engine must
// be running.
std::vector<std::pair<int, int>> ring() {
  std::vector<std::pair<int, int>> out;
  const FDtSystemDesc* d = FDtDataSet::pSystemGlobalDesc;
  for (u16 i = 0; i < d->ErrorCount(); ++i) out.emplace_back(d->Error(i).errorCode, d->Error(i).errorCount);
  return out;
}

TEST(FDtErrorRing, RepeatsCountAndTheOldestGo) {
  runEngine([] {
    FDtReportError(5, 100);
    FDtReportError(5, 200);
    FDtReportError(7, 300);
    EXPECT_EQ(ring(), (std::vector<std::pair<int, int>>{{5, 2}, {7, 1}}));
    EXPECT_EQ(FDtDataSet::pSystemGlobalDesc->Error(0).timeCode, 200u) << "the latest report's time";
    // Code 5 is already in the ring, but 7 is the newest entry, so a new entry with count 1 is
    // made.
    FDtReportError(5, 400);
    EXPECT_EQ(ring(), (std::vector<std::pair<int, int>>{{5, 2}, {7, 1}, {5, 1}})) << "only the newest entry counts up";
  });
  // A newly started engine begins with an empty ring. Nine different codes then leave the last
  // seven, 3 to 9.
  runEngine([] {
    for (int code = 1; code <= 9; ++code) FDtReportError(code, static_cast<unsigned long>(code));
    EXPECT_EQ(ring(), (std::vector<std::pair<int, int>>{{3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}}));
    // The low 16 bits are the code: -5 and 0x1FFFB are the same.
    FDtReportError(-5, 10);
    // 0x1FFFB cut to 16 bits is 0xFFFB, which is -5 as a signed value, so this repeats the newest
    // entry and raises its count to 2.
    FDtReportError(0x1FFFB, 11);
    EXPECT_EQ(ring().back(), (std::pair<int, int>{-5, 2}));
  });
}

// Adding, reporting and shutting down must all be harmless while the descriptor is null, both
// before any start and after the engine has ended.
TEST(FDtEngine, WithoutTheEngineNothingHappens) {
  runWorld([] {
    ASSERT_EQ(FDtDataSet::pSystemGlobalDesc, nullptr);
    FDtAddCallback("GAME", "INFIELD", callbacks::a, nullptr);
    FDtReportError(5, 1);
    EXPECT_EQ(FDtDataSet::CallbackList(), nullptr);
    FDtShutdown();
    FDtShutdown();
    EXPECT_EQ(FDtDataSet::pSystemGlobalDesc, nullptr);
    // Started and ended twice: the records go with the first end.
    FDtInit();
    FDtAddCallback("GAME", "INFIELD", callbacks::a, nullptr);
    FDtShutdown();
    FDtShutdown();
    EXPECT_EQ(FDtDataSet::pSystemGlobalDesc, nullptr);
  });
}

// FDtInit without memory must leave the descriptor null, and later calls must then do nothing, as
// in the test above.
TEST(FDtEngine, NoHeapLeftLeavesTheEngineOff) {
  runWorld([] {
    QeSetMessageHook([](const char*) {});  // the heap's exhaustion notice
    std::vector<void*> blocks;
    // Takes blocks of 1 MB until none fits, then halves the size down to 16 bytes. Going from
    // large to small uses the heap up with few blocks and also fills the gaps the larger ones
    // leave.
    for (u32 size = 1u << 20; size >= 16; size /= 2) {
      while (void* p = qe::malloc(size)) blocks.push_back(p);
    }
    FDtInit();
    EXPECT_EQ(FDtDataSet::pSystemGlobalDesc, nullptr);
    FDtAddCallback("GAME", "INFIELD", callbacks::a, nullptr);
    // The blocks are freed inside the body, before the world they came from is torn down.
    for (void* p : blocks) qe::free(p);
    QeSetMessageHook(nullptr);
  });
}

}  // namespace enginetest
