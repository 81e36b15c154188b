#include "main/faq/fdt_vm_gm.h"

#include <cstdio>
#include <cstring>

#include "console/bytes/bytes.h"
#include "main/faq/libgn/gn_string.h"
#include "main/files/file_manager.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/game_prot/game_prot.h"
#include "main/net/sys_ps2/nt_print.h"

namespace le = console::le;

FDtVmGmParam _FDtGmParam;
FDtVmGmNoticeBuffer _FDtGmNotice;

namespace {

constexpr unsigned kHeaderLineMax = 4063;
constexpr char kHeaderOpen[] = "HEADER \"";

// The notice file's template: "*H" the data set line, "*T" the text, the rest as it stands.
const char* const kTemplate[] = {
    "*H",
    "DEF SELECTNODE 0\nLABEL \"NOTICE\"\nHEADER \"",
    "*T",
    "\"\nEND NODE\nEND DATASET\n",
    nullptr,
};

// The encoded text of the notice being written: handed to a queued append, so it stays as it
// is until the notice's next piece.
char s_encoded[kHeaderLineMax + 1];
unsigned s_encodedLength = 0;
u8 s_sizeBytes[2];

unsigned encodedWidth(unsigned char c) {
  if (c == '"' || c == '\n') return 2;
  if (c < 0x20 || c == 0x7F) return 4;
  return 1;
}

void clearNotice() {
  _FDtGmNotice = FDtVmGmNoticeBuffer{};
  s_encodedLength = 0;
}

bool ready() {
  const FDtVmGmNoticeBuffer& n = _FDtGmNotice;
  return n.noticeId != 0 && n.complete && n.recvOffset == 0 && n.writeId == 0 && n.writeSize > 0;
}

}  // namespace

bool FDtVmEncodeGmNotice(const char* text, char* out, unsigned outSize, unsigned* length) {
  if (!text || !out || outSize == 0) return false;
  // The text is taken in units as the reader's tokenizer and decoder take them: a byte of 0x80
  // or more and the byte after it are one character. Runs of units that GNString::Encorder
  // encodes so that the decoder gives them back go through it; what it would pass raw and the
  // reader would misread is written as an octal escape: a backslash (it would join the next
  // byte), a leading byte before a control byte, a quote or a backslash, and a leading byte at
  // the end (it would join the closing quote). Whole units only, while the HEADER line stays
  // within the reader's 4,063 bytes.
  const unsigned room = kHeaderLineMax - (sizeof kHeaderOpen - 1) - 1;
  const auto* t = reinterpret_cast<const unsigned char*>(text);
  unsigned used = 0;  // bytes of out
  unsigned width = 0;  // encoded bytes so far, run included
  unsigned char run[FDtVmGmNoticeBuffer::kMessage + 1];
  unsigned runLen = 0;
  auto flush = [&]() {
    if (runLen == 0) return true;
    run[runLen] = 0;
    GNString encoded;
    GNString::Encorder(run, encoded);
    if (!encoded.GetText()) return false;
    const unsigned n = encoded.Length();
    if (used + n + 1 > outSize) return false;
    std::memcpy(out + used, encoded.GetText(), n);
    used += n;
    runLen = 0;
    return true;
  };
  auto octal = [&](unsigned char c) {
    if (used + 5 > outSize) return false;
    out[used++] = '\\';
    out[used++] = static_cast<char>('0' + ((c >> 6) & 7));
    out[used++] = static_cast<char>('0' + ((c >> 3) & 7));
    out[used++] = static_cast<char>('0' + (c & 7));
    return true;
  };
  auto plain = [](unsigned char c) { return c >= 0x20 && c != 0x7F && c != '"' && c != '\\'; };
  for (unsigned i = 0; t[i] && i < FDtVmGmNoticeBuffer::kMessage;) {
    const unsigned char c = t[i];
    if (c & 0x80) {
      if (t[i + 1] && plain(t[i + 1])) {
        if (width + 2 > room) break;
        run[runLen++] = c;
        run[runLen++] = t[i + 1];
        width += 2;
        i += 2;
        continue;
      }
      if (width + 4 > room) break;
      if (!flush() || !octal(c)) return false;
      width += 4;
      ++i;
      continue;
    }
    if (c == '\\') {
      if (width + 4 > room) break;
      if (!flush() || !octal(c)) return false;
      width += 4;
      ++i;
      continue;
    }
    const unsigned w = encodedWidth(c);
    if (width + w > room) break;
    run[runLen++] = c;
    width += w;
    ++i;
  }
  if (!flush()) return false;
  out[used] = 0;
  if (length) *length = used;
  return true;
}

