/*
 * Keeps one shared model of the player's party and alliance and draws it in three windows of six
 * rows. Once a frame RoWndPartyList::OnDrawCalc refills the static rows from the game state's
 * member table, opens the alliance windows and chooses the list's layout; the draw methods then
 * read those rows. Two selections sit beside the model: m_curidx follows the party target, while
 * m_selcuridx is a pick made on behalf of a menu that has set m_callback. OnKeyDown ends such a
 * pick and returns control to the menu. RecvGroupSolicitReq takes in an invitation and marks it
 * pending.
 */
#include "main/windows/social/party.h"

#include <cstdio>
#include <cstring>

#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/net/game_cli/gc_chat.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/render/menu_shape.h"
#include "main/render/print.h"
#include "main/text/msg_zur.h"
#include "main/text/strings.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/game_status.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/keys.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_gra.h"
#include "main/ui/ro_common.h"
#include "main/windows/social/party_menu.h"
#include "main/windows/social/social_family.h"

RoWndPartyList* g_pRoWndPartyList = nullptr;
RoWndPartyRaid1* g_pRoWndPartyRaid1 = nullptr;
RoWndPartyRaid2* g_pRoWndPartyRaid2 = nullptr;

_RO_PARTY_INFO RoPartyListBase::m_info;
// Place r of block b is row b * 6 + r, filled from the front: the third member of block 2 is row 2
// * 6 + 2 = 14. The drawing loops stop at the first unused row, so a gap would hide the members
// behind it.
_RO_PARTY_DATA RoPartyListBase::m_data[RoPartyListBase::kRows];
// Runs over the whole model, 0 to 17, while m_selcuridx stays within the own party's rows, 0 to 5.
s32 RoPartyListBase::m_curidx = 0;
s32 RoPartyListBase::m_selcuridx = 0;
// Non-null while a menu waits for a pick: ActiveCtrl then leaves m_curidx alone and DrawCursor
// shows m_selcuridx instead. RoWndParty::select sets this and the two fields below together, and
// OnKeyDown resets them together.
RoPartyCallback RoPartyListBase::m_callback = nullptr;
RoWndParty* RoPartyListBase::m_callbackroot = nullptr;
s8 RoPartyListBase::m_callbackclose = 0;

namespace {

constexpr u32 kNeutral = 0x80808080u, kDimmed = 0x80606060u, kRollLabel = 0x80806010u;
constexpr int kFontShapes = 0, kPartsShapes = 1, kKeyShapes = 2, kNumberShapes = 8, kHpShapes = 13;
constexpr int kMarkShapes[7] = {38, 97, 39, 98, 71, 70, 433};
// Indices into kMarkShapes and m_shape alike, so the party mark is shape 71, the alliance mark 70
// and the looter mark 433. Reordering the table changes which mark is drawn.
constexpr int kMarkParty = 4, kMarkAlliance = 5, kMarkLooter = 6;
constexpr u16 kNoLootSlot = 65535;
constexpr unsigned kInviteCommand = 0xDC;
// The invitation record: AnonFlag at 10, Kind at 11, sName 16 bytes at 12, RaceNo at 28.
constexpr unsigned kInviteAnon = 10, kInviteKind = 11, kInviteName = 12, kInviteRace = 28, kInviteSize = 30;
constexpr int kInvitePage = 10, kInviteText = 4, kAllianceInviteText = 3;
// Indexed by the member count of the own party. Entry 0 also serves the manual display and a party
// whose leader is not known.
constexpr const char* kLayouts[7] = {"menu    ptw0    ", "menu    ptw1    ", "menu    ptw2    ", "menu    ptw3    ",
                                     "menu    ptw4    ", "menu    ptw5    ", "menu    ptw6    "};
// The windows beside which the alliance windows hide.
constexpr char kEquipmentId[] = "menu    equip   ";
constexpr const char* kMacroPaletteIds[2] = {"menu    mcr1pall", "menu    mcr2pall"};
// The companion row stands this far above the list's bottom edge.
constexpr int kPetRowRise = 20;

bool inZone() { return pGlobalNowZone != nullptr; }
u32 ownUnique() { return pGlobalNowZone ? pGlobalNowZone->UniqueNo : 0; }
u32 zoneNo() { return pGlobalNowZone ? pGlobalNowZone->ZoneNo : 0; }

CShape* shapeOf(int file, int number) { return DuShapeOf(GetMenuRes(file), number); }

// Exchanges the lowest byte with the third and keeps the other two: 0x80112233 becomes 0x80332211.
// Applying it twice gives the first value back.
u32 swapRB(u32 c) { return (c & 0xFF00FF00u) | ((c & 0xFFu) << 16) | ((c >> 16) & 0xFFu); }

VmAtelBuff* rowBuff(const _RO_PARTY_DATA& d) { return AtelBuffAt(d.data.ActIndex); }

// A row counts when it is in use, in the player's zone and has an actor. The bounds test comes
// first, so OnDrawCalc can walk m_curidx down from whatever value it holds.
bool rowTargetable(int row) {
  if (row < 0 || row >= RoPartyListBase::kRows) return false;
  const _RO_PARTY_DATA& d = RoPartyListBase::m_data[row];
  if (!d.use || d.data.ZoneNo != zoneNo()) return false;
  VmAtelBuff* b = rowBuff(d);
  return b && b->actp;
}

char* nameOf(_RO_PARTY_DATA& d) { return reinterpret_cast<char*>(d.data.sName); }

void drawShape(CShape* s, int x, int y) {
  if (s) s->Draw(x, y, kNeutral, 0, 0);
}

// The text is cut to 31 characters by the local buffer, which matters for long zone names.
void drawRight(short x, short y, const char* text, u32 colour) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%s", text);
  RoDrawStringReverse(x, y, buffer, colour, 0);
}

