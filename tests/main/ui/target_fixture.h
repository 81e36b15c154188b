// Synthetic characters for the field input control and the game-status checks: character
// buffers and actors of the test's own (opaque to the window framework, which only passes
// their pointers back through its hooks), a screen order for the left/right picks, scripted
// answers of the other picks, the zone session's flags, the item tables and key items, and
// the logical keys of one frame. The constructor installs both hook tables and the key
// queries; the destructor restores what was there.
#pragma once

#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "main/ui/game_status.h"
#include "main/ui/input_ctrl.h"

namespace targettest {

struct Char;

// An actor: a position, its display switch, target_flag, its name tag's blinking.
struct Actor {
  Char* chr = nullptr;  // its character, or none
  float pos[3] = {0.0f, 0.0f, 0.0f};
  bool dispOff = false;
  char targetFlag = 0;
  char blinking = 0;
  std::string ownName = "actor";
  VmActor* vm() { return reinterpret_cast<VmActor*>(this); }
  static Actor* of(VmActor* a) { return reinterpret_cast<Actor*>(a); }
};

// A character buffer and its actor.
struct Char {
  RoAtelView v;
  std::string name;
  Actor actor;
  bool hasActor = true;
  VmAtelBuff* buff() { return reinterpret_cast<VmAtelBuff*>(this); }
  static Char* of(const VmAtelBuff* b) { return reinterpret_cast<Char*>(const_cast<VmAtelBuff*>(b)); }
};

class World {
 public:
  World() {
    savedStatus_ = RoStatusGetHooks();
    savedTarget_ = DuInputCtrlGetHooks();
    current() = this;
    RoStatusHooks s;
    s.buff_at = [](int i) -> VmAtelBuff* {
      Char* c = current()->table[static_cast<std::size_t>(i)];
      return c ? c->buff() : nullptr;
    };
    s.login_act_index = [] { return current()->login; };
    s.read_buff = [](const VmAtelBuff* b, RoAtelView* out) {
      Char* c = Char::of(b);
      *out = c->v;
      out->name = c->name.c_str();
      out->actp = c->hasActor ? c->actor.vm() : nullptr;
    };
    s.zone_flag = [] { return current()->zoneFlag; };
    s.puf_zone_flag = [] { return current()->pufZoneFlag; };
    s.item_data = [](int cate, int tbl) -> u8* {
      World* w = current();
      if (!w->zone) return nullptr;
      return cate == 3 ? w->trade[static_cast<std::size_t>(tbl)].data()
                       : w->items[static_cast<std::size_t>(cate)][static_cast<std::size_t>(tbl)].data();
    };
    s.item_no = [](int tbl) -> u16 { return current()->zone ? current()->itemNo[static_cast<std::size_t>(tbl)] : 0; };
    s.item_look_start = [](int cate) {
      current()->look = 0;
      current()->lookCate = cate;
      return current()->lookNext();
    };
    s.item_look_next = [] { return current()->lookNext(); };
    s.key_item_bits = []() -> const u8* { return current()->keyItems.data(); };
    RoStatusSetHooks(s);

    DuInputCtrlHooks h;
    h.actor_buff = [](VmActor* a) -> VmAtelBuff* {
      Char* c = Actor::of(a)->chr;
      return c ? c->buff() : nullptr;
    };
    h.actor_id = [](VmActor* a) -> u32 {
      Char* c = Actor::of(a)->chr;
      return c ? c->v.UniqueNo : 0;
    };
    h.actor_disp_off = [](VmActor* a) { return static_cast<char>(Actor::of(a)->dispOff); };
    h.actor_name = [](VmActor* a) { return Actor::of(a)->ownName.c_str(); };
    h.set_name_blinking = [](VmActor* a, char on) { Actor::of(a)->blinking = on; };
    h.check_distance = [](VmActor* a, VmActor* b, float limit) {
      const Actor* p = Actor::of(a);
      const Actor* q = Actor::of(b);
      float d = 0.0f;
      for (int i = 0; i < 3; ++i) d += (p->pos[i] - q->pos[i]) * (p->pos[i] - q->pos[i]);
      return d <= limit && q->targetFlag != 2 ? 1 : 0;
    };
    h.control_actor = [] { return current()->control; };
    h.set_user_control_target = [](VmActor* a) { current()->userControlTarget = a; };
    h.target_auto = [](u32 kinds) { return current()->answer(current()->autoPick, kinds); };
    h.target_nearest_npc = [](u32 kinds) { return current()->answer(current()->nearestNpc, kinds); };
    h.target_nearest_pc = [](u32 kinds) { return current()->answer(current()->nearestPc, kinds); };
    h.target_left = [](VmActor* from, u32 kinds) { return current()->side(from, kinds, -1); };
    h.target_right = [](VmActor* from, u32 kinds) { return current()->side(from, kinds, +1); };
    h.target_screen = [](float*, u32 kinds) { return current()->answer(current()->screenPick, kinds); };
    h.is_game_ok = [] { return static_cast<char>(current()->gameOk); };
    h.is_event = [] { return static_cast<char>(current()->event); };
    h.event_uc_flag = [] { return static_cast<char>(current()->ucFlag); };
    h.in_own_room = [] { return static_cast<char>(current()->ownRoom); };
    h.party_actor = [](int row) -> VmActor* {
      auto it = current()->party.find(row);
      return it == current()->party.end() ? nullptr : it->second;
    };
    h.party_is_member = [](u32, char) -> char { return 0; };
    h.party_check_actor = [](VmAtelBuff*) {};
    h.party_active_ctrl = [] {};
    h.party_cursor_actor = []() -> VmActor* { return nullptr; };
    h.status_window = []() { return current()->statusWindow; };
    DuInputCtrlSetHooks(h);

    DuInputCtrlKeys k;
    k.get = [](unsigned int, KEYTYPE key, TRGTYPE trg, int) {
      return static_cast<char>(current()->keys.count({key, trg}) ? 1 : 0);
    };
    k.analog = [](unsigned int, KEYTYPE key) {
      auto it = current()->axes.find(key);
      return it == current()->axes.end() ? 0.0f : it->second;
    };
    k.processed = [](KEYTYPE key) { current()->processed.push_back(key); };
    k.clear = [] { ++current()->keyClears; };
    DuInputCtrlSetKeys(k);
  }
  ~World() {
    RoStatusSetHooks(savedStatus_);
    DuInputCtrlSetHooks(savedTarget_);
    DuInputCtrlSetKeys({});
    current() = nullptr;
  }
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // A character at an actor index: shown (ResFlag) and with an actor, at position x.
  Char& add(u32 index, u32 unique, const std::string& name, float x = 0.0f, u32 kinds = 0) {
    auto& slot = owned_.emplace_back(std::make_unique<Char>());
    Char& c = *slot;
    c.v.GuideNo = index;
    c.v.UniqueNo = unique;
    c.v.ResFlag = 1;
    c.v.ActorInfo = kinds;
    c.name = name;
    c.actor.chr = &c;
    c.actor.pos[0] = x;
    table[index] = &c;
    return c;
  }
  // The own character at `index`, the controlled actor.
  Char& addOwn(u32 index, u32 unique, const std::string& name = "Self") {
    Char& c = add(index, unique, name, 0.0f, 0x0200);
    login = static_cast<u16>(index);
    control = c.actor.vm();
    return c;
  }

