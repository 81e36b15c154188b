// The records of the zone connection's own commands as byte views over a sub-packet (its
// 4-byte header included), read and written with little-endian accessors. Offsets and sizes:
// docs/zone-protocol.md ("Zone connection records").
#pragma once

#include <cstdint>
#include <cstring>

#include "console/bytes/bytes.h"
#include "main/net/game_prot/game_prot.h"
#include "main/net/game_cli/gc_record_view.h"

// The log-in request (client command 10, 92 bytes).
class GP_CLI_LOGIN {
  GC_REC_VIEW(GP_CLI_LOGIN, 92)
  GC_REC_U8(LoginPacketCheck, 4)
  GC_REC_U8(dam__, 5)
  GC_REC_U16(MyPort, 6)
  GC_REC_U32(MyIP, 8)
  GC_REC_U32(UniqueNo, 12)
  GC_REC_U16N(GrapIDTbl, 16, 9)
  GC_REC_BYTES(sName, 34, 15)
  GC_REC_BYTES(sAccunt, 49, 15)
  GC_REC_BYTES(Ticket, 64, 16)
  GC_REC_U32(Ver, 80)
  GC_REC_BYTES(sPlatform, 84, 4)
  GC_REC_U16(uCliLang, 88)
  GC_REC_U16(dammyArea, 90)
  // The check byte: the sum of bytes 8 to 91 modulo 256.
  std::uint8_t CheckSum() const {
    unsigned s = 0;
    for (unsigned i = 8; i < kSize; ++i) s += b_[i];
    return static_cast<std::uint8_t>(s);
  }
};
static_assert(sizeof(GP_CLI_LOGIN) == 92);

// The server's log-in record (server command 10, 260 bytes). Its first 44 bytes after the
// header are the player's position header.
class GP_SERV_LOGIN {
  GC_REC_VIEW(GP_SERV_LOGIN, 260)
  GC_REC_U32(UniqueNo, 4)
  GC_REC_U16(ActIndex, 8)
  GC_REC_U8(SendFlg, 10)
  GC_REC_U8(dir, 11)
  GC_REC_F32(x, 12)
  GC_REC_F32(y, 16)
  GC_REC_F32(z, 20)
  // Bits 0-12 MovTime, 13 RunMode, 14 TargetMode, 15 GroundFlag, 16 KingFlag, 17-31 facetarget.
  GC_REC_U32(PosFlags, 24)
  GC_REC_U8(Speed, 28)
  GC_REC_U8(SpeedBase, 29)
  GC_REC_U8(HpMax, 30)
  GC_REC_U8(server_status, 31)
  // Bit 0 MonsterFlag, 1 HideFlag, 2 SleepFlag, 3-4 MonStat, 5-7 Ploover_Index,
  // 8 CliPosInitFlag, 9-10 GraphSize, 11 LfgFlag, 12 AnonymousFlag, 13 YellFlag, 14 AwayFlag,
  // 15 Gender, 16 OrbileaneFlag, 17 ChimelinkFlag, 18 LinkDeadFlag, 19 TargetOffFlag,
  // 20 TalkUcoffFlag, 21 PartyLeaderFlg, 22 AllianceLeaderFlg, 23 DebugClientFlg, 24-26 GmLevel,
  // 27 Hackmove, 28 GMInvisFlag, 29 InvisFlag, 30 TurnFlag, 31 BazaarFlag.
  GC_REC_U32(Flags0, 32)
  // Bits 0-7 r, 8-15 g, 16-23 b, 24 PvPFlag, 25 ShadowFlag, 26 ShipStartMode, 27 CharmFlag,
  // 28 GmIconFlag, 29 NamedFlag, 30 SingleFlag, 31 AutoPartyFlag.
  GC_REC_U32(Flags1, 36)
  // Bits 0-1 PetMode, 2 PetNewFlag, 3 PetKillFlag, 4 MotStopFlag, 5 CliPriorityFlag,
  // 6 NpcPetFlag, 7 OcclusionoffFlag.
  GC_REC_U32(Flags2, 40)
  GC_REC_U32(BtTargetID, 44)
  GC_REC_U32(ZoneNo, 48)
  GC_REC_U32(ntTime, 52)
  GC_REC_U32(ntTimeSec, 56)
  GC_REC_U32(GameTime, 60)
  GC_REC_U16(EventNo, 64)
  GC_REC_U16(MapNumber, 66)
  GC_REC_U16N(GrapIDTbl, 68, 9)
  GC_REC_U16N(MusicNum, 86, 5)
  GC_REC_U16(SubMapNumber, 96)
  GC_REC_U16(EventNum, 98)
  GC_REC_U16(EventPara, 100)
  GC_REC_U16(EventMode, 102)
  GC_REC_U16(WeatherNumber, 104)
  GC_REC_U16(WeatherNumber2, 106)
  GC_REC_U32(WeatherTime, 108)
  GC_REC_U32(WeatherTime2, 112)
  GC_REC_U16(WeatherOffsetTime, 116)
  GC_REC_U16(WeatherOffsetTime2, 118)
  GC_REC_U32(ShipStart, 120)
  GC_REC_U32(ShipEnd, 124)
  GC_REC_U32(LoginState, 128)
  GC_REC_BYTES(name, 132, 16)
  GC_REC_S32N(certificate, 148, 2)
  GC_REC_U32(Ver, 156)
  GC_REC_U32(PlayTime, 160)
  GC_REC_S32(DeadCounter, 164)
  GC_REC_S8(MyRoomFlag, 168)
  GC_REC_U8(WGMLevel, 169)
  GC_REC_U16(MyroomMapNumber, 170)
  GC_REC_U16(SendCount, 172)
  GC_REC_U8(MyRoomExitBit, 174)
  GC_REC_U8(PufZoneFlag, 175)
  GC_REC_BYTES(Radoze, 176, 68)
  GC_REC_BYTES(ConfData, 244, 12)
  GC_REC_U16(UpperNetworkMark, 256)
  GC_REC_U16(LowerNetworkMark, 258)
};
static_assert(sizeof(GP_SERV_LOGIN) == 260);

