// Server schedules and battle results: the schedule orders and their drops, the packed battle
// result as the server writes it (block lengths, caps, truncation), the dispatch by action kind
// and the casting hooks, the attacker made the player's target, the message kinds by relation,
// and the battle messages with their number pop-ups. The actors are recording doubles; the
// battle records are written here bit by bit from the record's layout.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_battle.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_effect.h"
#include "main/actor/atelnet/atel_tables.h"
#include "main/actor/atelnet/atel_target.h"
#include "main/actor/event/event_mess.h"
#include "main/actor/event/event_state.h"
#include "main/actor/event/message_filter.h"
#include "main/actor/skeleton_actor.h"
#include "main/core/app.h"
#include "main/core/kernel_config.h"
#include "main/effect/scheduler.h"
#include "main/net/game_cli/game_cli.h"
#include "main/net/game_cli/gc_modules.h"
#include "main/net/game_prot/game_prot.h"
#include "main/text/config.h"
#include "main/text/msg_zur.h"
#include "main/ui/input_ctrl.h"
#include "main/windows/status/ob_menu_ability.h"
#include "main/windows/status/ob_menu_magic.h"
#include "main/zone/zone_hooks.h"
#include "tests/main/effect/effect_fixture.h"
#include "tests/main/net/game_cli/black_fixture.h"
#include "tests/main/net/game_cli/group_fixture.h"
#include "tests/main/text/chat_log.h"
#include "tests/main/windows/setup/window_hooks_fixture.h"
#include "tests/main/zone/zone_setup.h"
#include "tools/datapack/message_table.h"
#include "tests/support/config_store.h"

