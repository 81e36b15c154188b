/*
 * Unpacks scenario, mission and region-control records into shared state, and queues the two
 * client requests that belong to them. Scenario and mission records are copied word by word into
 * ScenarioData and MissionData, whose optional callbacks tell the interested party that new data
 * is in. SendScenarioItem sends back the LookItemFlag words that RecvScenarioItem merged.
 * ReqConquest stores a callback before it queues its request, and RecvConquest decodes the reply
 * into a local structure for that callback. The game master's list is kept nowhere: it goes
 * straight out as text lines.
 */
#include "main/actor/atelnet/atel_mission.h"

#include <cstdio>
#include <cstring>

#include "console/bytes/bytes.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/event/event_mess.h"
#include "main/core/diag.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/game_prot/game_prot.h"
#include "main/text/msg_zur.h"

namespace le = console::le;

SCENARIO_DATA ScenarioData;
s32 ConquestReqFlag = 0;
char (*ConquestCallPtr)(CONQUESTDATA*) = nullptr;

namespace {

constexpr u8 kGmListKind = 191;
constexpr int kMissionWords = 8;

// Where a mission port's eight words go: the array, its first index and the RecBitFlag bit.
struct MissionPart {
  u32* dst;
  int index;
  int bit;
};
// Port 152, for example, lies in the completed quests: index 8, so the eight words fill
// QuestComplete[8] to [15], and bit 1 + 8 = 9. For a refused port *part stays unwritten, so the
// caller must test the answer first.
bool missionPart(u16 port, MissionPart* part) {
  if (port >= 80 && port <= 136) {
    *part = {MissionData.QuestOffer, port - 80, (port - 80) / 8};
  } else if (port >= 144 && port <= 200) {
    *part = {MissionData.QuestComplete, port - 144, (port - 144) / 8 + 8};
  } else if (port >= 208 && port <= 216) {
    *part = {MissionData.MissionComplete, port - 208, (port - 208) / 8 + 16};
  } else {
    return false;
  }
  return true;
}

void gmLine(const char* text) {
  // Without the message store the line is dropped silently.
  if (!g_pMsgZurData) return;
  DU_DATAHEDDER h{kGmListKind, 0, 0};
  g_pMsgZurData->AddString(text, &h, 0, 1);
}

}  // namespace

char SendScenarioItem() {
  using namespace cli_scenario_item_rec;
  const VmAtelBuff* own = AtelBuffAt(LoginActIndex);
  if (!own) return 1;
  GP_GAME* slot = gcZoneSendQueSearch(GP_CLI_COMMAND_SCENARIOITEM, 0, 0);
  if (!slot) return 0;
  u8* rec = slot->bytes();
  le::store32(rec + kUniqueNo, own->id.UniqueNo);
  for (int i = 0; i < kScenarioWords; ++i) le::store32(rec + kLookItemFlag + 4 * i, ScenarioData.LookItemFlag[i]);
  le::store16(rec + kActIndex, static_cast<u16>(own->id.GuideNo));
  le::store16(rec + kDammy, 0);
  gcZoneSendQueSet(slot, kSize, 0);
  return 1;
}

char ReqConquest(char (*call)(CONQUESTDATA*)) {
  if (ConquestReqFlag == 1) return 0;
  ConquestCallPtr = call;
  GP_GAME* slot = gcZoneSendQueSearch(GP_CLI_COMMAND_REQCONQUEST, 0, 0);
  if (!slot) return 0;
  gcZoneSendQueSet(slot, kReqConquestSize, 0);
  return 1;
}

