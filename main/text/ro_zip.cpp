/*
 * Builds, reopens and unpacks a ZIP-shaped archive inside the caller's buffer, allocating nothing
 * itself. Open fixes the buffer and capacity, Set appends a local header, name and packed data at
 * m_size, and Close walks the headers again to append the directory and end record. No entry table
 * is kept: entryAt reads and checks the header at an offset, and the other methods hop from one
 * entry's end to the next. m_load marks a reopened archive, whose m_size still covers its old
 * directory until Set cuts that off.
 */
#include "main/text/ro_zip.h"

#include <algorithm>
#include <cstring>

#include "console/bytes/bytes.h"
#include "main/text/ro_codec.h"

const QeRuntimeClass RoZip::classRoZip = {"RoZip", sizeof(RoZip), &QeObject::classQeObject};
const QeRuntimeClass* RoZip::GetRuntimeClass() const { return &classRoZip; }

namespace {

// Local header fields.
constexpr int kLhVersion = 4, kLhFlags = 6, kLhMethod = 8, kLhTime = 10, kLhDate = 12,
              kLhCrc = 14, kLhPacked = 18, kLhUnpacked = 22, kLhNameLen = 26, kLhExtra = 28;
// Central directory record fields.
constexpr int kCdMadeBy = 4, kCdVersion = 6, kCdTime = 12, kCdDate = 14, kCdCrc = 16,
              kCdPacked = 20, kCdUnpacked = 24, kCdNameLen = 28, kCdOffset = 42;
// End record fields.
constexpr int kEndCountHere = 8, kEndCountAll = 10, kEndDirSize = 12, kEndDirOffset = 16;
constexpr u16 kZipVersion = 10;  // 1.0: stored entries

// The constant part of each record kind; the variable fields are filled in per entry.
struct StdHead {
  u8 b[kRoZipLocalSize] = {};
  StdHead() {
    le::store32(b, kRoZipLocalSignature);
    le::store16(b + kLhVersion, kZipVersion);
    le::store16(b + kLhFlags, 0);
    le::store16(b + kLhMethod, 0);
    le::store16(b + kLhExtra, 0);
  }
};
struct StdInfo {
  // Zeroed because the fields that neither this constructor nor Close stores have to read as 0.
  u8 b[kRoZipCentralSize] = {};
  StdInfo() {
    le::store32(b, kRoZipCentralSignature);
    le::store16(b + kCdMadeBy, kZipVersion);
    le::store16(b + kCdVersion, kZipVersion);
  }
};
struct StdTail {
  u8 b[kRoZipEndSize] = {};
  StdTail() { le::store32(b, kRoZipEndSignature); }
};
const StdHead stdhead;
const StdInfo stdinfo;
const StdTail stdtail;

// The zero-run code: non-zero bytes as they are; a run of k zeros (1 to 255) as 00 k, longer
// runs split into runs of 255 and the rest.
template <class Out>
void pack(const u8* in, int size, Out&& out) {
  // The count is written only once its run has ended; until then run holds it. The bytes 41 00 00
  // 00 42 become 41 00 03 42, and 300 zeros become 00 FF 00 2D. A lone zero grows to two bytes, so
  // packed data can be longer than its input.
  int run = 0;
  bool prevZero = false;
  for (int i = 0; i < size; ++i) {
    const u8 b = in[i];
    if (b == 0) {
      if (!prevZero) {
        out(0);
        run = 1;
      } else {
        // A count has one byte, so the 256th zero closes the run at 255 and opens another, which
        // the increment below counts as 1.
        if (run == 255) {
          out(255);
          out(0);
          run = 0;
        }
        ++run;
      }
      prevZero = true;
    } else {
      if (run != 0) {
        out(static_cast<u8>(run));
        run = 0;
      }
      out(b);
      prevZero = false;
    }
  }
  // Input ending in zeros still owes its last count; without it Get would find a 00 with nothing
  // after it and fail.
  if (run != 0) out(static_cast<u8>(run));
}

}  // namespace

// Positions are offsets into m_buf. entryAt fills an Entry only after all its checks have passed.
struct RoZip::Entry {
  int pos;       // the local header
  int nameLen;   // with the zero byte
  int data;      // the packed data
  int packed;    // its size
  u32 unpacked;
  u32 crc;
  u16 time, date;
  int end() const { return data + packed; }
};

void RoZipDosTime(unsigned long time, u16* date, u16* dosTime) {
  const kvTm* t = RoLocalTime(static_cast<long>(time));
  const int year = t->year + 1900;
  // 0x21 is 1 January 1980 in DOS form: year 0, month 1 shifted left by 5, day 1. The seven-bit
  // year counts from 1980 and so ends at 2107.
  short d = 0x21, w = 0;
  if (year >= 1980 && year <= 2107) Time2DOS(time, &d, &w);
  if (date) *date = static_cast<u16>(d);
  if (dosTime) *dosTime = static_cast<u16>(w);
}

