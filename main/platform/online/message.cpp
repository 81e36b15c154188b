// Platform messages: the 72-byte header, the body's form, the message file names (the box's
// path and the header in base64url, 96 characters), and the requests that send, list, receive
// and delete messages on the platform server.
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "console/bytes/bytes.h"
#include "main/platform/online/online_internal.h"
#include "main/platform/sys/kv_platform.h"
#include "main/platform/sys/kv_services.h"

namespace {

constexpr int ERR_MISALIGNED = -5120;
constexpr int ERR_DO_NOT_REPLY = -5457;
constexpr int kTitleMax = 128;
constexpr int kArticleMax = 4095;
constexpr int kDataMax = 1048576;
constexpr int kBodyMax = 65536 - 16 - 72;  // what one frame carries

u32 g_sequence = 1;

u64 newMessageId() {
  s32 seconds = 0;
  kvGetCalendarTime(&seconds);
  return static_cast<u64>(static_cast<u32>(seconds)) << 32 | g_sequence++;
}

bool leadByte(u8 c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string base64url(const std::vector<u8>& in) {
  std::string out;
  for (std::size_t i = 0; i < in.size(); i += 3) {
    u32 v = static_cast<u32>(in[i]) << 16;
    std::size_t n = in.size() - i;
    if (n > 1) v |= static_cast<u32>(in[i + 1]) << 8;
    if (n > 2) v |= in[i + 2];
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    if (n > 1) out.push_back(kAlphabet[(v >> 6) & 63]);
    if (n > 2) out.push_back(kAlphabet[v & 63]);
  }
  return out;
}

int digit(char c) {
  const char* p = std::strchr(kAlphabet, c);
  return c && p ? static_cast<int>(p - kAlphabet) : -1;
}

int fileName(int box, const kvOblMessageHeader* header, char* buffer) {
  if (!header || !buffer) return 0;
  char dir[kvOblDirNameMax + 64];
  if (kvOrbilaneGetDirectoryName(box, dir, sizeof dir) == 0) return 0;
  std::vector<u8> bytes;
  pf::writeHeader(bytes, *header);
  std::string name = std::string(dir) + base64url(bytes);
  if (name.size() >= 512) return 0;
  std::memcpy(buffer, name.c_str(), name.size() + 1);
  return static_cast<int>(name.size());
}

int sent(obl::Session&, s32, const u8*, std::size_t) { return 1; }

int received(obl::Session& s, s32, const u8* p, std::size_t n) {
  if (n < 4) return KV_OBL_ERR_BAD_ANSWER;
  u32 length = le::load32(p);
  if (length > n - 4) return KV_OBL_ERR_BAD_ANSWER;
  std::size_t keep = length < static_cast<u32>(s.outSize) ? length : static_cast<std::size_t>(s.outSize);
  if (keep && s.out) std::memcpy(s.out, p + 4, keep);
  return 1;
}

int listed(obl::Session& s, s32, const u8* p, std::size_t n) {
  auto* headers = static_cast<kvOblMessageHeader*>(s.out);
  std::vector<kvOblMessageHeader> got(static_cast<std::size_t>(s.outSize));
  int count = 0;
  if (!pf::readHeaders(p, n, got.data(), s.outSize, &count)) return KV_OBL_ERR_BAD_ANSWER;
  std::memset(headers, 0, sizeof(kvOblMessageHeader) * static_cast<std::size_t>(s.outSize));
  for (int i = 0; i < count; ++i) headers[i] = got[static_cast<std::size_t>(i)];
  return 1;
}

}  // namespace

void obl::messageReset() { g_sequence = 1; }

void kvOrbilaneMessageCreateHeader(kvOblMessageHeader* h, int type, u64 senderId, u64 receiverId,
                                   const char* senderName, const char* titleSummary, int senderHandleNumber,
                                   int receiverHandleNumber, u16 contentsId, u8 dataType, u32 length) {
  if (!h) return;
  std::memset(h, 0, sizeof *h);
  h->SenderOblId = senderId;
  h->ReceiverOblId = receiverId;
  if (senderName) std::memcpy(h->SenderName, senderName, strnlen(senderName, 15));
  if (titleSummary) {
    // At most 15 bytes, never half a two-byte character.
    std::size_t i = 0, total = std::strlen(titleSummary);
    while (i < total) {
      std::size_t w = leadByte(static_cast<u8>(titleSummary[i])) ? 2 : 1;
      if (i + w > 15 || i + w > total) break;
      i += w;
    }
    std::memcpy(h->SummaryOfTitle, titleSummary, i);
    h->bTitleSummaryOverFlow = i < total ? 1 : 0;
  }
  h->MessageId = newMessageId();
  h->SenderHandleNumber = static_cast<u8>(senderHandleNumber);
  h->ReceiverHandleNumber = static_cast<u8>(receiverHandleNumber);
  h->Length = static_cast<s32>(length);
  h->Type = static_cast<u16>(type & 31);
  h->DataType = static_cast<u16>(dataType & 127);
  h->bValid = 1;
  h->ContentsId = contentsId;
  h->Language = static_cast<u8>(kvLanguageGetCurrentCode());
}

void kvOrbilaneSwapSenderAndReceiver(kvOblMessageHeader* h) {
  if (!h) return;
  std::swap(h->SenderOblId, h->ReceiverOblId);
  std::swap(h->SenderHandleNumber, h->ReceiverHandleNumber);
  h->MessageId = newMessageId();
  std::memset(h->SenderName, 0, sizeof h->SenderName);
  std::string name = h->SenderOblId == kvOrbilaneGetMyOblId() && kvOrbilaneGetMyOblId() != 0
                         ? obl::ownHandleName(h->SenderHandleNumber)
                         : std::string("unknown");
  std::memcpy(h->SenderName, name.data(), name.size() < 15 ? name.size() : 15);
}

int kvOrbilaneMessageCreateBody(const char* title, const char* article, int dataSize, const void* data,
                                void* buffer) {
  if (!buffer) return 0;
  u8* out = static_cast<u8*>(buffer);
  int n = 0;
  if (title)
    for (int i = 0; i < kTitleMax && title[i]; ++i) out[n++] = static_cast<u8>(title[i]);
  out[n++] = 0x07;
  if (article)
    for (int i = 0; i < kArticleMax && article[i]; ++i) out[n++] = static_cast<u8>(article[i]);
  out[n++] = 0x00;
  if (data && dataSize > 0) {
    int size = dataSize > kDataMax ? kDataMax : dataSize;
    std::memcpy(out + n, data, static_cast<std::size_t>(size));
    n += size;
  }
  return n;
}

int kvOrbilaneMessageGetBodyInfo(const kvOblMessageHeader* header, const void* body, kvOblMessageBodyInfo* info) {
  if (!header || !body || !info || header->Length < 2) return 0;
  const char* b = static_cast<const char*>(body);
  const int length = header->Length;
  int sep = -1;
  for (int i = 0; i < length; ++i)
    if (b[i] == 0x07) {
      sep = i;
      break;
    }
  if (sep < 0) return 0;
  int end = -1;
  for (int i = sep + 1; i < length; ++i)
    if (b[i] == 0) {
      end = i;
      break;
    }
  if (end < 0) return 0;
  int t = sep < 127 ? sep : 127;
  std::memcpy(info->Title, b, static_cast<std::size_t>(t));
  info->Title[t] = 0;
  info->pArticle = b + sep + 1;
  if (end + 1 < length) {
    info->pDataBuffer = b + end + 1;
    info->DataSize = length - end - 1;
  } else {
    info->pDataBuffer = nullptr;
    info->DataSize = 0;
  }
  return 1;
}

int kvOrbilaneMessageIsValid(const kvOblMessageHeader* header) { return header && header->bValid ? 1 : 0; }

int kvOrbilaneMessageSend(kvOblMessageHeader* header, const void* body) {
  if (!header) return -2056;
  if (reinterpret_cast<std::uintptr_t>(header) % 8 != 0) return ERR_MISALIGNED;
  if (header->bDoNotReply) return ERR_DO_NOT_REPLY;
  if (header->Length < 0 || header->Length > kBodyMax || (header->Length > 0 && !body)) return -2056;
  header->bValid = 1;
  header->bIsOnline = 0;
  std::vector<u8> fields;
  pf::writeHeader(fields, *header);
  const u8* b = static_cast<const u8*>(body);
  fields.insert(fields.end(), b, b + header->Length);
  return obl::request(pf::kMessageSend, fields, sent);
}
int kvOrbilaneMessageSendCheck(int session) { return obl::check(session, pf::kMessageSend); }

int kvOrbilaneMessageRecv(const kvOblMessageHeader* header, void* body) {
  if (!header || (!body && header->Length > 0)) return -2056;
  std::vector<u8> fields;
  pf::writeHeader(fields, *header);
  return obl::request(pf::kMessageReceive, fields, received, body, header->Length > 0 ? header->Length : 0);
}
int kvOrbilaneMessageRecvCheck(int session) { return obl::check(session, pf::kMessageReceive); }

int kvOrbilaneMessageDelete(const kvOblMessageHeader* header) {
  if (!header) return -2056;
  std::vector<u8> fields;
  pf::writeHeader(fields, *header);
  return obl::request(pf::kMessageDelete, fields, sent);
}
int kvOrbilaneMessageDeleteCheck(int session) { return obl::check(session, pf::kMessageDelete); }

int kvOrbilaneMessageList(kvOblMessageHeader* headers, int count) {
  if (!headers || count <= 0) return -2056;
  if (count > 16) count = 16;
  std::vector<u8> fields(4, 0);
  fields[0] = static_cast<u8>(count);
  return obl::request(pf::kMessageList, fields, listed, headers, count);
}
int kvOrbilaneMessageListCheck(int session) { return obl::check(session, pf::kMessageList); }

int kvOrbilaneMessageAbort(int session) { return obl::abort(session); }

int kvOrbilaneGetMessageFileNameBeforeSend(const kvOblMessageHeader* h, char* b) { return fileName(5, h, b); }
int kvOrbilaneGetMessageFileNameAfterSend(const kvOblMessageHeader* h, char* b) { return fileName(6, h, b); }
int kvOrbilaneGetMessageFileNameBeforeRead(const kvOblMessageHeader* h, char* b) { return fileName(7, h, b); }
int kvOrbilaneGetMessageFileNameAfterRead(const kvOblMessageHeader* h, char* b) { return fileName(8, h, b); }

int kvOrbilaneGetMessageHeaderByFileName(kvOblMessageHeader* header, const char* fileName) {
  if (!header || !fileName) return KV_OBL_ERR_FILE_NAME;
  const char* name = fileName;
  for (const char* p = fileName; *p; ++p)
    if (*p == '/' || *p == '\\') name = p + 1;
  if (std::strlen(name) != 96) return KV_OBL_ERR_FILE_NAME;
  std::vector<u8> bytes;
  for (int i = 0; i < 96; i += 4) {
    u32 v = 0;
    for (int k = 0; k < 4; ++k) {
      int d = digit(name[i + k]);
      if (d < 0) return KV_OBL_ERR_FILE_NAME;
      v = v << 6 | static_cast<u32>(d);
    }
    bytes.push_back(static_cast<u8>(v >> 16));
    bytes.push_back(static_cast<u8>(v >> 8));
    bytes.push_back(static_cast<u8>(v));
  }
  kvOblMessageHeader h;
  if (!pf::readHeader(bytes.data(), bytes.size(), &h)) return KV_OBL_ERR_FILE_NAME;
  *header = h;
  return 0;
}
