// Window layouts and help texts: the layout records (resource type Mbp) and help records (type
// Mhb) of the loaded menu resources, read into the objects the window manager and the open
// windows use. Record layouts are in docs/menu-layouts.md.
//
// The objects point into the resources' chunk data (headers and texts are not copied), so the
// menu resource files must stay loaded while the records exist. Records are file input: each
// is checked against its chunk before anything is built from it, and one that runs past its
// chunk is refused with a log line.
#pragma once

#include <cstddef>

#include "console/ee/types.h"
#include "main/text/rect.h"
#include "main/ui/du_object.h"

class QeMenuShapeFile;

// The languages the records know (the values of the application's language).
inline constexpr int kDuLangJapanese = 1;
inline constexpr int kDuLangEnglish = 2;

// Menu ids and shape file ids: two space-padded halves of 8 characters, no terminator.
inline constexpr int kDuIdLen = 16;

// Blocks of the window framework's records come from the element heap; new gives null when
// the heap is full.
struct CDuHeapBlock {
  static void* operator new(std::size_t size) noexcept;
  static void* operator new[](std::size_t size) noexcept;
  static void operator delete(void* p) noexcept;
  static void operator delete[](void* p) noexcept;
};

// Byte offsets of the fixed parts of the records.
namespace du_rec {
inline constexpr int kHeadSize = 32;  // layout record: id, then 16 header bytes
inline constexpr int kButtonCount = 17;
inline constexpr int kShapeRefSize = 20;  // kind, number, 16-character file id
// Frame and button headers share their first 18 bytes.
inline constexpr int kRecLen = 0, kX = 2, kY = 4, kCursolX = 6, kCursolY = 8, kW = 10, kH = 12,
                     kMinX = 14, kMinY = 16;
inline constexpr int kFrameRscSuu = 20, kFrameHelpLen = 21, kFrameTitleLen = 22;
inline constexpr int kButtonNo = 18, kJpUp = 23, kJpDown = 24, kJpRight = 25, kJpLeft = 26,
                     kButtonRscSuu = 27, kCommandLen = 28, kButtonHelpLen = 29,
                     kButtonTitleLen = 30;
inline constexpr int kSubHeadSize = 32;  // a frame or button header
}  // namespace du_rec

// One shape reference of a frame or button: the state it is drawn for (kind 6 of a frame is
// the cursor), its number in the shape file and the file's id.
class CDuResourceID : public CDuHeapBlock {
 public:
  s16 m_kind = 0;
  s16 m_RscNum = 0;
  char m_RscID[kDuIdLen + 1] = {};
  QeMenuShapeFile* m_Shapes = nullptr;  // resolved by the open window
};

// What frames and buttons share: the header in the resource data, the shape references and
// the two texts (null when empty).
class CDuMenuRecordPart : public CDuHeapBlock {
 public:
  CDuMenuRecordPart() = default;
  ~CDuMenuRecordPart();
  CDuMenuRecordPart(const CDuMenuRecordPart&) = delete;
  CDuMenuRecordPart& operator=(const CDuMenuRecordPart&) = delete;

  // The first shape reference of the kind, or null.
  CDuResourceID* GetResourceID(short kind);

  // Header fields (0 while no header is attached).
  s16 recLen() const { return s16At(du_rec::kRecLen); }
  s16 x() const { return s16At(du_rec::kX); }
  s16 y() const { return s16At(du_rec::kY); }
  s16 cursolX() const { return s16At(du_rec::kCursolX); }
  s16 cursolY() const { return s16At(du_rec::kCursolY); }
  s16 w() const { return s16At(du_rec::kW); }
  s16 h() const { return s16At(du_rec::kH); }
  s16 minX() const { return s16At(du_rec::kMinX); }
  s16 minY() const { return s16At(du_rec::kMinY); }

  const u8* m_pRR = nullptr;
  CDuResourceID* m_pResources = nullptr;
  s16 m_ResourceNum = 0;
  const char* m_pHelpMsg = nullptr;
  const char* m_pTitleMsg = nullptr;

 protected:
  s16 s16At(int off) const;
  u8 u8At(int off) const { return m_pRR ? m_pRR[off] : 0; }
};

class CDuMenuFrame : public CDuMenuRecordPart {};

class CDuMenuButton : public CDuMenuRecordPart {
 public:
  s16 buttonNo() const { return s16At(du_rec::kButtonNo); }
  u8 jpUp() const { return u8At(du_rec::kJpUp); }
  u8 jpDown() const { return u8At(du_rec::kJpDown); }
  u8 jpRight() const { return u8At(du_rec::kJpRight); }
  u8 jpLeft() const { return u8At(du_rec::kJpLeft); }

  const char* m_Command = nullptr;
};

