// Lobby packets: the wire layouts of the header, the nine requests and the six replies, the
// records carried inside them, the lobby work record the requests are built from and the
// replies are copied into, and the four operations that build, check and analyse packets
// (with the password digest and its rolling key). Formats: docs/lobby-protocol.md, "Client".
//
// A packet is at the same time one record of the TCP record client (main/net/sys_ps2/nt_tcp.h):
// its first two header fields are the record's size word and "MVZT". Every multi-byte integer
// is little-endian; texts are Shift-JIS, terminated inside fixed-width fields.
//
// The wire records below describe byte layouts: offsets under the fields' names and the
// record's size; a packet's bytes are read and written with the accessors of
// console/bytes/bytes.h at those offsets, never by overlaying a structure. The records that
// also live in the work record (TC_OPERATION_MAKE, lpkt_chr_info_sub2, lpkt_world_name) are
// plain structures whose in-memory layout matches the wire (asserted), and are moved between
// the two with the Read/Write functions here.
#pragma once

#include <cstddef>

#include "console/ee/types.h"

// ---------------------------------------------------------------------------------------
// Commands

enum : u32 {
  // Requests.
  LPKT_CMD_SELECT_CHR = 7,
  LPKT_CMD_DELETECHR = 20,
  LPKT_CMD_GET_CHR2 = 31,
  LPKT_CMD_MAKECHR2 = 33,
  LPKT_CMD_MAKECHR_PRE = 34,
  LPKT_CMD_QUERY_WORLD_LIST = 36,
  LPKT_CMD_LOBBY_LOGIN3 = 38,
  LPKT_CMD_RENAMECHR = 40,
  LPKT_CMD_MOVEGMCHR = 43,
  // Replies.
  LPKT_CMD_ACK = 3,
  LPKT_CMD_TZVM_NG = 4,
  LPKT_CMD_KEY = 5,
  LPKT_CMD_NEXT_LOGIN = 11,
  LPKT_CMD_CHR_INFO2 = 32,
  LPKT_CMD_WORLD_LIST = 35,
};
// Bit 31 of the command word: always sent as 0, masked off when read.
inline constexpr u32 LPKT_CMD_FLAG = 0x80000000u;

// Sizes a packet may have; the identifier is written and checked only inside this range.
inline constexpr u32 LPKT_SIZE_MIN = 28;
inline constexpr u32 LPKT_SIZE_MAX = 4032;

// Table sizes of the work record.
inline constexpr u32 LPKT_CHR_MAX = 16;
inline constexpr u32 LPKT_WORLD_MAX = 200;

// ---------------------------------------------------------------------------------------
// Records carried inside packets and kept in the work record

// The character-make record (96 bytes). The client interprets mon_no, mjob_no, face_no,
// town_no, hair_no, size, GrapIDTbl, zone_no and mjob_level; the rest passes through.
struct TC_OPERATION_MAKE {
  u16 mon_no;     // model number (race and gender)
  u8 mjob_no;     // main job
  u8 sjob_no;     // support job
  u16 face_no;
  u8 town_no;     // home nation
  u8 gen_flag;
  u8 hair_no;
  u8 size;        // body size
  u16 world_no;
  u16 GrapIDTbl[8];  // per slot: slot number in bits 12-15, graphic in bits 0-11
  u8 zone_no;
  u8 mjob_level;
  u8 open_flag;
  u8 GMCallCounter;
  u16 version;
  u8 skill1;
  u8 pad3;
  u8 rank_level_valcrest;
  u8 rank_level_kragmor;
  u8 rank_level_fennowe;
  u8 ErrCounter;
  u16 fame_valcrest;
  u16 fame_kragmor;
  u16 fame_fennowe;
  u16 fame_dark_guild;
  u32 PlayTime;
  u32 get_job_flag;
  u8 job_lev[16];
  u32 FirstLoginDate;
  u32 Gold;
  u8 skill2, skill3, skill4, skill5;
  u32 ChatCounter;
  u32 PartyCounter;
  u8 skill6, skill7, skill8, skill9;
};
static_assert(sizeof(TC_OPERATION_MAKE) == 96);
static_assert(offsetof(TC_OPERATION_MAKE, world_no) == 10 && offsetof(TC_OPERATION_MAKE, GrapIDTbl) == 12 &&
              offsetof(TC_OPERATION_MAKE, zone_no) == 28 && offsetof(TC_OPERATION_MAKE, version) == 32 &&
              offsetof(TC_OPERATION_MAKE, rank_level_valcrest) == 36 &&
              offsetof(TC_OPERATION_MAKE, fame_valcrest) == 40 && offsetof(TC_OPERATION_MAKE, PlayTime) == 48 &&
              offsetof(TC_OPERATION_MAKE, job_lev) == 56 && offsetof(TC_OPERATION_MAKE, FirstLoginDate) == 72 &&
              offsetof(TC_OPERATION_MAKE, skill2) == 80 && offsetof(TC_OPERATION_MAKE, ChatCounter) == 84 &&
              offsetof(TC_OPERATION_MAKE, skill6) == 92);

