/*
 * Gives the menus resource look-ups, an index of ids, a status test and a cache of file records.
 * In the cache, GetData notes a wanted record and answers at once, with null until it is ready.
 * Exec then takes in what has been read and tries to start one read for a noted record without a
 * slot. The last byte of a slot's buffer tells Exec whether its read has finished. Init must come
 * first, then Open, since Exec does nothing but reset the request count while the cache is
 * disabled.
 */
#include "main/ui/ob_com.h"

#include <climits>
#include <cstring>

#include "console/bytes/bytes.h"
#include "main/core/mcb.h"
#include "main/core/print.h"
#include "main/files/file_manager.h"
#include "main/render/icon.h"
#include "main/render/menu_shape.h"

// ---- Look-ups ---------------------------------------------------------------------------

int ObComGetResource(char** names, void** out, RES_TYPE type, u32* sizes) {
  int found = 0;
  for (int i = 0; names[i]; ++i) {
    out[i] = nullptr;
    if (sizes) sizes[i] = 0;
    const std::size_t len = std::strlen(names[i]);
    for (QeResource* r = FindResourceNext(nullptr, type, 0); r; r = FindResourceNext(r, type, 0)) {
      const u8* data = static_cast<const u8*>(r->GetData());
      // The size must exceed the name's length so that data[len] still lies inside the resource.
      if (r->GetDataSize() > len && std::memcmp(data, names[i], len) == 0 && data[len] == 0) {
        out[i] = r->GetData();
        if (sizes) sizes[i] = r->GetDataSize();
        ++found;
        break;
      }
    }
  }
  return found;
}

void ObComGetShapeTbl(char** names, QeMenuShapeFile** out) {
  for (int i = 0; names[i]; ++i) {
    QeYshRes* res = FindMenuShapeFile(names[i]);
    out[i] = res ? QeShapeFile(res) : nullptr;
  }
}

// ---- Record index -----------------------------------------------------------------------

namespace {
bool hasBit(const u8* bits, int id) { return bits[id >> 3] >> (id & 7) & 1; }
}  // namespace

void ObComInitIndex(u8* bits, u16* list, int n) {
  if (n <= 0) return;
  std::memset(bits, 0, static_cast<std::size_t>(n / 8));
  std::memset(list, 0, static_cast<std::size_t>(n) * sizeof(u16));
}

// Removes and appends in one pass over the ids. With list {5, 9, 12} and new bits for 5, 12 and
// 20, id 9 is taken out and 20 goes to the end, giving {5, 12, 20} and count 3. An id that finds
// the list full keeps its bit clear, so the next call tries it again.
int ObComMakeIndex(u8* newBits, u8* bits, u16* list, int count, int n) {
  if (!newBits) return count;
  const int ids = n & ~7;  // ids with a bit in the n / 8 bytes
  for (int id = 1; id < ids; ++id) {
    const bool want = hasBit(newBits, id), have = hasBit(bits, id);
    if (want && !have) {
      // A count past the list (the caller's) gets no entry written outside it.
      if (count < 0 || count >= n) continue;
      bits[id >> 3] |= static_cast<u8>(1u << (id & 7));
      list[count++] = static_cast<u16>(id);
    } else if (!want && have) {
      bits[id >> 3] &= static_cast<u8>(~(1u << (id & 7)));
      int p = 0;
      while (p < n && list[p] != id) ++p;
      for (; p < n - 1; ++p) list[p] = list[p + 1];
      list[n - 1] = 0;
      --count;
    }
  }
  return count;
}

// ---- Player status ----------------------------------------------------------------------

namespace {
const u16* g_statusList = nullptr;
}  // namespace

// Keeps just the pointer, so the list must stay alive while it is set.
void ObComSetStatusList(const u16* list) { g_statusList = list; }

char ObComCheckBuffStatus(u16 id) {
  if (!g_statusList) return 0;
  for (int i = 0; i < kObComStatusNum; ++i)
    if (g_statusList[i] == id) return 1;
  return 0;
}

// ---- Descrambling -----------------------------------------------------------------------

// Byte i is stored as rotl8(plain ^ key(i), 3), key(i) = 0xA7 + 0x3B * i (mod 256).
namespace {
constexpr u8 kDuKeySeed = 0xA7;
constexpr u8 kDuKeyStep = 0x3B;
constexpr int kDuScrambleSpan = 512;
}  // namespace