// Sixteen bytes hold any int: the longest, -2147483648, takes 12 with its terminator.
void drawNumber(short x, short y, int value, u32 colour) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%d", value);
  RoDrawStringReverse(x, y, buffer, colour, 0);
}

// Without the hook the answer is the same 65535 that means no loot slot, so callers need a single
// test.
u16 lootSlot() {
  const DuSocialFamilyHooks& f = DuSocialFamily();
  return f.loot_slot ? f.loot_slot() : kNoLootSlot;
}

bool areaHidden() {
  return g_DuMenuMng.IsAreaWindow(0x81, nullptr, 0) || g_DuMenuMng.IsDrawWindow(kEquipmentId) ||
         g_DuMenuMng.IsDrawWindow(kMacroPaletteIds[0]) || g_DuMenuMng.IsDrawWindow(kMacroPaletteIds[1]) || IsEvent(1);
}

// Adds a member record to a block; a seventh record of a block is dropped.
void checkMember(int block, const GC_GROUP_MEMBER& rec) {
  _RO_PARTY_INFO& info = RoPartyListBase::m_info;
  if (info.Members[block] >= RoPartyListBase::kBlockRows) return;
  // The first record placed in a block gives the block its party number; RebuildModel compares
  // later records with it.
  if (info.PartyNo[block] == RoPartyListBase::kNoParty) info.PartyNo[block] = static_cast<u8>(rec.GAttr.PartyNo());
  _RO_PARTY_DATA& d = RoPartyListBase::m_data[block * RoPartyListBase::kBlockRows + info.Members[block]];
  d.info = &info;
  d.data = rec;
  d.use = 1;
  // The bar memories belong to a member, not to the row. They start again from 0 when another
  // member moves into the row, and otherwise carry over although the row is refilled each frame.
  if (rec.UniequeNo != d.lastid) {
    d.lasthp = 0;
    d.lastmp = 0;
    d.lastid = rec.UniequeNo;
  }
  ++info.Members[block];
  if (rec.GAttr.AllianceLeaderFlg()) info.AllianceID = rec.UniequeNo;
  if (rec.GAttr.PartyLeaderFlg()) info.GroupID[block] = rec.UniequeNo;
}

}  // namespace

// ---- the model and its queries -------------------------------------------------------------------

void RoPartyListBase::ClearModel() {
  // Resets the use flags but leaves lastid, lasthp and lastmp, which checkMember needs to
  // recognise a member who stays in the same row. A pending invitation is left alone too, as this
  // runs every frame.
  for (_RO_PARTY_DATA& d : m_data) d.use = 0;
  for (int b = 0; b < 3; ++b) {
    m_info.GroupID[b] = 0;
    m_info.PartyNo[b] = kNoParty;
    m_info.Members[b] = 0;
  }
  m_info.AllianceID = 0;
}

