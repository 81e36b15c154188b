// Services shared by the menus of the action and status windows: named menu resources and
// shape files, an ordered index of the ids a bit set marks, the player's status-effect test,
// and ObComDataBuf, a cache of fixed-size records read on demand from a game data file.
#pragma once

#include "console/ee/types.h"
#include "main/core/resource.h"

class QeIcon;
class QeMenuShapeFile;

// For each name of the null-ended list: out[i] = the contents of the first loaded resource of
// `type` whose contents begin with the name followed by a zero byte (within the resource's
// size), or null. Returns how many names were found. With `sizes`, sizes[i] = that resource's
// size in bytes (0 when not found).
int ObComGetResource(char** names, void** out, RES_TYPE type, u32* sizes = nullptr);
// For each 16-byte name of the null-ended list: out[i] = the shape file of the loaded shape
// resource of that name, or null.
void ObComGetShapeTbl(char** names, QeMenuShapeFile** out);

// A record index over ids 0 .. n - 1 (n a multiple of 8): a bit set of n / 8 bytes and a list
// of n u16 ids in the order they were added, the first `count` valid, the rest 0.
void ObComInitIndex(u8* bits, u16* list, int n);
// Brings (bits, list, count) in line with newBits and returns the new count: ids newly set are
// appended in ascending order, ids cleared are removed and the later entries move up. Id 0 is
// never entered. With newBits null, count is returned unchanged.
int ObComMakeIndex(u8* newBits, u8* bits, u16* list, int count, int n);

// The player's status-effect ids (32 u16, the zone session's client status). The zone session
// stands above the menus, so it hands its list over; until then no effect is carried.
inline constexpr int kObComStatusNum = 32;
void ObComSetStatusList(const u16* list);
// 1 when id is one of the 32 status-effect ids of the player, else 0.
char ObComCheckBuffStatus(u16 id);

// Turns the scrambled part of a record (length bytes) back into plain bytes, in place
// (docs/formats.md, "Menu records").
void DecodeDUDATA(u8* data, int length);
// Bytes of a record that are stored scrambled: the first min(dataSize, 512) - 4.
int ObComScrambledLength(int dataSize);

// The paged record cache. Record k of the file lies at k * m_dataSize; its last byte is 0xFF
// in the file. A slot's last byte is set to 1 before its read, so 0xFF there means the record
// has arrived. At most one read runs at a time; records are descrambled once and their icon
// (a u32 byte count at m_iconOfs, then the icon's data) built once per arrival.
class ObComDataBuf {
 public:
  static constexpr u8 kStsFree = 0;
  static constexpr u8 kStsReading = 1;
  static constexpr u8 kStsReady = 0xFF;

  ObComDataBuf() = default;
  virtual ~ObComDataBuf();
  ObComDataBuf(const ObComDataBuf&) = delete;
  ObComDataBuf& operator=(const ObComDataBuf&) = delete;

  // Allocates bufferCnt slots of dataSize bytes; iconOfs -1: records have no icon. When the
  // memory is not there (or the sizes make no cache) the cache has no slots and stays empty.
  void Init(int fileNo, int dataSize, int bufferCnt, int iconOfs);
  void Open() { m_enable = 1; }
  // Deletes every slot's icon; slot contents and states stay.
  void Close();
  // Close, and the slots given back: no cache until the next Init.
  void Free() {
    Close();
    FreeArrays();
  }

  // Requests record no; its buffer (and *icon) once it is ready and descrambled, else null.
  void* GetData(int no, QeIcon** icon);
  int Search(int no) const;
  void Request(int no);
  int ReqSearch(int no, int cnt) const;
  // The per-frame step: collects the requests afresh, takes in arrived records, and starts at
  // most one read when none is under way.
  void Exec();

  u8* SlotBuffer(int slot) const { return m_pDataBuf + static_cast<long>(slot) * m_dataSize; }

  QeIcon** m_pIcon = nullptr;
  u8* m_pSts = nullptr;
  s32* m_pReq = nullptr;
  s32* m_pNo = nullptr;
  u8* m_pDataBuf = nullptr;
  s8* m_pDecoded = nullptr;
  s32 m_idx = 0;
  s32 m_cnt = 0;
  s32 m_bufferCnt = 0;
  s32 m_fileNo = 0;
  s32 m_dataSize = 0;
  s32 m_iconOfs = -1;
  s8 m_enable = 0;

 private:
  void FreeArrays();
  void Arrived(int slot);
  u8& LastByte(int slot) const { return SlotBuffer(slot)[m_dataSize - 1]; }
};
