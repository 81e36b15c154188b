// The colour of the name shown above a character: what the character is to the player.
#include "main/actor/atelnet/atel_buff.h"

#include "main/net/game_cli/game_cli.h"

const NAMECOL GmColor[8] = {NAMECOL_GM,  NAMECOL_GM,  NAMECOL_GM2, NAMECOL_GM3,
                            NAMECOL_GM4, NAMECOL_GM5, NAMECOL_GM6, NAMECOL_GM7};

namespace {

// Whether a member of the own party (the walk begins with the own character) has that
// unique number.
bool inOwnParty(u32 unique) {
  for (GC_GROUP_MEMBER* m = gcGroupLookStart(kGcGroupParty); m; m = gcGroupLookNext())
    if (m->UniequeNo == unique) return true;
  return false;
}

}  // namespace

NAMECOL VmAtelBuff::NameColorClass() {
  if (type >= 3 && type <= 5) return NAMECOL_AMICABLE_NPC;
  if (game_status == G_NOR_DEAD || game_status == G_BTL_DEAD) return NAMECOL_CORPSE;
  if (GmLevel >= 3) return GmColor[GmLevel];
  if (MonsterFlag && BtTargetID != 0) {
    if (!inOwnParty(BtTargetID)) return NAMECOL_INCOMBAT_WITH_OTHERS;
    CliPriorityFlag2 = 1;
    return NAMECOL_INCOMBAT_WITH_ME;
  }
  const CHAR_ID* own = gcZoneCharID();
  const bool self = own && own->UniqueNo == id.UniqueNo;
  if (!self && inOwnParty(id.UniqueNo)) return NAMECOL_PARTIED;
  if (YellFlag) return NAMECOL_HAVE_ASKED_HELP;
  if (AutoPartyFlag || LfgFlag) return NAMECOL_LFG;
  if (AnonymousFlag) return NAMECOL_ANONYMOUSE;
  if (PvPFlag) return NAMECOL_PVP;
  if ((id.UniqueNo >> 24) == 0) return NAMECOL_OWN;
  if (CharmFlag) return NAMECOL_PARTIED;
  if (MonsterFlag) return NAMECOL_HOSTILE_NPC;
  return NAMECOL_AMICABLE_NPC;
}

void VmAtelBuff::NameColorSet() {
  if (!ResFlag || !actp) return;
  actp->name_col = VmActor::GetStatusNameColor(NameColorClass());
}