int FDtVmGmParamInit() {
  _FDtGmParam = FDtVmGmParam{};
  gcZoneRecvCallBack2(GP_SERV_COMMAND_FAQ_GMPARAM, FDtRecvGmParam);
  gcZoneRecvCallBack2(GP_SERV_COMMAND_SET_GMMSG, FDtRecvGmNotice);
  return 1;
}

void FDtVmGmParamEnd() {
  _FDtGmParam = FDtVmGmParam{};
  gcZoneRecvCallBack2(GP_SERV_COMMAND_FAQ_GMPARAM, nullptr);
  gcZoneRecvCallBack2(GP_SERV_COMMAND_SET_GMMSG, nullptr);
}

void FDtGmNoticeInit() { clearNotice(); }

void FDtVmRequestGmParam() {
  _FDtGmParam.Id = static_cast<u16>(_FDtGmParam.Id + 1);
  if (_FDtGmParam.Id == 0) _FDtGmParam.Id = 1;
  GP_GAME* g = gcZoneSendQueSearch(GP_CLI_COMMAND_FAQ_GMPARAM, 0, 0);
  if (!g) {
    ErrNoSet(__FILE__, __LINE__);
    err_print("ERR_GOTO\n");
    return;
  }
  le::store16(g->Data(), _FDtGmParam.Id);
  le::store16(g->Data() + 2, 0);
  gcZoneSendQueSet(g, 8, 0);
}

unsigned short FDtVmGetGmCallQueLength() { return static_cast<unsigned short>(_FDtGmParam.params[0] & 0xFFFF); }

char FDtRecvGmParam(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* rec) {
  // Dropped until the client has asked, and when shorter than the whole record.
  if (!rec || _FDtGmParam.Id == 0 || rec->Size() < FDtVmGmParam::kSize) return 1;
  const unsigned char* b = rec->bytes();
  FDtVmGmParam p;
  p.RescueCount = le::load32(b + 4);
  for (int i = 0; i < 4; ++i) p.params[i] = le::load32(b + 8 + 4 * i);
  p.Id = le::load16(b + 24);
  p.Option = le::load16(b + 26);
  p.Status = le::load16(b + 28);
  p.RescueTime = le::load16(b + 30);
  _FDtGmParam = p;
  wng_print("DBG::FDtRecvGmParam(Stat:%x,Time:%d,Count:%d,Par[0]=%u,%u)\n", p.Status, p.RescueTime,
            static_cast<int>(p.RescueCount), p.params[0] & 0xFFFF, p.params[0] >> 16);
  return 1;
}