void RoZip::Open(char* mem, int max) {
  m_buf = mem;
  // A capacity of 0 makes append and WriteComp write nothing, so a null buffer needs no further
  // test there.
  m_max = mem && max > 0 ? max : 0;
  m_size = 0;
  m_count = 0;
  m_load = 0;
}

void RoZip::Open(char* mem, int max, int size) {
  Open(mem, max);
  // A size above the capacity is cut to it; a negative one fails the loop test at once and leaves
  // an empty archive.
  const int end = std::min(size, m_max);
  int pos = 0, count = 0;
  Entry e;
  while (pos < end && entryAt(pos, end, &e)) {
    pos = e.end();
    ++count;
  }
  if (count == 0) return;
  m_count = count;
  m_size = end;
  m_load = 1;
}

bool RoZip::entryAt(int pos, int end, Entry* out) const {
  if (!m_buf || pos < 0 || end > m_max || end - pos < kRoZipLocalSize) return false;
  const u8* h = reinterpret_cast<const u8*>(m_buf) + pos;
  if (le::load32(h) != kRoZipLocalSignature) return false;
  const int nameLen = le::load16(h + kLhNameLen);
  const u32 packed = le::load32(h + kLhPacked);
  const int name = pos + kRoZipLocalSize;
  if (nameLen < 1 || nameLen > kRoZipNameMax || end - name < nameLen) return false;
  if (!std::memchr(m_buf + name, 0, static_cast<std::size_t>(nameLen))) return false;
  const int data = name + nameLen;  // the extra field is always empty
  // data > end is tested first, so the difference is not negative when cast. Comparing unsigned
  // rejects a packed size of 2^31 or more, which would turn negative as an int.
  if (data > end || packed > static_cast<u32>(end - data)) return false;
  out->pos = pos;
  out->nameLen = nameLen;
  out->data = data;
  out->packed = static_cast<int>(packed);
  out->unpacked = le::load32(h + kLhUnpacked);
  out->crc = le::load32(h + kLhCrc);
  out->time = le::load16(h + kLhTime);
  out->date = le::load16(h + kLhDate);
  return true;
}

int RoZip::entriesEnd(int count) const {
  int pos = 0;
  Entry e;
  for (int i = 0; i < count; ++i) {
    if (!entryAt(pos, m_size, &e)) return 0;
    pos = e.end();
  }
  return pos;
}

// Copies what fits and drops the rest without telling the caller. Close notices later, because a
// cut entry's header claims more bytes than m_size holds.
void RoZip::append(const void* bytes, int length) {
  const int n = std::min(length, m_max - m_size);
  if (n <= 0) return;
  std::memcpy(m_buf + m_size, bytes, static_cast<std::size_t>(n));
  m_size += n;
}

// The header precedes the data, so CalcComp runs over the input once just to learn the packed size
// and WriteComp then packs it. An empty entry returns 0 just as a refused name does; m_count tells
// the two apart.
int RoZip::Set(const char* buf, int size, unsigned long time, const char* filename) {
  if (!buf || size < 0) size = 0;
  if (!filename) filename = "";
  const std::size_t nameChars = std::strlen(filename);
  if (nameChars >= static_cast<std::size_t>(kRoZipNameMax)) return 0;
  if (m_load) {
    // The directory and end record go. Their sizes are checked against the entries counted at
    // opening: whatever lies after the last entry is dropped, and an entry never is.
    m_size = entriesEnd(m_count);
    m_load = 0;
  }
  const int nameLen = static_cast<int>(nameChars) + 1;
  const int packed = CalcComp(buf, size);
  u16 date = 0, dosTime = 0;
  RoZipDosTime(time, &date, &dosTime);
  u8 h[kRoZipLocalSize];
  std::memcpy(h, stdhead.b, sizeof h);
  le::store16(h + kLhTime, dosTime);
  le::store16(h + kLhDate, date);
  le::store32(h + kLhCrc,
              static_cast<u32>(CRC32(reinterpret_cast<const unsigned char*>(buf), size)));
  le::store32(h + kLhPacked, static_cast<u32>(packed));
  le::store32(h + kLhUnpacked, static_cast<u32>(size));
  le::store16(h + kLhNameLen, static_cast<u16>(nameLen));
  append(h, sizeof h);
  append(filename, nameLen);
  const int done = WriteComp(buf, size, packed);
  ++m_count;
  return done;
}

