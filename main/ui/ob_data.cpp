/*
 * Turns a key item number into its name or English article from the current text block. Both
 * look-ups go through the number table that ObMenuEvitemSetBlock rebuilds.
 */
#include "main/ui/ob_data.h"

#include "main/core/app.h"
#include "main/ui/ob_quest_data.h"

ObDataMagic* g_pObDataMagic = nullptr;
int g_ObDataMagicNum = 0;
ObDataAbility* g_pObDataAbility = nullptr;
int g_ObDataAbilityNum = 0;

namespace {
const ObQuestData* g_keyItems = nullptr;
int l_ItemNoTbl[kObEvitemNumbers];
}  // namespace

void ObMenuEvitemSetBlock(const ObQuestData* block) {
  // The block is not copied, so it must outlive its use here.
  g_keyItems = block;
  for (int& e : l_ItemNoTbl) e = -1;
  if (!block) return;
  for (int i = 0; i < block->Count(); ++i) {
    const s32 n = block->FlagIdx(i);
    if (block->Valid(i) && n >= 0 && n < kObEvitemNumbers) l_ItemNoTbl[n] = i;
  }
}

const ObQuestData* ObMenuEvitemBlock() { return g_keyItems; }

int ObMenuEvitemEntry(int itemnum) {
  if (!g_keyItems || itemnum < 0 || itemnum >= kObEvitemNumbers) return -1;
  return l_ItemNoTbl[itemnum];
}

const char* ObMenuEvitemGetName2(int itemnum) {
  const int e = ObMenuEvitemEntry(itemnum);
  // An index of 0 or more also proves that a block is set, so g_keyItems can be used below.
  if (e < 0) return "";
  return app.lang_kind == LANGUAGE_ENGLISH ? g_keyItems->TitleE(e) : g_keyItems->Title(e);
}

const char* ObMenuEvitemGetKansi2(int itemnum) {
  const int e = ObMenuEvitemEntry(itemnum);
  if (e < 0 || app.lang_kind != LANGUAGE_ENGLISH) return nullptr;
  const char* article = g_keyItems->Title(e);
  return *article ? article : nullptr;
}
