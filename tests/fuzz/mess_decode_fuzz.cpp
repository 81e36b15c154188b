// Message templates: the input gives a template, the values its codes refer to (server
// message values, event parameters and strings, hold mode and output) and one name table
// block used for the status, skill, bit and monster ability names. The template is queued
// behind the queue's head and the queue runs for enough frames to release every hold. Checks:
// the template is read only within the bytes given (it lives in a host block of exactly that
// size), every message the player gets (chat-log lines and event texts) fits the composition
// buffer, that buffer and the question buffer stay terminated, and the queue and the element
// heap come back empty (main/actor/event/event_mess.cpp, main/actor/event/mess_table.cpp).
#include <cstring>
#include <vector>

#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/event/event.h"
#include "main/actor/event/event_mess.h"
#include "main/actor/event/event_state.h"
#include "main/render/db.h"
#include "main/text/msg_zur.h"
#include "tests/fuzz/fuzz.h"
#include "tests/main/text/chat_log.h"

namespace {

constexpr u16 kCaster = 1, kTarget = 2, kPlayer = 3;
constexpr int kFrames = 30;  // at 30 periods a frame: past the longest hold (600)

VmAtelBuff* makeBuff(u16 index, u32 unique, const char* name, u8 bits) {
  auto* b = new VmAtelBuff;
  if (!b) return nullptr;
  b->id.GuideNo = index;
  b->id.UniqueNo = unique;
  b->SetName(name);
  b->Gender = bits & 1;
  b->SingleFlag = (bits >> 1) & 1;
  b->NamedFlag = (bits >> 2) & 1;
  ActerBuffPtr[index] = b;
  return b;
}

void run(const u8* data, std::size_t size) {
  fuzz::Input in(data, size);
  const u8 flags = in.byte();
  for (u32& v : CommandMessWork) v = in.u32le();
  for (int i = 2; i < 10; ++i) Work_Zone[i] = static_cast<s32>(in.u32le());
  std::memset(EventStrBuf, 0, sizeof EventStrBuf);
  const auto str = in.bytes(in.byte());
  std::memcpy(EventStrBuf[flags & 3], str.data(), str.size());  // may fill its slot without a NUL
  const std::size_t templateSize = in.u16le() % 1200;
  const auto tmpl = in.bytes(templateSize);
  std::vector<u8> text(tmpl.begin(), tmpl.end());  // exactly the bytes given
  std::vector<u8> names(in.rest().begin(), in.rest().end());
  const MessTable table(names.empty() ? nullptr : names.data(), static_cast<u32>(names.size()));
  StatusMess = SkillName = BitName = MonWazaMess = table;

  CDuMsgZurData* store = DuNewMsgZurData();
  CDuMsgZurData* saved = g_pMsgZurData;
  g_pMsgZurData = store;
  uitest::ChatLog chat;  // what the player gets
  uitest::EventTexts events;
  LoginActIndex = kPlayer;
  VmAtelBuff* buffs[] = {makeBuff(kCaster, 0x01000001, "Caster", flags >> 2),
                         makeBuff(kTarget, 0x01000002, "Target", flags >> 5),
                         makeBuff(kPlayer, 0x00000003, "Player", flags >> 4)};
  MESCASNAMEINDEX = kCaster;
  MESTARNAMEINDEX = (flags & 0x80) ? 0x7FF : kTarget;  // an index beyond the table: absent
  std::memset(QueryBuf, 0, sizeof QueryBuf);
  static const u8 kHoldModes[4] = {0, 1, 9, 11};
  const u8 head[] = "Speaker : ";
  const DU_DATAHEDDER header{150, 2, 0};
  if (EventMessQueueOpen()) {
    new VmAtelMess(head, text.empty() ? nullptr : text.data(), static_cast<char>(flags & 1), &header,
                   static_cast<char>((flags >> 1) & 1), kHoldModes[(flags >> 3) & 3], 1, kCaster,
                   static_cast<u32>(text.size()));
    const s32 savedNeck = qedb.neck;
    qedb.neck = 30;
    for (int f = 0; f < kFrames; ++f) EventMessQueueIdle();
    qedb.neck = savedNeck;
    EventMessQueueClose();
  }
  if (MessStart || MessTail) fuzz::fail("the queue is not empty after its close");
  for (const uitest::ChatMessage& m : uitest::takeMessages(chat, events))
    if (m.text.size() >= kMessComposeSize) fuzz::fail("a line of %zu bytes", m.text.size());
  if (!std::memchr(mesbuf, 0, sizeof mesbuf)) fuzz::fail("the composition buffer is not terminated");
  if (!std::memchr(QueryBuf, 0, sizeof QueryBuf)) fuzz::fail("the question buffer is not terminated");
  g_pMsgZurData = saved;
  for (VmAtelBuff* b : buffs) {
    if (!b) continue;
    ActerBuffPtr[b->id.GuideNo] = nullptr;
    delete b;
  }
  StatusMess.Clear();
  SkillName.Clear();
  BitName.Clear();
  MonWazaMess.Clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::runOnEe([&] { run(data, size); });
  return 0;
}