// One character of the account (140 bytes, the same on the wire and in the work record).
struct lpkt_chr_info_sub2 {
  u32 tzvm_id;        // content id
  u16 tzvm_id_world;  // id within its world
  u16 worldid;        // world number
  u16 status;         // as the server reports it
  u16 renamef;        // rename flag
  char character_name[16];
  char world_name[16];
  TC_OPERATION_MAKE character_info;
};
static_assert(sizeof(lpkt_chr_info_sub2) == 140);
static_assert(offsetof(lpkt_chr_info_sub2, tzvm_id_world) == 4 && offsetof(lpkt_chr_info_sub2, worldid) == 6 &&
              offsetof(lpkt_chr_info_sub2, status) == 8 && offsetof(lpkt_chr_info_sub2, renamef) == 10 &&
              offsetof(lpkt_chr_info_sub2, character_name) == 12 &&
              offsetof(lpkt_chr_info_sub2, world_name) == 28 && offsetof(lpkt_chr_info_sub2, character_info) == 44);

// One world (20 bytes).
struct lpkt_world_name {
  u32 no;  // world number
  char name[16];
};
static_assert(sizeof(lpkt_world_name) == 20 && offsetof(lpkt_world_name, name) == 4);

// Between the wire bytes (at least the record's size of them) and the structures, field by
// field, little-endian.
void TcOperationMakeRead(const u8* src, TC_OPERATION_MAKE* dst);
void TcOperationMakeWrite(const TC_OPERATION_MAKE* src, u8* dst);
void LpktChrInfoRead(const u8* src, lpkt_chr_info_sub2* dst);
void LpktChrInfoWrite(const lpkt_chr_info_sub2* src, u8* dst);
void LpktWorldNameRead(const u8* src, lpkt_world_name* dst);
void LpktWorldNameWrite(const lpkt_world_name* src, u8* dst);

// ---------------------------------------------------------------------------------------
// Wire layouts: field offsets under the fields' names, and the size

// The header that begins every packet (28 bytes).
struct lpkt_header {
  static constexpr u32 packet_size = 0;  // u32: the whole packet, header included
  static constexpr u32 terminator = 4;   // "MVZT"
  static constexpr u32 command = 8;      // u32: bits 0-30 the command, bit 31 a flag
  static constexpr u32 identifer = 12;   // 16: MD5 of the packet with this field zeroed
  static constexpr u32 kSize = 28;
  u8 raw[kSize];
};
static_assert(sizeof(lpkt_header) == 28);

// Requests (fields follow each other without gaps up to the size).
struct lpkt_lobby_login3 {
  static constexpr u32 kCommand = LPKT_CMD_LOBBY_LOGIN3;
  static constexpr u32 obl_account = 28;    // 16: text (empty when an authentication code is set)
  static constexpr u32 client_code = 44;    // 8
  static constexpr u32 authCode = 52;       // 64: the platform's code in the first 52, then zeros
  static constexpr u32 versionCode = 116;   // 16: text
  static constexpr u32 excode_client = 132; // u32: expansion bit set
  static constexpr u32 kSize = 136;
  u8 raw[kSize];
};
static_assert(sizeof(lpkt_lobby_login3) == 136);
// Bytes of authCode the platform's code fills; the rest are zeros.
inline constexpr u32 LPKT_AUTHCODE_USED = 52;

struct lpkt_get_chr2 {
  static constexpr u32 kCommand = LPKT_CMD_GET_CHR2;
  static constexpr u32 passwd = 28;  // 16: password field
  static constexpr u32 kSize = 44;
  u8 raw[kSize];
};
static_assert(sizeof(lpkt_get_chr2) == 44);

struct lpkt_query_world_list {
  static constexpr u32 kCommand = LPKT_CMD_QUERY_WORLD_LIST;
  static constexpr u32 passwd = 28;
  static constexpr u32 kSize = 44;
  u8 raw[kSize];
};
static_assert(sizeof(lpkt_query_world_list) == 44);

