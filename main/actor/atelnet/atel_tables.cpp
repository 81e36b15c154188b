#include "main/actor/atelnet/atel_tables.h"

#include "console/bytes/bytes.h"
#include "main/actor/atelnet/mes_conv.h"
#include "main/actor/event/event_mess.h"
#include "main/actor/event/event_server.h"
#include "main/actor/event/event_state.h"
#include "main/core/app.h"
#include "main/core/diag.h"
#include "main/core/mcb.h"
#include "main/files/file_manager.h"

MessTable SevMess;
MessTable EmotionMess;
MessTable BtlMess;
MessTable SystemMess;
u8* MonName = nullptr;
s32 MonNameCount = 0;
char ReadCliSysFlag = 0;

namespace {

// The blocks behind the tables (MessTable only views its block).
struct TableBlock {
  u8* data = nullptr;
  u32 size = 0;
};
TableBlock sev_block, emotion_block, btl_block, system_block, status_block, skill_block, bit_block, monwaza_block;

int languageOffset() { return app.lang_kind == LANGUAGE_ENGLISH ? 1 : 0; }

// File `fileNo` whole into a new block, or an empty block (with a log line) when it does not
// read: no file manager, no such file or an empty one, no memory, or fewer bytes than its size.
TableBlock readWhole(int fileNo) {
  VmFileManager* files = g_vmFileManager;
  const int n = files ? files->getFileSize(fileNo) : -1;
  if (n <= 0) {
    LogPrintf("zone table file %d: not read (size %d)\n", fileNo, n);
    return {};
  }
  auto* buf = static_cast<u8*>(QeGetReadBuffer(static_cast<u32>(n)));
  if (!buf) {
    LogPrintf("zone table file %d: no memory for %d bytes\n", fileNo, n);
    return {};
  }
  const int got = files->readFileNow(fileNo, reinterpret_cast<char*>(buf), n, 0);
  if (got != n) {
    QeFreeMem(buf);
    LogPrintf("zone table file %d: read %d of %d bytes\n", fileNo, got, n);
    return {};
  }
  return {buf, static_cast<u32>(n)};
}

// A message table from its file: read, unscrambled (a block shorter than its header has no
// mark and stays as it is), viewed.
void freeTable(TableBlock& block, MessTable& table) {
  table.Clear();
  if (block.data) QeFreeMem(block.data);
  block = {};
}

void readTable(TableBlock& block, MessTable& table, int fileNo) {
  freeTable(block, table);
  block = readWhole(fileNo);
  MesConv(block.data, static_cast<s32>(block.size));
  table.Set(block.data, block.size);
}

}  // namespace

void ItemNameDataRead() {
  const int lang = languageOffset();
  readTable(skill_block, SkillName, kSkillNameFile + lang);
  readTable(bit_block, BitName, kBitNameFile + lang);
  readTable(emotion_block, EmotionMess, kEmotionMessFile + lang);
  readTable(btl_block, BtlMess, kBtlMessFile + lang);
  readTable(status_block, StatusMess, kStatusMessFile + lang);
  readTable(system_block, SystemMess, kSystemMessFile + lang);
  EventWeatherHeadFree();
  const TableBlock head = readWhole(kWeatherHeadFile);
  MesConv(head.data, static_cast<s32>(head.size));
  WeatherHead = head.data;
  WeatherHeadSize = head.size;
  readTable(monwaza_block, MonWazaMess, kMonWazaMessFile + lang);
}

void AtelZoneTablesRead(u32 zoneNo) {
  const int zone = static_cast<int>(zoneNo);
  readTable(sev_block, SevMess,
            (app.lang_kind == LANGUAGE_ENGLISH ? kSevMessFileEnglish : kSevMessFileJapanese) + zone);
  if (MonName) QeFreeMem(MonName);
  const TableBlock names = readWhole(kMonNameFileBase + zone);
  MonName = names.data;
  MonNameCount = AtelMonNameTake(names.data, names.size);
  ItemNameDataRead();
  ReadCliSysFlag = 1;
}

void AtelZoneTablesFree() {
  freeTable(status_block, StatusMess);
  freeTable(btl_block, BtlMess);
  freeTable(emotion_block, EmotionMess);
  freeTable(sev_block, SevMess);
  if (MonName) QeFreeMem(MonName);
  MonName = nullptr;
  freeTable(skill_block, SkillName);
  freeTable(bit_block, BitName);
  freeTable(system_block, SystemMess);
  EventWeatherHeadFree();
  freeTable(monwaza_block, MonWazaMess);
  ReadCliSysFlag = 0;
  MonNameCount = 0;
}

s32 AtelMonNameTake(u8* block, u32 size) {
  if (!block) return 0;
  const s32 count = static_cast<s32>(size / monster_name_rec::kSize);
  // A name that fills its field keeps 23 bytes and a NUL, so every name ends inside its record.
  for (s32 i = 0; i < count; ++i)
    block[static_cast<u32>(i) * monster_name_rec::kSize + monster_name_rec::kNameSize - 1] = 0;
  return count;
}

const char* GetMonsterName(u16 index) {
  if (!MonName) return nullptr;
  for (s32 i = 0; i < MonNameCount; ++i) {
    const u8* rec = MonName + static_cast<u32>(i) * monster_name_rec::kSize;
    if ((console::le::load32(rec + monster_name_rec::kNum) & 0x3FF) == (index & 0x3FFu))
      return reinterpret_cast<const char*>(rec + monster_name_rec::kName);
  }
  return nullptr;
}

void AtelZoneTablesForget() {
  for (TableBlock* b : {&sev_block, &emotion_block, &btl_block, &system_block, &status_block, &skill_block, &bit_block,
                        &monwaza_block})
    *b = {};
  for (MessTable* t : {&SevMess, &EmotionMess, &BtlMess, &SystemMess, &StatusMess, &SkillName, &BitName, &MonWazaMess})
    t->Clear();
  MonName = nullptr;
  MonNameCount = 0;
  ReadCliSysFlag = 0;
}