const char* RoPartyListBase::GetMemberName(int row) {
  if (row < 0 || row >= kRows || !m_data[row].use) return nullptr;
  return reinterpret_cast<const char*>(m_data[row].data.sName);
}

// The first record's party number decides the search: 0 looks for the party's flag in table 0,
// anything else for the alliance's flag in table 2. gcGroupLookNext takes no argument and
// continues the last walk started, so do not call this from inside another such walk.
GC_GROUP_MEMBER* RoPartyListBase::GetPartyLoot() {
  GC_GROUP_MEMBER* m = gcGroupLookStart(0);
  if (!m) return nullptr;
  if (m->GAttr.PartyNo() == 0) {
    for (; m; m = gcGroupLookNext())
      if (m->GAttr.PartyRFlg()) return m;
    return nullptr;
  }
  for (m = gcGroupLookStart(2); m; m = gcGroupLookNext())
    if (m->GAttr.AllianceRFlg()) return m;
  return nullptr;
}

char RoPartyListBase::IsParty(u32 uniqueNo, char partyOnly) {
  const int rows = partyOnly ? kBlockRows : kRows;
  for (int r = 0; r < rows; ++r)
    if (m_data[r].use && m_data[r].data.UniequeNo == uniqueNo) return 1;
  return 0;
}

// The alliance leader passes with either argument. A player who leads a party inside somebody
// else's alliance gets 0 with alliance set and 1 without it.
char RoPartyListBase::IsLeader(char alliance) {
  if (!inZone()) return 0;
  const u32 own = ownUnique();
  if (m_info.AllianceID == own) return 1;
  if (m_info.GroupID[0] == own) return alliance && m_info.AllianceID != 0 ? 0 : 1;
  return 0;
}

VmActor* RoPartyListBase::GetPartyActor(int row) {
  if (row < 0 || row >= kRows || !inZone()) return nullptr;
  const _RO_PARTY_DATA& d = m_data[row];
  if (!d.use || d.data.ZoneNo != zoneNo()) return nullptr;
  VmAtelBuff* b = rowBuff(d);
  return b ? b->actp : nullptr;
}

// With partyOnly a cursor on rows 6 to 17 gives null, even if that alliance member has an actor.
VmActor* RoPartyListBase::GetCursorActor(char partyOnly) {
  if (partyOnly && m_curidx >= kBlockRows) return nullptr;
  return GetPartyActor(m_curidx);
}

// A buffer that belongs to no member leaves the cursor where it was.
void RoPartyListBase::CheckPartyActor(VmAtelBuff* buf) {
  if (!buf) return;
  for (int r = 0; r < kRows; ++r) {
    if (m_data[r].use && m_data[r].data.UniequeNo == buf->id.UniqueNo) {
      m_curidx = r;
      return;
    }
  }
}

// The limits belong to the better state: 24 gives 3, 25 gives 2, 74 gives 1 and 75 gives 0.
int RoPartyListBase::StateShape(u8 hp) {
  if (hp < 25) return 3;
  if (hp < 50) return 2;
  if (hp < 75) return 1;
  return 0;
}

u32 RoPartyListBase::GetStateColor(u8 hp) {
  CShape* s = shapeOf(kHpShapes, StateShape(hp));
  return s && s->CellNum() > 0 ? s->Cell(0)->Col(0) : 0;
}

// Numbers are padded to three places, so 7 becomes two blanks and a 7; -1 and 0 are states of
// their own and never appear as digits.
void RoPartyListBase::RollText(s16 points, char* out, int size) {
  if (points == -1) std::snprintf(out, static_cast<size_t>(size), "---");
  else if (points == 0) std::snprintf(out, static_cast<size_t>(size), "?");
  else std::snprintf(out, static_cast<size_t>(size), "%3d", points);
}

// A pending invitation outranks membership. The command menus compare this value with their own
// type every frame and close on a difference, so changing a number here changes which menus stay
// open.
int CheckPartyType() {
  if (!inZone() || !g_pRoWndPartyList) return 0;
  if (RoPartyListBase::m_info.Invite) return 1;
  return RoPartyListBase::m_info.GroupID[0] != 0 ? 3 : 2;
}