enum SAVE_LOGIN_STATE : std::uint32_t {
  SAVE_LOGIN_STATE_NONE = 0,
  SAVE_LOGIN_STATE_MYROOM = 1,
  SAVE_LOGIN_STATE_GAME = 2,
  SAVE_LOGIN_STATE_OBLEXIT = 3,
  SAVE_LOGIN_STATE_JOBEXIT = 4,
  SAVE_LOGIN_STATE_OBLEXIT_MYROOM = 5,
  SAVE_LOGIN_STATE_END = 6,
};

// The server's list of entered zones (server command 8, 36 bytes).
class GP_SERV_ENTERZONE {
  GC_REC_VIEW(GP_SERV_ENTERZONE, 36)
  GC_REC_BYTES(EnterZoneTbl, 4, 32)
};

enum GP_GAME_LOGOUT_STATE : std::uint32_t {
  GP_GAME_LOGOUT_STATE_NONE = 0,
  GP_GAME_LOGOUT_STATE_LOGOUT = 1,
  GP_GAME_LOGOUT_STATE_ZONECHANGE = 2,
  GP_GAME_LOGOUT_STATE_MYROOM = 3,
  GP_GAME_LOGOUT_STATE_CANCELL = 4,
  GP_GAME_LOGOUT_STATE_OBLEXIT = 5,
  GP_GAME_LOGOUT_STATE_JOBEXIT = 6,
  GP_GAME_LOGOUT_STATE_OBLEXIT_MYROOM = 7,
  GP_GAME_LOGOUT_STATE_TIMEOUT = 8,
  GP_GAME_LOGOUT_STATE_GMLOGOUT = 9,
  GP_GAME_LOGOUT_STATE_END = 10,
};

// The server's log-out record (server command 11, 28 bytes): the state, the next zone
// server's address as the network layer takes it and its port as a host-order number (0: no
// change), and an error code the client does not read.
class GP_SERV_LOGOUT {
  GC_REC_VIEW(GP_SERV_LOGOUT, 28)
  GC_REC_U32(LogoutState, 4)
  GC_REC_U32(ip, 8)
  GC_REC_U32(port, 12)
  GC_REC_U32(cliErrCode, 24)
};

// The server's packet control (server command 5, 28 bytes).
class GP_SERV_PACKETCONTROL {
  GC_REC_VIEW(GP_SERV_PACKETCONTROL, 28)
  GC_REC_U32(PacketCnt, 4)
};

// The server's numbered message (server command 9): 13 bytes and a key/value text.
class GP_SERV_MESSAGE {
  GC_REC_VIEW(GP_SERV_MESSAGE, 13)
  GC_REC_U32(UniqueNo, 4)
  GC_REC_U16(ActIndex, 8)
  GC_REC_U16(MesNo, 10)
  GC_REC_U8(Attr, 12)
  static constexpr unsigned kDataOffset = 13;
};

// What the consistency check reads of the character packets (server commands 13 and 14).
class GP_SERV_CHAR_HEAD {
  GC_REC_VIEW(GP_SERV_CHAR_HEAD, 49)
  GC_REC_U32(UniqueNo, 4)
  GC_REC_U16(ActIndex, 8)
  GC_REC_U8(SendFlg, 10)
  GC_REC_U8(NpcSubKindByte, 48)  // the server character's NpcHead.SubKind in the low 3 bits
};

// Client requests of the connection.
class GP_CLI_LOGOUT {
  GC_REC_VIEW(GP_CLI_LOGOUT, 28)
  GC_REC_U32(ZoneNo, 4)
  GC_REC_U32(MapNo, 8)
  GC_REC_S32(x, 12)
  GC_REC_S32(y, 16)
  GC_REC_S32(z, 20)
  GC_REC_U16(State, 24)
  GC_REC_U8(Dammy, 26)
  GC_REC_S8(dir, 27)
};
class GP_CLI_NETEND {
  GC_REC_VIEW(GP_CLI_NETEND, 8)
  GC_REC_U16(State, 4)
  GC_REC_U16(Dammy, 6)
};
class GP_CLI_SUBMAPCHANGE {
  GC_REC_VIEW(GP_CLI_SUBMAPCHANGE, 8)
  GC_REC_U16(State, 4)
  GC_REC_U16(SubMapNumber, 6)
};
class GP_CLI_RESCUE {
  GC_REC_VIEW(GP_CLI_RESCUE, 8)
  GC_REC_U32(State, 4)
};
class GP_CLI_CLSTAT {
  GC_REC_VIEW(GP_CLI_CLSTAT, 36)
  GC_REC_BYTES(stat, 4, 32)
};
class GP_CLI_CHARREQ2 {
  GC_REC_VIEW(GP_CLI_CHARREQ2, 20)
  GC_REC_U16(ActIndex, 4)
  GC_REC_U16(dammy, 6)
  GC_REC_U32(UniqueNo2, 8)
  GC_REC_U32(UniqueNo3, 12)
  GC_REC_U16(Flg, 16)
  GC_REC_U16(Flg2, 18)
};