namespace atel_battle_test {

namespace le = console::le;
using Calls = std::vector<std::string>;

// One journal is shared by the recording actors, the plain actor and the zone's schedule hook, so
// calls stay in the order they came across all of them. World clears it when it is built and
// taken() empties it, so a check sees just the calls made since the last one.
Calls& calls() {
  static Calls c;
  return c;
}

// Takes the lowest byte as the first character, the reverse of Id: 0x31307073 gives 's', 'p', '0',
// '1', so "sp01". The expected calls can then be written with the readable id.
std::string idText(u32 id) {
  std::string s(4, ' ');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(id >> (8 * i));
  return s;
}

// The array reference of five characters accepts just a four-letter literal with its NUL, so an id
// of the wrong length does not compile.
constexpr u32 Id(const char (&s)[5]) { return AtelMotionId(s); }

// A character's actor that records the actions it is asked for; a status handed to it is its
// own from then on and is released here.
class Actor : public VmSkeletonActor {
 public:
  explicit Actor(std::string n) : label(std::move(n)) {}
  using VmSkeletonActor::SetAttack;
  // The call is noted before the release, and a null status is accepted because an action may come
  // without one.
  void SetAction(u32 id, VmActor* t, CVmSchStatus* st) override {
    put("SetAction(" + idText(id) + "," + nameOf(t) + ")");
    if (st) st->Release();
  }
  // The text is appended as a C string and so must not be null; the magic schedule order is
  // expected to pass an empty one, which shows as "" in the journal.
  void UseMagic(u32 id, VmActor* t, char* text, int, DAMAGE_KIND) override {
    put("UseMagic(" + std::to_string(id) + "," + nameOf(t) + ",\"" + text + "\")");
  }
  // The command number is read before Release, since the status may be gone once its reference is
  // dropped.
  void UseMagic(CVmSchStatus* st) override {
    put("UseMagic(status " + std::to_string(st->m_pclsData->m_uCmdNo) + ")");
    st->Release();
  }
  void SetAttack(CVmSchStatus* st) override {
    put("SetAttack(status " + std::to_string(st->m_pclsData->m_uCmdNo) + ")");
    st->Release();
  }
  // Gives the label of a recording actor, "?" for an actor of another class and "-" for null, so a
  // wrong or absent actor shows up in the compared text instead of crashing the test.
  static std::string nameOf(VmActor* a) {
    const Actor* r = dynamic_cast<const Actor*>(a);
    return r ? r->label : a ? "?" : "-";
  }
  void put(const std::string& what) { calls().push_back(label + "." + what); }
  std::string label;
};

// ---- The packed battle result as the server writes it -------------------------------------------

struct Result {
  // The fields are plain u32, wider than their places in the stream; putResult keeps just the low
  // bits of each, so a value meant to come back equal must fit its width.
  u32 miss = 0, kind = 0, sub_kind = 0, info = 0, scale = 0, value = 0, message = 0, bit = 0;
  // The numbers of the block below go into the stream only when this flag is set. They may be
  // filled in with the flag off, which is how the tests check that an absent block reads as zero.
  bool proc = false;
  u32 proc_kind = 0, proc_info = 0, proc_value = 0, proc_message = 0;
  bool react = false;
  u32 react_kind = 0, react_info = 0, react_value = 0, react_message = 0;
};
struct Target {
  u32 uid = 0;
  // The number of results is written in 4 bits, so at most 15 can be announced correctly.
  std::vector<Result> results;
};
struct Action {
  u32 caster = 0;
  u32 info = 0;
  u32 cmd_no = 0;
  u32 cmd_arg = 0;
  // Their number is written in 6 bits, so a list may hold up to 63 targets.
  std::vector<Target> targets;
};

// Bits from each byte's lowest up; a field from its lowest bit. The first byte is never read.
struct Bits {
  // Starts with the one unread byte already in place, so bit 0 of the stream lies in bytes[1].
  std::vector<u8> bytes{0x00};
  // Counts the bits written so far, without the unread first byte; the width tests compare it
  // directly.
  u32 pos = 0;
  // Example on a byte boundary: put(2, 2) then put(1, 2) sets bits 1 and 2 of the byte, giving
  // 0x06. Bits of v above the n lowest are dropped, and fields may straddle bytes.
  Bits& put(u64 v, int n) {
    for (int i = 0; i < n; ++i, ++pos) {
      // A byte is added just when a bit falls into it, so the size is 1 plus the bits divided by
      // 8, rounded up. The truncation tests rely on there being no spare byte at the end.
      if (1 + pos / 8 >= bytes.size()) bytes.push_back(0);
      bytes[1 + pos / 8] |= static_cast<u8>(((v >> i) & 1u) << (pos % 8));
    }
    return *this;
  }
};

// The order and widths are the wire layout: 2+2+10+4+5+16+9+32 is 80 bits, and the two flag bits
// make 82. Each optional block adds 6+4+14+9, which is 33. Changing a width here shifts whatever
// follows it.
void putResult(Bits& b, const Result& r) {
  b.put(r.miss, 2).put(r.kind, 2).put(r.sub_kind, 10).put(r.info, 4).put(r.scale, 5).put(r.value, 16);
  b.put(r.message, 9).put(r.bit, 32);
  // The flag bit is written even when the block is absent, because the reader needs it to know
  // where the next field begins.
  b.put(r.proc ? 1 : 0, 1);
  if (r.proc) b.put(r.proc_kind, 6).put(r.proc_info, 4).put(r.proc_value, 14).put(r.proc_message, 9);
  b.put(r.react ? 1 : 0, 1);
  if (r.react) b.put(r.react_kind, 6).put(r.react_info, 4).put(r.react_value, 14).put(r.react_message, 9);
}

// The data of a GP_SERV_BATTLE2 (from record byte 4) and the number of bits of its stream.
Bits pack(const Action& a, u32 trg_sum_override = ~0u) {
  Bits b;
  // The head takes 32+6+4+4+32 bits, which is the 78 the tests count with.
  b.put(a.caster, 32).put(trg_sum_override != ~0u ? trg_sum_override : a.targets.size(), 6).put(a.info, 4);
  b.put(a.cmd_no, 4).put(a.cmd_arg, 32);
  for (const Target& t : a.targets) {
    // Each target costs 36 bits before its results, so a target with none is still 36 bits long.
    b.put(t.uid, 32).put(t.results.size(), 4);
    for (const Result& r : t.results) putResult(b, r);
  }
  return b;
}

// ---- Records -------------------------------------------------------------------------------------

struct Rec {
  // The buffer has the full record size and is zeroed whatever size is given; only Size2, which
  // counts units of 4 bytes, tells a handler how long the record is. A size of 20 is stored as 5.
  explicit Rec(unsigned command, unsigned size) : bytes(GP_GAME::kSizeMax, 0) {
    game()->SetID(command);
    game()->SetSize2(size / 4);
  }
  // The view is made anew from the buffer on each call, so it stays right after a Rec has been
  // returned by value or copied.
  GP_GAME* game() { return GP_GAME::at(bytes.data()); }
  // Offsets count from the record's first byte, header included, and returning the record lets the
  // writes be chained.
  Rec& u8at(unsigned off, u8 v) {
    bytes[off] = v;
    return *this;
  }
  Rec& u16at(unsigned off, u16 v) {
    // Written in little-endian order whatever the host, as the records carry their numbers.
    le::store16(bytes.data() + off, v);
    return *this;
  }
  Rec& u32at(unsigned off, u32 v) {
    le::store32(bytes.data() + off, v);
    return *this;
  }
  std::vector<u8> bytes;
};

// A BATTLE2 record of the whole stream (Size2 rounded up), or of `size` bytes when given.
Rec battleRecord(const Bits& data, unsigned size = 0) {
  // Adds the 4 header bytes and rounds up to a multiple of 4: 34 bytes of data give 38, so a
  // record of 40.
  const unsigned whole = (4 + static_cast<unsigned>(data.bytes.size()) + 3) / 4 * 4;
  Rec r(GP_SERV_COMMAND_BATTLE2, size ? size : whole);
  // The data is copied in full (up to 256 bytes) even when a shorter size was given. A truncated
  // record thus differs only in its Size2, and a handler that ignored the size would find good
  // bits and be caught by the test.
  std::memcpy(r.bytes.data() + 4, data.bytes.data(), std::min<std::size_t>(data.bytes.size(), 256));
  return r;
}

// ---- The world -----------------------------------------------------------------------------------

constexpr u16 kOwn = 0x10;
// A character has a table index and a separate unique number, and records carry both. The tests
// pair one character's index with another's number to produce a mismatch.
constexpr u32 kOwnUnique = 0x00000110;
constexpr u16 kFoe = 0x20;
constexpr u32 kFoeUnique = 0x01000220;
constexpr u16 kAlly = 0x30;  // a party member
constexpr u32 kAllyUnique = 0x00000330;
constexpr u16 kFriend = 0x40;  // an alliance member
constexpr u32 kFriendUnique = 0x00000440;
constexpr u16 kOther = 0x50;  // a player in no group
constexpr u32 kOtherUnique = 0x00000550;
// An index inside the table that World leaves without a buffer.
constexpr u16 kNoBuff = 0x60;

// Battle message templates: names and numbers by the decoder's codes.
const std::vector<std::string> kBtlMess = [] {
  // The 40 entries begin as a placeholder, which the loop below replaces wherever no text of its
  // own was set, so each number under 40 has a template and 40 upwards has none.
  std::vector<std::string> m(40, "mes");
  // \x0E puts in the caster's name, \x0F the target's, and \x12 with n the message's work number
  // n, counted from 0. A hex escape swallows any hex digit that follows it, so keep a space or a
  // sign after one.
  m[1] = "\x0E hits \x0F for \x12\x01.";
  m[6] = "\x0E gains \x12\x01 (\x12\x02).";
  m[7] = "\x0E misses \x0F.";
  m[9] = "\x0E casts on \x0F.";
  m[15] = "\x0F recovers \x12\x01.";
  for (int i = 0; i < 40; ++i)
    if (m[i] == "mes") m[i] = "line " + std::to_string(i) + " \x12\x01/\x12\x02/\x12\x03/\x12\x04";
  m[23] = "\x0E reacts \x12\x03.";
  return m;
}();

// One number pop-up started.
struct Pop {
  std::string schedule;
  std::string first;
  std::string second;
  u16 value;
  u32 colour;
  // Lets whole lists of pop-ups be compared with EXPECT_EQ.
  bool operator==(const Pop&) const = default;
};
// GoogleTest finds this by its name and argument type and uses it to print a pop-up readably when
// a comparison fails.
void PrintTo(const Pop& p, std::ostream* os) {
  *os << p.schedule << "(" << p.first << "," << p.second << "," << p.value << ",0x" << std::hex << p.colour << ")";
}

// The player, a monster, a party member, an alliance member and a stranger, each with a loaded
// recording actor; the zone phase, a configuration that hides nothing, the battle message table,
// the three number schedules, the message queue, the input control and the zone's schedules.
// The item-use cancels the session reported (the window hook's calls).
int& itemCancels() {
  // Kept outside World because the hooks are lambdas without captures and can reach only static
  // state; World sets it back to 0.
  static int n = 0;
  return n;
}
// The casting calls the session made on the spell and ability menus (the window hooks' calls):
// the last one, its number and how many came.
enum ObMenuCastCall : int { kCastNone = 0, kCastUse = 1, kCastCancel = 2 };
// The count is kept beside the last call so that a hook called twice is told apart from one called
// once.
struct ObMenuCastRecord {
  ObMenuCastCall last = kCastNone;
  u16 number = 0;
  int count = 0;
};
ObMenuCastRecord& magicCalls() {
  static ObMenuCastRecord r;
  return r;
}
ObMenuCastRecord& abilityCalls() {
  static ObMenuCastRecord r;
  return r;
}
// The new record is built in full before it is assigned, so the old count is still there to be
// raised by one.
void noteCall(ObMenuCastRecord& r, ObMenuCastCall call, u16 n) { r = {call, n, r.count + 1}; }

// Builds the whole scene in the constructor and undoes it in the destructor, so a test that needs
// a clean start simply makes a new one. It has to live inside efftest::withEffects, as its callers
// arrange.
struct World {
  // These two fixtures are declared first, so they are in place before the constructor body
  // changes hooks and settings, and they go last, after the destructor body has run.
  windowstest::WindowHooks windows;
  tzvmtest::ConfigStore config;
  World() {
    // Starts from the hooks in force and changes just the five that the casting tests count.
    DuWindowHooks h = DuWindows();
    h.item_use_cancel = [] { ++itemCancels(); };
    h.magic_use = [](u16 n) { noteCall(magicCalls(), kCastUse, n); };
    h.magic_cancel = [](u16 n) { noteCall(magicCalls(), kCastCancel, n); };
    h.ability_use = [](u16 n) { noteCall(abilityCalls(), kCastUse, n); };
    h.ability_cancel = [](u16 n) { noteCall(abilityCalls(), kCastCancel, n); };
    DuSetWindowHooks(h);
    // The three sets of hooks are saved before the two installs below replace any, so that the
    // destructor puts back what was there before this world.
    saved_hooks = QeGetEffectActorHooks();
    saved_target_hooks = DuInputCtrlGetHooks();
    saved_status_hooks = RoStatusGetHooks();
    AtelInstallTargetHooks();  // the input control holds targets on these buffers and actors
    AtelInstallEffectHooks();
    saved_phase = app.app_phase;
    // The battle messages are shown in this phase alone among those tested, so without it the
    // message tests would see nothing.
    app.app_phase = APP_ZONEIN;
    gcZoneSendQueOpen(4);
    *blackfix::conf() = SAVE_CONF{};  // hides nothing
    EXPECT_TRUE(blackfix::clearNames()) << "an empty ignore list: nobody listed";
    // Setting 1 shows both the text and the number pop-up, which is what the message tests expect
    // unless they set another.
    SetConfig(NU_CONFIG_DAMAGEDISPLAY, 1);
    // The bytes are held in a member so that they last as long as the message table uses them and
    // can be set again after a test has swapped in another block.
    table = datapack::writeMessageTable(kBtlMess);
    BtlMess.Set(table.data(), static_cast<u32>(table.size()));
    store = DuNewMsgZurData();
    g_pMsgZurData = store;
    EXPECT_TRUE(EventMessQueueOpen());
    // One resource file holds the three number schedules and zs01, the one a map schedule order
    // looks up in the zone's file.
    restest::ResourceImage img;
    img.dir(restest::resName("sys "))
        .chunk(QeResource::Scheduler, restest::resName("damv"), datapack::writeScheduler(0, 10, 0, {}))
        .chunk(QeResource::Scheduler, restest::resName("curv"), datapack::writeScheduler(0, 10, 0, {}))
        .chunk(QeResource::Scheduler, restest::resName("misv"), datapack::writeScheduler(0, 10, 0, {}))
        .chunk(QeResource::Scheduler, restest::resName("zs01"), datapack::writeScheduler(0, 10, 0, {}))
        .end();
    file = restest::open(img);
    dam_value_sch = efftest::find(file, QeResource::Scheduler, "damv");
    cure_value_sch = efftest::find(file, QeResource::Scheduler, "curv");
    miss_value_sch = efftest::find(file, QeResource::Scheduler, "misv");
    zonesetup::useFile(file);
    saved_zone_effects = VmZoneEffects();
    VmZoneEffectHooks e = saved_zone_effects;
    // Notes the order in the journal instead of playing it. The name is taken as exactly four
    // characters, without looking for a terminator.
    e.schedule_execute = [](QeResource* r, VmActor* c, VmActor* t) {
      calls().push_back("zone.SetAction(" + std::string(r->GetNameStr(), 4) + "," + Actor::nameOf(c) + "," + Actor::nameOf(t) +
                        ")");
    };
    VmSetZoneEffectHooks(e);
    // Points at a member of this object, so the destructor has to clear it before the object is
    // gone.
    g_pDuInputCtrl = &input;
    own = add(kOwn, kOwnUnique, "Tarou");
    // The login index, the controlled actor and the current zone's own numbers must all name the
    // same character, because the code under test asks about "the player" through them.
    LoginActIndex = kOwn;
    VmActor::control_actor = own->actp;
    add(kFoe, kFoeUnique, "Goblin");
    add(kAlly, kAllyUnique, "Hanako");
    add(kFriend, kFriendUnique, "Jirou");
    add(kOther, kOtherUnique, "Saburo");
    // The ally in the player's party, the friend in the alliance's other party.
    pGlobalNowZone->UniqueNo = kOwnUnique;
    pGlobalNowZone->ActIndex = kOwn;
    pGlobalNowZone->ZoneNo = 1;
    EXPECT_TRUE(group_fixture::Set({{kAllyUnique, kAlly, 1, 0}, {kFriendUnique, kFriend, 1, 1}}));
    EventExecFlag = 0;
    CliEventMode = CliEventModeLocal = 0;
    // The records outlive a world, so they are reset here, and the journal last of all, to leave
    // nothing from an earlier world or from this setup in the first check.
    magicCalls() = {};
    abilityCalls() = {};
    itemCancels() = 0;
    calls().clear();
  }
  ~World() {
    // Running schedules refer to their caster and target, so they are ended before the buffers and
    // actors are deleted.
    QeSchedulerTask::KillAll();
    EventMessQueueClose();
    // Goes through the whole table and not just the five characters, so a buffer that a test added
    // itself is freed as well.
    for (VmAtelBuff*& b : ActerBuffPtr) {
      delete b;  // and its actor
      b = nullptr;
    }
    VmActor::control_actor = nullptr;
    LoginActIndex = 0;
    g_pDuInputCtrl = nullptr;
    VmSetZoneEffectHooks(saved_zone_effects);
    zonesetup::forget();
    // The three pointers lead into the file released next and would dangle if they were left set.
    dam_value_sch = cure_value_sch = miss_value_sch = nullptr;
    file->Release();
    BtlMess.Clear();
    g_pMsgZurData = nullptr;
    gcZoneSendQueClose();
    EventExecFlag = 0;
    CliEventMode = CliEventModeLocal = 0;
    app.app_phase = saved_phase;
    QeSetEffectActorHooks(saved_hooks);
    DuInputCtrlSetHooks(saved_target_hooks);
    RoStatusSetHooks(saved_status_hooks);
  }