int PartyInviteForm(u8 anonFlag, u16 raceNo) {
  if (anonFlag) return 2;
  switch (raceNo) {
    case 1: case 3: case 5: case 8: return 0;
    case 2: case 4: case 6: case 7: return 1;
    default: return 2;
  }
}

void RoWndPartyList::RebuildModel() {
  ClearModel();
  // Block 0 takes its party number from the player's own record. Until that record has been met
  // PartyNo[0] is 15, so party mates are recognised only after it. Other parties claim block 1 and
  // then block 2 in the order they turn up, and a record fitting no block is left out.
  for (GC_GROUP_MEMBER* m = gcGroupLookStart(2); m; m = gcGroupLookNext()) {
    const u8 no = static_cast<u8>(m->GAttr.PartyNo());
    if (m->UniequeNo == ownUnique() || no == m_info.PartyNo[0]) checkMember(0, *m);
    else if (m_info.PartyNo[1] == kNoParty || m_info.PartyNo[1] == no) checkMember(1, *m);
    else if (m_info.PartyNo[2] == kNoParty || m_info.PartyNo[2] == no) checkMember(2, *m);
  }
}

// ---- the windows ---------------------------------------------------------------------------------

void RoPartyListBase::OnInitialUpdatePrimitive() {
  // The alliance windows run this too, so it touches the window's own members and none of the
  // shared state. Resetting the model or the cursor here would disturb the party list whenever an
  // alliance window opened.
  for (int i = 0; i < 7; ++i) m_shape[i] = shapeOf(kPartsShapes, kMarkShapes[i]);
  m_roll = shapeOf(kNumberShapes, 6);
  m_pethp = 0;
}

// Only the party list resets the shared statics. The base call comes first to load the marks that
// the row drawing uses.
void RoWndPartyList::OnInitialUpdatePrimitive() {
  RoPartyListBase::OnInitialUpdatePrimitive();
  m_curidx = 0;
  m_info.Invite = 0;
  m_callback = nullptr;
  m_callbackroot = nullptr;
  m_selcuridx = 0;
  m_manual = 0;
  m_hpmax = m_mpmax = 0;
  m_hp = m_mp = 0;
  m_name = nullptr;
  m_invite = shapeOf(kKeyShapes, 69);
  m_loot = shapeOf(kFontShapes, 122);
  m_trade = shapeOf(kFontShapes, 123);
  m_bazar = shapeOf(kFontShapes, 124);
  ClearModel();
}

// Closing the list drops a pending invitation, so CheckPartyType cannot report one left over from
// before.
void RoWndPartyList::OnDestroyPrimitive() { m_info.Invite = 0; }

// Buttons count from 1. On failure x and y are left unset, so callers must skip the row; this
// happens when the current layout has fewer buttons than the model has rows.
bool RoPartyListBase::buttonCorner(int n, short& x, short& y) {
  if (!m_pParentMCD || n < 1 || n > m_pParentMCD->m_ButtonSuu) return false;
  DURECT r;
  m_pParentMCD->GetButtonLocate(r, n);
  x = static_cast<short>(r.left);
  y = static_cast<short>(r.top);
  return true;
}

void RoWndPartyList::OnDrawCalc(char) {
  // Outside a zone nothing is rebuilt and the rows keep their last contents, which is why
  // GetPartyActor and IsLeader test for the zone themselves.
  if (!inZone()) return;
  if (m_manual) {
    if (m_pParentMCD) m_pParentMCD->RestoreWindow(const_cast<char*>(kLayouts[0]));
    return;
  }
  // Both values must be taken before RebuildModel, which clears and refills them. The comparison
  // below would otherwise never see a change.
  const s8 members = m_info.Members[0];
  const u32 group = m_info.GroupID[0];
  RebuildModel();
  showAlliance();
  // The cursor goes back to a member that can be targeted, at worst row 0.
  while (!rowTargetable(m_curidx)) {
    if (--m_curidx < 0) {
      m_curidx = 0;
      break;
    }
  }
  // The layout is restored when the member count or the leader changes, not every frame. A known
  // leader and a count going from 3 to 4 select kLayouts[4].
  if ((members != m_info.Members[0] || group != m_info.GroupID[0]) && m_pParentMCD) {
    const int n = m_info.Members[0];
    const char* id = m_info.GroupID[0] != 0 && n >= 1 && n <= 6 ? kLayouts[n] : kLayouts[0];
    m_pParentMCD->RestoreWindow(const_cast<char*>(id));
  }
}

