// The party windows over the window manager with test layouts: a zone record (detached send
// queue) whose party table the test writes, the party list, the two alliance windows, every
// party menu and the invitation window, the seven list layouts ptw0-ptw6 (each a frame of its
// own height), and a message store. Everything is put back when the fixture goes: the party
// model and its selection state are globals of the list.
#pragma once

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "main/actor/atelnet/atel_buff.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/text/msg_zur.h"
#include "main/ui/du_draw_ctrl.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/windows/social/party.h"
#include "main/windows/social/party_menu.h"
#include "main/windows/social/social_family.h"
#include "tests/main/ui/menu_fixture.h"

namespace partytest {

inline constexpr u32 kOwn = 0x100;
inline constexpr u32 kZone = 5;
inline constexpr u16 kOwnAct = 0x40;

// GP_GROUP_ATTR bits.
inline constexpr u32 kLeader = 1u << 2, kAllianceLeader = 1u << 3, kLooter = 1u << 4, kAllianceLooter = 1u << 5;

struct Member {
  u32 unique;
  u32 attr = 0;  // PartyNo in bits 0-1 and the flags
  const char* name = "Member";
  u32 zone = kZone;
  u8 hp = 100;
  u16 act = 0;
};

// One decoded request of the send queue: its command and its data bytes.
struct Sent {
  unsigned id;
  std::vector<u8> data;
  bool names(const char* name) const {
    const std::string s(data.begin(), data.end());
    return s.find(name) != std::string::npos;
  }
};

class Party {
 public:
  static std::vector<uitest::MenuRow> rows() {
    std::vector<uitest::MenuRow> r;
    r.push_back({kPartyListId, DuPrimitiveOf(&g_pRoWndPartyList), 0x83, 0x5, 2, 0, 6, std::nullopt, true});
    r.push_back({kPartyRaid1Id, DuPrimitiveOf(&g_pRoWndPartyRaid1), 0x3, 0x5, 1, 0, 6, std::nullopt, true});
    r.push_back({kPartyRaid2Id, DuPrimitiveOf(&g_pRoWndPartyRaid2), 0x3, 0x5, 1, 0, 6, std::nullopt, true});
    auto menu = [&](const char* id, DuPrimitiveRef w, u32 property = 0x220000) {
      r.push_back({id, w, property, 0x1, 1, 0x81, 7, std::nullopt, true});
    };
    menu("menu    prty1   ", DuPrimitiveOf(&g_pRoWndPartySolo1));
    menu("menu    prty5   ", DuPrimitiveOf(&g_pRoWndPartyLang));
    menu("menu    prty5us ", DuPrimitiveOf(&g_pRoWndPartyLangUs));
    menu("menu    prty2   ", DuPrimitiveOf(&g_pRoWndPartyMember));
    menu("menu    prty3   ", DuPrimitiveOf(&g_pRoWndPartyLeader1));
    menu("menu    prty7   ", DuPrimitiveOf(&g_pRoWndPartyLeader2));
    menu("menu    prty4   ", DuPrimitiveOf(&g_pRoWndPartyAlliance));
    menu("menu    prty8   ", DuPrimitiveOf(&g_pRoWndPartyLoots));
    menu("menu    prtyjoin", DuPrimitiveOf(&g_pRoWndPartyJoin), 0x20000);
    // The list layouts: ptwN has a frame 20 + 10 N high.
    for (int n = 0; n <= 6; ++n) {
      const std::string id = "menu    ptw" + std::to_string(n) + "    ";
      datapack::MenuLayout l = uitest::columnLayout(id, 6);
      l.frame.h = static_cast<std::int16_t>(20 + 10 * n);
      r.push_back({id, DuPrimitiveRef{}, 0, 0x1, 1, 0, 6, l, true});
    }
    return r;
  }

  explicit Party(bool zone = true) {
    saveGlobals();
    savedModel_ = RoPartyListBase::m_info;
    std::memcpy(savedRows_, RoPartyListBase::m_data, sizeof savedRows_);
    savedCur_ = RoPartyListBase::m_curidx;
    savedStore_ = g_pMsgZurData;
    savedFamily_ = DuSocialFamily();
    DuSocialFamilyHooks h = savedFamily_;
    h.loot_slot = [] { return current()->lootSlot; };
    h.loot_has_items = [] { return false; };
    h.trade_requested = [] { return false; };
    h.bazaar_shoppers = [] { return 0; };
    DuSocialFamilySetHooks(h);
    current() = this;
    InitPartyMenu();
    if (zone) {
      gcZoneSendQueOpen(30);
      GC_ZONE* z = pGlobalNowZone;
      z->UniqueNo = kOwn;
      z->ZoneNo = kZone;
      z->ActIndex = kOwnAct;
      std::memcpy(z->sName, "Own", 4);
    }
    fixture_.emplace(rows());
  }
  ~Party() {
    fixture_.reset();
    if (pGlobalNowZone) gcZoneSendQueClose();
    for (VmAtelBuff*& b : buffs_) {
      b->actp = nullptr;
      ActerBuffPtr[b->id.GuideNo] = nullptr;
      delete b;
    }
    deleteWindows();
    RoPartyListBase::m_info = savedModel_;
    std::memcpy(RoPartyListBase::m_data, savedRows_, sizeof savedRows_);
    RoPartyListBase::m_curidx = savedCur_;
    RoPartyListBase::m_selcuridx = 0;
    RoPartyListBase::m_callback = nullptr;
    RoPartyListBase::m_callbackroot = nullptr;
    RoPartyListBase::m_callbackclose = 0;
    g_pMsgZurData = savedStore_;
    DuSocialFamilySetHooks(savedFamily_);
    current() = nullptr;
  }
  Party(const Party&) = delete;
  Party& operator=(const Party&) = delete;