char FDtRecvGmNotice(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* rec) {
  if (!rec || rec->Size() < 12) return 1;
  const unsigned char* b = rec->bytes();
  const u32 msgId = le::load32(b + 4);
  const u16 seqId = le::load16(b + 8);
  const u16 pktNum = le::load16(b + 10);
  FDtVmGmNoticeBuffer& n = _FDtGmNotice;
  if (msgId > n.noticeId) {
    n.noticeId = msgId;
    n.recvSeq = n.recvOffset = n.writeCnt = n.writeOffset = n.writeSize = 0;
    n.writeId = 0;
    n.complete = false;
    std::memset(n.message, 0, sizeof n.message);
  }
  if (msgId != n.noticeId || seqId != static_cast<u16>(n.recvSeq + 1)) return 1;
  // The text ends at its zero byte or at the end of the sub-packet, whichever comes first; the
  // message keeps a terminator.
  const unsigned char* text = b + 12;
  const unsigned avail = rec->Size() - 12;
  unsigned len = 0;
  while (len < avail && text[len]) ++len;
  const unsigned room = FDtVmGmNoticeBuffer::kMessage - 1 - (n.recvOffset < FDtVmGmNoticeBuffer::kMessage - 1 ? n.recvOffset : FDtVmGmNoticeBuffer::kMessage - 1);
  if (len > room) len = room;
  std::memcpy(n.message + n.recvOffset, text, len);
  n.recvOffset = static_cast<u16>(n.recvOffset + len);
  n.message[n.recvOffset] = 0;
  ++n.recvSeq;
  if (pktNum == 0) {
    n.recvOffset = 0;
    n.complete = true;
  }
  return 1;
}

void FDtGmNoticeProc() {
  FDtVmGmNoticeBuffer& n = _FDtGmNotice;
  VmFileManager* fm = g_vmFileManager;
  if (n.noticeId == 0 || !n.complete || n.recvOffset > 0 || (n.writeId == 0 && n.writeSize > 0) || !fm ||
      fm->isWritingUserFile(kFDtVmGmNoticeFile, 0))
    return;
  if (n.writeId != n.noticeId) {
    n.writeCnt = n.writeOffset = n.writeSize = 0;
    n.writeId = n.noticeId;
  }
  if (n.writeCnt >= sizeof kTemplate / sizeof kTemplate[0]) {
    clearNotice();
    return;
  }
  const char* entry = kTemplate[n.writeCnt];
  int r = -1;
  unsigned length = 0;
  if (!entry) {
    le::store16(s_sizeBytes, n.writeSize);
    r = fm->writeUserFileNow(kFDtVmGmNoticeSizeFile, reinterpret_cast<char*>(s_sizeBytes), 2, VM_WRITEMODE_TRUNCATE, 0);
    if (r >= 0) {
      n.writeId = 0;
      return;
    }
  } else if (std::strcmp(entry, "*H") == 0) {
    std::snprintf(n.buffer, sizeof n.buffer, "DEF DATASET %04u%02u%02u%02u\n", 2003u, 1u, 17u, 1u);
    length = static_cast<unsigned>(std::strlen(n.buffer));
    r = fm->writeUserFile(kFDtVmGmNoticeFile, n.buffer, static_cast<int>(length), VM_WRITEMODE_TRUNCATE, 0);
  } else if (std::strcmp(entry, "*T") == 0) {
    if (FDtVmEncodeGmNotice(n.message, s_encoded, sizeof s_encoded, &s_encodedLength)) {
      length = s_encodedLength;
      r = length == 0 ? 1 : fm->writeUserFile(kFDtVmGmNoticeFile, s_encoded, static_cast<int>(length), VM_WRITEMODE_APPEND, 0);
    }
  } else {
    length = static_cast<unsigned>(std::strlen(entry));
    r = fm->writeUserFile(kFDtVmGmNoticeFile, const_cast<char*>(entry), static_cast<int>(length), VM_WRITEMODE_APPEND, 0);
  }
  if (r < 0) {
    // A refused write drops the notice; nothing is retried.
    clearNotice();
    return;
  }
  n.writeSize = static_cast<u16>(n.writeSize + length);
  ++n.writeCnt;
}

const char* FDtVmGetGmNoticeFile() { return ready() ? kFDtVmGmNoticeFile : nullptr; }
int FDtVmGetGmNoticeCount() { return ready() ? 1 : 0; }

void FDtVmRemoveGmNotice() {
  clearNotice();
  GP_GAME* g = gcZoneSendQueSearch(GP_CLI_COMMAND_ACK_GMMSG, 0, 0);
  if (!g) return;
  le::store32(g->Data(), 0);
  le::store16(g->Data() + 4, 0);
  le::store16(g->Data() + 6, 0);
  gcZoneSendQueSet(g, 12, 0);
}