// Runs after the rebuild because it reads the new party numbers. It opens a window for a filled
// block but closes one only when the area hides both; a window whose block has emptied closes
// itself in its own draw.
void RoWndPartyList::showAlliance() {
  if (areaHidden()) {
    g_DuMenuMng.DestroyDrawMenu(kPartyRaid1Id);
    g_DuMenuMng.DestroyDrawMenu(kPartyRaid2Id);
    return;
  }
  if (m_info.PartyNo[1] != kNoParty && !g_DuMenuMng.IsDrawWindow(kPartyRaid1Id))
    g_DuMenuMng.CreateDrawMenu(kPartyRaid1Id, 1, 0);
  if (m_info.PartyNo[2] != kNoParty && !g_DuMenuMng.IsDrawWindow(kPartyRaid2Id))
    g_DuMenuMng.CreateDrawMenu(kPartyRaid2Id, 1, 0);
}

void RoPartyListBase::DrawLeader(int block, short x, short y, int row) {
  const u32 id = m_data[row].data.UniequeNo;
  const bool party = m_info.GroupID[block] == id, alliance = m_info.AllianceID == id;
  // When one member holds both marks, the party mark moves 6 to the right, from x - 3 to x + 3,
  // and the alliance mark stays at x - 3.
  const int shift = party && alliance ? 6 : 0;
  if (party) drawShape(m_shape[kMarkParty], x - 3 + shift, y + 10);
  if (alliance) drawShape(m_shape[kMarkAlliance], x - 3, y + 10);
  GC_GROUP_MEMBER* looter = GetPartyLoot();
  if (looter && looter->UniequeNo == id) drawShape(m_shape[kMarkLooter], x + 100, y + 4);
}

void RoPartyListBase::DrawRollPoint(short x, short y, int row) {
  const u16 slot = lootSlot();
  // The second test keeps the slot inside LootPointTbl, which DrawRollPoint indexes below.
  if (slot == kNoLootSlot || slot >= kGcGroupLootNum) return;
  drawShape(m_roll, x - 28, y + 2);
  char text[16];
  RollText(m_data[row].data.LootPointTbl[slot], text, sizeof text);
  // Centres the text near x - 14, over the roll shape. For a width of 20 the offset is 21 / 2 + 1
  // = 11 in whole numbers, so the text starts at x - 25.
  const int w = RoGetStringWidth(text);
  RoDrawString(static_cast<short>(x - 14 - ((w + 1) / 2 + 1)), static_cast<short>(y + 2), text, kNeutral);
}

void RoPartyListBase::DrawCursor(int block) {
  if (!m_pParentMCD) return;
  int row;
  if (!m_callback) {
    CHAR_ID* id = g_pDuInputCtrl ? g_pDuInputCtrl->m_MainTarget.GetTargetCharID() : nullptr;
    // Outside a pick the cursor is shown only while the main target really is the member in the
    // cursor's row; a leftover m_curidx alone draws nothing.
    if (!id || m_curidx < 0 || m_curidx >= kRows || id->UniqueNo != m_data[m_curidx].data.UniequeNo) return;
    // Turns the model row into a place in this window's block. Row 8 gives 2 in block 1 and so
    // button 3; block 0 gets 8 and block 2 gets -4, and both fail the range test below.
    row = m_curidx - kBlockRows * block;
  } else {
    row = m_selcuridx - kBlockRows * block;
  }
  if (row < 0 || row >= kBlockRows) return;
  m_pParentMCD->SetCursol(static_cast<short>(row + 1), 0);
  short cx = 0, cy = 0;
  CShape* s = m_pParentMCD->GetCursolShape();
  if (s && m_pParentMCD->GetCursolLocate(cx, cy)) s->Draw(cx, cy, kNeutral, 0, 0);
}

