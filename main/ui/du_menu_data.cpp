/*
 * Turns window layout records and help records into objects that point into the record bytes
 * instead of copying their texts, so the resource data must stay in place as long as the objects
 * do. ResourceStoreMbp drives it: it empties both lists, stores a layout or help object per
 * resource, then has RefreshHelp match them by id and replace the layouts' texts. A layout record
 * is checked from end to end before anything is built from it, so the reading code does no bounds
 * tests of its own. Failed allocations show up as null pointers and a result of 0.
 */
#include "main/ui/du_menu_data.h"

#include <cstring>

#include "console/bytes/bytes.h"
#include "main/core/diag.h"
#include "main/core/mcb.h"
#include "main/core/resource.h"
#include "main/text/msg_zur.h"

namespace {

// A size above the limit is passed on as the largest u32; a plain cast could wrap it to a small
// number and return a block that is too short.
void* heapBlock(std::size_t size) {
  return QeGetMem(size > kQeMaxRequest ? 0xFFFFFFFFu : static_cast<u32>(size), MEM_WORK);
}

// The shape file ids the English data names differently.
struct ShapeIdRewrite {
  const char* from;
  const char* to;
};
// Ids are compared and copied as kDuIdLen raw bytes, so the padding spaces are part of the id and
// both columns must have the same width.
constexpr ShapeIdRewrite kEnglishShapeIds[] = {
    {"menu    frames  ", "menu    framesus"},
    {"menu    key1top ", "menu    key1topu"},
    {"menu    installp", "menu    installu"},
};

// Bytes a text field takes: its characters and a NUL right after them; 0 when the NUL is not
// there or the field does not fit in the bytes left.
std::size_t textField(const u8* p, std::size_t left, unsigned len) {
  // The NUL sits at index len, so len must be below left: with 5 bytes left, a text of 4 fits and
  // takes 5, while a text of 5 is refused.
  if (len >= left || p[len] != 0) return 0;
  return len + 1;
}

// Null when the frame (button) record at p lies within its recLen and recLen within `left`;
// *rec_len is then its recLen.
const char* checkPart(const u8* p, std::size_t left, bool button, std::size_t* rec_len) {
  using namespace du_rec;
  if (left < static_cast<std::size_t>(kSubHeadSize)) return "header past the end";
  const int len = le::loadS16(p + kRecLen);
  // The signed test comes first, so a negative recLen is refused before the cast could make it
  // huge. The lower bound also guarantees that the caller moves forward.
  if (len < kSubHeadSize || static_cast<std::size_t>(len) > left) return "recLen outside the record";
  const std::size_t size = static_cast<std::size_t>(len);
  std::size_t at = kSubHeadSize + std::size_t{kShapeRefSize} * p[button ? kButtonRscSuu : kFrameRscSuu];
  if (at > size) return "shape references past recLen";
  // A command of length 0 takes no bytes at all, whereas the help and title below keep their NUL
  // even when empty.
  if (button && p[kCommandLen] > 0) {
    const std::size_t n = textField(p + at, size - at, p[kCommandLen]);
    if (!n) return "command text past recLen or unterminated";
    at += n;
  }
  for (int field : {button ? kButtonHelpLen : kFrameHelpLen, button ? kButtonTitleLen : kFrameTitleLen}) {
    const std::size_t n = textField(p + at, size - at, p[field]);
    if (!n) return "help or title text past recLen or unterminated";
    at += n;
  }
  *rec_len = size;
  return nullptr;
}

// Reads a frame or button record that Check accepted; false when an allocation failed.
bool readPart(CDuMenuRecordPart* part, u8* p, bool button, int lang) {
  using namespace du_rec;
  part->m_pRR = p;
  const int n = p[button ? kButtonRscSuu : kFrameRscSuu];
  u8* at = p + kSubHeadSize;
  if (n > 0) {
    part->m_pResources = new CDuResourceID[static_cast<std::size_t>(n)];
    if (!part->m_pResources) return false;
    // Set only once the array exists, so GetResourceID never walks a null array after a failed
    // allocation.
    part->m_ResourceNum = static_cast<s16>(n);
    for (int i = 0; i < n; ++i, at += kShapeRefSize) {
      CDuResourceID& r = part->m_pResources[i];
      r.m_kind = le::loadS16(at);
      r.m_RscNum = le::loadS16(at + 2);
      // The id is changed in the record itself and then copied. Reading the same record again is
      // harmless, because no replacement id is itself in the table's first column.
      DuRewriteShapeId(at + 4, lang);
      std::memcpy(r.m_RscID, at + 4, kDuIdLen);
      r.m_RscID[kDuIdLen] = 0;
    }
  }
  // Steps over the NUL even for an empty text: length 5 moves on 6 bytes, length 0 moves on 1 and
  // gives null.
  auto text = [&at](unsigned len) -> const char* {
    const char* t = len > 0 ? reinterpret_cast<const char*>(at) : nullptr;
    at += len + 1;
    return t;
  };
  if (button) {
    auto* b = static_cast<CDuMenuButton*>(part);
    // Without this test a missing command would still step one byte, and the help and title would
    // be read from the wrong place.
    if (p[kCommandLen] > 0) b->m_Command = text(p[kCommandLen]);
    b->m_pHelpMsg = text(p[kButtonHelpLen]);
    b->m_pTitleMsg = text(p[kButtonTitleLen]);
  } else {
    part->m_pHelpMsg = text(p[kFrameHelpLen]);
    part->m_pTitleMsg = text(p[kFrameTitleLen]);
  }
  return true;
}

// The next NUL-terminated text from *p before end; null when it is not terminated there.
const char* nextText(const char** p, const char* end) {
  const char* t = *p;
  const void* nul = std::memchr(t, 0, static_cast<std::size_t>(end - t));
  if (!nul) return nullptr;
  *p = static_cast<const char*>(nul) + 1;
  return t;
}

}  // namespace