struct lpkt_select_chr {
  static constexpr u32 kCommand = LPKT_CMD_SELECT_CHR;
  static constexpr u32 tzvm_id = 28;         // u32
  static constexpr u32 tzvm_id_world = 32;   // u32: the entry's 16-bit value, zero-extended
  static constexpr u32 character_name = 36;  // 16: text
  static constexpr u32 passwd = 52;
  static constexpr u32 kSize = 68;
  u8 raw[kSize];
};
static_assert(sizeof(lpkt_select_chr) == 68);

struct lpkt_renamechr {
  static constexpr u32 kCommand = LPKT_CMD_RENAMECHR;
  static constexpr u32 tzvm_id = 28;
  static constexpr u32 tzvm_id_world = 32;
  static constexpr u32 new_name = 36;  // 16: the name now held in the selected entry
  static constexpr u32 passwd = 52;
  static constexpr u32 kSize = 68;
  u8 raw[kSize];
};
static_assert(sizeof(lpkt_renamechr) == 68);

struct lpkt_movegmchr {
  static constexpr u32 kCommand = LPKT_CMD_MOVEGMCHR;
  static constexpr u32 tzvm_id = 28;
  static constexpr u32 new_worldno = 32;  // u32: the work record's gmworldno
  static constexpr u32 new_name = 36;     // 16: the selected entry's name
  static constexpr u32 passwd = 52;
  static constexpr u32 kSize = 68;
  u8 raw[kSize];
};
static_assert(sizeof(lpkt_movegmchr) == 68);

struct lpkt_deletechr {
  static constexpr u32 kCommand = LPKT_CMD_DELETECHR;
  static constexpr u32 tzvm_id = 28;
  static constexpr u32 tzvm_id_world = 32;
  static constexpr u32 passwd = 36;
  static constexpr u32 kSize = 52;
  u8 raw[kSize];
};
static_assert(sizeof(lpkt_deletechr) == 52);

struct lpkt_makechr_pre {
  static constexpr u32 kCommand = LPKT_CMD_MAKECHR_PRE;
  static constexpr u32 tzvm_id = 28;
  static constexpr u32 character_name = 32;  // 16: text
  static constexpr u32 passwd = 48;
  static constexpr u32 world_name = 64;     // 16: the selected entry's world name
  static constexpr u32 friend_passwd = 80;  // 16: the work record's friend password
  static constexpr u32 kSize = 96;
  u8 raw[kSize];
};
static_assert(sizeof(lpkt_makechr_pre) == 96);

struct lpkt_makechr2 {
  static constexpr u32 kCommand = LPKT_CMD_MAKECHR2;
  static constexpr u32 tzvm_id = 28;
  static constexpr u32 passwd = 32;
  static constexpr u32 character_info = 48;  // 96: the selected entry's TC_OPERATION_MAKE
  static constexpr u32 kSize = 144;
  u8 raw[kSize];
};
static_assert(sizeof(lpkt_makechr2) == 144);

// Replies.
struct lpkt_key {
  static constexpr u32 kCommand = LPKT_CMD_KEY;
  static constexpr u32 key = 28;            // u32
  static constexpr u32 excode_server = 32;  // u32
  static constexpr u32 kSize = 36;
  u8 raw[kSize];
};
static_assert(sizeof(lpkt_key) == 36);

// 32 + 140 x n bytes.
struct lpkt_chr_info2 {
  static constexpr u32 kCommand = LPKT_CMD_CHR_INFO2;
  static constexpr u32 characters = 28;      // u32: n
  static constexpr u32 character_info = 32;  // n entries of 140 bytes
  static constexpr u32 kSize = 32;           // without the entries
  static constexpr u32 kEntrySize = 140;
  u8 raw[kSize];
};
static_assert(sizeof(lpkt_chr_info2) == 32 && lpkt_chr_info2::kEntrySize == sizeof(lpkt_chr_info_sub2));

// 32 + 20 x n bytes.
struct lpkt_world_list {
  static constexpr u32 kCommand = LPKT_CMD_WORLD_LIST;
  static constexpr u32 sumofworld = 28;  // u32: n
  static constexpr u32 world_name = 32;  // n entries of 20 bytes
  static constexpr u32 kSize = 32;
  static constexpr u32 kEntrySize = 20;
  u8 raw[kSize];
};
static_assert(sizeof(lpkt_world_list) == 32 && lpkt_world_list::kEntrySize == sizeof(lpkt_world_name));
static_assert(lpkt_world_list::kSize + LPKT_WORLD_MAX * lpkt_world_list::kEntrySize == LPKT_SIZE_MAX);