void RoWndPartyList::DrawInfoParty(short x, short y, int row) {
  if (!inZone()) return;
  _RO_PARTY_DATA& d = m_data[row];
  // Bars and numbers are drawn only for a member in the player's zone. HpMax is used as a
  // percentage here: it feeds the bar and, through GetStateColor, the limits of 25, 50 and 75.
  if (d.data.ZoneNo == zoneNo()) {
    RoDrawHPBar2(static_cast<short>(x + 26), static_cast<short>(y + 7), d.data.HpMax, &d.lasthp);
    RoDrawMPBar2(static_cast<short>(x + 49), static_cast<short>(y + 17), d.data.MpMax, &d.lastmp);
    RoDrawStringName(x, y, nameOf(d), kNeutral);
    drawNumber(static_cast<short>(x + 98), static_cast<short>(y + 10), d.data.Mp, kNeutral);
    drawNumber(static_cast<short>(x + 88), static_cast<short>(y + 1), d.data.Hp, swapRB(GetStateColor(d.data.HpMax)));
  } else {
    char zone[48];
    const char* name = RoGetZoneName(static_cast<int>(d.data.ZoneNo), 0);
    std::snprintf(zone, sizeof zone, "(%s)", name ? name : "");
    drawRight(static_cast<short>(x + 105), static_cast<short>(y + 11), zone, kDimmed);
    RoDrawStringName(x, y, nameOf(d), kDimmed);
  }
  DrawLeader(0, x, y, row);
  DrawRollPoint(x, y, row);
}

// Shows a single row from the public m_ fields instead of the model. OnDrawCalc skips the rebuild
// in this mode and holds layout 0, whose first button gives the position.
void RoWndPartyList::drawManual() {
  short x, y;
  if (!buttonCorner(1, x, y)) return;
  RoDrawHPBar2(static_cast<short>(x + 26), static_cast<short>(y + 7), 100, &m_hpmax);
  RoDrawMPBar2(static_cast<short>(x + 49), static_cast<short>(y + 17), 100, &m_mpmax);
  if (m_name) RoDrawStringName(x, y, m_name, kNeutral);
  drawNumber(static_cast<short>(x + 98), static_cast<short>(y + 10), m_mp, kNeutral);
  drawNumber(static_cast<short>(x + 88), static_cast<short>(y + 1), m_hp, kNeutral);
}

void RoWndPartyList::OnDrawPrimitive() {
  if (m_manual) {
    drawManual();
    return;
  }
  // Rows are filled without gaps, so the first unused one ends the party.
  for (int r = 0; r < kBlockRows && m_data[r].use; ++r) {
    short x, y;
    if (buttonCorner(r + 1, x, y)) DrawInfoParty(x, y, r);
  }
  if (!m_pParentMCD) return;
  DURECT rect;
  m_pParentMCD->GetWindowLocate(rect);
  m_bottom = static_cast<s16>(rect.bottom);
  VmAtelBuff* pet = RoGetPet();
  if (!g_DuMenuMng.IsAreaWindow(8, nullptr, 0) && pet) {
    // The companion's row lies left of the window and overlaps it by 8. With left 500 and right
    // 620, cx is 500 - (120 - 8) = 388.
    const int cx = rect.left - ((rect.right - rect.left) - 8), cy = m_bottom - kPetRowRise;
    if (pet->actp) {
      // The memory is set to the current value before drawing, so this bar carries nothing over
      // from the last frame. The name below is drawn even when the companion has no actor.
      m_pethp = pet->HpMax;
      RoDrawHPBar2(static_cast<short>(cx + 26), static_cast<short>(cy + 7), pet->HpMax, &m_pethp);
    }
    const u32 colour = name_col_list ? swapRB(name_col_list[NAMECOL_PARTIED]) : kNeutral;
    RoDrawStringLimited(102, static_cast<short>(cx), static_cast<short>(cy), pet->name, colour);
  }
  const DuSocialFamilyHooks& f = DuSocialFamily();
  // The four marks share the top edge without overlapping when equally wide. At a width of 16 the
  // invitation is at left - 8, loot at left + 8, trade at right - 32 and bazaar at right - 16.
  if (m_info.Invite && m_invite)
    drawShape(m_invite, rect.left - m_invite->GetWidth() / 2, rect.top - m_invite->GetHeight() / 2);
  if (m_loot && f.loot_has_items && f.loot_has_items())
    drawShape(m_loot, rect.left + m_loot->GetWidth() / 2, rect.top - m_loot->GetHeight() / 2);
  if (m_trade && f.trade_requested && f.trade_requested())
    drawShape(m_trade, rect.right - 2 * m_trade->GetWidth(), rect.top - m_trade->GetHeight() / 2);
  if (m_bazar && f.bazaar_shoppers && f.bazaar_shoppers() != 0)
    drawShape(m_bazar, rect.right - m_bazar->GetWidth(), rect.top - m_bazar->GetHeight() / 2);
  if (lootSlot() != kNoLootSlot)
    RoDrawString(static_cast<short>(rect.left - 28), static_cast<short>(rect.top - 6), "roll", kRollLabel);
  DrawCursor(0);
}

