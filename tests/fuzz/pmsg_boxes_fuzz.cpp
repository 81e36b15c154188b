// The platform message boxes as the service walks them, over a real file manager on the
// console root. Input: records separated by 0xFF, each a flag byte and a text. Bit 0 of the
// flag stores a file of that name in the unread box, its body the text after the name's first
// zero byte; bit 1 lists the name (as the box's path and the name) in the box's TzVmDIR, else
// the text goes into the list as a raw 512-byte record (cut or padded, maybe without a
// terminator); bit 2 adds a short tail. Then a scan with a callback, a limit check of a full
// box, a read and a mark of the first listed id run to their end: each ends within its frames,
// the callbacks' texts end inside the record handed over, the counters stay in range, and the
// heaps get every block back.
#include <cstring>
#include <string>
#include <vector>

#include "main/files/file_manager.h"
#include "main/net/game_cli/gc_pmsg.h"
#include "main/platform/sys/kv_platform.h"
#include "main/platform/sys/sys.h"
#include "tests/fuzz/fuzz.h"
#include "tests/fuzz/minimal_tables.h"

namespace {

const char kSys[] = "host0/data/image/tzvm/";

void setUpOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  fuzz::writeMinimalFileTables();
}

u64 g_firstId = 0;
bool g_haveId = false;

int entryCB(void*, unsigned short, TzOblMsg_STATUS st, unsigned short, TzOblMsg_MsgStruct* m) {
  if (st != TZOBLMSG_ST_SUCCESS) return 1;
  if (!m || !m->pHead || !m->srcHandleName || !m->dstHandleName) fuzz::fail("an entry without its parts");
  if (strnlen(m->dstHandleName, 16) == 16) fuzz::fail("a receiver name without its end");
  if (strnlen(m->srcHandleName, 17) == 17) fuzz::fail("a sender name without its end");
  if (m->pHead->Length < 0 || m->pHead->Length > kPMsgBodyMax) fuzz::fail("an entry with an impossible length");
  if (!g_haveId) {
    g_firstId = m->msgId.Code;
    g_haveId = true;
  }
  return 1;
}

int readCB(void*, unsigned short, TzOblMsg_STATUS st, unsigned short, TzOblMsg_MsgStruct* m) {
  if (st != TZOBLMSG_ST_SUCCESS || !m) return 1;
  if (!m->msgTitle || !m->msgBody || !m->pHead) fuzz::fail("a read without its texts");
  if (strnlen(m->msgTitle, 128) == 128) fuzz::fail("a title without its end");
  const char* body = reinterpret_cast<const char*>(m->pHead) + sizeof(kvOblMessageHeader);
  if (m->msgBody < body || m->msgBody >= body + m->pHead->Length) fuzz::fail("the article lies outside the body");
  if (!std::memchr(m->msgBody, 0, static_cast<std::size_t>(body + m->pHead->Length - m->msgBody)))
    fuzz::fail("the article ends outside the body");
  return 1;
}

void finish(TzMsg_MsgOperation& op, const char* what) {
  for (int i = 0; i < 3000 && op.opID; ++i) {
    op.DoStep(0);
    sceGsSyncV(0);
  }
  if (op.opID) fuzz::fail("the %s does not end", what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  setUpOnce();
  fuzz::freshConsoleRoot();
  fuzz::writeMinimalFileTables();
  fuzz::Input in(data, size);
  const auto records = fuzz::split(in.rest(), 0xFF);
  if (records.size() > 64) return 0;
  g_haveId = false;
  fuzz::runOnEe(
      [&] {
        kvFileResetAll();
        kvOrbilaneSetRootDirName("host0:/image/obl/install/ps2");
        char dir[512] = {};
        kvOrbilaneGetDirectoryName(7, dir, sizeof dir);
        const std::string rel = TzMsgFilePathConv(dir);
        std::string list;
        for (const auto& r : records) {
          if (r.empty()) continue;
          const u8 flag = r[0];
          std::string text(r.begin() + 1, r.end());
          const std::size_t z = text.find('\0');
          const std::string name = text.substr(0, z);
          const std::string body = z == std::string::npos ? std::string() : text.substr(z + 1);
          const bool plainName = !name.empty() && name.find('/') == std::string::npos &&
                                 name.find('\\') == std::string::npos && name != "." && name != ".." &&
                                 name.size() < 200;
          if ((flag & 1) && plainName) fuzz::writeFile(kSys + rel + name, body);
          std::string record = (flag & 2) ? std::string(dir) + name : text;
          record.resize(512, '\0');
          list += record;
          if (flag & 4) list += std::string(flag >> 3, 'x');
        }
        fuzz::writeFile(kSys + rel + "TzVmDIR", list);

        auto* fm = new VmFileManager(VM_FILESYSMODE_NUMBER, VM_DISKMODE_HOST);
        if (fm->fileSystemInit("/data", 16) != 1) fuzz::fail("the file manager does not start");
        g_vmFileManager = fm;
        {
          TzPMsg_Ctrl c;
          TzMsg_MsgOperation op;
          op.InitMessageScanOperation(&c, 1, 0, -1, entryCB, nullptr);
          finish(op, "scan");
          if (c.systemMsgCount > c.unreadMsgCount) fuzz::fail("more system messages than messages");
          c.unreadMsgCount = 250;
          TzMsg_MsgOperation lim;
          static const TzOblMsg_StepFunc limit[] = {pmsg::_PMsg_NoOperation, pmsg::_PMsg_CheckLimOnUnreadFolder,
                                                    nullptr};
          lim.opID = 2;
          lim.pController = &c;
          lim.launch(limit);
          finish(lim, "limit check");
          if (c.unreadMsgCount < 246) fuzz::fail("a limit check retired more than 4");
          TzOblMsg_ID id{};
          id.Code = g_firstId;
          op.InitMessageReadOperation(&c, 3, id, 0, readCB, nullptr);
          finish(op, "read");
          static const TzOblMsg_StepFunc mark[] = {pmsg::_PMsg_NoOperation,       pmsg::_PMsg_SearchMessage,
                                                   pmsg::_PMsg_ReadMessageFile,   pmsg::_PMsg_SaveReadMessageFile,
                                                   pmsg::_PMsg_RemoveUnreadMessageFile, pmsg::_PMsg_DecUnreadMessage,
                                                   nullptr};
          op.opID = 4;
          op.pController = &c;
          op.readCB = readCB;
          op.targetMsgId = id;
          op.targetOblId = 0;
          op.launch(mark);
          finish(op, "mark");
        }
        pmsg::reapAreas(true);
        g_vmFileManager = nullptr;
        delete fm;
        kvFileResetAll();
      },
      true, 60 * 60 * 20);
  return 0;
}