void RoZip::Close() {
  if (m_load || !m_buf) return;
  // After a first Close m_size lies past the entries, so a second call stops at the comparison
  // below. With no entries both sides are 0 and only an end record is written.
  const int dirStart = entriesEnd(m_count);
  // A cut archive (full buffer) has no room for a directory; its entries are not walked.
  if (dirStart != m_size) return;
  int pos = 0;
  u32 dirSize = 0;
  Entry e;
  // The walk stays below dirStart while append grows m_size behind it, so the new directory
  // records are not taken for entries.
  for (int i = 0; i < m_count && entryAt(pos, dirStart, &e); ++i, pos = e.end()) {
    u8 r[kRoZipCentralSize];
    std::memcpy(r, stdinfo.b, sizeof r);
    le::store16(r + kCdTime, e.time);
    le::store16(r + kCdDate, e.date);
    le::store32(r + kCdCrc, e.crc);
    le::store32(r + kCdPacked, static_cast<u32>(e.packed));
    le::store32(r + kCdUnpacked, e.unpacked);
    le::store16(r + kCdNameLen, static_cast<u16>(e.nameLen));
    le::store32(r + kCdOffset, static_cast<u32>(e.pos));
    append(r, sizeof r);
    append(m_buf + e.pos + kRoZipLocalSize, e.nameLen);
    // The name a.txt counts 6 with its zero byte, so its record adds 46 + 6 = 52.
    dirSize += static_cast<u32>(kRoZipCentralSize + e.nameLen);
  }
  u8 t[kRoZipEndSize];
  std::memcpy(t, stdtail.b, sizeof t);
  le::store16(t + kEndCountHere, static_cast<u16>(m_count));
  le::store16(t + kEndCountAll, static_cast<u16>(m_count));
  le::store32(t + kEndDirSize, dirSize);
  le::store32(t + kEndDirOffset, static_cast<u32>(dirStart));
  append(t, sizeof t);
}

int RoZip::Get(char* buf, int max, int idx, char* filename, int namemax) {
  if (idx < 0 || idx >= m_count) return 0;
  // Entries before the directory: an opened archive holds them below its size, a built one
  // below the bytes in use.
  int pos = 0;
  Entry e;
  for (int i = 0;; ++i) {
    if (!entryAt(pos, m_size, &e)) return 0;
    if (i == idx) break;
    pos = e.end();
  }
  // The name is delivered before the size and data checks, so it is filled in even when the result
  // is a shortage or 0.
  if (filename && namemax > 0) {
    const char* name = m_buf + e.pos + kRoZipLocalSize;
    int n = 0;
    while (n < namemax - 1 && n < e.nameLen && name[n]) {
      filename[n] = name[n];
      ++n;
    }
    filename[n] = '\0';
  }
  if (e.unpacked > 0x7FFFFFFFu) return 0;
  const int size = static_cast<int>(e.unpacked);
  if (!buf) return size;
  if (max < size) return max - size;
  // Literal stretches are copied up to the next zero, zero runs filled whole; the packed bytes
  // read never go past the entry's own.
  const u8* in = reinterpret_cast<const u8*>(m_buf) + e.data;
  // at counts packed bytes read, o unpacked bytes written. For 41 00 03 42 and size 5: 41 is
  // copied, 00 03 writes one zero and leaves pending at 2, the next round fills those two, and 42
  // is copied last.
  int at = 0, pending = 0;
  for (int o = 0; o < size;) {
    if (pending > 0) {
      const int n = std::min(pending, size - o);
      std::memset(buf + o, 0, static_cast<std::size_t>(n));
      o += n;
      pending -= n;
      continue;
    }
    if (at >= e.packed) return 0;
    const void* zero = std::memchr(in + at, 0, static_cast<std::size_t>(e.packed - at));
    const int literal = zero ? static_cast<int>(static_cast<const u8*>(zero) - (in + at)) : e.packed - at;
    if (literal > 0) {
      const int n = std::min(literal, size - o);
      std::memcpy(buf + o, in + at, static_cast<std::size_t>(n));
      o += n;
      at += n;
      continue;
    }
    if (++at >= e.packed) return 0;  // a run's count is missing
    const int k = in[at++];
    buf[o++] = 0;
    // pack does not emit a count of 0; if one is met it stands for the single zero just written.
    pending = k > 0 ? k - 1 : 0;
  }
  // The check follows the unpacking, so on a mismatch buf has been overwritten although the result
  // is 0.
  const u32 crc = static_cast<u32>(CRC32(reinterpret_cast<const unsigned char*>(buf), size));
  return crc == e.crc ? size : 0;
}

int RoZip::Read(char* buf, int ptr, int size) {
  if (!buf || !m_buf || ptr < 0 || ptr >= m_max || size <= 0) return 0;
  const int n = std::min(size, m_max - ptr);
  std::memcpy(buf, m_buf + ptr, static_cast<std::size_t>(n));
  return n;
}

int RoZip::CalcComp(const char* buf, int size) {
  if (!buf || size <= 0) return 0;
  int n = 0;
  pack(reinterpret_cast<const u8*>(buf), size, [&](u8) { ++n; });
  return n;
}

int RoZip::WriteComp(const char* buf, int size, int compsize) {
  if (!buf || size <= 0 || !m_buf) return 0;
  if (compsize == 0) compsize = CalcComp(buf, size);
  int n = size;
  // n counts input bytes, and n of them can pack to more than n, so the test inside the lambda is
  // what keeps the writes within the capacity.
  if (m_size + compsize >= m_max) n = std::clamp(m_max - m_size, 0, size);
  u8* out = reinterpret_cast<u8*>(m_buf);
  pack(reinterpret_cast<const u8*>(buf), n, [&](u8 b) {
    if (m_size < m_max) out[m_size++] = b;
  });
  return n;
}