// Being noexcept, these make a new-expression give null without running the constructor when no
// block is had; the null tests after new depend on that.
void* CDuHeapBlock::operator new(std::size_t size) noexcept { return heapBlock(size); }
void* CDuHeapBlock::operator new[](std::size_t size) noexcept { return heapBlock(size); }
void CDuHeapBlock::operator delete(void* p) noexcept { QeFreeMem(p); }
void CDuHeapBlock::operator delete[](void* p) noexcept { QeFreeMem(p); }

void DuRewriteShapeId(u8* id16, int lang) {
  if (lang == kDuLangJapanese) return;
  for (const ShapeIdRewrite& r : kEnglishShapeIds) {
    if (std::memcmp(id16, r.from, kDuIdLen) == 0) {
      std::memcpy(id16, r.to, kDuIdLen);
      return;
    }
  }
}

CDuMenuRecordPart::~CDuMenuRecordPart() { delete[] m_pResources; }

// A part that no record was attached to reads as 0 in place of a null access.
s16 CDuMenuRecordPart::s16At(int off) const { return m_pRR ? le::loadS16(m_pRR + off) : 0; }

// The first reference of the kind wins when the record holds several.
CDuResourceID* CDuMenuRecordPart::GetResourceID(short kind) {
  for (int i = 0; i < m_ResourceNum; ++i) {
    if (m_pResources[i].m_kind == kind) return &m_pResources[i];
  }
  return nullptr;
}

void CDuMenuCursol::SetCursolID(const CDuResourceID* ref, short x, short y) {
  std::memcpy(m_ShapeID, ref->m_RscID, kDuIdLen);
  m_ShapeID[kDuIdLen] = 0;
  m_ShapeNum = ref->m_RscNum;
  m_x = x;
  m_y = y;
}

// Frees only the objects; the record bytes and the texts in them are not owned here.
CDuMenuData::~CDuMenuData() {
  delete m_pDuMenuFrame;
  delete m_pDuMenuCursol;
  delete[] m_pDuMenuButtons;
}

const char* CDuMenuData::Check(const u8* p, std::size_t size, std::size_t* used) {
  if (size < static_cast<std::size_t>(du_rec::kHeadSize)) return "id and header past the end";
  std::size_t at = du_rec::kHeadSize;
  std::size_t len = 0;
  if (const char* why = checkPart(p + at, size - at, false, &len)) return why;
  at += len;
  // Each step moves by the recLen just checked, so a part may hold spare bytes after its texts.
  // The reader steps the same way.
  for (int i = 0; i < p[du_rec::kButtonCount]; ++i) {
    if (const char* why = checkPart(p + at, size - at, true, &len)) return why;
    at += len;
  }
  if (used) *used = at;
  return nullptr;
}