  // Ties buffer and actor to each other and enters the buffer in the table, which owns it until
  // the destructor. The slot must be free, since an earlier buffer there would be overwritten and
  // lost.
  VmAtelBuff* add(u16 index, u32 unique, const char* name) {
    auto* b = new VmAtelBuff;
    b->id = {index, unique};
    b->SetName(name);
    auto* a = new Actor(name);
    a->atel_work = b;
    b->actp = a;
    // Marks the character as loaded; several tests clear this flag to see a record refused.
    b->ResFlag = 1;
    ActerBuffPtr[index] = b;
    return b;
  }
  // The cast is unchecked, so the slot must be filled and must hold a recording Actor; a slot
  // whose actor was exchanged for another class must not be asked for this way.
  static Actor* actor(u16 index) { return static_cast<Actor*>(ActerBuffPtr[index]->actp); }

  // The lines the queue put out in a few frames: "kind: text".
  std::vector<std::string> lines() {
    // The messages wait in a queue and come out as it is idled, so it is run a few times before
    // the chat is read.
    for (int i = 0; i < 4; ++i) EventMessQueueIdle();
    std::vector<std::string> out;
    for (const uitest::ChatMessage& m : chat.messages()) out.push_back(std::to_string(m.msghdr.type) + ": " + m.text);
    // Emptied so that the next call returns new lines only.
    chat.clear();
    return out;
  }
  // The number pop-ups running, oldest first; all ended afterwards.
  static std::vector<Pop> pops() {
    // Each task is put in at the front, which turns the order of the task list around.
    std::vector<Pop> out;
    for (QeSchedulerTask* t = QeSchedulerTask::top_task; t; t = t->next_task)
      out.insert(out.begin(), Pop{std::string(t->document->GetNameStr(), 4),
                                  Actor::nameOf(dynamic_cast<VmActor*>(t->GetCaster())),
                                  Actor::nameOf(dynamic_cast<VmActor*>(t->GetTarget())), t->dam_value,
                                  t->dam_value_color});
    // Ending them keeps one case's pop-ups out of the next case's list.
    QeSchedulerTask::KillAll();
    return out;
  }
  // Copies the journal and empties it, so calling it for its side effect alone discards what has
  // been noted.
  static Calls taken() {
    Calls c = calls();
    calls().clear();
    return c;
  }