  // Keys of the coming frame: pressed (JUST and REPT), repeating (REPT), let go (JUSTUP).
  void press(KEYTYPE key) {
    keys.insert({key, JUST});
    keys.insert({key, REPT});
  }
  void repeat(KEYTYPE key) { keys.insert({key, REPT}); }
  void letGo(KEYTYPE key) { keys.insert({key, JUSTUP}); }
  // One frame of the input control; the keys are let go afterwards (the axes stay).
  void frame(CDuInputCtrl& ctrl) {
    ctrl.Loop();
    keys.clear();
  }

  std::array<Char*, kRoAtelBuffNum> table{};
  u16 login = 0;
  VmActor* control = nullptr;
  VmActor* userControlTarget = nullptr;
  // Pick answers: the candidate of the automatic, nearest and screen picks (when its kind bits
  // meet the kinds asked for, or any when the kinds are -1), and the screen order of the
  // left/right picks, leftmost first.
  VmActor* autoPick = nullptr;
  VmActor* nearestNpc = nullptr;
  VmActor* nearestPc = nullptr;
  VmActor* screenPick = nullptr;
  std::vector<VmActor*> screenOrder;
  std::map<int, VmActor*> party;
  CDuMenuPrimitive* statusWindow = nullptr;
  bool gameOk = true;
  bool event = false;
  bool ucFlag = false;
  bool ownRoom = false;
  u32 zoneFlag = 0;
  int pufZoneFlag = -1;
  bool zone = true;
  std::array<std::array<std::array<u8, 24>, 81>, 3> items{};
  std::array<std::array<u8, 24>, 10> trade{};
  std::array<u16, 81> itemNo{};
  std::vector<std::vector<int>> looked{{}, {}, {}};  // item numbers a container walk gives
  std::array<u8, 64> keyItems{};
  std::set<std::pair<KEYTYPE, TRGTYPE>> keys;
  std::map<KEYTYPE, float> axes;
  std::vector<KEYTYPE> processed;
  int keyClears = 0;

  static World*& current() {
    static World* w = nullptr;
    return w;
  }

 private:
  bool fits(VmActor* a, u32 kinds) const {
    if (!a) return false;
    if (kinds == 0xFFFFFFFFu) return true;
    const Char* c = Actor::of(a)->chr;
    return c && (c->v.ActorInfo & kinds);
  }
  VmActor* answer(VmActor* a, u32 kinds) const { return fits(a, kinds) ? a : nullptr; }
  VmActor* side(VmActor* from, u32 kinds, int step) const {
    int at = -1;
    for (std::size_t i = 0; i < screenOrder.size(); ++i)
      if (screenOrder[i] == from) at = static_cast<int>(i);
    if (at < 0) return nullptr;
    for (int i = at + step; i >= 0 && i < static_cast<int>(screenOrder.size()); i += step)
      if (fits(screenOrder[static_cast<std::size_t>(i)], kinds)) return screenOrder[static_cast<std::size_t>(i)];
    return nullptr;
  }
  int lookNext() {
    const std::vector<int>& list = looked[static_cast<std::size_t>(lookCate)];
    return look < list.size() ? list[look++] : -1;
  }

  std::vector<std::unique_ptr<Char>> owned_;
  std::size_t look = 0;
  int lookCate = 0;
  RoStatusHooks savedStatus_;
  DuInputCtrlHooks savedTarget_;
};

}  // namespace targettest