int CDuMenuData::Store(unsigned char** pos, const unsigned char* end, int lang) {
  u8* p = *pos;
  std::size_t used = 0;
  // The order test must precede the cast, which would turn a negative distance into a huge size. A
  // refused record leaves *pos at its start, where AddResourceMenu still needs it; an accepted one
  // moves *pos even if an allocation fails later.
  if (end < p || Check(p, static_cast<std::size_t>(end - p), &used)) return kDuRecordOverrun;
  *pos = p + used;

  std::memcpy(m_ID, p, kDuIdLen);
  m_ID[kDuIdLen] = 0;
  const int buttons = p[du_rec::kButtonCount];
  u8* at = p + du_rec::kHeadSize;

  m_pDuMenuFrame = new CDuMenuFrame;
  if (!m_pDuMenuFrame) return 0;
  if (!readPart(m_pDuMenuFrame, at, false, lang)) return 0;
  at += m_pDuMenuFrame->recLen();
  const CDuMenuFrame& f = *m_pDuMenuFrame;
  // Stored as edges, not as a size: x 10, y 20, w 300, h 200 gives 10, 20, 310, 220.
  m_ZurRect = DURECT{f.x(), f.y(), f.x() + f.w(), f.y() + f.h()};

  // Kind 6 is the frame's cursor shape; a frame without one gets no cursor object.
  if (const CDuResourceID* cursor = m_pDuMenuFrame->GetResourceID(6)) {
    m_pDuMenuCursol = new CDuMenuCursol;
    if (!m_pDuMenuCursol) return 0;
    m_pDuMenuCursol->SetCursolID(cursor, f.cursolX(), f.cursolY());
  }

  if (buttons > 0) {
    m_pDuMenuButtons = new CDuMenuButton[static_cast<std::size_t>(buttons)];
    if (!m_pDuMenuButtons) return 0;
    // Counts all buttons before they are read, so after a failed allocation the later ones exist
    // without a record and s16At gives 0 for them.
    m_ButtonNum = static_cast<s16>(buttons);
    for (int i = 0; i < buttons; ++i) {
      if (!readPart(&m_pDuMenuButtons[i], at, true, lang)) return 0;
      at += m_pDuMenuButtons[i].recLen();
    }
  }
  return 1;
}

// Button numbers start at 1: with 3 buttons, 1 to 3 give elements 0 to 2, and 0 or 4 gives null.
CDuMenuButton* CDuMenuData::GetButton(short n) {
  if (n < 1 || n - 1 >= m_ButtonNum || !m_pDuMenuButtons) return nullptr;
  return &m_pDuMenuButtons[n - 1];
}

const char* CDuMenuData::GetCommand(short n) {
  const CDuMenuButton* b = GetButton(n);
  // The number in the record must agree with the button's position, otherwise the button counts as
  // having no command.
  return b && b->buttonNo() == n ? b->m_Command : nullptr;
}

// onKey is 1 for down, 2 for up, 3 for right and 4 for left; 0 comes back for an unknown button or
// direction.
short CDuMenuData::GetJumpTag(short n, short onKey) {
  const CDuMenuButton* b = GetButton(n);
  if (!b || b->buttonNo() != n) return 0;
  switch (onKey) {
    case 1: return b->jpDown();
    case 2: return b->jpUp();
    case 3: return b->jpRight();
    case 4: return b->jpLeft();
    default: return 0;
  }
}

void CDuMenuData::GetLastCursol(short* no, short* option) const {
  if (no) *no = m_LastCursolNo;
  if (option) *option = m_LastCursolOption;
}

void CDuMenuData::SetLastCursol(short no, short option) {
  m_LastCursolNo = no;
  m_LastCursolOption = option;
}

// Checks only the id. How many texts must follow depends on the layout with the same id, so
// RefreshHelp checks those.
int CDuHelpData::Store(unsigned char** pos, const unsigned char* end) {
  u8* p = *pos;
  if (end < p || end - p < kDuIdLen) return kDuRecordOverrun;
  std::memcpy(m_ID, p, kDuIdLen);
  m_ID[kDuIdLen] = 0;
  *pos = p + kDuIdLen;
  m_pSOD = reinterpret_cast<const char*>(*pos);
  m_pEnd = reinterpret_cast<const char*>(end);
  return 1;
}

void CDuMenuRecords::DeleteAll() {
  // GetNext moves p on before the object is deleted. The lists hold dangling pointers until
  // RemoveAll below.
  for (__POSITION* p = m_ResourceDatas.GetHeadPosition(); p;) delete static_cast<CDuMenuData*>(m_ResourceDatas.GetNext(p));
  for (__POSITION* p = m_HelpDatas.GetHeadPosition(); p;) delete static_cast<CDuHelpData*>(m_HelpDatas.GetNext(p));
  m_ResourceDatas.RemoveAll();
  m_HelpDatas.RemoveAll();
}