  QeEffectActorHooks saved_hooks;
  DuInputCtrlHooks saved_target_hooks;
  RoStatusHooks saved_status_hooks;
  VmZoneEffectHooks saved_zone_effects;
  APP_PHASE saved_phase;
  std::vector<u8> table;
  CDuMsgZurData* store = nullptr;
  uitest::ChatLog chat;  // what the player gets of the messages
  QeResourceFile* file = nullptr;
  CDuInputCtrl input;
  VmAtelBuff* own = nullptr;
};

// The world is destroyed before the effect fixture around it ends. The body gets one world for all
// its cases, so a test whose cases alter actors or event flags must undo that itself or build a
// world per case.
void inWorld(const std::function<void(World&)>& body) {
  efftest::withEffects([&] {
    World w;
    body(w);
  });
}

// The first message number whose pop-up kind is `pop`.
u16 messageOfPop(u8 pop) {
  // Starts at 1 because message 0 shows nothing and starts no pop-up.
  for (int m = 1; m < kMessageFilterNum; ++m)
    if (MessagePopType[m] == pop) return static_cast<u16>(m);
  // The failure does not stop the test. The 0 returned names a message without a pop-up, so the
  // caller's count of pop-ups fails too.
  ADD_FAILURE() << "no message of pop-up kind " << int(pop);
  return 0;
}


// ---- Schedule orders -----------------------------------------------------------------------------

Rec scheduleRecord(unsigned command, u16 cas, u32 casUnique, u16 tar, u32 tarUnique, u32 id) {
  Rec r(command, 20);
  // The magic record has its own layout and carries a 16-bit file number, where the other two
  // carry a 32-bit schedule id.
  if (command == GP_SERV_COMMAND_MAGICSCHEDULOR) {
    using namespace magic_schedulor_rec;
    r.u32at(kUniqueNoCas, casUnique).u32at(kUniqueNoTar, tarUnique).u16at(kActIndexCas, cas).u16at(kActIndexTar, tar);
    r.u16at(kFileNum, static_cast<u16>(id));
  } else {
    using namespace schedulor_rec;
    r.u32at(kUniqueNoCas, casUnique).u32at(kUniqueNoTar, tarUnique).u32at(kId, id);
    r.u16at(kActIndexCas, cas).u16at(kActIndexTar, tar);
  }
  return r;
}

// Calls the handlers directly, without a session; a command that is neither of the two named goes
// to the magic handler.
char deliverSchedule(unsigned command, Rec& r) {
  switch (command) {
    case GP_SERV_COMMAND_SCHEDULOR: return RecvSchedulor(nullptr, nullptr, r.game());
    case GP_SERV_COMMAND_MAPSCHEDULOR: return RecvMapSchedulor(nullptr, nullptr, r.game());
    default: return RecvMagicSchedulor(nullptr, nullptr, r.game());
  }
}

TEST(BattleSchedules, OrdersPlayBetweenTheNamedActorsUnlessACharacterOrTheEventHoldsThemBack) {
  struct Case {
    const char* what;
    // A plain function pointer, so a setup may not capture anything and reaches the scene through
    // its argument or the globals.
    void (*setup)(World&);
    u16 cas = kFoe;
    u32 casUnique = kFoeUnique;
    u16 tar = kOther;
    u32 tarUnique = kOtherUnique;
    // In the order of commands[] below, as are played and ids; all four must be kept in step.
    bool taken[3];  // 56, 57, 58
  };
  const Case cases[] = {
      {"both loaded", [](World&) {}, kFoe, kFoeUnique, kOther, kOtherUnique, {true, true, true}},
      {"no caster buffer", [](World&) {}, kNoBuff, kFoeUnique, kOther, kOtherUnique, {false, false, false}},
      {"index out of the table", [](World&) {}, kFoe, kFoeUnique, 0xFFFF, kOtherUnique, {false, false, false}},
      {"target carries another number", [](World&) {}, kFoe, kFoeUnique, kOther, kAllyUnique, {false, false, false}},
      {"caster not loaded", [](World&) { ActerBuffPtr[kFoe]->ResFlag = 0; }, kFoe, kFoeUnique, kOther, kOtherUnique,
       {false, false, false}},
      {"mode 0x800 during the player's event",
       [](World&) {
         // The mode alone does not hold an order back: the next row has mode 0x800 with
         // EventExecFlag left at 0 and expects all three orders to play.
         CliEventMode = 0x800;
         EventExecFlag = 1;
       },
       kFoe, kFoeUnique, kOther, kOtherUnique, {false, false, false}},
      {"mode 0x800 with no event running", [](World&) { CliEventModeLocal = 0x800; }, kFoe, kFoeUnique, kOther,
       kOtherUnique, {true, true, true}},
      {"local mode 0x20, target in an event",
       [](World&) {
         // Both halves are needed, the mode and one of the two characters being in an event; the
         // next row has the event flag without the mode and plays.
         CliEventModeLocal = 0x20;
         ActerBuffPtr[kOther]->EventFlag = 1;
       },
       kFoe, kFoeUnique, kOther, kOtherUnique, {false, false, false}},
      {"in an event without mode 0x20", [](World&) { ActerBuffPtr[kFoe]->EventFlag = 1; }, kFoe, kFoeUnique, kOther,
       kOtherUnique, {true, true, true}},
      {"caster skips schedules", [](World&) { ActerBuffPtr[kFoe]->SkipSch = 1; }, kFoe, kFoeUnique, kOther,
       kOtherUnique, {false, true, true}},
      {"target skips map schedules", [](World&) { ActerBuffPtr[kOther]->SkipMapSch = 1; }, kFoe, kFoeUnique, kOther,
       kOtherUnique, {true, false, true}},
      {"target skips schedules and magic",
       [](World&) {
         // The three skip flags are independent. These two stop the schedule and the magic order
         // and leave the map schedule, hence false, true, false.
         ActerBuffPtr[kOther]->SkipSch = 1;
         ActerBuffPtr[kOther]->SkipMagicSch = 1;
       },
       kFoe, kFoeUnique, kOther, kOtherUnique, {false, true, false}},
      {"caster skips magic", [](World&) { ActerBuffPtr[kFoe]->SkipMagicSch = 1; }, kFoe, kFoeUnique, kOther,
       kOtherUnique, {true, true, false}},
  };
  const unsigned commands[3] = {GP_SERV_COMMAND_SCHEDULOR, GP_SERV_COMMAND_MAPSCHEDULOR,
                                GP_SERV_COMMAND_MAGICSCHEDULOR};
  // A schedule and a magic order go to the caster's actor, while a map schedule goes to the zone's
  // hook with both characters.
  const Calls played[3] = {{"Goblin.SetAction(sp01,Saburo)"},
                           {"zone.SetAction(zs01,Goblin,Saburo)"},
                           {"Goblin.UseMagic(301,Saburo,\"\")"}};
  const u32 ids[3] = {Id("sp01"), Id("zs01"), 301};
  efftest::withEffects([&] {
    for (const Case& c : cases)
      for (int h = 0; h < 3; ++h) {
        SCOPED_TRACE(std::string(c.what) + ", command " + std::to_string(commands[h]));
        // A new world for each case and command, since a setup leaves loaded flags, skip flags and
        // event modes behind.
        World w;
        c.setup(w);
        Rec r = scheduleRecord(commands[h], c.cas, c.casUnique, c.tar, c.tarUnique, ids[h]);
        EXPECT_EQ(deliverSchedule(commands[h], r), c.taken[h] ? 1 : 0);
        // A refused order must also leave the journal empty, so a handler that plays something and
        // then returns 0 fails.
        EXPECT_EQ(World::taken(), c.taken[h] ? played[h] : Calls{});
      }
  });
}

// ---- The packed battle result ---------------------------------------------------------------------

Result fullResult(u32 value, bool proc, bool react) {
  Result r;
  // Chosen to use the high bits of their fields: sub_kind 0x2A5 needs all 10 bits and message
  // 0x1C3 all 9, while bit has its first and last bit set. A field read one bit off comes out
  // different.
  r.miss = 2, r.kind = 1, r.sub_kind = 0x2A5, r.info = 9, r.scale = 17, r.value = value, r.message = 0x1C3;
  r.bit = 0x80000001u;
  // The numbers are set whether or not the block is flagged, so a reader that takes something from
  // an absent block is noticed.
  r.proc = proc, r.proc_kind = 0x25, r.proc_info = 6, r.proc_value = 0x2ABC, r.proc_message = 0x155;
  // All ones in each of the four fields, the largest values that 6, 4, 14 and 9 bits can hold.
  r.react = react, r.react_kind = 0x3F, r.react_info = 0xF, r.react_value = 0x3FFF, r.react_message = 0x1FF;
  return r;
}

void expectResult(const BattleResult& got, const Result& want) {
  EXPECT_EQ(got.miss, want.miss);
  EXPECT_EQ(got.kind, want.kind);
  EXPECT_EQ(got.sub_kind, want.sub_kind);
  EXPECT_EQ(got.info, want.info);
  EXPECT_EQ(got.scale, want.scale);
  EXPECT_EQ(got.value, want.value);
  EXPECT_EQ(got.message, want.message);
  EXPECT_EQ(got.bit, want.bit);
  // An unflagged block has to read as zero, even though the wanted result carries numbers for it.
  EXPECT_EQ(got.proc_kind, want.proc ? want.proc_kind : 0u);
  EXPECT_EQ(got.proc_info, want.proc ? want.proc_info : 0u);
  EXPECT_EQ(got.proc_value, want.proc ? want.proc_value : 0u);
  EXPECT_EQ(got.proc_message, want.proc ? want.proc_message : 0u);
  EXPECT_EQ(got.react_kind, want.react ? want.react_kind : 0u);
  EXPECT_EQ(got.react_info, want.react ? want.react_info : 0u);
  EXPECT_EQ(got.react_value, want.react ? want.react_value : 0u);
  EXPECT_EQ(got.react_message, want.react ? want.react_message : 0u);
}

TEST(BattleResult, AResultIs82BitsAndEachFlaggedBlockAdds33) {
  struct Case {
    bool proc, react;
    u32 bits;
  } cases[] = {{false, false, 82}, {true, false, 115}, {false, true, 115}, {true, true, 148}};
  inWorld([&](World&) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.bits) + " bits");
      // The second result begins where the first ends: read at a wrong width it comes out wrong.
      const Result first = fullResult(0xBEEF, c.proc, c.react);
      // Takes the opposite proc flag, so the two results have different lengths and a reader
      // cannot pass by using one width for both.
      const Result second = fullResult(0x1234, !c.proc, c.react);
      Action a{kFoeUnique, 5, 1, Id("atk0"), {{kOwnUnique, {first}}}};
      // 78 bits of head, 36 for the target and the result itself; with no optional block that is
      // 196.
      EXPECT_EQ(pack(a).pos, 78u + 36u + c.bits);
      a.targets[0].results.push_back(second);
      const Bits b = pack(a);
      auto* st = new CVmSchStatus;
      // Unpack returns the status itself when the stream is complete and null when it is not.
      ASSERT_EQ(st->Unpack(b.bytes.data(), static_cast<u32>(b.bytes.size())), st);
      const CVmMainToCalc* d = st->m_pclsData;
      EXPECT_EQ(d->m_uID, kFoeUnique);
      EXPECT_EQ(d->m_cInfo, 5);
      EXPECT_EQ(d->m_uCmdNo, 1u);
      EXPECT_EQ(d->m_uCmdArg[0], Id("atk0"));
      ASSERT_EQ(d->m_sTargetSum, 1);
      EXPECT_EQ(d->m_pResult[0].m_uID, kOwnUnique);
      // Unpacking also looks up each target's buffer by its unique number, which is why this test
      // needs the world.
      EXPECT_EQ(d->m_pResult[0].m_pAtelBuff, ActerBuffPtr[kOwn]);
      ASSERT_EQ(d->m_pResult[0].m_cResultSum, 2);
      expectResult(d->m_pResult[0].m_stResult[0], first);
      expectResult(d->m_pResult[0].m_stResult[1], second);
      // One byte short of the stream's last bit: refused.
      EXPECT_EQ(st->Unpack(b.bytes.data(), static_cast<u32>(b.bytes.size()) - 1), nullptr);
      // Needed although the last Unpack was refused: a refusal leaves the status with its caller.
      st->Release();
    }
  });
}

TEST(BattleResult, TheFirstByteIsNotRead) {
  inWorld([](World&) {
    Action a{kFoeUnique, 3, 2, Id("atk1"), {{kOwnUnique, {fullResult(77, true, false)}}}};
    Bits plain = pack(a), marked = pack(a);
    // The two streams are otherwise the same, so any difference in what is read must come from
    // this byte.
    marked.bytes[0] = 0xFF;
    auto* s1 = new CVmSchStatus;
    auto* s2 = new CVmSchStatus;
    ASSERT_NE(s1->Unpack(plain.bytes.data(), static_cast<u32>(plain.bytes.size())), nullptr);
    ASSERT_NE(s2->Unpack(marked.bytes.data(), static_cast<u32>(marked.bytes.size())), nullptr);
    EXPECT_EQ(s2->m_pclsData->m_uCmdNo, s1->m_pclsData->m_uCmdNo);
    EXPECT_EQ(s2->m_pclsData->m_uCmdArg[0], s1->m_pclsData->m_uCmdArg[0]);
    EXPECT_EQ(s2->m_pclsData->m_cInfo, s1->m_pclsData->m_cInfo);
    expectResult(s2->m_pclsData->m_pResult[0].m_stResult[0], fullResult(77, true, false));
    s1->Release();
    s2->Release();
  });
}

