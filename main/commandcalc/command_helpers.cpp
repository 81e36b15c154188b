/*
 * Parses numbers, names and line remainders for the command handlers, posts lines to the message
 * store, prints search-cache replies and runs a per-frame step. Lines are formatted into a bounded
 * buffer and then go through one posting function, which drops them while there is no store. The
 * reply printers get a descriptor for each reply and a null one at the end; the caller's counter,
 * passed as client data, links those calls. The ping flag and its latch keep their values between
 * frames until the reset clears them.
 */
#include "main/commandcalc/command_helpers.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "main/actor/atelnet/atel_buff.h"
#include "main/net/game_cli/gc_chat.h"
#include "main/net/game_cli/gc_group.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_print.h"
#include "main/text/msg_zur.h"
#include "main/text/strings.h"
#include "main/ui/keys.h"

namespace {

constexpr u8 kLogKind = 157;
constexpr u8 kSearchKind = 191;
constexpr u8 kErrorKind = 123;
constexpr int kNoResultText = 100;  // page 9
constexpr int kLogBytes = 1024;
constexpr unsigned kKeyLevel = 0x3F;
constexpr int kHistEntries = 10;
constexpr int kReplyTextBytes = 256;  // a search reply's text as posted

u8 g_pingFlag = 0;
u8 g_pingLatch = 0;

void post(const char* text, u8 kind) {
  if (!g_pMsgZurData || !text) return;
  DU_DATAHEDDER h{kind, 0, 0};
  g_pMsgZurData->AddString(text, &h, 0, 1);
}

template <class... A>
void postf(u8 kind, const char* f, A... a) {
  char line[kLogBytes];
  std::snprintf(line, sizeof line, f, a...);
  post(line, kind);
}

bool isLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The bytes of the text unit at p as the interpreter's split takes it; 0 for a pair cut by the
// end.
int unitBytes(const char* p) {
  const unsigned char c = static_cast<unsigned char>(*p);
  // Tested before the high-bit case because 0xFD has that bit too. Such a code takes up to 6
  // bytes, fewer if the string ends first.
  if (c == 0xFD) {
    int n = 1;
    while (n < 6 && p[n]) ++n;
    return n;
  }
  // The 0 makes callers stop, since a step of 2 would jump over the terminator.
  if (c & 0x80) return p[1] ? 2 : 0;
  return 1;
}

// A search reply counted; at their end a counter still at 0 posts the no-result line.
void countReply(void* clientData, const GcCacheCallbackDesc* desc, u8 noResultKind) {
  // Without a counter nothing shows whether replies came, so no no-result line is posted.
  if (!clientData) return;
  auto* count = static_cast<std::uint32_t*>(clientData);
  if (desc) {
    ++*count;
  } else if (*count == 0) {
    post(VmStrGet(9, kNoResultText), noResultKind);
  }
}

}  // namespace

int atonN(const char* p) {
  // "%101" gives 5, "$1F" and "0x1F" give 31. A prefix without digits gives 0, not -1.
  if (!p || !*p) return -1;
  unsigned base = 10;
  if (*p == '%') {
    base = 2;
    ++p;
  } else if (*p == '$') {
    base = 16;
    ++p;
  } else if (p[0] == '0' && p[1] == 'x') {
    base = 16;
    p += 2;
  }
  std::uint32_t value = 0;
  // Parsing ends at the first blank, so "12 abc" gives 12. The value wraps at 32 bits: 4294967296
  // gives 0.
  for (; *p && *p != '\n' && *p != '\r' && *p != '\t' && *p != ' '; ++p) {
    unsigned digit;
    const char c = *p;
    if (c >= '0' && c <= '9')
      digit = static_cast<unsigned>(c - '0');
    else if (base == 16 && c >= 'a' && c <= 'f')
      digit = static_cast<unsigned>(c - 'a' + 10);
    else if (base == 16 && c >= 'A' && c <= 'F')
      digit = static_cast<unsigned>(c - 'A' + 10);
    else
      return -1;
    // Rejects digits the base lacks, such as the 2 in "%12".
    if (digit >= base) return -1;
    value = value * base + digit;
  }
  return static_cast<int>(value);
}

