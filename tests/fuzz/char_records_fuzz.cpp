// The zone server's character records as the zone connection hands them to the zone session:
// a frame count (low two bits of the first byte), then records, each a selector byte (CHAR_PC,
// CHAR_NPC or CHAR_DEL), a length byte (Size2, raised to the command's least length as the
// receiver does, at most 65) and the record's bytes after its header (zeros past the input).
// Each record lies in a buffer of exactly its length, so a read past it is caught. Then every
// buffer's movement runs for the frames. Whatever the records say: only entries 0 to 1791 hold
// buffers, each at the index it was reported for, names end inside their field, a record for
// an index beyond the table (with anything to update) is dropped and counted, and every block
// goes back.
#include <cmath>
#include <cstring>
#include <memory>

#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_char.h"
#include "main/actor/atelnet/atel_session.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/game_prot/game_prot.h"
#include "main/render/db.h"
#include "tests/fuzz/fuzz.h"
#include "tests/fuzz/server_record.h"

namespace {

constexpr unsigned kCommands[3] = {GP_SERV_COMMAND_CHAR_PC, GP_SERV_COMMAND_CHAR_NPC, GP_SERV_COMMAND_CHAR_DEL};

char deliver(unsigned command, GP_GAME* g) {
  switch (command) {
    case GP_SERV_COMMAND_CHAR_PC: return RecvCharPc(nullptr, nullptr, g);
    case GP_SERV_COMMAND_CHAR_NPC: return RecvCharNpc(nullptr, nullptr, g);
    default: return RecvCharDel(nullptr, nullptr, g);
  }
}

void checkTable() {
  if (ActerBuffPtr[kMyroomDoorIndex]) fuzz::fail("a record made the private room's door entry");
  for (int i = 0; i < kActerBuffCharNum; ++i) {
    const VmAtelBuff* b = ActerBuffPtr[i];
    if (!b) continue;
    if (b->name[sizeof b->name - 1] != 0) fuzz::fail("the name at %d runs to the end of its field", i);
    if (b->id.UniqueNo != 0 && b->id.GuideNo != static_cast<u32>(i))
      fuzz::fail("entry %d holds the character of index %u", i, static_cast<unsigned>(b->id.GuideNo));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const int frames = in.byte() & 3;
  fuzz::runOnEe([&] {
    qedb.neck = 1;
    gcZoneSendQueOpen(4);
    const u32 dropsBefore = AtelCharDropCount();
    int records = 0;
    while (!in.empty() && records < 256) {
      ++records;
      const unsigned command = kCommands[in.byte() % 3];
      const fuzz::ServerRecord r = fuzz::serverRecord(in, command);
      const u16 index = le::load16(r.bytes.get() + 8);
      const u8 flags = r.bytes[10];
      const char taken = deliver(command, r.game);
      if (taken != 0 && taken != 1) fuzz::fail("handler answer %d", taken);
      if (index >= kActerBuffCharNum && flags != 0 && command != GP_SERV_COMMAND_CHAR_DEL) {
        if (taken) fuzz::fail("a record for index %u was taken", index);
        if (AtelCharDropCount() == dropsBefore) fuzz::fail("a record for index %u was not counted", index);
      }
      checkTable();
    }
    for (int f = 0; f < frames; ++f)
      for (VmAtelBuff* b : ActerBuffPtr)
        if (b) b->CalcMove();
    checkTable();
    for (VmAtelBuff*& b : ActerBuffPtr) {
      delete b;
      b = nullptr;
    }
    gcZoneSendQueClose();
    RecvKingCounter = 0;
  });
  return 0;
}