struct lpkt_next_login {
  static constexpr u32 kCommand = LPKT_CMD_NEXT_LOGIN;
  static constexpr u32 tzvm_id = 28;
  static constexpr u32 tzvm_id_world = 32;
  static constexpr u32 character_name = 36;  // 16
  static constexpr u32 server_id = 52;
  static constexpr u32 server_ip = 56;    // u32: the zone server's octets, first octet first
  static constexpr u32 server_port = 60;  // u32: port number
  static constexpr u32 cache_ip = 64;     // u32: the search server's octets
  static constexpr u32 cache_port = 68;   // u32: port number
  static constexpr u32 kSize = 72;
  u8 raw[kSize];
};
static_assert(sizeof(lpkt_next_login) == 72);

struct lpkt_tzvm_ng {
  static constexpr u32 kCommand = LPKT_CMD_TZVM_NG;
  static constexpr u32 session_id = 28;  // u32
  static constexpr u32 err_code = 32;    // u32: the request's failure code
  static constexpr u32 kSize = 36;
  u8 raw[kSize];
};
static_assert(sizeof(lpkt_tzvm_ng) == 36);

// Reply 3, the acknowledgement, is the header alone.

// ---------------------------------------------------------------------------------------
// The lobby work record (in memory only; not a wire format)

struct lpkt_work {
  char obl_account[16];  // account text
  char passwd[16];       // a text of at most 15 bytes, or the platform's 16-byte random value
  char server_ip[256];   // lobby server, dotted text
  u32 server_port;
  u32 nextserver_ip;     // zone server from reply 11, as it stands in the packet
  u32 nextserver_port;
  u32 cache_ip;          // search server from reply 11
  u32 cache_port;
  u32 option;            // bit 0: password fields carry the digest, else the 16 bytes as they are
  u32 md5key;            // the rolling key of the password digest
  u32 err_code;          // failure code of the last request; 0 when none
  u32 selected_chr;      // the entry requests act on
  u32 characters;        // valid entries of character_info
  lpkt_chr_info_sub2 character_info[LPKT_CHR_MAX];
  char friend_passwd[16];  // sent with request 34
  char client_code[8];     // sent with request 38
  u32 authcodef;           // 1 once authcode holds the platform's code
  char authcode[64];       // the platform's log-in code in its first 52 bytes
  u32 sumofworld;          // valid entries of world_name
  lpkt_world_name world_name[LPKT_WORLD_MAX];
  char version_code[16];   // client version text
  u32 gmworldno;           // destination world of request 43
  u32 excode_client;       // expansion bit set sent with request 38
  u32 excode_server;       // expansion bit set received with reply 5
};
static_assert(sizeof(lpkt_work) == 6692);
static_assert(offsetof(lpkt_work, server_port) == 288 && offsetof(lpkt_work, character_info) == 328 &&
              offsetof(lpkt_work, friend_passwd) == 2568 && offsetof(lpkt_work, authcode) == 2596 &&
              offsetof(lpkt_work, world_name) == 2664 && offsetof(lpkt_work, excode_server) == 6688);

// Option bit 0: password fields carry the digest.
inline constexpr u32 LPKT_OPTION_MD5 = 1;

// ---------------------------------------------------------------------------------------
// Operations

// Builds request `command` into outbuf (which holds at least the request's size) from the
// work record: size, "MVZT", the command, the fields, the password field (consuming one key
// value) and the identifier. For a command outside the request table only terminator and
// command are written; so too for a request that names a character when selected_chr lies
// outside the table (its key is left alone). 1 when the request was built, else 0.
int LobbyPktCreate(lpkt_header* outbuf, unsigned int command, lpkt_work* pwork);
// 0 when packet_size lies in 28..4032 and the identifier is the digest of the packet's
// packet_size bytes (which the buffer must hold), else -1. The packet is left unchanged.
int LobbyPktIdentiferCheck(lpkt_header const* pkt);
// The command with bit 31 cleared when the identifier checks, else 0.
unsigned int LobbyPktCommandGet(lpkt_header const* pkt);
// Takes a reply into the work record: 1 taken (also for a command outside the reply table,
// which changes nothing), 0 not taken and nothing changed: a count over its table, a count
// whose entries do not fit packet_size, a reply shorter than its layout, or a packet_size
// outside 28..4032. Reads only the packet_size bytes of the packet.
int ntLoginAnalyzePacket(lpkt_work* pwork, lpkt_header* inbuf);
// key + 1.
unsigned int rapGetMD5NextKey(lpkt_work* pwork, unsigned int key);
// The 16-byte password field for `key` from src into dst: src's 16 bytes as they are with
// option bit 0 clear; else MD5 of src's 16 bytes (with an authentication code) or of src's
// text (at most its 16 bytes, up to its terminator), followed by key least significant byte
// first.
void rapMakeMD5(lpkt_work* pwork, int key, char const* src, char* dst);