// Rotates each byte right by 3, then XORs it with its key: at i = 0 a stored 0x37 becomes 0xE6,
// and 0xE6 ^ 0xA7 gives 0x41. A second run would garble the bytes, hence the m_pDecoded flag of
// each slot.
void DecodeDUDATA(u8* data, int length) {
  u8 key = kDuKeySeed;
  for (int i = 0; i < length; ++i, key = static_cast<u8>(key + kDuKeyStep)) {
    const u8 b = data[i];
    data[i] = static_cast<u8>(static_cast<u8>(b >> 3 | b << 5) ^ key);
  }
}

// 100 gives 96, 1024 gives 508, and 4 or less gives 0. The record's last byte is never covered, so
// its 0xFF mark can be tested before descrambling.
int ObComScrambledLength(int dataSize) {
  const int n = (dataSize < kDuScrambleSpan ? dataSize : kDuScrambleSpan) - 4;
  return n > 0 ? n : 0;
}

// ---- The record cache -------------------------------------------------------------------

ObComDataBuf::~ObComDataBuf() {
  Close();
  FreeArrays();
}

// Does not delete the icons, so Close has to run first.
void ObComDataBuf::FreeArrays() {
  QeFreeMem(m_pIcon);
  QeFreeMem(m_pSts);
  QeFreeMem(m_pReq);
  QeFreeMem(m_pNo);
  QeFreeMem(m_pDataBuf);
  QeFreeMem(m_pDecoded);
  m_pIcon = nullptr;
  m_pSts = nullptr;
  m_pReq = m_pNo = nullptr;
  m_pDataBuf = nullptr;
  m_pDecoded = nullptr;
  m_bufferCnt = 0;
}

void ObComDataBuf::Init(int fileNo, int dataSize, int bufferCnt, int iconOfs) {
  Close();
  FreeArrays();
  m_fileNo = fileNo;
  m_dataSize = dataSize;
  m_iconOfs = iconOfs;
  m_idx = m_cnt = 0;
  m_enable = 0;
  if (dataSize <= 0 || bufferCnt <= 0 || static_cast<long>(dataSize) * bufferCnt > INT_MAX) {
    QeMessage("ObComDataBuf: no cache of %d records of %d bytes\n", bufferCnt, dataSize);
    return;
  }
  const u32 n = static_cast<u32>(bufferCnt);
  m_pIcon = static_cast<QeIcon**>(QeGetMem(n * sizeof(QeIcon*), MEM_WORK, "obcom"));
  m_pSts = static_cast<u8*>(QeGetMem(n, MEM_WORK, "obcom"));
  m_pReq = static_cast<s32*>(QeGetMem(n * sizeof(s32), MEM_WORK, "obcom"));
  m_pNo = static_cast<s32*>(QeGetMem(n * sizeof(s32), MEM_WORK, "obcom"));
  m_pDecoded = static_cast<s8*>(QeGetMem(n, MEM_WORK, "obcom"));
  m_pDataBuf = static_cast<u8*>(QeGetMem(n * static_cast<u32>(dataSize), MEM_WORK, "obcom"));
  if (!m_pIcon || !m_pSts || !m_pReq || !m_pNo || !m_pDecoded || !m_pDataBuf) {
    // Without its memory the cache keeps no slots: every answer is null.
    QeMessage("ObComDataBuf: no memory for %d records of %d bytes\n", bufferCnt, dataSize);
    FreeArrays();
    return;
  }
  m_bufferCnt = bufferCnt;
  for (int s = 0; s < m_bufferCnt; ++s) {
    m_pIcon[s] = nullptr;
    m_pSts[s] = kStsFree;
    m_pNo[s] = -1;
    m_pDecoded[s] = 0;
    LastByte(s) = 0;
    m_pReq[s] = -1;
  }
}

// A ready slot keeps its 0xFF mark, so after Open the next Exec rebuilds its icon without a new
// read.
void ObComDataBuf::Close() {
  for (int s = 0; s < m_bufferCnt; ++s) {
    delete m_pIcon[s];
    m_pIcon[s] = nullptr;
  }
  m_enable = 0;
}

int ObComDataBuf::Search(int no) const {
  for (int s = 0; s < m_bufferCnt; ++s)
    if (m_pNo[s] == no) return s;
  return -1;
}

int ObComDataBuf::ReqSearch(int no, int cnt) const {
  for (int i = 0; i < cnt && i < m_bufferCnt; ++i)
    if (m_pReq[i] == no) return i;
  return -1;
}