void RoWndPartyRaid::OnDrawPrimitive() {
  // showAlliance opens this window but does not close it for an empty block, so that happens here.
  // The return must follow at once, as the window has just been destroyed.
  if (m_info.PartyNo[m_block] == kNoParty) {
    g_DuMenuMng.DestroyDrawMenu(m_block == 1 ? kPartyRaid1Id : kPartyRaid2Id);
    return;
  }
  for (int k = 1; k <= kBlockRows; ++k) {
    // k is the button number from 1, row the place in the model: k = 1 in block 2 is row 12.
    const int row = kBlockRows * m_block + k - 1;
    _RO_PARTY_DATA& d = m_data[row];
    if (!d.use) break;
    short x, y;
    if (!inZone() || !buttonCorner(k, x, y)) continue;
    if (d.data.ZoneNo == zoneNo()) {
      RoDrawHPBar2(static_cast<short>(x + 26), static_cast<short>(y + 7), d.data.HpMax, &d.lasthp);
      RoDrawStringName(x, y, nameOf(d), kNeutral);
      drawNumber(static_cast<short>(x + 88), static_cast<short>(y + 1), d.data.Hp, swapRB(GetStateColor(d.data.HpMax)));
    } else {
      RoDrawStringName(x, y, nameOf(d), kDimmed);
    }
    DrawLeader(m_block, x, y, row);
    DrawRollPoint(x, y, row);
  }
  DrawCursor(m_block);
}

// ---- cursor and picking ------------------------------------------------------------------------

void RoWndPartyList::ActiveCtrl() {
  if (m_manual || m_callback) return;
  VmAtelBuff* target = g_pDuInputCtrl ? g_pDuInputCtrl->m_MainTarget.m_pAtelWork : nullptr;
  // Losing the party target sends the cursor back to row 0, so the next round starts at the top of
  // the list.
  if (!target || !IsParty(target->id.UniqueNo, 0) || !inZone()) {
    m_curidx = 0;
    return;
  }
  const int step = GetKey(0x3B, KEY_TARGETUP, REPT, -1) ? -1 : GetKey(0x3B, KEY_TARGETDOWN, REPT, -1) ? 1 : 0;
  if (!step) return;
  // At most one turn round the rows: the target's own row qualifies, but a row list without an
  // actor left must not hold the frame.
  for (int n = 0; n < kRows; ++n) {
    // Adding kRows keeps the remainder from going negative: from row 0 upwards, (0 - 1 + 18) % 18
    // = 17. Rows without an actor in this zone are passed over.
    m_curidx = (m_curidx + step + kRows) % kRows;
    if (GetPartyActor(m_curidx)) return;
  }
}