// The cursor of a layout: its shape (from the frame's kind-6 reference) and offsets.
class CDuMenuCursol : public CDuHeapBlock {
 public:
  // Takes the reference's file id (already in the game language's form, as the reference was
  // rewritten when read), its number and the offsets.
  void SetCursolID(const CDuResourceID* ref, short x, short y);

  char m_ShapeID[kDuIdLen + 1] = {};
  s16 m_ShapeNum = 0;
  s16 m_x = 0;
  s16 m_y = 0;
};

// Store's answers besides 1 (read) and 0 (an allocation failed; the object is partly
// filled): the record runs past the bytes given for it, and nothing was built or changed.
inline constexpr int kDuRecordOverrun = -1;

// One window's layout.
class CDuMenuData : public CDuObject, public CDuHeapBlock {
 public:
  CDuMenuData() = default;
  ~CDuMenuData();
  CDuMenuData(const CDuMenuData&) = delete;
  CDuMenuData& operator=(const CDuMenuData&) = delete;

  // Null when the layout record at p, with `size` bytes available, lies within them, else the
  // reason; *used (when given) is the record's length.
  static const char* Check(const u8* p, std::size_t size, std::size_t* used = nullptr);

  // Reads the layout record at *pos (the record must lie before end) and moves *pos past it.
  // When lang is not Japanese, the shape file ids of the English data are rewritten in the
  // record itself. 1, 0 or kDuRecordOverrun (then *pos is unchanged).
  int Store(unsigned char** pos, const unsigned char* end, int lang);

  CDuMenuFrame* GetFrame() { return m_pDuMenuFrame; }
  CDuMenuCursol* GetCursol() { return m_pDuMenuCursol; }
  // Button n, counted from 1; null outside 1 to m_ButtonNum.
  CDuMenuButton* GetButton(short n);
  // The command of button n; null when there is none, n is out of range or the button's
  // number is not n.
  const char* GetCommand(short n);
  // The button the cursor moves to from button n with key 1 (down), 2 (up), 3 (right) or 4
  // (left); 0 for any other key, an n out of range or a button whose number is not n.
  short GetJumpTag(short n, short onKey);
  void GetLastCursol(short* no, short* option) const;
  void SetLastCursol(short no, short option);

  CDuMenuButton* m_pDuMenuButtons = nullptr;
  CDuMenuFrame* m_pDuMenuFrame = nullptr;
  CDuMenuCursol* m_pDuMenuCursol = nullptr;
  DURECT m_ZurRect;
  s16 m_ButtonNum = 0;
  s16 m_LastCursolNo = 0;
  s16 m_LastCursolOption = 0;
  char m_ID[kDuIdLen + 1] = {};
};

// One window's help record: its id and where its texts begin. The texts come in blocks of
// four (first-language title and help, second-language title and help), the frame's first,
// then one per button.
class CDuHelpData : public CDuObject, public CDuHeapBlock {
 public:
  // Takes the id at *pos and moves *pos past it; the texts are the bytes from there to end.
  // 1, or kDuRecordOverrun (nothing taken) when fewer than 16 bytes are given.
  int Store(unsigned char** pos, const unsigned char* end);

  char m_ID[kDuIdLen + 1] = {};
  const char* m_pSOD = nullptr;
  const char* m_pEnd = nullptr;
};

// The window manager's record store: the layout and help records of the loaded menu
// resources, and the texts of the game's language attached to the layouts.
class CDuMenuRecords {
 public:
  CDuMenuRecords() = default;
  ~CDuMenuRecords() { DeleteAll(); }
  CDuMenuRecords(const CDuMenuRecords&) = delete;
  CDuMenuRecords& operator=(const CDuMenuRecords&) = delete;

  // Deletes every record, then reads every loaded Mbp resource in load order, every Mhb
  // resource, and attaches the texts of lang. The window manager deletes its windows first,
  // as they point at the layouts.
  void ResourceStoreMbp(int lang);
  // A layout (help) record read from *pos and appended; a record that runs past end is
  // refused with a log line and nothing is appended. Store's answer, or 0 when no object
  // could be had.
  int AddResourceMenu(unsigned char** pos, const unsigned char* end, int lang);
  int AddResourceHelp(unsigned char** pos, const unsigned char* end);
  // The first layout whose id is the first 16 characters of id (a shorter id matches none);
  // null when none.
  CDuMenuData* GetResourceMenu(const char* id);
  // For each help record with a layout: the texts of lang become the layout's frame and
  // button titles and helps (English: the second language's; any other: the first's). A help
  // record without all the blocks its layout needs is refused with a log line.
  void RefreshHelp(int lang);
  void DeleteAll();

  CDuObList m_ResourceDatas;
  CDuObList m_HelpDatas;
};

// The English form of a shape file id, rewritten in place when lang is not Japanese.
void DuRewriteShapeId(u8* id16, int lang);
