/*
 * Fetches a message in numbered fragments, one request at a time, and prints it after a welcome
 * line. KickMOTDfragmentsReq queues the query and starts a TempTimer; RecvFragments stores the
 * answer's totals in FragmentWork, and from then on patchFragments takes a fragment and
 * kickNextFragmentReq asks for the following one. A 0 from either ends the fetch through
 * finishFragmentReq, which is also how a complete message ends. The shared notFinished_flag blocks
 * a second fetch and keeps the timer alive.
 */
#include "main/actor/atelnet/atel_fragments.h"

#include <algorithm>
#include <cstring>

#include "console/bytes/bytes.h"
#include "main/actor/event/event_mess.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/game_prot/game_prot.h"
#include "main/net/sys_ps2/nt_sys.h"
#include "main/text/msg_zur.h"
#include "main/text/strings.h"

namespace le = console::le;

fragment_work FragmentWork = {};

namespace {

constexpr DU_DATAHEDDER kMotdHeader{200, 0, 0};
constexpr int kWelcomePage = 10, kWelcomeText = 34;

// Queues one fragments request: the 24-byte record, the rest of the slot cleared.
char queueRequest(u8 command, u8 fragmentsNo, u8 fragmentsTotal, u32 signature, s32 timestamp) {
  GP_GAME* slot = gcZoneSendQueSearch(GP_CLI_COMMAND_FRAGMENTS, 1, 0);
  if (!slot) return 0;
  using namespace fragments_rec;
  u8* r = slot->bytes();
  // Clearing starts behind the 4-byte header, so the header stays as gcZoneSendQueSearch left it.
  std::memset(r + kCommand, 0, GP_GAME::kSizeMax - kCommand);
  r[kCommand] = command;
  r[kResult] = 0;
  r[kFragmentsNo] = fragmentsNo;
  r[kFragmentsTotal] = fragmentsTotal;
  le::store32(r + kSignature, signature);
  le::store32(r + kTimestamp, static_cast<u32>(timestamp));
  le::store32(r + kOffset, 0);
  le::store32(r + kSize, 0);
  gcZoneSendQueSet(slot, kRecSize, 0);
  return 1;
}

// With fragmentsNo still 0 no text has been taken, and finishFragmentReq prints just the welcome
// line.
bool holdsMessage(const fragment_work& w) {
  return w.lastUpdateTime != 0 && w.fragmentsNo != 0 && w.fragmentsTotal != 0 && w.messageSize != 0;
}

}  // namespace

bool FragmentsDecode(const GP_GAME* rec, GP_SERV_FRAGMENTS* out) {
  using namespace fragments_rec;
  // The text room comes from this clamped length, so it can't reach past kSizeMax; a 40-byte
  // record gives 40 - 24 = 16 bytes of text.
  const unsigned length = std::min(rec->Size(), GP_GAME::kSizeMax);
  if (length < kRecSize) return false;
  const u8* r = rec->bytes();
  out->Command = r[kCommand];
  out->Result = static_cast<s8>(r[kResult]);
  out->fragmentsNo = r[kFragmentsNo];
  out->fragmentsTotal = r[kFragmentsTotal];
  out->signature = le::load32(r + kSignature);
  out->timestamp = static_cast<s32>(le::load32(r + kTimestamp));
  out->offset = static_cast<s32>(le::load32(r + kOffset));
  out->size = static_cast<s32>(le::load32(r + kSize));
  out->text = r + kText;
  out->textRoom = static_cast<s32>(length - kRecSize);
  return true;
}

void prepFragmentWork(unsigned int sig) {
  std::memset(&FragmentWork, 0, sizeof FragmentWork);
  FragmentWork.reqSignature = sig;
}

u32 getMOTDSigForLang(LANGUAGE lang) { return lang == LANGUAGE_ENGLISH ? kMotdSigEnglish : kMotdSigOther; }

char KickMOTDfragmentsQuery(unsigned int signature) { return queueRequest(kFragmentsQuery, 0, 0, signature, 0); }

