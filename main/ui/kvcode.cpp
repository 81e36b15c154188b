/*
 * Turns text characters into internal codes by way of JIS row and column numbers. GetKvcode reads
 * one character, and SJis2Kv folds a lead and trail byte into a row and column, then lets the
 * first rule whose bound is not above them set the code. Both tables therefore have to run from
 * high bound to low.
 */
#include "main/ui/kvcode.h"

namespace {

// Rules from the highest JIS row/column bound down: code = base + (col - first) + (row -
// row of bound) x per_row.
struct KvRule {
  u32 bound;
  int base;
  int first;
  int per_row;
};
constexpr KvRule kRules[] = {
    {0x7921, 8126, 0x21, 94}, {0x5021, 3989, 0x21, 94}, {0x3021, 1024, 0x21, 94}, {0x2F21, 622, 0x21, 1},
    {0x2E21, 704, 0x21, 1},   {0x2D5F, 989, 0x5F, 1},   {0x2D40, 966, 0x40, 1},   {0x2D21, 936, 0x21, 1},
    {0x2A21, 622, 0x21, 1},   {0x2921, 704, 0x21, 1},   {0x2821, 588, 0x21, 1},   {0x2751, 555, 0x51, 1},
    {0x2721, 522, 0x21, 1},   {0x2641, 498, 0x41, 1},   {0x2621, 474, 0x21, 1},   {0x2521, 388, 0x21, 1},
    {0x2421, 305, 0x21, 1},   {0x2361, 279, 0x61, 1},   {0x2341, 253, 0x41, 1},   {0x2330, 243, 0x30, 1},
};
constexpr KvRule kRow22[] = {
    {0x2272, 234, 0x72, 1}, {0x225C, 219, 0x5C, 1}, {0x224A, 212, 0x4A, 1}, {0x223A, 204, 0x3A, 1},
};

// The bytes 0x88 0x9F become row 0x30, column 0x21, so the 0x3021 rule gives 1024 + 0x21 - 0x21 +
// 0 x 94 = 1024.
int apply(const KvRule& r, u32 row, u32 col) {
  return r.base + static_cast<int>(col) - r.first + (static_cast<int>(row) - static_cast<int>(r.bound >> 8)) * r.per_row;
}

}  // namespace

bool IsSjisLead(u8 b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEF) || (b >= 0xFA && b <= 0xFC); }

s16 SJis2Kv(const unsigned char* p) {
  const u32 lead = p[0], trail = p[1];
  u32 row = lead < 0xA0 ? 2 * (lead - 0x71) + 1 : 2 * (lead - 0xB1) + 1;
  // Closes the gap at 0x7F, which is no trail byte, so the columns run on without a hole.
  const u32 t = trail >= 0x80 ? trail - 1 : trail;
  u32 col;
  if (t >= 0x9E) {
    ++row;
    col = t - 0x7D;
  } else {
    col = t - 0x1F;
  }
  const u32 j = (row << 8) + col;
  int code;
  if (j >= 0x9320) {
    code = 203;
  } else if (j == 0x227E) {
    // Singled out because the 0x2272 rule would give 234 + 12 = 246, the code of 0x2333.
    code = 242;
  } else {
    code = 96 + static_cast<int>(col) - 0x21 + (static_cast<int>(row) - 0x21) * 94;
    bool found = false;
    for (const KvRule& r : kRules) {
      if (j >= r.bound) {
        code = apply(r, row, col);
        found = true;
        break;
      }
    }
    if (!found) {
      for (const KvRule& r : kRow22) {
        if (j >= r.bound) {
          code = apply(r, row, col);
          break;
        }
      }
    }
  }
  return static_cast<s16>(code);
}

int GetKvcode(unsigned char** pp) {
  unsigned char* p = *pp;
  // A zero trail must not be consumed, or the pointer would step over the terminator.
  if (IsSjisLead(p[0]) && p[1]) {
    *pp = p + 2;
    return SJis2Kv(p);
  }
  *pp = p + 1;
  return static_cast<int>(p[0]) - 32;
}

u32 GetKvcode(u32 code) {
  unsigned char text[3] = {static_cast<unsigned char>(code), static_cast<unsigned char>(code >> 8), 0};
  unsigned char* p = text;
  return static_cast<u32>(GetKvcode(&p)) & 0xFFFF;
}