  static Party*& current() {
    static Party* p = nullptr;
    return p;
  }

  // The party table: the player (with `ownAttr`) then `members`, each named and placed.
  void set(const std::vector<Member>& members, u32 ownAttr = 0) {
    GC_GROUP& t = pGlobalNowZone->GroupSys.GroupTbl[0];
    std::memset(&t, 0, sizeof t);
    t.MemberTbl[0].GAttr.w = ownAttr;
    t.MemberTbl[0].HpMax = 100;
    pGlobalNowZone->GroupSys.GAttr.w = ownAttr;
    for (std::size_t i = 0; i < members.size() && i + 1 < kGcGroupMemberNum; ++i) {
      GC_GROUP_MEMBER& m = t.MemberTbl[i + 1];
      const Member& src = members[i];
      m.UniequeNo = src.unique;
      m.GAttr.w = src.attr;
      std::snprintf(reinterpret_cast<char*>(m.sName), sizeof m.sName, "%s", src.name);
      m.ZoneNo = src.zone;
      m.HpMax = src.hp;
      m.ActIndex = src.act;
    }
  }
  // A character buffer at an actor index with a (never dereferenced) actor.
  VmAtelBuff* buff(u16 act, u32 unique, bool actor = true) {
    auto* b = new VmAtelBuff;
    b->id = {act, unique};
    b->actp = actor ? reinterpret_cast<VmActor*>(&actorStandIn_) : nullptr;
    ActerBuffPtr[act] = b;
    buffs_.push_back(b);
    return b;
  }
  VmActor* actor() { return reinterpret_cast<VmActor*>(&actorStandIn_); }

  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) fixture_->frame();
  }
  void openList() {
    g_DuMenuMng.CreateDrawMenu(kPartyListId, 1, 0);
    frame();
  }
  static bool open(const char* id) { return g_DuMenuMng.IsDrawWindow(id) != 0; }
  // The layout the party list's frame has now ("" without one).
  static std::string layout() {
    CDuMenuCtrlData* w = g_pRoWndPartyList ? g_pRoWndPartyList->m_pParentMCD : nullptr;
    CDuDrawCtrlFrame* f = w ? w->GetDrawCtrlFrame() : nullptr;
    if (!f) return "";
    for (int n = 0; n <= 6; ++n) {
      const std::string id = "menu    ptw" + std::to_string(n) + "    ";
      CDuMenuData* md = g_DuMenuMng.GetResourceMenu(id.c_str());
      if (md && md->GetFrame() == f->m_pMF) return "ptw" + std::to_string(n);
    }
    return "other";
  }
  // The requests queued since the last take.
  std::vector<Sent> sent() {
    std::vector<Sent> out;
    gcZoneSendQueFlush(
        [](const GP_GAME& g, void* user) {
          auto* v = static_cast<std::vector<Sent>*>(user);
          const u8* b = g.bytes();
          v->push_back({g.ID(), std::vector<u8>(b, b + g.Size())});
        },
        &out);
    return out;
  }
  // The commands of the requests queued since the last take, in order.
  std::vector<unsigned> sentIds() {
    std::vector<unsigned> ids;
    for (const Sent& s : sent()) ids.push_back(s.id);
    return ids;
  }

  uitest::MenuFixture& fixture() { return *fixture_; }
  u16 lootSlot = 65535;

 private:
  template <class T>
  void keep(T*& g) {
    saved_.push_back(reinterpret_cast<void**>(&g));
    values_.push_back(g);
    g = nullptr;
  }
  void saveGlobals() {
    keep(g_pRoWndPartyList);
    keep(g_pRoWndPartyRaid1);
    keep(g_pRoWndPartyRaid2);
    keep(g_pRoWndPartySolo1);
    keep(g_pRoWndPartyLang);
    keep(g_pRoWndPartyLangUs);
    keep(g_pRoWndPartyMember);
    keep(g_pRoWndPartyLeader1);
    keep(g_pRoWndPartyLeader2);
    keep(g_pRoWndPartyAlliance);
    keep(g_pRoWndPartyLoots);
    keep(g_pRoWndPartyJoin);
  }
  void deleteWindows() {
    delete g_pRoWndPartyList;
    delete g_pRoWndPartyRaid1;
    delete g_pRoWndPartyRaid2;
    delete g_pRoWndPartySolo1;
    delete g_pRoWndPartyLang;
    delete g_pRoWndPartyLangUs;
    delete g_pRoWndPartyMember;
    delete g_pRoWndPartyLeader1;
    delete g_pRoWndPartyLeader2;
    delete g_pRoWndPartyAlliance;
    delete g_pRoWndPartyLoots;
    delete g_pRoWndPartyJoin;
    for (std::size_t i = 0; i < saved_.size(); ++i) *saved_[i] = values_[i];
  }

  std::optional<uitest::MenuFixture> fixture_;
  std::vector<void**> saved_;
  std::vector<void*> values_;
  _RO_PARTY_INFO savedModel_;
  _RO_PARTY_DATA savedRows_[RoPartyListBase::kRows];
  s32 savedCur_ = 0;
  CDuMsgZurData* savedStore_ = nullptr;
  DuSocialFamilyHooks savedFamily_;
  std::vector<VmAtelBuff*> buffs_;
  long actorStandIn_ = 0;
};

}  // namespace partytest