char KickMOTDfragmentsReq(LANGUAGE lang) {
  if (FragmentWork.notFinished_flag) return 0;
  prepFragmentWork(getMOTDSigForLang(lang));
  if (!KickMOTDfragmentsQuery(FragmentWork.reqSignature)) {
    // The work was cleared just above, so this prints the welcome line alone.
    finishFragmentReq();
    return 0;
  }
  setMOTDretry();
  FragmentWork.notFinished_flag = 1;
  return 1;
}

void setMOTDretry() {
  // The task links itself into the task tree; it frees itself when its fetch is over.
  new TempTimer;
}

int TempTimer::OnMove() {
  if (!FragmentWork.notFinished_flag) {
    limit = 0;
    frames = 0;
    delete this;
    return 1;
  }
  frames += static_cast<s32>(GetNeck());
  if (frames < kMotdStallFrames) return 0;
  // Drops the partial text but keeps the signature, which is passed by value before the work is
  // cleared. With one-frame steps the re-queries come at frames 451 and 902, and the fetch is
  // dropped at 1353.
  prepFragmentWork(FragmentWork.reqSignature);
  if (limit > 0) {
    --limit;
    KickMOTDfragmentsQuery(FragmentWork.reqSignature);
    FragmentWork.notFinished_flag = 1;
    frames = 0;
    return 0;
  }
  // The third stall: the fetch is dropped without a word.
  frames = 0;
  limit = 0;
  delete this;
  return 1;
}

char kickNextFragmentReq(GP_SERV_FRAGMENTS* p) {
  if (!p || p->Result == -1 || p->timestamp == 0 || p->fragmentsTotal == 0 || p->offset < 0 || p->size <= 0)
    return 0;
  // The query's answer with number 0 leads to a request for 1; with a total of 3, fragments 1 and
  // 2 lead to 2 and 3, and fragment 3 gives the 0 that the caller takes as the end.
  if (p->fragmentsNo != 0 && p->fragmentsNo >= p->fragmentsTotal) return 0;  // the last one has come
  // The sum is made in 64 bits because a size near the s32 maximum would overflow a 32-bit one.
  if (p->offset > kMotdBufferSize || s64{p->offset} + p->size > kMotdBufferSize) return 0;
  return queueRequest(kFragmentsRequest, static_cast<u8>(p->fragmentsNo + 1), p->fragmentsTotal, p->signature,
                      p->timestamp);
}

char patchFragments(GP_SERV_FRAGMENTS* p) {
  fragment_work& w = FragmentWork;
  if (!p || p->Result == -1 || p->timestamp == 0 || p->fragmentsTotal == 0 || p->offset < 0 || p->size <= 0)
    return 0;
  if (p->fragmentsNo != 0 && p->fragmentsNo > p->fragmentsTotal) return 0;
  if (p->fragmentsNo > w.fragmentsTotal || p->offset > kMotdBufferSize) return 0;
  // With fragment 2 of 5 taken, a 2 or a 4 arriving now is set back to 2 in p, so the caller's
  // kickNextFragmentReq asks for 3.
  if (p->fragmentsNo != w.fragmentsNo + 1) {
    // Out of order or a repeat: ask for the expected one again.
    p->fragmentsNo = static_cast<u8>(w.fragmentsNo);
    return 1;
  }
  s32 n = p->size;
  char result = 1;
  // An offset of 1000 with a size of 100 cuts n to 24, and the terminator lands on index 1024,
  // within the 4 spare bytes of the buffer.
  if (s64{p->offset} + p->size > kMotdBufferSize) {
    n = kMotdBufferSize - p->offset;  // the buffer is full: the fetch ends
    result = 0;
  }
  if (n > p->textRoom) {
    // The fragment claims more text than its sub-packet carries: take what it carries and end.
    n = std::max<s32>(p->textRoom, 0);
    result = 0;
  }
  std::memcpy(w.messageBuffer + p->offset, p->text, static_cast<std::size_t>(n));
  w.messageBuffer[p->offset + n] = '\0';
  // Set even when result is 0, so holdsMessage accepts a message that was cut short and it is
  // still printed.
  w.fragmentsNo = p->fragmentsNo;
  return result;
}

