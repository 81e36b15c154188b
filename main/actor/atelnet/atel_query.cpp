// The questions the actors, windows, menus and text commands ask about characters: may the
// player move or target, is a character invisible, what is drawn above it, may the compass
// point at it, which actor it faces, and whether the private-room services answer here.
// docs/zone-session.md ("Character queries").
#include <cstddef>
#include <cstdio>

#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_event.h"
#include "main/actor/atelnet/atel_session.h"
#include "main/actor/atelnet/atel_status.h"
#include "main/actor/event/event.h"
#include "main/actor/event/event_server.h"
#include "main/actor/event/event_state.h"
#include "main/net/game_cli/game_cli.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/ui/window_hooks.h"

// Indexed by GmLevel: level 2 gives 0x94. GetHeadIcon does not look here for level 0.
const u8 GmIcon[8] = {0x93, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99};

// One row per nation, whose number is column 0. The rows run parallel to those of myroomrettbl, so
// the two tables must keep the same order. Columns 1 and 2 hold the room maps that
// GetExitMyroomType pairs up.
const s16 myroomtbl[4][3] = {{0, 0xFD, 0xD8}, {1, 0xFE, 0xD9}, {2, 0xFF, 0xDA}, {3, 0xD7, 0xD7}};

const u16 myroomrettbl[4][4] = {
    {0xE6, 0xE7, 0xE8, 0xE8}, {0xEA, 0xEB, 0xEC, 0xEC}, {0xEE, 0xEF, 0xF0, 0xF1}, {0xF3, 0xF4, 0xF5, 0xF6}};

namespace {

constexpr u8 kIconChimelink = 0x92;

bool isPlayer(const VmAtelBuff& b) { return (b.id.UniqueNo >> 24) == 0; }
// The character's own flag is not enough; the event must also be ready, or the ordinary hide flags
// still apply.
bool inReadyEvent(const VmAtelBuff& b) { return b.EventFlag && EventRdyFlag; }

// Index 0 stands for no own character, so it is never looked up.
VmAtelBuff* ownBuff() { return LoginActIndex != 0 ? AtelBuffAt(LoginActIndex) : nullptr; }

// One of the client status's effect slots holds the effect.
bool holdsEffect(u16 effect) {
  for (u16 s : CliStatus)
    if (s == effect) return true;
  return false;
}

// CanIMove asks this of both the local and the server status, so the player stays held until both
// have left the activity.
bool fishingOrMaking(GAME_STATUS s) {
  return IsFishingStatus(s) || s == G_NOR_ITEMMAKE;
}

// Extended motions that hold a player in place.
bool extMotionHolds(s8 mode) {
  switch (mode) {
    case 1: case 2: case 4: case 5: case 6: case 7: case 8: case 15: case 16: case 20:
      return true;
    default:
      return false;
  }
}

// A bounded text in a fixed buffer: appends stop at its end, it stays terminated.
struct Line {
  char* buf;
  std::size_t cap;
  std::size_t len = 0;
  void put(char c) {
    // One byte is kept back for the NUL: with cap 4, putting "abcd" leaves "abc". Later appends
    // are dropped without a sign.
    if (len + 1 < cap) buf[len++] = c;
    buf[len] = 0;
  }
  // At most `max` bytes of `s`, up to its NUL.
  void put(const char* s, std::size_t max) {
    for (std::size_t i = 0; i < max && s[i]; ++i) put(s[i]);
  }
};

}  // namespace

// Answers 1 only when no check objects. A missing own buffer counts as not movable, and so does
// RecvKingCounterFlag still being 0, which holds the player after log-in.
char CanIMove() {
  VmAtelBuff* own = ownBuff();
  if (!own) return 0;
  // The motion check is skipped for types 3 to 5 and for non-player unique numbers.
  if (isPlayer(*own) && !(own->type >= 3 && own->type <= 5) && extMotionHolds(own->ExtMotionMode)) return 0;
  if (own->ReqDigSendFlag) return 0;
  if (CliEventUcFlag || CliEventUcFlag2 || EventExecFlag) return 0;
  // Effect 0 is a real number here, so empty CliStatus entries must hold 0xFFFF and not 0.
  for (u16 effect : {0, 2, 7, 10, 28})
    if (holdsEffect(effect)) return 0;
  if (!RecvKingCounterFlag) return 0;
  if (holdsEffect(14)) return 0;
  if (fishingOrMaking(own->game_status) || fishingOrMaking(own->server_statsu)) return 0;
  if (own->FreezeFlag) return 0;
  if (DuWindows().delivery_open()) return 0;
  if (DuWindows().post_open()) return 0;
  return 1;
}

char CanITarget() { return 1; }