TEST(BattleResult, TargetsPast36AndResultsPast8AreReadOverAndNotKept) {
  inWorld([](World&) {
    Action a{kFoeUnique, 0, 1, Id("atk0"), {}};
    Target many{kOwnUnique, {}};
    // The flags vary with i, so the two results past the limit cannot be skipped by a fixed 82
    // bits: number 8 has the proc block and number 9 the react block, 115 bits each.
    for (u32 i = 0; i < 10; ++i) many.results.push_back(fullResult(100 + i, i % 2 == 0, i % 3 == 0));
    a.targets.push_back(many);
    a.targets.push_back({kOtherUnique, {fullResult(777, false, false)}});
    // Makes 38 empty targets, i from 2 to 39; with the two before and the one after there are 41.
    for (u32 i = 2; i < 40; ++i) a.targets.push_back({0x01000000u + i, {}});
    a.targets.push_back({kAllyUnique, {fullResult(999, false, false)}});  // the 41st
    const Bits b = pack(a);
    auto* st = new CVmSchStatus;
    ASSERT_NE(st->Unpack(b.bytes.data(), static_cast<u32>(b.bytes.size())), nullptr);
    const CVmMainToCalc* d = st->m_pclsData;
    ASSERT_EQ(d->m_sTargetSum, 36);
    ASSERT_EQ(d->m_pResult[0].m_cResultSum, 8);
    for (int i = 0; i < 8; ++i) expectResult(d->m_pResult[0].m_stResult[i], many.results[i]);
    EXPECT_EQ(d->m_pResult[1].m_uID, kOtherUnique) << "the target after the long one is read where it begins";
    expectResult(d->m_pResult[1].m_stResult[0], fullResult(777, false, false));
    // The last one kept has i = 35, which is 0x23.
    EXPECT_EQ(d->m_pResult[35].m_uID, 0x01000023u);
    // Index 36 is the first past the kept targets and gives null rather than a stale entry.
    EXPECT_EQ(st->GetTargetAtelBuf(36), nullptr);
    // Without its last bit the stream is refused, although the missing bit is of a target not kept.
    EXPECT_EQ(st->Unpack(b.bytes.data(), static_cast<u32>(b.bytes.size()) - 1), nullptr);
    st->Release();
  });
}

Rec attack(u32 cmd_no, u32 cmd_arg, u32 caster = kFoeUnique, u32 target = kOtherUnique, u32 value = 0x12345) {
  // One target with one result and neither block. The value is cut to its 16 bits, so the default
  // 0x12345 arrives as 0x2345.
  return battleRecord(pack({caster, 0, cmd_no, cmd_arg, {{target, {fullResult(value & 0xFFFF, false, false)}}}}));
}

TEST(BattleResult, ATruncatedRecordIsDroppedAndItsStatusFreed) {
  inWorld([](World&) {
    const Bits b = pack({kFoeUnique, 0, 1, Id("atk0"), {{kOtherUnique, {fullResult(5, true, true)}}}});
    ASSERT_EQ(b.bytes.size(), 1u + (78 + 36 + 148 + 7) / 8);
    // Taken before any record is delivered; the same figure afterwards shows that no status is
    // left on the heap.
    const int blocks = QeCheckHeap(QeElemMcb::head);
    struct Case {
      // The stream needs 34 bytes. A record of 40 offers 36 after the header and is taken; one of
      // 36 offers 32 and is dropped, and one of 4 has no data at all.
      unsigned size;  // record bytes, header included
      char taken;
    } cases[] = {{36 + 4, 1}, {36, 0}, {8, 0}, {4, 0}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.size);
      Rec r = battleRecord(b, c.size);
      EXPECT_EQ(RecvBattleCalc2(nullptr, nullptr, r.game()), c.taken);
      EXPECT_EQ(World::taken(), c.taken ? Calls{"Goblin.SetAttack(status 1)"} : Calls{});
      EXPECT_EQ(QeCheckHeap(QeElemMcb::head), blocks) << "a status outlived its record";
    }
  });
}

TEST(BattleResult, TheActionKindChoosesWhatTheCasterPlays) {
  struct Case {
    // Kinds 1 and 2 hand the status to SetAttack, 3, 6, 11 and 13 to UseMagic, and 7, 10 and 12
    // play the argument as a schedule with the caster as its own target. Kinds 0, 14 and 15 are
    // refused.
    u32 cmd_no;
    char taken;
    Calls calls;
  };
  const Case cases[] = {
      {0, 0, {}},
      {1, 1, {"Goblin.SetAttack(status 1)"}},
      {2, 1, {"Goblin.SetAttack(status 2)"}},
      {3, 1, {"Goblin.UseMagic(status 3)"}},
      {6, 1, {"Goblin.UseMagic(status 6)"}},
      {7, 1, {"Goblin.SetAction(sk01,Goblin)"}},
      {10, 1, {"Goblin.SetAction(sk01,Goblin)"}},
      {11, 1, {"Goblin.UseMagic(status 11)"}},
      {12, 1, {"Goblin.SetAction(sk01,Goblin)"}},
      {13, 1, {"Goblin.UseMagic(status 13)"}},
      {14, 0, {}},
      {15, 0, {}},
  };
  inWorld([&](World&) {
    const int blocks = QeCheckHeap(QeElemMcb::head);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.cmd_no);
      Rec r = attack(c.cmd_no, Id("sk01"));
      EXPECT_EQ(RecvBattleCalc2(nullptr, nullptr, r.game()), c.taken);
      EXPECT_EQ(World::taken(), c.calls);
      // Checked for the refused kinds as well, whose status reaches no actor and must be freed by
      // the handler.
      EXPECT_EQ(QeCheckHeap(QeElemMcb::head), blocks);
    }
  });
}

// An actor of a class that plays neither attacks nor actions of a status.
class Plain : public VmActor {
 public:
  // Accepts an action by its id and releases a status it is given, as the recording actor does.
  void SetAction(u32 id, VmActor*, CVmSchStatus* st) override {
    calls().push_back("plain.SetAction(" + idText(id) + ")");
    if (st) st->Release();
  }
};

TEST(BattleResult, AStatusIsHandedOnlyToAnActorThatPlaysIt) {
  struct Case {
    u32 cmd_no;
    char taken;
    Calls calls;
  } cases[] = {{1, 0, {}}, {3, 0, {}}, {13, 0, {}}, {12, 1, {"plain.SetAction(sk01)"}}};
  inWorld([&](World& w) {
    VmAtelBuff* door = w.add(0x70, 0x01000770, "Door");
    // add() made a recording actor, which is replaced by the plain one. The link back to the
    // buffer has to be set again, and the buffer stays in the table, so World frees both.
    delete door->actp;
    door->actp = new Plain;
    door->actp->atel_work = door;
    const int blocks = QeCheckHeap(QeElemMcb::head);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.cmd_no);
      Rec r = attack(c.cmd_no, Id("sk01"), 0x01000770, kOtherUnique);
      // Kinds 1, 3 and 13 need an actor that takes the status and return 0 for this one; kind 12
      // just needs SetAction and plays.
      EXPECT_EQ(RecvBattleCalc2(nullptr, nullptr, r.game()), c.taken);
      EXPECT_EQ(World::taken(), c.calls);
      EXPECT_EQ(QeCheckHeap(QeElemMcb::head), blocks) << "the status was lost";
    }
  });
}

TEST(BattleResult, CastingCallsTheMenusOnlyForThePlayersOwnCasting) {
  struct Case {
    bool own;
    // The kind chooses whom to tell: 8 the spell menu, 10 the ability menu, 9 the item use, 7 none
    // of them.
    u32 cmd_no;
    // An id starting with "ca" reports a use for kinds 8 and 10, and another one a cancel. For
    // kind 9 a "ca" id reports nothing and another one cancels the item.
    const char* id;
    ObMenuCastRecord magic, ability;
    int itemCancels;
    // Set for a foe's "ca" id too; unlike the menu calls it does not depend on the caster being
    // the player.
    bool castId;  // the cast id becomes the schedule id
  };
  const ObMenuCastRecord none{};
  const Case cases[] = {
      {true, 8, "ca01", {kCastUse, 0x2345, 1}, none, 0, true},
      {true, 8, "cb01", {kCastCancel, 0x2345, 1}, none, 0, false},
      {true, 8, "ac01", {kCastCancel, 0x2345, 1}, none, 0, false},
      {true, 10, "ca02", none, {kCastUse, 0x2345, 1}, 0, true},
      {true, 10, "xx02", none, {kCastCancel, 0x2345, 1}, 0, false},
      {true, 9, "ca03", none, none, 0, true},
      {true, 9, "it03", none, none, 1, false},
      {true, 7, "ca04", none, none, 0, true},
      {true, 7, "zz04", none, none, 0, false},
      {false, 8, "ca01", none, none, 0, true},
      {false, 8, "cb01", none, none, 0, false},
      {false, 10, "xx02", none, none, 0, false},
      {false, 9, "it03", none, none, 0, false},
  };
  inWorld([&](World&) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.own ? "own " : "other ") + std::to_string(c.cmd_no) + " " + c.id);
      // The actors and records are shared by all cases, so the records, the counter and the cast
      // id are cleared before each one.
      magicCalls() = {};
      abilityCalls() = {};
      itemCancels() = 0;
      const u16 who = c.own ? kOwn : kFoe;
      World::actor(who)->cast_magic_id = 0;
      // AtelMotionId wants an array of five characters. The ids in the table are four-letter
      // literals with their NUL, so the view covers exactly the literal; a shorter id would be
      // read past its end.
      const u32 id = AtelMotionId(reinterpret_cast<const char(&)[5]>(*c.id));
      Rec r = attack(c.cmd_no, id, c.own ? kOwnUnique : kFoeUnique, kOtherUnique, 0x12345);
      EXPECT_EQ(RecvBattleCalc2(nullptr, nullptr, r.game()), 1);
      const std::string name = c.own ? "Tarou" : "Goblin";
      EXPECT_EQ(World::taken(), Calls{name + ".SetAction(" + c.id + "," + name + ")"});
      // The number expected is 0x2345, the result's 16-bit value, and not anything taken from the
      // schedule id.
      EXPECT_EQ(magicCalls().last, c.magic.last);
      EXPECT_EQ(magicCalls().number, c.magic.number);
      EXPECT_EQ(magicCalls().count, c.magic.count);
      EXPECT_EQ(abilityCalls().last, c.ability.last);
      EXPECT_EQ(abilityCalls().number, c.ability.number);
      EXPECT_EQ(abilityCalls().count, c.ability.count);
      EXPECT_EQ(itemCancels(), c.itemCancels);
      EXPECT_EQ(World::actor(who)->cast_magic_id, c.castId ? id : 0u);
    }
  });
}