char* searchAFTarg(int number, char* targetstr, char** pArgPtr, char** pArgPtrOrg) {
  // The entry after the argument is read as well, so 16 is the highest number accepted.
  if (!targetstr || !pArgPtr || !pArgPtrOrg || number < 0 || number + 1 >= 18) return nullptr;
  if (!pArgPtrOrg[number] || !pArgPtrOrg[number + 1]) return nullptr;
  char* e = pArgPtrOrg[number];
  // The walk goes by whole text units, so a byte inside a 0xFD code that equals a quote or blank
  // does not end the argument. For the line /x "a b" cd, argument 1 yields "cd". The result points
  // into the line itself and is no copy.
  if (*e == '"') {
    ++e;
    while (*e) {
      const bool quote = *e == '"';
      const int n = unitBytes(e);
      if (n == 0) break;
      e += n;
      if (quote) break;
    }
  } else {
    while (*e && *e != ' ' && *e != '"') {
      const int n = unitBytes(e);
      if (n == 0) break;
      e += n;
    }
  }
  if (*e == ' ') return e + 1;
  return *e ? e : nullptr;
}

int getLegalPCname(char* pName) {
  if (!pName || !pName[0]) return 0;
  const unsigned char first = static_cast<unsigned char>(pName[0]);
  if (!isLetter(first)) return 0;
  // The letter test has passed, so a value from 'a' up is lower case.
  if (first >= 'a') pName[0] = static_cast<char>(first - 32);
  int n = 1;
  for (; pName[n]; ++n) {
    const unsigned char c = static_cast<unsigned char>(pName[n]);
    if (!isLetter(c)) return 0;
    if (c < 'a') pName[n] = static_cast<char>(c + 32);
  }
  // The length is judged last, so a refused name may already be changed: "al" becomes "Al" and
  // returns 0.
  return n >= 3 && n <= 15 ? 1 : 0;
}

int log_print(const char* sFormat, ...) {
  // Zeroed so that a null format posts an empty line and the length below is defined.
  char line[kLogBytes] = {};
  if (sFormat) {
    va_list ap;
    va_start(ap, sFormat);
    std::vsnprintf(line, sizeof line, sFormat, ap);
    va_end(ap);
  }
  post(line, kLogKind);
  return static_cast<int>(std::strlen(line));
}

void CacheReplyCallback(void* clientData, GcCacheCallbackDesc* desc) {
  if (desc && desc->type == GCCACHE_REPLYSTRING && desc->data) {
    // The search service's text: at most a line's worth, without display codes or control bytes.
    char text[kReplyTextBytes];
    std::snprintf(text, sizeof text, "%s", static_cast<const char*>(desc->data));
    gcChatScrub(text);
    post(text, kSearchKind);
  }
  countReply(clientData, desc, kSearchKind);
}

void CacheReplyItemHistCallback(void* clientData, GcCacheCallbackDesc* desc) {
  if (desc && desc->type == GCCACHE_REPLYSTRUCT && desc->data) {
    const auto* h = static_cast<const TzWCaReplyItemHistInfo*>(desc->data);
    postf(kSearchKind, "COUNT: %u (ItemNo:%u)\n", static_cast<unsigned>(h->nelem), static_cast<unsigned>(h->itemNo));
    const int n = h->nelem < kHistEntries ? h->nelem : kHistEntries;  // the record holds ten
    for (int i = 0; i < n; ++i)
      postf(kSearchKind, "  (%.16s) => (%.16s) %u\n", h->hist[i].seller, h->hist[i].buyer,
            static_cast<unsigned>(h->hist[i].price));
  } else if (desc && desc->type == GCCACHE_REPLYCOUNT) {
    // In a count reply the data field holds the number itself, not an address, so it is neither
    // tested for null nor dereferenced.
    postf(kSearchKind, "HIT: %u\n", static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(desc->data)));
  }
  countReply(clientData, desc, kErrorKind);
}

void CacheVersionCheckCallback(void*, GcCacheCallbackDesc* desc) {
  // The version text begins 4 bytes into the record.
  if (desc && desc->type == GCCACHE_REPLYSTRUCT && desc->data)
    wng_print("WCaVERSION: %s\n", static_cast<const char*>(desc->data) + 4);
}

void CommandMainLoopRun() {
  OblErrMsgLoop();
  DebugGroupCheck();  // dbg_partytest: the group check, its answer unused
  if (GetKey(kKeyLevel, KEY_UP, JUST, -1) && GetKey(kKeyLevel, KEY_CANCEL, KEY, -1)) {
    // The latch limits a held key combination to one switch; it opens again in the first frame
    // where the combination is not met.
    if (!g_pingLatch) {
      g_pingFlag ^= 1;
      gzZonePintPrintFlgSet(g_pingFlag);
      g_pingLatch = 1;
    }
  } else {
    g_pingLatch = 0;
  }
  // Index 0 means there is no own character yet, and no position is passed on.
  if (const u16 own = gcZoneActIndex()) {
    if (const VmAtelBuff* b = AtelBuffAt(own)) gcZonePosSet(b->pos[0], b->pos[1], b->pos[2], b->dir[1]);
  }
}

void CommandHelpersReset() {
  g_pingFlag = 0;
  g_pingLatch = 0;
}