int CDuMenuRecords::AddResourceMenu(unsigned char** pos, const unsigned char* end, int lang) {
  auto* d = new CDuMenuData;
  if (!d) return 0;
  const int r = d->Store(pos, end, lang);
  if (r == kDuRecordOverrun) {
    // Limits the printed id to the bytes really there; Check is run again only to get the reason.
    const std::size_t n = end > *pos ? static_cast<std::size_t>(end - *pos) : 0;
    LogPrintf("DuMenu: layout record \"%.*s\" refused: %s\n", n < 16 ? static_cast<int>(n) : 16,
              reinterpret_cast<const char*>(*pos), CDuMenuData::Check(*pos, n));
    delete d;
    return r;
  }
  // A record whose objects could not all be had stays, partly filled.
  if (!m_ResourceDatas.AddTail(d)) {
    delete d;
    return 0;
  }
  // A 0 here means the layout was kept but is incomplete, while the 0 results above mean that
  // nothing was kept.
  return r;
}

int CDuMenuRecords::AddResourceHelp(unsigned char** pos, const unsigned char* end) {
  auto* h = new CDuHelpData;
  if (!h) return 0;
  const int r = h->Store(pos, end);
  if (r != 1) {
    LogPrintf("DuMenu: help record refused: shorter than its id\n");
    delete h;
    return r;
  }
  if (!m_HelpDatas.AddTail(h)) {
    delete h;
    return 0;
  }
  return r;
}

// Deletes every layout first, so pointers got earlier from GetResourceMenu are invalid afterwards.
void CDuMenuRecords::ResourceStoreMbp(int lang) {
  DeleteAll();
  for (RES_TYPE type : {QeResourceTypes::Mbp, QeResourceTypes::Mhb}) {
    for (QeResource* r = FindResourceNext(nullptr, type, 0); r; r = FindResourceNext(r, type, 0)) {
      QeResource* m = r->GetMaster();
      // One record is read from each resource, and the results are ignored so that a refused
      // record does not stop the others.
      auto* data = static_cast<unsigned char*>(m->GetData());
      unsigned char* pos = data;
      const unsigned char* end = data + m->GetDataSize();
      if (type == QeResourceTypes::Mbp) AddResourceMenu(&pos, end, lang);
      else AddResourceHelp(&pos, end);
    }
  }
  RefreshHelp(lang);
}

CDuMenuData* CDuMenuRecords::GetResourceMenu(const char* id) {
  if (!id) return nullptr;
  for (__POSITION* p = m_ResourceDatas.GetHeadPosition(); p;) {
    auto* d = static_cast<CDuMenuData*>(m_ResourceDatas.GetNext(p));
    if (!d) {
      if (g_pMsgZurData) g_pMsgZurData->AddSystemString("====DUMSG  m_ResourceDatas.GetNext() NULLED====");
      continue;
    }
    // Compares at most kDuIdLen characters, so a longer id matches on its first part. With
    // duplicate ids the layout stored first is found.
    if (std::strncmp(d->m_ID, id, kDuIdLen) == 0) return d;
  }
  return nullptr;
}

// Reads each help record from its start again, so it can be repeated for another language. Help
// without a layout is skipped.
void CDuMenuRecords::RefreshHelp(int lang) {
  const bool second = lang == kDuLangEnglish;
  for (__POSITION* p = m_HelpDatas.GetHeadPosition(); p;) {
    auto* h = static_cast<CDuHelpData*>(m_HelpDatas.GetNext(p));
    if (!h) continue;
    CDuMenuData* d = GetResourceMenu(h->m_ID);
    if (!d) continue;

    // Every block the layout takes must be in the record before any text changes.
    const int blocks = 1 + d->m_ButtonNum;
    const char* texts[4];
    const char* at = h->m_pSOD;
    bool whole = true;
    // A dry run over the same texts that take reads below, which is why take can use the results
    // of nextText without a null test.
    for (int i = 0; i < 4 * blocks && whole; ++i) whole = nextText(&at, h->m_pEnd) != nullptr;
    if (!whole) {
      LogPrintf("DuMenu: help record \"%s\" refused: fewer than the %d text blocks of its layout\n", h->m_ID,
                blocks);
      continue;
    }

    at = h->m_pSOD;
    auto take = [&](CDuMenuRecordPart* part) {
      // All four texts are consumed even when there is no part, which keeps the following blocks
      // in step.
      for (const char*& t : texts) t = nextText(&at, h->m_pEnd);
      if (!part) return;
      // A block holds title, help, then a second title and help; English takes the second pair and
      // any other language the first.
      const char* title = texts[second ? 2 : 0];
      const char* help = texts[second ? 3 : 1];
      // An empty text becomes null, as a zero length does in readPart, and so also removes the
      // text that came with the layout.
      part->m_pTitleMsg = *title ? title : nullptr;
      part->m_pHelpMsg = *help ? help : nullptr;
    };
    take(d->GetFrame());
    for (short n = 1; CDuMenuButton* b = d->GetButton(n); ++n) take(b);
  }
}