TEST(BattleResult, AMovingPlayerCharacterThatCastsDropsItsCurrentMotion) {
  struct Case {
    u16 who;
    u32 unique;
    char moving;
    u32 cmd_no;
    // Three things must hold together: the actor is moving, it is a player character and the kind
    // is a casting one. Each of the last three rows breaks one of them.
    bool blanked;
  } cases[] = {
      {kOwn, kOwnUnique, 1, 8, true},      {kOther, kOtherUnique, 1, 7, true}, {kOther, kOtherUnique, 0, 7, false},
      {kFoe, kFoeUnique, 1, 8, false},     // not a player character
      {kOther, kOtherUnique, 1, 12, false},  // not a casting
  };
  inWorld([&](World&) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.who) + " kind " + std::to_string(c.cmd_no));
      Actor* a = World::actor(c.who);
      a->is_moving = c.moving;
      a->mot_resid = Id("wlk ");
      Rec r = attack(c.cmd_no, Id("ca01"), c.unique, kAllyUnique);
      EXPECT_EQ(RecvBattleCalc2(nullptr, nullptr, r.game()), 1);
      // Dropping the motion means that its id becomes four spaces; otherwise the id set above must
      // be untouched.
      EXPECT_EQ(a->mot_resid, c.blanked ? Id("    ") : Id("wlk "));
      // The same actor may serve a later case, so it is left standing still.
      a->is_moving = 0;
      World::taken();
    }
  });
}

TEST(BattleResult, ABlowAtThePlayerMakesTheAttackerTheTargetWhenThePlayerHasNone) {
  struct Case {
    const char* what;
    u32 target;
    bool hadTarget;
    u8 event;
    bool noInput;
    bool made;
  } cases[] = {
      {"no target yet", kOwnUnique, false, 0, false, true},
      {"a target held", kOwnUnique, true, 0, false, false},
      {"during the player's event", kOwnUnique, false, 1, false, false},
      {"without the input control", kOwnUnique, false, 0, true, false},
      {"another character hit", kOtherUnique, false, 0, false, false},
  };
  inWorld([&](World& w) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      // One input control serves all the cases, so the target made by the one before is cleared
      // first.
      w.input.ClearTarget();
      if (c.hadTarget) w.input.SetTarget(ActerBuffPtr[kAlly]->id, 0);
      EventExecFlag = c.event;
      g_pDuInputCtrl = c.noInput ? nullptr : &w.input;
      Rec r = attack(1, Id("atk0"), kFoeUnique, c.target);
      EXPECT_EQ(RecvBattleCalc2(nullptr, nullptr, r.game()), 1);
      // Put back before the checks, so that the case without an input control can still be asked
      // whether a target was set.
      g_pDuInputCtrl = &w.input;
      EventExecFlag = 0;
      const CHAR_ID* held = w.input.CheckValidTarget();
      if (c.made) {
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(held->UniqueNo, kFoeUnique);
        EXPECT_EQ(held->GuideNo, kFoe);
        EXPECT_EQ(w.input.GetTargetACTORwithCheck(), World::actor(kFoe));
      } else {
        // A blow that makes no target must also leave the old one alone: the ally stays held, or
        // nothing is.
        EXPECT_EQ(held ? held->UniqueNo : 0u, c.hadTarget ? kAllyUnique : 0u);
      }
      World::taken();
    }
  });
}

TEST(BattleResult, FishingAndEventsHoldBackTheirCharactersResults) {
  struct Case {
    const char* what;
    void (*setup)(World&);
    u32 cmd_no;
    u32 caster;
    u32 target;
    // The player's fishing holds back results with the player as caster, not those with the player
    // as target, and being seated holds back nothing.
    char taken;
  };
  const Case cases[] = {
      {"player fishing", [](World& w) { w.own->game_status = G_NOR_FISHING; }, 1, kOwnUnique, kFoeUnique, 0},
      {"player reeling in", [](World& w) { w.own->game_status = G_NOR_FISHING6; }, 1, kOwnUnique, kFoeUnique, 0},
      {"player seated", [](World& w) { w.own->game_status = G_SIT; }, 1, kOwnUnique, kFoeUnique, 1},
      {"fishing player as the target", [](World& w) { w.own->game_status = G_NOR_FISHING1; }, 1, kFoeUnique,
       kOwnUnique, 1},
      {"caster not loaded", [](World&) { ActerBuffPtr[kFoe]->ResFlag = 0; }, 1, kFoeUnique, kOtherUnique, 0},
      {"target unknown", [](World&) {}, 1, kFoeUnique, 0x01009999, 0},
      {"event mode 0x400, caster in the event",
       [](World&) {
         // Mode 0x400 holds a result back when the caster is in the event. The two rows after this
         // one take away the character's flag and then the mode, and both are taken.
         EventExecFlag = 1;
         CliEventMode = 0x400;
         ActerBuffPtr[kFoe]->EventFlag = 1;
       },
       1, kFoeUnique, kOtherUnique, 0},
      {"event mode 0x400, no one in the event",
       [](World&) {
         EventExecFlag = 1;
         CliEventModeLocal = 0x400;
       },
       1, kFoeUnique, kOtherUnique, 1},
      {"in the event without mode 0x400",
       [](World&) {
         EventExecFlag = 1;
         ActerBuffPtr[kOther]->EventFlag = 1;
       },
       1, kFoeUnique, kOtherUnique, 1},
      {"the player's magic during the event", [](World&) { EventExecFlag = 1; }, 3, kOwnUnique, kFoeUnique, 0},
      {"the player's magic, mode 0x1000",
       [](World&) {
         // During the event the player's own magic is refused unless mode 0x1000 is set; another
         // character's magic passes without it.
         EventExecFlag = 1;
         CliEventModeLocal = 0x1000;
       },
       3, kOwnUnique, kFoeUnique, 1},
      {"another's magic during the event", [](World&) { EventExecFlag = 1; }, 3, kFoeUnique, kOwnUnique, 1},
  };
  efftest::withEffects([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      World w;
      c.setup(w);
      // Taken after the setup, so that only what the record itself leaves behind is compared.
      const int blocks = QeCheckHeap(QeElemMcb::head);
      Rec r = attack(c.cmd_no, Id("atk0"), c.caster, c.target);
      EXPECT_EQ(RecvBattleCalc2(nullptr, nullptr, r.game()), c.taken);
      // Only the number of calls is compared, since the kinds in this test lead to different
      // calls.
      EXPECT_EQ(World::taken().size(), c.taken ? 1u : 0u);
      EXPECT_EQ(QeCheckHeap(QeElemMcb::head), blocks);
    }
  });
}

// ---- Message kinds --------------------------------------------------------------------------------

TEST(MessageColor, TheRelationToThePlayerChoosesTheTable) {
  struct Case {
    u16 cas, tar;
    // The player as target comes before the player as caster, and the party before the alliance:
    // ally on friend gives table 3 and friend on ally table 4. If either index has no buffer or
    // lies outside the table, table 7 is used.
    int table;  // 1 to 7
  } cases[] = {
      {kOwn, kFoe, 1},     {kFoe, kOwn, 2},      {kOwn, kOwn, 2},    // the target rule first
      {kAlly, kFoe, 3},    {kFoe, kAlly, 4},     {kAlly, kOwn, 2},   {kFriend, kFoe, 5},
      {kFoe, kFriend, 6},  {kAlly, kFriend, 3},  {kFriend, kAlly, 4}, {kFoe, kOther, 7},
      {kNoBuff, kOwn, 7},  {kOwn, kNoBuff, 7},   {0xFFFF, kFoe, 7},
  };
  // Message 1 and 33 differ in every table; 19 tells table 1 from the others.
  const u8 kinds1[7] = {20, 28, 25, 32, 163, 185, 40};
  // Message 33 has the kinds of message 1 with the tables exchanged in pairs, 1 with 2, 3 with 4
  // and 5 with 6, so a mix-up of caster and target shows in both lines.
  const u8 kinds33[7] = {28, 20, 32, 25, 185, 163, 40};
  inWorld([&](World&) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.cas) + " on " + std::to_string(c.tar));
      EXPECT_EQ(GetMessageColor(c.cas, c.tar, 1), kinds1[c.table - 1]);
      EXPECT_EQ(GetMessageColor(c.cas, c.tar, 33), kinds33[c.table - 1]);
      EXPECT_EQ(GetMessageColor(c.cas, c.tar, 19), c.table == 1 ? 8 : 16);
    }
  });
}

