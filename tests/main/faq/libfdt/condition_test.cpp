// Attribute conditions: declarations from the three texts, their text forms, and the tests of a
// value as integers, as strings and as the types that never hold.
#include <gtest/gtest.h>

#include "tests/main/faq/libfdt/fdt_fixture.h"

namespace conditiontest {

using namespace fdttest;

// Each row feeds attribute, operator and constant texts to ParseDeclaration and then reads every
// field, also when the declaration is refused. The two texts are parsed apart from each other:
// "GAME.*" with "I:eq" leaves both names empty but still sets INTEGER and EQUAL, while
// "GAME.INFIELD" with "eq" keeps both names and leaves type and operator undefined.
TEST(FDtCondition, Declarations) {
  runWorld([] {
    struct Case {
      const char* attr;
      const char* ope;
      bool accepted;
      const char* cat;  // as MakeString gives them
      const char* item;
      FDtCond_VALTYPE type;
      FDtCond_LOGIOPE op;
    };
    // The attribute splits at its first dot, so "A.B.C" gives category A and item "B.C". The
    // operator text needs one exact upper-case type letter, a colon and an exact lower-case
    // operator. A wrong type leaves the operator readable ("i:eq" is UNDEF and EQUAL) and a wrong
    // operator leaves the type ("I:EQ" is INTEGER and UNDEF), but a missing colon or a missing
    // letter loses both.
    const Case cases[] = {
        {"GAME.INFIELD", "I:eq", true, "GAME", "INFIELD", FDtVALTYPE_INTEGER, FDtLOGIOPE_EQUAL},
        {"gm.notice", "S:ne", true, "GM", "NOTICE", FDtVALTYPE_STRING, FDtLOGIOPE_NOTEQUAL},
        {"A.B", "F:lt", true, "A", "B", FDtVALTYPE_FLOAT, FDtLOGIOPE_LESSTHAN},
        {"A.B", "I:le", true, "A", "B", FDtVALTYPE_INTEGER, FDtLOGIOPE_LESSEQUAL},
        {"A.B", "I:gt", true, "A", "B", FDtVALTYPE_INTEGER, FDtLOGIOPE_GREATERTHAN},
        {"A.B", "I:ge", true, "A", "B", FDtVALTYPE_INTEGER, FDtLOGIOPE_GREATEREQUAL},
        {"A.B.C", "I:eq", true, "A", "B.C", FDtVALTYPE_INTEGER, FDtLOGIOPE_EQUAL},
        {"GAME.*", "I:eq", false, "", "", FDtVALTYPE_INTEGER, FDtLOGIOPE_EQUAL},
        {"GAME.", "I:eq", false, "", "", FDtVALTYPE_INTEGER, FDtLOGIOPE_EQUAL},
        {".X", "I:eq", false, "", "", FDtVALTYPE_INTEGER, FDtLOGIOPE_EQUAL},
        {"GAME", "I:eq", false, "", "", FDtVALTYPE_INTEGER, FDtLOGIOPE_EQUAL},
        {"GAME.INFIELD", "eq", false, "GAME", "INFIELD", FDtVALTYPE_UNDEF, FDtLOGIOPE_UNDEF},
        {"GAME.INFIELD", ":eq", false, "GAME", "INFIELD", FDtVALTYPE_UNDEF, FDtLOGIOPE_UNDEF},
        {"GAME.INFIELD", "i:eq", false, "GAME", "INFIELD", FDtVALTYPE_UNDEF, FDtLOGIOPE_EQUAL},
        {"GAME.INFIELD", "IS:eq", false, "GAME", "INFIELD", FDtVALTYPE_UNDEF, FDtLOGIOPE_EQUAL},
        {"GAME.INFIELD", "I:EQ", false, "GAME", "INFIELD", FDtVALTYPE_INTEGER, FDtLOGIOPE_UNDEF},
        {"GAME.INFIELD", "I:eqq", false, "GAME", "INFIELD", FDtVALTYPE_INTEGER, FDtLOGIOPE_UNDEF},
        {"\x81.XY", "I:eq", false, "", "", FDtVALTYPE_INTEGER, FDtLOGIOPE_EQUAL},  // the dot is a character's byte
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.attr << " " << c.ope);
      // A new condition for each row, so that no names, type or operator of an earlier row can
      // show through a refused parse.
      FDtCondition cond;
      EXPECT_EQ(cond.ParseDeclaration(GNString(c.attr), GNString(c.ope), GNString("1")), c.accepted);
      // A refused condition counts as empty even where its names were stored, as in the "i:eq"
      // row.
      EXPECT_EQ(cond.IsEmpty(), !c.accepted);
      EXPECT_EQ(str(cond._catName.MakeString()), c.cat);
      EXPECT_EQ(str(cond._itemName.MakeString()), c.item);
      EXPECT_EQ(cond._valType, c.type);
      EXPECT_EQ(cond._logiOpe, c.op);
      // The constant is kept whether or not the declaration is accepted.
      EXPECT_EQ(str(cond._value), "1");
    }
  });
}