char PufCheck() {
  // The map is searched in the return table, and its row gives the nation. Map 0xEB is in row 1,
  // nation 1: a player of nation 1 whose myroom is 2 gets 0, while one with myroom 1, or of
  // another nation, gets 1. A map outside the table gives 0.
  if (!status_data.RdyFlag || !pGlobalNowZone) return 0;
  const u16 map = pGlobalNowZone->MapNumber;
  for (int r = 0; r < 4; ++r)
    for (u16 m : myroomrettbl[r])
      if (m == map) {
        const s16 nation = myroomtbl[r][0];
        return nation == status_data.nation && nation != status_data.myroom ? 0 : 1;
      }
  return 0;
}

char VmAtelBuff::IsInvis() {
  // More than a query: it also recolours the actor when invisibility starts or ends, so calling it
  // has a visible effect. Characters in events and non-players report 0 and keep their colour.
  if (!ResFlag || !actp || EventFlag || !isPlayer(*this)) return 0;
  if (InvisFlag) {
    // While the actor's sch_ref_cnt is not 0 its colour is left alone; the answer is still 1, and
    // a later call applies the colour.
    if (actp->sch_ref_cnt != 0) return 1;
    OldInvisFlag = 1;
    const VmAtelBuff* own = ownBuff();
    actp->SetColor(own && own->id.UniqueNo == id.UniqueNo ? kAtelColorOwnInvis : kAtelColorInvis);
    return 1;
  }
  // OldInvisFlag remembers that the invisible colour was applied, so the normal one is put back
  // once when the flag drops.
  if (OldInvisFlag) {
    OldInvisFlag = 0;
    actp->SetColor(kAtelColorNormal);
  }
  if (actp->sch_ref_cnt == 0 && (actp->GetColor() >> 24) != 0) actp->SetColor(kAtelColorNormal);
  return 0;
}

void VmAtelBuff::EventInitInvis() {
  if (!ResFlag || !actp || !ownBuff()) return;
  if ((CliEventMode | CliEventModeLocal) & 0x200) return;
  actp->SetColor(kAtelColorNormal);
}

u8 VmAtelBuff::GetHeadIcon(u8 headicon) {
  // Later lines override earlier ones, so the order is the priority. With BazaarFlag and AwayFlag
  // both set, 0x9C is replaced by 0x90; OrbilaneFlag wins over everything. The caller's icon
  // survives only when no test matches.
  if (BazaarFlag) headicon = 0x9C;
  if (LfgFlag) headicon = 0x91;
  if (AutoPartyFlag) headicon = 0x9D;
  if (!GmIconFlag && GmLevel != 0) headicon = GmIcon[GmLevel];
  if (LinkDeadFlag) headicon = 0x8F;
  if (AwayFlag) headicon = 0x90;
  if (OrbilaneFlag) headicon = 0x8E;
  return headicon;
}

const char* VmAtelBuff::GetGameStatusName() {
  // One static buffer serves every character, so the text is good only until the next call; copy
  // it to keep it.
  static char text[128];
  Line line{text, sizeof text};
  text[0] = 0;
  if (!ResFlag || !actp || TargetNameFlag) return text;
  // In a ready event the event's own flags decide and hideflag and hideflag2 are ignored.
  if (inReadyEvent(*this)) {
    if (HideNameFlag || eventhideflag) return text;
  } else if (hideflag || hideflag2) {
    return text;
  }
  if (IsInvis()) return text;

  const u8 icon = GetHeadIcon(isPlayer(*this) && ChimelinkFlag ? kIconChimelink : 0);
  if (icon != 0) {
    line.put(static_cast<char>(icon));
    line.put(' ');
  }
  line.put(name, sizeof name);
  // The group's colour is used only if its icon was really chosen; an away member shows the away
  // icon in the normal colour.
  actp->name_icon_col = icon == kIconChimelink ? NameIconColor : kAtelColorNormal;

  if (CliStatusFlag) {
    if (MonsterFlag) {
      char num[8];
      std::snprintf(num, sizeof num, "(%02x)", static_cast<unsigned>(id.UniqueNo & 0xFFu));
      line.put(num, sizeof num);
    }
    // Statuses beyond the table (255 among them) have no name.
    if (game_status >= 0 && game_status < kTestStatsuNameNum)
      line.put(TestStatsuName[game_status], sizeof TestStatsuName[0]);
  }
  return text;
}

char VmAtelBuff::IsCompassAct() {
  if (type > 2) return 0;
  if (hideflag || hideflag2 || sleepflag || InvisFlag) return 0;
  if (inReadyEvent(*this) && eventhideflag) return 0;
  if (type == 2) {
    // For type 2 the first equipment entry is the model number, and three model ranges stay off
    // the compass: 50 to 59, 814 to 817 and 960 to 969.
    const u16 model = Equip[0];
    if ((model >= 50 && model <= 59) || (model >= 960 && model <= 969) || (model >= 814 && model <= 817)) return 0;
  }
  if (KillFlag && !EventFlag && !EventFlag2) return 0;
  return 1;
}

VmActor* VmAtelBuff::GetFaceTarget() {
  if (FaceTarget == 0) return nullptr;
  // A peer-sent index: through the table's accessor.
  VmAtelBuff* b = AtelBuffAt(FaceTarget);
  return b && b->ResFlag ? b->actp : nullptr;
}