char RecvConquest(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  using namespace conquest_rec;
  ConquestReqFlag = 0;
  if (!ConquestCallPtr) return 1;
  // r already stands behind the 4-byte header, so the offsets below count from the start of the
  // data, not of the record.
  const u8* r = pRecv->bytes() + kData;
  auto s8at = [r](u32 off) { return static_cast<s8>(r[off]); };
  CONQUESTDATA d{};
  d.world_info = {s8at(0), s8at(1)};
  for (int i = 0; i < 32; ++i) {
    // Four bytes per region: region 3 starts at 2 + 12 = 14.
    const u32 o = kLocalInfos + 4 * static_cast<u32>(i);
    d.local_infos[i] = {s8at(o), s8at(o + 1), s8at(o + 2), s8at(o + 3)};
  }
  for (u32 i = 0; i < 3; ++i) {
    d.own_info.point[i] = s8at(kOwnInfo + i);
    d.own_info.ratio[i] = s8at(kOwnInfo + 3 + i);
  }
  d.own_info.death_rate = s8at(kOwnInfo + 6);
  d.prPoint = le::load32(r + kPrPoint);
  d.areapoint_ajin = le::load32(r + kAreaPoint);
  d.isCalcing = s8at(kIsCalcing);
  // d lives on this stack frame, so a receiver that needs the standings later must copy them.
  ConquestCallPtr(&d);
  return 1;
}

char RecvScenarioItem(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  using namespace scenario_item_rec;
  const u8* r = pRecv->bytes();
  SCENARIO_DATA& s = ScenarioData;
  for (int i = 0; i < kScenarioWords; ++i) {
    s.GetItemFlag[i] = le::load32(r + kGetItemFlag + 4 * i);
    const u32 look = le::load32(r + kLookItemFlag + 4 * i);
    // Example: the server's last word was 1 and the client has cleared that bit. A new word of 3
    // adds only 3 & ~1 = 2, so the cleared bit does not come back.
    if (!s.RdyFlag)
      s.LookItemFlag[i] = look;
    else
      s.LookItemFlag[i] |= look & ~s.LookItemFlagServer[i];
    // Stored only after the merge above, which needs the previous server word.
    s.LookItemFlagServer[i] = look;
  }
  s.RdyFlag = 1;
  if (s.CallPtr) s.CallPtr();
  return 1;
}

char RecvMissionItem(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  using namespace mission_rec;
  const u8* r = pRecv->bytes();
  const u16 port = le::load16(r + kPort);
  auto word = [r](int i) { return le::load32(r + kData + 4 * static_cast<u32>(i)); };
  if (port == kPortHeader) {
    MissionData.Nation = word(0) & 0xFF;
    MissionData.QuestStart = word(1) & 0xFFFF;
    MissionData.ScCounter = word(2);
    MissionData.RecBitFlag |= 1u << 16;
  } else {
    MissionPart part;
    if (!missionPart(port, &part)) return 0;
    for (int i = 0; i < kMissionWords; ++i) part.dst[part.index + i] = word(i);
    MissionData.RecBitFlag |= 1u << part.bit;
  }
  if (MissionData.RecBitFlag == kMissionAllParts) {
    MissionData.RdyFlag = 1;
    if (MissionData.CallPtr) MissionData.CallPtr();
  }
  return 1;
}

char RecvGmScitem(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  using namespace gm_scitem_rec;
  const u8* r = pRecv->bytes();
  // The name field need not be terminated: it is read within its 16 bytes.
  char name[kNameSize + 1] = {};
  for (u32 i = 0; i < kNameSize && r[kName + i]; ++i) name[i] = static_cast<char>(r[kName + i]);
  char line[kDiagTextMax + 1];
  std::snprintf(line, sizeof line, "UserName:%s UniqueNo:%d", name, static_cast<int>(le::load32(r + kUniqueNo)));
  gmLine(line);
  for (int w = 0; w < kScenarioWords; ++w) {
    const u32 flags = le::load32(r + kItemFlag + 4 * static_cast<u32>(w));
    for (int bit = 0; bit < 32; ++bit) {
      // The shift binds tighter than the mask, so this tests the single bit.
      if (!(flags >> bit & 1)) continue;
      // Word 2, bit 5 gives item 69, printed as "Num069:" and its name.
      const int number = w * 32 + bit;
      const char* item = VmAtelMess::GetSCItemNamePtr(number);
      std::snprintf(line, sizeof line, "Num%03d:%s", number, item ? item : "");
      gmLine(line);
    }
  }
  return 1;
}