// Exec resets the count but not the entries, so new requests overwrite the table from the front.
// With 4 slots, requests 10, 11, 12 and, after an Exec, just 11 leave {11, 11, 12, -1}: 10 is
// given up while 12 still counts.
void ObComDataBuf::Request(int no) {
  if (ReqSearch(no, m_cnt) >= 0 || m_cnt >= m_bufferCnt) return;
  ++m_cnt;
  m_pReq[m_idx] = no;
  if (++m_idx >= m_bufferCnt) m_idx = 0;
}

void* ObComDataBuf::GetData(int no, QeIcon** icon) {
  Request(no);
  const int s = Search(no);
  if (s >= 0 && m_pSts[s] == kStsReady && m_pDecoded[s]) {
    if (icon) *icon = m_pIcon[s];
    return SlotBuffer(s);
  }
  if (icon) *icon = nullptr;
  return nullptr;
}

// Exec calls this each time it finds the 0xFF mark, so both steps are guarded against repeating.
// Descrambling comes first because the icon's byte count may lie in the scrambled part.
void ObComDataBuf::Arrived(int slot) {
  u8* buf = SlotBuffer(slot);
  if (!m_pDecoded[slot]) {
    DecodeDUDATA(buf, ObComScrambledLength(m_dataSize));
    m_pDecoded[slot] = 1;
  }
  if (m_iconOfs >= 0 && !m_pIcon[slot]) {
    // The byte count comes with the record: an icon that would run past the record is refused.
    const long room = static_cast<long>(m_dataSize) - m_iconOfs - 4;
    const u32 size = room >= 0 ? le::load32(buf + m_iconOfs) : 0;
    // With 1024-byte records and an icon at 500, room is 520: a count of 520 passes and 521 is
    // refused.
    if (room < 0 || size > static_cast<u64>(room)) {
      if (m_pSts[slot] != kStsReady)
        QeMessage("ObComDataBuf: record %d of file %d: icon of %u bytes past the record\n",
                  m_pNo[slot], m_fileNo, size);
    } else {
      m_pIcon[slot] = new QeIcon(m_pNo[slot], buf + m_iconOfs + 4, size);
    }
  }
  m_pSts[slot] = kStsReady;
}

void ObComDataBuf::Exec() {
  m_idx = 0;
  m_cnt = 0;
  if (!m_enable || !g_vmFileManager || m_bufferCnt <= 0) return;

  bool reading = false;
  for (int s = 0; s < m_bufferCnt; ++s) {
    if (m_pSts[s] == kStsFree) continue;
    const u8 last = LastByte(s);
    if (last == 1) {
      if (g_vmFileManager->isReadingFile(m_fileNo)) {
        reading = true;
      } else {
        // The read ended without writing the record (a failed or short read): the slot is
        // free again and the record is asked for anew.
        QeMessage("ObComDataBuf: record %d of file %d was not read\n", m_pNo[s], m_fileNo);
        m_pSts[s] = kStsFree;
        m_pNo[s] = -1;
        LastByte(s) = 0;
      }
    } else if (last == 0xFF) {
      Arrived(s);
    }
  }
  if (reading) return;

  for (int i = 0; i < m_bufferCnt; ++i) {
    const int no = m_pReq[i];
    if (no < 0 || Search(no) >= 0) continue;
    const long offset = static_cast<long>(no) * m_dataSize;
    if (offset > INT_MAX) continue;
    // Takes the first slot that is free or whose record is no longer in the request table: with
    // slots holding 10, 11, 12 and requests 11, 12, 13, slot 0 goes to 13.
    int s = 0;
    while (s < m_bufferCnt && m_pSts[s] != kStsFree && ReqSearch(m_pNo[s], m_bufferCnt) >= 0) ++s;
    if (s == m_bufferCnt) continue;
    m_pSts[s] = kStsFree;
    m_pNo[s] = -1;
    delete m_pIcon[s];
    m_pIcon[s] = nullptr;
    m_pDecoded[s] = 0;
    // Set before the read starts, since setting it later could overwrite the 0xFF of a record that
    // has already arrived.
    LastByte(s) = 1;
    if (g_vmFileManager->readFile(m_fileNo, reinterpret_cast<char*>(SlotBuffer(s)), m_dataSize,
                                  static_cast<int>(offset)) == 1) {
      m_pSts[s] = kStsReading;
      m_pNo[s] = no;
    } else {
      LastByte(s) = 0;
    }
    // One attempt per call, even if refused; the request stays in the table for a later Exec.
    return;
  }
}