TEST(MessageColor, NamedRowsKeepTheirKindsAndEveryOtherMessageIs122) {
  const MessageColorTable* tables[7] = {&MessageColorType,  &MessageColorType2, &MessageColorType3, &MessageColorType4,
                                        &MessageColorType5, &MessageColorType6, &MessageColorType7};
  struct Row {
    int mes;
    u8 kinds[7];
  } rows[] = {
      {0, {191, 191, 191, 191, 191, 191, 191}}, {2, {20, 28, 25, 32, 163, 185, 40}},
      {3, {122, 122, 122, 122, 122, 122, 122}}, {5, {122, 122, 122, 122, 122, 122, 122}},
      {6, {36, 38, 37, 39, 166, 167, 44}},      {7, {23, 31, 24, 35, 162, 188, 43}},
      {14, {200, 200, 200, 200, 200, 200, 200}}, {15, {21, 29, 26, 33, 164, 186, 41}},
      {34, {122, 122, 122, 122, 122, 122, 122}}, {511, {122, 122, 122, 122, 122, 122, 122}},
  };
  for (const Row& r : rows)
    for (int t = 0; t < 7; ++t) EXPECT_EQ((*tables[t])[r.mes], r.kinds[t]) << "message " << r.mes << " table " << t + 1;
  // The tables cover 0 to 511; a number on either side gets 122 instead of being used as an index.
  for (int mes : {-1, 512, 0xFFFF}) EXPECT_EQ(GetMessageColor(kOwn, kFoe, mes), 122) << mes;
}

// ---- Battle messages of a playing action ----------------------------------------------------------

// A status of the foe's action on the player (and the stranger second) with the given result.
CVmSchStatus* statusOf(const Result& r, u32 cmd_arg = Id("atk0")) {
  // Both targets get the same result, so a case can point at either one and only the names and the
  // message kind differ.
  const Bits b = pack({kFoeUnique, 0, 1, cmd_arg, {{kOwnUnique, {r}}, {kOtherUnique, {r}}}});
  auto* st = new CVmSchStatus;
  // An EXPECT, because an ASSERT cannot be used in a function that returns a value. The status
  // returned belongs to the caller, who must release it.
  EXPECT_NE(st->Unpack(b.bytes.data(), static_cast<u32>(b.bytes.size())), nullptr);
  return st;
}

Result messages(u32 value, u32 mes, u32 proc_value, u32 proc_mes, u32 react_value, u32 react_mes, u32 bit = 0) {
  Result r;
  r.value = value, r.message = mes, r.bit = bit;
  // Both blocks are present even when their numbers are zero, so "no message" is tested as message
  // 0 and not as a missing block.
  r.proc = true, r.proc_value = proc_value, r.proc_message = proc_mes;
  r.react = true, r.react_value = react_value, r.react_message = react_mes;
  return r;
}

TEST(BattleMessage, EachKindOfResultShowsItsMessageAndStartsItsNumber) {
  struct Case {
    RESULT_MES_TYPE type;
    int target;
    Result r;
    // The number before the colon is the message kind by relation. Message 1 of the foe is 28 on
    // the player, from table 2, and 40 on the stranger, from table 7.
    std::vector<std::string> lines;
    std::vector<Pop> pops;
  };
  const Case cases[] = {
      {NOR_MES, 0, messages(123, 1, 45, 6, 7, 23), {"28: Goblin hits Tarou for 123."},
       {{"damv", "Goblin", "Tarou", 123, 0x808080}}},
      {PROC_MES, 0, messages(123, 1, 45, 6, 7, 23), {"38: Goblin gains 123 (45)."}, {}},
      {REACT_MES, 0, messages(123, 1, 45, 6, 7, 23), {"122: Goblin reacts 7."}, {}},
      // A reaction's number rises over the first character: the two are swapped.
      {REACT_MES, 0, messages(123, 1, 45, 6, 9, 1), {"28: Goblin hits Tarou for 123."},
       {{"damv", "Tarou", "Goblin", 9, 0x808080}}},
      {NOR_MES, 1, messages(55, 1, 0, 0, 0, 0), {"40: Goblin hits Saburo for 55."},
       {{"damv", "Goblin", "Saburo", 55, 0x808080}}},
      // Message 0 shows nothing and starts nothing.
      {NOR_MES, 0, messages(123, 0, 45, 6, 7, 23), {}, {}},
      {PROC_MES, 0, messages(123, 1, 45, 0, 7, 23), {}, {}},
      // No such target, no such kind.
      {NOR_MES, 2, messages(123, 1, 45, 6, 7, 23), {}, {}},
      {NOR_MES, -1, messages(123, 1, 45, 6, 7, 23), {}, {}},
      {static_cast<RESULT_MES_TYPE>(3), 0, messages(123, 1, 45, 6, 7, 23), {}, {}},
  };
  inWorld([&](World& w) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.type) + " of target " + std::to_string(c.target));
      // The line's first number is the main value for each kind of result, while the pop-up shows
      // the value of the kind asked for: the reaction with 9 reads "for 123" and pops up 9.
      CVmSchStatus* st = statusOf(c.r);
      PutBattleMessage(st, c.target, c.type);
      EXPECT_EQ(World::pops(), c.pops);
      EXPECT_EQ(w.lines(), c.lines);
      st->Release();
    }
    // The decoder's numbers: the action's argument, then value, added effect, reaction, flags.
    CVmSchStatus* st = statusOf(messages(11, 30, 22, 0, 33, 0, 0x44), Id("ab01"));
    PutBattleMessage(st, 0, NOR_MES);
    // The flags 0x44 appear as 68, the fourth number.
    EXPECT_EQ(w.lines(), std::vector<std::string>{"122: line 30 11/22/33/68"});
    EXPECT_EQ(CommandMessWork[0], Id("ab01"));
    EXPECT_EQ(MESCASNAMEINDEX, kFoe);
    EXPECT_EQ(MESTARNAMEINDEX, kOwn);
    // Clears whatever the message above started, so the empty list expected below can only be
    // about the call made outside the zone phase.
    World::pops();
    // Outside the zone phase nothing at all.
    app.app_phase = APP_ZONEOUT;
    PutBattleMessage(st, 0, NOR_MES);
    EXPECT_TRUE(World::pops().empty());
    EXPECT_TRUE(w.lines().empty());
    st->Release();
  });
}

TEST(BattleMessage, TheDamageDisplaySettingSplitsTextAndNumber) {
  struct Case {
    // 0 gives the text alone, 1 text and number, 2 the number alone, except that a message without
    // a pop-up keeps its text under 2.
    int setting;
    u16 mes;
    bool text, number;
  } cases[] = {
      {0, 1, true, false}, {1, 1, true, true},  {2, 1, false, true},
      {0, 6, true, false}, {2, 6, true, false},  // a message without a number keeps its text
  };
  inWorld([&](World& w) {
    for (const Case& c : cases) {
      SCOPED_TRACE("setting " + std::to_string(c.setting) + ", message " + std::to_string(c.mes));
      SetConfig(NU_CONFIG_DAMAGEDISPLAY, c.setting);
      CVmSchStatus* st = statusOf(messages(321, c.mes, 0, 0, 0, 0));
      PutBattleMessage(st, 0, NOR_MES);
      EXPECT_EQ(World::pops().size(), c.number ? 1u : 0u);
      EXPECT_EQ(w.lines().size(), c.text ? 1u : 0u);
      st->Release();
    }
  });
}

TEST(BattleMessage, PopUpKindsStartTheirOwnSchedules) {
  inWorld([](World& w) {
    // Indexed by the pop-up kind; kind 0 is not used, so the loop starts at 1.
    const char* schedules[4] = {nullptr, "damv", "curv", "misv"};
    for (u8 pop = 1; pop <= 3; ++pop) {
      SCOPED_TRACE(schedules[pop]);
      // The message is looked up by its pop-up kind rather than named, so the test does not depend
      // on which message has it.
      const u16 mes = messageOfPop(pop);
      CVmSchStatus* st = statusOf(messages(0x1234, mes, 0, 0, 0, 0));
      PutBattleMessage(st, 1, NOR_MES);
      const std::vector<Pop> pops = World::pops();
      ASSERT_EQ(pops.size(), 1u);
      EXPECT_EQ(pops[0].schedule, schedules[pop]);
      EXPECT_EQ(pops[0].value, 0x1234);
      w.lines();
      st->Release();
    }
    // Without its schedule a pop-up is not started; the text still is.
    cure_value_sch = nullptr;
    CVmSchStatus* st = statusOf(messages(5, messageOfPop(2), 0, 0, 0, 0));
    PutBattleMessage(st, 0, NOR_MES);
    EXPECT_TRUE(World::pops().empty());
    EXPECT_EQ(w.lines().size(), 1u);
    st->Release();
  });
}

// ---- Battle message records -----------------------------------------------------------------------

