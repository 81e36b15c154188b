// The battle messages' kinds by relation: most messages have one kind whoever acts, a few are
// coloured by who acts on whom. Every message not listed here has kind 122 in all seven.
#include "main/actor/atelnet/atel_battle.h"

namespace {

constexpr int kRelations = 7;

struct Row {
  int mes;
  u8 kind[kRelations];  // tables 1 to 7
};

constexpr Row kRows[] = {
    {0, {191, 191, 191, 191, 191, 191, 191}},
    {1, {20, 28, 25, 32, 163, 185, 40}},
    {2, {20, 28, 25, 32, 163, 185, 40}},
    {4, {122, 122, 122, 122, 122, 122, 122}},
    {5, {122, 122, 122, 122, 122, 122, 122}},
    {6, {36, 38, 37, 39, 166, 167, 44}},
    {7, {23, 31, 24, 35, 162, 188, 43}},
    {13, {200, 200, 200, 200, 200, 200, 200}},
    {14, {200, 200, 200, 200, 200, 200, 200}},
    {15, {21, 29, 26, 33, 164, 186, 41}},
    {19, {8, 16, 16, 16, 16, 16, 16}},
    {33, {28, 20, 32, 25, 185, 163, 40}},
};

constexpr MessageColorTable build(int relation) {
  MessageColorTable t{};
  for (u8& k : t) k = kBattleMessageKindDefault;
  for (const Row& r : kRows) t[r.mes] = r.kind[relation];
  return t;
}

}  // namespace

constexpr MessageColorTable MessageColorType = build(0);
constexpr MessageColorTable MessageColorType2 = build(1);
constexpr MessageColorTable MessageColorType3 = build(2);
constexpr MessageColorTable MessageColorType4 = build(3);
constexpr MessageColorTable MessageColorType5 = build(4);
constexpr MessageColorTable MessageColorType6 = build(5);
constexpr MessageColorTable MessageColorType7 = build(6);