void finishFragmentReq() {
  const bool message = holdsMessage(FragmentWork);
  FragmentWork.messageBuffer[sizeof FragmentWork.messageBuffer - 1] = '\0';
  printWelcomeToWorld();
  // The lines are cut inside the buffer, so the work is cleared after this; clearing also lowers
  // notFinished_flag, at which TempTimer deletes itself.
  if (message) splitPrintMessage(FragmentWork.messageBuffer);
  prepFragmentWork(0);
}

char RecvFragments(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  GP_SERV_FRAGMENTS f;
  if (!pRecv || !FragmentsDecode(pRecv, &f)) return 1;
  switch (f.Command) {
    case kFragmentsQuery:
    case kFragmentsQueryAnswer: {
      if (f.Result == -1 || f.size == 0) {
        finishFragmentReq();
        break;
      }
      prepFragmentWork(FragmentWork.reqSignature);
      FragmentWork.notFinished_flag = 1;
      FragmentWork.lastUpdateTime = f.timestamp;
      FragmentWork.messageSize = f.size;
      // The answer's number is the starting point: patchFragments takes the fragment that follows
      // it.
      FragmentWork.fragmentsNo = f.fragmentsNo;
      FragmentWork.fragmentsTotal = f.fragmentsTotal;
      if (!kickNextFragmentReq(&f)) finishFragmentReq();
      break;
    }
    case kFragmentsRequest:
    case kFragmentsFragment:
      // patchFragments has to run first, as it may rewrite f.fragmentsNo, from which the next
      // request is made.
      if (!patchFragments(&f) || !kickNextFragmentReq(&f)) finishFragmentReq();
      break;
    default:
      break;
  }
  return 1;
}

void printWelcomeToWorld() {
  if (!g_pNtSys || !g_pMsgZurData) return;
  const char* world = g_pNtSys->getWorldName(static_cast<unsigned>(g_pNtSys->m_select));
  if (!world) return;
  char text[256] = {};
  if (VmStrSnprintfStr(text, sizeof text, kWelcomePage, kWelcomeText, 1, world) <= 0) return;
  DU_DATAHEDDER h = kMotdHeader;
  g_pMsgZurData->AddString(text, &h, 0, 1);
}

void splitPrintMessage(char* pMes) {
  if (!g_pMsgZurData || !pMes) return;
  DU_DATAHEDDER h = kMotdHeader;
  char* p = pMes;
  while (*p) {
    char* line = p;
    s32 count = 0;
    while (count < kMotdLineMax) {
      const u8 c = static_cast<u8>(*p);
      if (c == 0) break;
      // The control byte stays at the end of its line: "ab", a line feed and "cd" give lines of 3
      // and 2 bytes.
      if (c == 7 || c == 13 || c == 10) {
        ++p;
        ++count;
        break;
      }
      if (c & 0x80) {
        // At 510 bytes a two-byte character moves to the next line, while single bytes can fill
        // all 512.
        if (kMotdLineMax - count < 3) break;  // a two-byte character is never split
        if (p[1] == 0) {
          *p = 0;  // a lone lead byte at the end ends the text
          break;
        }
        p += 2;
        count += 2;
        continue;
      }
      ++p;
      ++count;
    }
    // A lone lead byte at the start of a line has just been zeroed with nothing counted; without
    // this test an empty line would be added.
    if (count == 0) break;
    // The line is terminated in place for AddString and the byte is put back afterwards, since the
    // next line starts with it; pMes must therefore be writable.
    const char kept = *p;
    *p = 0;
    g_pMsgZurData->AddString(line, &h, 0, 1);
    *p = kept;
  }
}