void RoPartyListBase::OnKeyDown(short key, short button) {
  // Wraps within the six own-party rows and skips unused ones: from row 0 backwards the first try
  // is row 5. Six tries at most bring it back to the start, so an empty list cannot loop forever.
  auto moveTo = [this](int step) {
    for (int n = 0; n < kBlockRows; ++n) {
      m_selcuridx = (m_selcuridx + step + kBlockRows) % kBlockRows;
      if (m_data[m_selcuridx].use) break;
    }
    if (m_pParentMCD) m_pParentMCD->SetCursol(static_cast<short>(m_selcuridx + 1), 0);
  };
  // Leaves picking mode. The property bit set here is the one RoWndParty::select cleared, and the
  // list would stay in its picking state without it.
  auto finish = [this] {
    m_callback = nullptr;
    m_callbackroot = nullptr;
    m_callbackclose = 0;
    m_selcuridx = 0;
    if (m_pParentMCD) m_pParentMCD->m_MenuProperty |= 1u;
    g_DuMenuMng.ResetCurMCD(nullptr);
  };
  // Reads m_callbackroot and m_callbackclose, so it has to run before finish, which clears both. A
  // close value of 1 destroys the menu after a cancel as well as after a choice.
  auto backToMenu = [] {
    if (!m_callbackroot) return;
    g_DuMenuMng.ActiveDrawMenu(m_callbackroot, 1);
    if (m_callbackclose == 1 && m_callbackroot->m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(m_callbackroot->m_pParentMCD, 1);
  };
  switch (key) {
    case 2: moveTo(-1); break;
    case 1: moveTo(1); break;
    case 9:
      if (m_callback && button >= 1 && button <= kBlockRows && m_data[button - 1].use) m_selcuridx = button - 1;
      break;
    case 5:
      if (m_callback) {
        // The callback gets the address of a model row that the next rebuild overwrites, so it has
        // to use the data at once.
        m_callback(&m_data[m_selcuridx]);
        backToMenu();
      }
      finish();
      break;
    case 6:
      if (m_callbackroot) {
        if (m_pParentMCD) m_pParentMCD->m_MenuProperty |= 1u;
        backToMenu();
      }
      finish();
      break;
    default: break;
  }
}

// ---- the invitation ------------------------------------------------------------------------------

char RoWndPartyList::CallBackInit() { return gcZoneRecvCallBack(kInviteCommand, RecvGroupSolicitReq) ? 1 : 0; }

char RoWndPartyList::RecvGroupSolicitReq(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* packet) {
  if (!g_pRoWndPartyJoin) return 0;
  // A record too short to hold the name and race is ignored.
  if (!packet || packet->Size() < kInviteSize) return 1;
  const u8* b = packet->bytes();
  // The record's name may fill all 16 bytes without a terminator; the extra zeroed byte ends it.
  // Scrubbing comes before the name is copied or put into a message.
  char name[17] = {};
  std::memcpy(name, b + kInviteName, 16);
  gcChatScrub(name);
  std::memcpy(g_pRoWndPartyJoin->m_name, name, sizeof g_pRoWndPartyJoin->m_name);
  g_pRoWndPartyJoin->m_name[sizeof g_pRoWndPartyJoin->m_name - 1] = '\0';
  // The race number is sent low byte first: bytes 3 and 0 give 3, and so form 0 unless the sender
  // is anonymous.
  const int form = PartyInviteForm(b[kInviteAnon], static_cast<u16>(b[kInviteRace] | b[kInviteRace + 1] << 8));
  const u8 kind = b[kInviteKind];
  // Kind 0 is a party invitation and 2 an alliance one. Another kind posts no message and leaves
  // InviteParty as it was, yet still counts as pending.
  if (kind == 0 || kind == 2) {
    char text[128];
    VmStrSnprintfStr(text, sizeof text, kInvitePage, kind == 0 ? kInviteText : kAllianceInviteText, 1,
                     g_pRoWndPartyJoin->m_name, form);
    DU_DATAHEDDER header{135, 1, 0};
    if (g_pMsgZurData) g_pMsgZurData->AddString(text, &header, 0, 1);
    m_info.InviteParty = kind == 0 ? 1 : 0;
  }
  // From here CheckPartyType returns 1 and OpenPartyMenu leads to the join window. The name was
  // stored beforehand because that window builds its text from it.
  m_info.Invite = 1;
  return 1;
}

// ---- targeting ---------------------------------------------------------------------------------

void RoPartyTargetSlots(DuInputCtrlHooks& h) {
  // These slots reach static queries and work without a window. Moving the cursor needs the list
  // object, so that slot checks for it on every call. The cursor slot passes 0, so alliance rows
  // count too.
  h.party_actor = [](int row) { return RoPartyListBase::GetPartyActor(row); };
  h.party_is_member = [](u32 unique, char own) { return RoPartyListBase::IsParty(unique, own); };
  h.party_check_actor = [](VmAtelBuff* b) { RoPartyListBase::CheckPartyActor(b); };
  h.party_active_ctrl = [] {
    if (g_pRoWndPartyList) g_pRoWndPartyList->ActiveCtrl();
  };
  h.party_cursor_actor = [] { return RoPartyListBase::GetCursorActor(0); };
}