// The texts a condition makes of itself must be accepted again and give equal fields, since the
// writer's DISP and GOTO lines carry the same three parts. Names declared in lower case come back
// in upper case.
TEST(FDtCondition, TextFormsReadBack) {
  runWorld([] {
    FDtCondition c;
    ASSERT_TRUE(c.ParseDeclaration(GNString("gm.notice"), GNString("I:ge"), GNString("3")));
    EXPECT_EQ(str(c.MakeAttrString()), "GM.NOTICE");
    EXPECT_EQ(str(c.MakeOpeString()), "I:ge");
    FDtCondition back;
    EXPECT_TRUE(back.ParseDeclaration(c.MakeAttrString(), c.MakeOpeString(), c._value));
    EXPECT_EQ(back._catName, c._catName);
    EXPECT_EQ(back._itemName, c._itemName);
    EXPECT_EQ(back._valType, c._valType);
    EXPECT_EQ(back._logiOpe, c._logiOpe);
    for (const char* ope : {"S:eq", "S:ne", "I:lt", "I:le", "F:gt", "F:ge"}) {
      FDtCondition d;
      d.ParseDeclaration(GNString("A.B"), GNString(ope), GNString("x"));
      EXPECT_EQ(str(d.MakeOpeString()), ope);
    }
    // Empty keeps the value; the names then read as the whole category.
    c.Empty();
    // An emptied condition differs from a new one in its value: this one still holds "3", while
    // the fresh one below has no storage at all.
    EXPECT_TRUE(c.IsEmpty());
    EXPECT_EQ(str(c._value), "3");
    EXPECT_EQ(str(c.MakeAttrString()), ".*");
    EXPECT_EQ(str(c.MakeOpeString()), "");
    FDtCondition fresh;
    EXPECT_TRUE(fresh.IsEmpty());
    EXPECT_FALSE(fresh._value.HasStorage());
  });
}

// The attribute's value stands on the left and the constant on the right: "I:lt" with constant 100
// holds for the value 99, as 99 < 100, and not for 100.
TEST(FDtCondition, Evaluation) {
  runWorld([] {
    struct Case {
      const char* ope;
      const char* constant;
      const char* value;  // null: the attribute has none
      bool holds;
    };
    // A missing value counts as 0 for integers, so "I:eq" 0 holds without one, but as a string it
    // sorts after every constant, so "S:gt" M holds. Integers stop at the first non-digit (" +1x"
    // is 1), and 4294967297 is 2^32 + 1, which wraps to 1. Strings compare as unsigned bytes: 0x7f
    // sorts before 0x81, which signed bytes would reverse.
    const Case cases[] = {
        {"I:eq", "1", "1", true},   {"I:eq", "1", "01", true},    {"I:eq", "1", "2", false},
        {"I:eq", "1", nullptr, false}, {"I:eq", "0", nullptr, true}, {"I:eq", "0", "", true},
        {"I:eq", "1", " +1x", true}, {"I:ne", "1", "2", true},     {"I:lt", "100", "99", true},
        {"I:lt", "100", "100", false}, {"I:le", "100", "100", true}, {"I:gt", "-1", "0", true},
        {"I:ge", "5", "4", false},  {"I:lt", "0", "-2147483648", true},
        {"I:eq", "4294967297", "1", true},  // the digits wrap at 32 bits
        {"S:lt", "M", "A", true},   {"S:lt", "M", "Z", false},    {"S:lt", "M", nullptr, false},
        {"S:gt", "M", nullptr, true}, {"S:eq", "abc", "abc", true}, {"S:eq", "abc", "ABC", false},
        {"S:ne", "abc", "abd", true}, {"S:le", "b", "b", true},    {"S:ge", "b", "a", false},
        {"S:gt", "", "a", true},    {"S:eq", "", "", true},       {"S:lt", "\x81", "\x7f", true},
        {"F:eq", "1", "1", false},  {"F:ne", "1", "2", false},    {"I:xx", "1", "1", false},
        {"Q:eq", "1", "1", false},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.ope << " " << c.constant << " vs " << (c.value ? c.value : "<none>"));
      FDtCondition cond;
      // The result is left unchecked on purpose of the table: the "I:xx" and "Q:eq" rows are
      // refused here, and Eval must then answer false.
      cond.ParseDeclaration(GNString("A.B"), GNString(c.ope), GNString(c.constant));
      // In rows without a value v is built from null and not used; Eval gets a null pointer
      // instead.
      const GNString v(c.value);
      EXPECT_EQ(cond.Eval(c.value ? &v : nullptr), c.holds);
    }
    // A value without storage counts as none; a constant without storage as 0 or as sorting last.
    FDtCondition noValue;
    // The same condition is declared anew for each check below, each declaration replacing the
    // type, operator and constant of the one before.
    noValue.ParseDeclaration(GNString("A.B"), GNString("I:eq"), GNString());
    const GNString zero("0");
    EXPECT_TRUE(noValue.Eval(&zero));
    noValue.ParseDeclaration(GNString("A.B"), GNString("S:lt"), GNString());
    EXPECT_TRUE(noValue.Eval(&zero)) << "no constant sorts after every value";
    noValue.ParseDeclaration(GNString("A.B"), GNString("S:eq"), GNString());
    // A string without storage and a null pointer are two forms of "no value"; both must equal a
    // constant without storage.
    const GNString none;
    EXPECT_TRUE(noValue.Eval(&none));
    EXPECT_TRUE(noValue.Eval(nullptr));
  });
}

TEST(FDtAtoi, ReadsAsAtoiAndWraps) {
  // Out-of-range digits wrap modulo 2^32: 99999999999 less 23 * 4294967296 is 1215752191, and
  // 2147483648 becomes the lowest int, spelled -2147483647 - 1 because the literal 2147483648 does
  // not fit an int.
  const std::pair<const char*, int> cases[] = {
      {"12", 12},     {"  \t-7", -7}, {"+3x", 3},          {"x3", 0},
      {"", 0},        {"-", 0},       {"2147483647", 2147483647}, {"2147483648", -2147483647 - 1},
      {"4294967296", 0}, {"99999999999", 1215752191}, {"0012", 12}, {"1 2", 1},
  };
  for (const auto& [text, v] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(FDtAtoi(reinterpret_cast<const unsigned char*>(text)), v);
  }
  // A null text reads as 0, the same as an empty one.
  EXPECT_EQ(FDtAtoi(static_cast<const unsigned char*>(nullptr)), 0);
}

}  // namespace conditiontest