Rec messageRecord(unsigned command, u16 cas, u32 casUnique, u16 tar, u32 tarUnique, u16 mes, u32 data, u32 data2,
                  s8 type = 0) {
  // Both records are built with 28 bytes and take the same fields; just the offsets come from
  // different namespaces.
  Rec r(command, 28);
  if (command == GP_SERV_COMMAND_BATTLE_MESSAGE) {
    using namespace battle_message_rec;
    r.u32at(kUniqueNoCas, casUnique).u32at(kUniqueNoTar, tarUnique).u32at(kData, data).u32at(kData2, data2);
    // The cast keeps the bits of a negative type, as it is stored in one byte.
    r.u16at(kActIndexCas, cas).u16at(kActIndexTar, tar).u16at(kMessageNum, mes).u8at(kType, static_cast<u8>(type));
  } else {
    using namespace battle_message2_rec;
    r.u32at(kUniqueNoCas, casUnique).u32at(kUniqueNoTar, tarUnique).u32at(kData, data).u32at(kData2, data2);
    r.u16at(kActIndexCas, cas).u16at(kActIndexTar, tar).u16at(kMessageNum, mes).u8at(kType, static_cast<u8>(type));
  }
  return r;
}

char deliverMessage(unsigned command, Rec& r) {
  return command == GP_SERV_COMMAND_BATTLE_MESSAGE ? RecvBattleMessage(nullptr, nullptr, r.game())
                                                   : RecvBattleMessage2(nullptr, nullptr, r.game());
}

TEST(BattleMessageRecord, TheLineNamesBothCharactersAndTheRecordsNumbers) {
  struct Case {
    const char* what;
    void (*setup)(World&);
    u16 cas;
    u32 casUnique;
    u16 tar;
    u32 tarUnique;
    u16 mes;
    // The first command checks more: it also wants both characters loaded, the target's number to
    // match and the zone phase. The second checks the caster's number. Both refuse message 512 and
    // above.
    char taken[2];                       // 41, 45
    // A record can be taken and still give no line, as when the caster is ignored, the filter
    // hides the message or it has no template.
    std::vector<std::string> lines[2];
  };
  const std::vector<std::string> hit{"28: Goblin hits Tarou for 77."};
  const Case cases[] = {
      {"shown", [](World&) {}, kFoe, kFoeUnique, kOwn, kOwnUnique, 1, {1, 1}, {hit, hit}},
      {"caster's number differs", [](World&) {}, kFoe, kAllyUnique, kOwn, kOwnUnique, 1, {0, 0}, {{}, {}}},
      {"target's number differs", [](World&) {}, kFoe, kFoeUnique, kOwn, kAllyUnique, 1, {0, 1}, {{}, hit}},
      {"no target buffer", [](World&) {}, kFoe, kFoeUnique, kNoBuff, 0x0100BEEF, 1, {0, 1},
       {{}, {"40: Goblin hits  for 77."}}},
      {"target not loaded", [](World&) { ActerBuffPtr[kOwn]->ResFlag = 0; }, kFoe, kFoeUnique, kOwn, kOwnUnique, 1,
       {0, 1}, {{}, hit}},
      {"caster not loaded", [](World&) { ActerBuffPtr[kFoe]->ResFlag = 0; }, kFoe, kFoeUnique, kOwn, kOwnUnique, 1,
       {0, 1}, {{}, hit}},
      {"outside the zone phase", [](World&) { app.app_phase = APP_ZONECHG; }, kFoe, kFoeUnique, kOwn, kOwnUnique, 1,
       {0, 1}, {{}, hit}},
      {"message 512", [](World&) {}, kFoe, kFoeUnique, kOwn, kOwnUnique, 512, {0, 0}, {{}, {}}},
      {"message 0xFFFF", [](World&) {}, kFoe, kFoeUnique, kOwn, kOwnUnique, 0xFFFF, {0, 0}, {{}, {}}},
      {"message without a template", [](World&) {}, kFoe, kFoeUnique, kOwn, kOwnUnique, 45, {1, 1}, {{}, {}}},
      {"caster ignored",
       [](World&) { EXPECT_TRUE(blackfix::setNames({"Saburo"})); },
       kOther, kOtherUnique, kOwn, kOwnUnique, 1, {1, 1}, {{}, {}}},
      {"another ignored",
       [](World&) { EXPECT_TRUE(blackfix::setNames({"Saburo"})); },
       kFoe, kFoeUnique, kOwn, kOwnUnique, 1, {1, 1}, {hit, hit}},
      {"hidden by the filter word",
       [](World&) { blackfix::conf()->SetMassageFilter(MessageFilterType2[1]); },
       kFoe, kFoeUnique, kOwn, kOwnUnique, 1, {1, 1}, {{}, {}}},
  };
  const unsigned commands[2] = {GP_SERV_COMMAND_BATTLE_MESSAGE, GP_SERV_COMMAND_BATTLE_MESSAGE2};
  efftest::withEffects([&] {
    for (const Case& c : cases)
      for (int h = 0; h < 2; ++h) {
        SCOPED_TRACE(std::string(c.what) + ", command " + std::to_string(commands[h]));
        World w;
        c.setup(w);
        // The line shows 77, the second number of the record, since \x12\x01 reads work number 1;
        // the 5 goes into work number 0.
        Rec r = messageRecord(commands[h], c.cas, c.casUnique, c.tar, c.tarUnique, c.mes, 5, 77);
        EXPECT_EQ(deliverMessage(commands[h], r), c.taken[h]);
        // The other phase applies only while the record is delivered; the queue is run in the zone
        // phase, so the result is the handler's own doing.
        app.app_phase = APP_ZONEIN;
        EXPECT_EQ(w.lines(), c.lines[h]);
        EXPECT_TRUE(World::pops().empty()) << "a message record starts no number";
      }
  });
}

TEST(BattleMessageRecord, MessagesNineAndElevenHoldByTheirNumberOthersByTheRecordsType) {
  struct Case {
    u16 mes;
    s8 type;
    // What the queued message must keep as its run mode: its own number for 9 and 11, even if the
    // record's type is 3 or 2, and otherwise the type.
    u8 hold;
  } cases[] = {{9, 0, 9}, {9, 3, 9}, {11, 2, 11}, {1, 0, 0}, {1, 2, 2}};
  inWorld([&](World& w) {
    for (const Case& c : cases)
      for (unsigned command : {GP_SERV_COMMAND_BATTLE_MESSAGE, GP_SERV_COMMAND_BATTLE_MESSAGE2}) {
        SCOPED_TRACE(std::to_string(c.mes) + "/" + std::to_string(c.type) + " command " + std::to_string(command));
        Rec r = messageRecord(command, kFoe, kFoeUnique, kOwn, kOwnUnique, c.mes, 1, 2, c.type);
        ASSERT_EQ(deliverMessage(command, r), 1);
        // An ASSERT, because the lines after it read through the pointer.
        ASSERT_NE(MessTail, nullptr);
        EXPECT_EQ(MessTail->RunModeOrg, c.hold);
        EXPECT_EQ(MessTail->CommMessWork[0], 1u);
        EXPECT_EQ(MessTail->CommMessWork[1], 2u);
        EXPECT_EQ(MessTail->MCasterIndex, kFoe);
        EXPECT_EQ(MessTail->MTargetIndex, kOwn);
        // Closing and opening the queue drops the message without showing it, so the tail looked
        // at next belongs to the next record.
        EventMessQueueClose();
        ASSERT_TRUE(EventMessQueueOpen());
        w.chat.clear();
      }
  });
}

TEST(BattleMessageRecord, ATemplateIsReadOnlyWithinItsTable) {
  inWorld([](World& w) {
    // Entry 1's offset points past the block; entry 2's text runs to the block's end unterminated.
    std::vector<u8> block = datapack::writeMessageTable({"zero", "one", "two"});
    le::store32(block.data() + 8, 0x7FFFFFF0u);
    block.pop_back();  // entry 2's NUL
    BtlMess.Set(block.data(), static_cast<u32>(block.size()));
    // Number 1 has the bad offset, 2 the text without an end, and 3 and 500 lie past the last
    // entry. Each record is still taken, but no line appears.
    for (u16 mes : {1, 2, 3, 500}) {
      SCOPED_TRACE(mes);
      Rec r = messageRecord(GP_SERV_COMMAND_BATTLE_MESSAGE, kFoe, kFoeUnique, kOwn, kOwnUnique, mes, 0, 0);
      EXPECT_EQ(RecvBattleMessage(nullptr, nullptr, r.game()), 1);
      EXPECT_TRUE(w.lines().empty());
    }
    // Entry 0 is intact and must still be shown, which proves that the damaged block is in use and
    // was not refused as a whole.
    Rec r = messageRecord(GP_SERV_COMMAND_BATTLE_MESSAGE, kFoe, kFoeUnique, kOwn, kOwnUnique, 0, 0, 0);
    EXPECT_EQ(RecvBattleMessage(nullptr, nullptr, r.game()), 1);
    EXPECT_EQ(w.lines(), std::vector<std::string>{"191: zero"});
    // The block is local to this function, so the world's own table is set again before the block
    // goes away.
    BtlMess.Set(w.table.data(), static_cast<u32>(w.table.size()));
  });
}

}  // namespace atel_battle_test
