/*
 * Checks the core helpers: a growable byte archive, a list of strings, power-of-two and sine
 * arithmetic, vector lengths and random draws. The archive and string tests run inside runCore and
 * end with a heap check after deleting what they made. The math tests call plain functions on
 * fixed inputs. The random tests share one generator state, so they set the seed again before each
 * value they compare.
 */
#include <cmath>
#include <cstring>

#include "tests/main/core/core_fixture.h"

namespace {

using namespace coretest;

TEST(Archive, GrowsExactlyAndNeverShrinks) {
  runCore([] {
    QeArchive* a = new QeArchive;
    ASSERT_NE(a, nullptr);
    // Its own block comes from the top of the element heap; the buffer is a 16-byte body.
    EXPECT_EQ(a->Header()->next(), QeElemMcb::tail);
    // The logical size starts at 0 although the buffer already holds 16 bytes.
    EXPECT_EQ(a->size, 0);
    EXPECT_EQ(QeGetMemSize(a->data), 16u);
    ASSERT_TRUE(a->Write("0123456789", 10));
    EXPECT_EQ(a->size, 10);
    EXPECT_EQ(a->pos, 10);
    ASSERT_TRUE(a->Write("abcde", 5));
    EXPECT_EQ(a->size, 15);
    EXPECT_EQ(std::memcmp(a->data, "0123456789abcde", 15), 0);

    ASSERT_TRUE(a->SetSize(32));  // new bytes are zeroed, old ones kept
    EXPECT_EQ(a->size, 32);
    EXPECT_EQ(std::memcmp(a->data, "0123456789abcde", 15), 0);
    for (int i = 15; i < 32; ++i) EXPECT_EQ(a->data[i], 0);
    // Taken after the growth, so the later comparisons cover just the calls that must leave the
    // buffer in place.
    char* before = a->data;
    // A smaller request reports success but does nothing.
    EXPECT_TRUE(a->SetSize(8));
    EXPECT_EQ(a->size, 32);
    EXPECT_EQ(a->data, before);

    // Failures change nothing.
    EXPECT_FALSE(a->Write("x", -1));
    // Still a positive int, 15 below the largest, so it is the allocation that has to fail and not
    // a sign check.
    EXPECT_FALSE(a->SetSize(0x7FFFFFF0));
    EXPECT_EQ(a->size, 32);
    EXPECT_EQ(a->data, before);
    // 10 + 5 from the two good writes; neither SetSize nor the refused write moves it.
    EXPECT_EQ(a->pos, 15);

    EXPECT_TRUE(a->Init());
    EXPECT_EQ(a->size, 0);
    delete a;
    EXPECT_EQ(QeCheckHeap(QeElemMcb::head), 2);
  });
}

TEST(Strings, UniqueNamesNewestFirst) {
  runCore([] {
    QeStrings* list = new QeStrings;
    // IsExist returns the matching entry or null, so it serves as the duplicate check: the second
    // "a" is skipped and num ends at 2.
    for (const char* t : {"a", "b", "a"})
      if (!list->IsExist(t)) list->Add(t);
    EXPECT_EQ(list->num, 2);
    ASSERT_NE(list->top, nullptr);
    EXPECT_TRUE(*list->top == "b");
    EXPECT_TRUE(*list->top->next == "a");
    EXPECT_EQ(list->IsExist("c"), nullptr);
    EXPECT_EQ(list->IsExist("a"), list->top->next);
    EXPECT_TRUE(*list == "");
    // Texts longer than 127 characters are cut.
    std::string longer(200, 'z');
    QeString2* s = list->Add(longer.c_str());
    EXPECT_EQ(std::strlen(s->str), 127u);
    EXPECT_EQ(s->data, s->str);
    list->Clear();
    EXPECT_EQ(list->num, 0);
    EXPECT_EQ(list->top, nullptr);
    // Leaves one entry in the list so that the destructor has something to free.
    list->Add("again");
    delete list;  // clears the remaining string too
    EXPECT_EQ(QeCheckHeap(QeElemMcb::head), 2);
  });
}

// max2beki rounds up to a power of two and num2beki gives its exponent: 3 becomes 4 and 2, 1025
// becomes 2048 and 11. Inputs below 1 count as 1, and those above 1 << 30 stay there, as the next
// power does not fit a signed int.
TEST(Math, PowersOfTwo) {
  struct Row {
    int n, max, exp;
  };
  const Row rows[] = {{-5, 1, 0}, {0, 1, 0}, {1, 1, 0},          {2, 2, 1},
                      {3, 4, 2},  {1024, 1024, 10}, {1025, 2048, 11}, {1 << 30, 1 << 30, 30},
                      {(1 << 30) + 1, 1 << 30, 30}};
  for (const Row& r : rows) {
    EXPECT_EQ(max2beki(r.n), r.max) << r.n;
    EXPECT_EQ(num2beki(r.n), r.exp) << r.n;
  }
}

// A full turn is 4096 units and the result is scaled by 4096. For 512, an eighth of a turn,
// 0.70711 * 4096 = 2896.3, cut to 2896.
TEST(Math, IntegerSine) {
  EXPECT_EQ(rsin(0), 0);
  EXPECT_EQ(rsin(2048), 0);  // sin(3.1415) is below 1/4096
  // Computed in single precision: the sine at a quarter turn rounds to 1.
  EXPECT_EQ(rsin(1024), 4096);
  EXPECT_EQ(rsin(3072), -4096);
  EXPECT_EQ(rsin(512), 2896);
  for (short a : {short(1), short(100), short(1000), short(-7), short(3000)})
    EXPECT_EQ(rsin(static_cast<short>(a + 4096)), rsin(a)) << a;
}

TEST(Math, Lengths) {
  // The fourth components must be ignored: sqrt(9 + 16 + 144) is 13 without the 99.
  float v[4] = {3, 4, 12, 99};
  float w[4] = {0, 0, 0, -5};
  EXPECT_FLOAT_EQ(QeLength(3.0f, 4.0f), 5.0f);
  EXPECT_FLOAT_EQ(QeLength(v), 13.0f);
  EXPECT_FLOAT_EQ(QeLength(v, w), 13.0f);
  EXPECT_FLOAT_EQ(QeLength(w, w), 0.0f);
}

TEST(Random, SeedableAndInRange) {
  qe::srand(1234);
  int first[4];
  for (int& x : first) x = qe::rand();
  qe::srand(1234);
  for (int x : first) EXPECT_EQ(qe::rand(), x);

  // Zero arguments draw nothing.
  qe::srand(99);
  // If one of the four zero calls below took a draw, the value after reseeding would no longer
  // match this one.
  int next = qe::rand();
  qe::srand(99);
  EXPECT_EQ(irand(0), 0);
  EXPECT_EQ(uirand(0), 0);
  EXPECT_EQ(frand(0.0f), 0.0f);
  EXPECT_EQ(ufrand(0.0f), 0.0f);
  EXPECT_EQ(qe::rand(), next);

  // The upper ends are exclusive because a draw is at most 32767 of 32768: 20 * 32767 / 32768 is
  // 19, and 19 - 10 gives 9.
  for (int i = 0; i < 2000; ++i) {
    int a = irand(10);
    EXPECT_GE(a, -10);
    EXPECT_LE(a, 9);
    int b = uirand(10);
    EXPECT_GE(b, 0);
    EXPECT_LE(b, 9);
    float f = frand(2.0f);
    EXPECT_GE(f, -2.0f);
    EXPECT_LT(f, 2.0f);
    float u = ufrand(2.0f);
    EXPECT_GE(u, 0.0f);
    EXPECT_LT(u, 2.0f);
  }
}

// The formulas on known draws: the low 15 bits of the next rand() value.
TEST(Random, FormulasUseTheLow15Bits) {
  // Uses up a draw itself, so the seed is set again before each formula.
  auto r15 = [](unsigned seed) {
    qe::srand(seed);
    return qe::rand() & 0x7FFF;
  };
  for (unsigned seed : {1u, 2u, 77u, 4242u}) {
    int r = r15(seed);
    qe::srand(seed);
    EXPECT_EQ(irand(100), (2 * 100 * r) / 32768 - 100);
    qe::srand(seed);
    EXPECT_EQ(uirand(100), (100 * r) / 32768);
    qe::srand(seed);
    EXPECT_FLOAT_EQ(frand(1.5f), (2.0f * 1.5f * static_cast<float>(r)) / 32768.0f - 1.5f);
    // A product past 31 bits wraps as a 32-bit multiply, with no undefined overflow.
    qe::srand(seed);
    // The factor 2 * 0x40000000 is 0x80000000, so an odd r wraps to 0x80000000 and an even r to 0.
    // Read as signed and divided, that is -65536 or 0 before the subtraction.
    u32 wrapped = 2u * 0x40000000u * static_cast<u32>(r);
    EXPECT_EQ(irand(0x40000000), static_cast<s32>(wrapped) / 32768 - 0x40000000);
  }
}

TEST(Random, VectorUnitSeedKeepsTheMantissa) {
  QeInitRand(1.1141973f);
  float f = 1.1141973f;
  u32 bits;
  std::memcpy(&bits, &f, 4);
  // The mask keeps the low 23 bits of the float, so the sign and exponent of the seed play no
  // part.
  EXPECT_EQ(QeVu0RandomRegister(), bits & 0x7FFFFFu);
}

}  // namespace
