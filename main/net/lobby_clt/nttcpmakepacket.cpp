// Lobby packets: building requests, checking identifiers, analysing replies, and the password
// field with its rolling key.
#include "main/net/lobby_clt/nttcpmakepacket.h"

#include <cstring>

#include "console/bytes/bytes.h"
#include "main/net/engine_net/md5.h"

namespace le = console::le;

namespace {

// A 16-byte text field: at most 15 bytes of the source (up to its terminator), then zeros.
void putText16(u8* dst, const char* src) {
  // The 16th byte is zero in every case, so the field is terminated even when the source is not.
  u32 n = 0;
  while (n < 15 && src[n] != 0) ++n;
  std::memcpy(dst, src, n);
  std::memset(dst + n, 0, 16 - n);
}

// The packet's digest with the identifier field taken as zeros; the packet is only read.
void packetDigest(const u8* p, u32 size, u8* digest) {
  static const u8 zeros[16] = {};
  MD5_CTX ctx;
  MD5Init(&ctx);
  // The three updates stand for one pass over the packet, with 16 zeros in place of the
  // identifier. The sender therefore need not clear the field, and the receiver can check it
  // without changing the packet.
  MD5Update(&ctx, p, lpkt_header::identifer);
  MD5Update(&ctx, zeros, sizeof zeros);
  // The subtraction is unsigned, so size must not be below the header size. Received sizes go
  // through sizeInRange first.
  MD5Update(&ctx, p + lpkt_header::kSize, size - lpkt_header::kSize);
  MD5Final(digest, &ctx);
}

// Applied to the size word of a received packet before that word is used as a length.
bool sizeInRange(u32 size) { return size >= LPKT_SIZE_MIN && size <= LPKT_SIZE_MAX; }

// The password field at `off` for the current key; the key then advances.
void putPasswd(u8* p, u32 off, lpkt_work* w) {
  // The field is made with the current key and only then does the key move. If the packet is not
  // queued in the end, sendRequest restores the old key.
  rapMakeMD5(w, static_cast<int>(w->md5key), w->passwd, reinterpret_cast<char*>(p + off));
  w->md5key = rapGetMD5NextKey(w, w->md5key);
}

// Whether the request names a character (and so needs selected_chr inside the table).
bool namesCharacter(u32 command) {
  // Every command whose case in LobbyPktCreate reads chr must be listed here, because chr is null
  // for the others.
  switch (command) {
    case LPKT_CMD_SELECT_CHR:
    case LPKT_CMD_RENAMECHR:
    case LPKT_CMD_MOVEGMCHR:
    case LPKT_CMD_DELETECHR:
    case LPKT_CMD_MAKECHR_PRE:
    case LPKT_CMD_MAKECHR2:
      return true;
    default:
      return false;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Records inside packets

void TcOperationMakeRead(const u8* s, TC_OPERATION_MAKE* d) {
  // The packed form is 96 bytes, read at fixed offsets, so neither the struct's padding nor the
  // host's byte order affects it. TcOperationMakeWrite uses the same offsets, and a change to one
  // must be made in both.
  d->mon_no = le::load16(s + 0);
  d->mjob_no = s[2];
  d->sjob_no = s[3];
  d->face_no = le::load16(s + 4);
  d->town_no = s[6];
  d->gen_flag = s[7];
  d->hair_no = s[8];
  d->size = s[9];
  d->world_no = le::load16(s + 10);
  // Eight 16-bit values fill bytes 12 to 27; the last, i = 7, is read at 26.
  for (int i = 0; i < 8; ++i) d->GrapIDTbl[i] = le::load16(s + 12 + 2 * i);
  d->zone_no = s[28];
  d->mjob_level = s[29];
  d->open_flag = s[30];
  d->GMCallCounter = s[31];
  d->version = le::load16(s + 32);
  d->skill1 = s[34];
  d->pad3 = s[35];
  d->rank_level_valcrest = s[36];
  d->rank_level_kragmor = s[37];
  d->rank_level_fennowe = s[38];
  d->ErrCounter = s[39];
  d->fame_valcrest = le::load16(s + 40);
  d->fame_kragmor = le::load16(s + 42);
  d->fame_fennowe = le::load16(s + 44);
  d->fame_dark_guild = le::load16(s + 46);
  d->PlayTime = le::load32(s + 48);
  d->get_job_flag = le::load32(s + 52);
  // Bytes 56 to 71 are copied as they stand, without byte-order conversion.
  std::memcpy(d->job_lev, s + 56, 16);
  d->FirstLoginDate = le::load32(s + 72);
  d->Gold = le::load32(s + 76);
  d->skill2 = s[80];
  d->skill3 = s[81];
  d->skill4 = s[82];
  d->skill5 = s[83];
  d->ChatCounter = le::load32(s + 84);
  d->PartyCounter = le::load32(s + 88);
  d->skill6 = s[92];
  d->skill7 = s[93];
  d->skill8 = s[94];
  d->skill9 = s[95];
}

void TcOperationMakeWrite(const TC_OPERATION_MAKE* s, u8* d) {
  // Mirrors TcOperationMakeRead and fills all 96 bytes, so nothing left in a reused send buffer
  // shows through.
  le::store16(d + 0, s->mon_no);
  d[2] = s->mjob_no;
  d[3] = s->sjob_no;
  le::store16(d + 4, s->face_no);
  d[6] = s->town_no;
  d[7] = s->gen_flag;
  d[8] = s->hair_no;
  d[9] = s->size;
  le::store16(d + 10, s->world_no);
  for (int i = 0; i < 8; ++i) le::store16(d + 12 + 2 * i, s->GrapIDTbl[i]);
  d[28] = s->zone_no;
  d[29] = s->mjob_level;
  d[30] = s->open_flag;
  d[31] = s->GMCallCounter;
  le::store16(d + 32, s->version);
  d[34] = s->skill1;
  // The pad byte is carried along too, so a record that is read and written again keeps it.
  d[35] = s->pad3;
  d[36] = s->rank_level_valcrest;
  d[37] = s->rank_level_kragmor;
  d[38] = s->rank_level_fennowe;
  d[39] = s->ErrCounter;
  le::store16(d + 40, s->fame_valcrest);
  le::store16(d + 42, s->fame_kragmor);
  le::store16(d + 44, s->fame_fennowe);
  le::store16(d + 46, s->fame_dark_guild);
  le::store32(d + 48, s->PlayTime);
  le::store32(d + 52, s->get_job_flag);
  std::memcpy(d + 56, s->job_lev, 16);
  le::store32(d + 72, s->FirstLoginDate);
  le::store32(d + 76, s->Gold);
  d[80] = s->skill2;
  d[81] = s->skill3;
  d[82] = s->skill4;
  d[83] = s->skill5;
  le::store32(d + 84, s->ChatCounter);
  le::store32(d + 88, s->PartyCounter);
  d[92] = s->skill6;
  d[93] = s->skill7;
  d[94] = s->skill8;
  d[95] = s->skill9;
}

void LpktChrInfoRead(const u8* s, lpkt_chr_info_sub2* d) {
  d->tzvm_id = le::load32(s + 0);
  d->tzvm_id_world = le::load16(s + 4);
  d->worldid = le::load16(s + 6);
  d->status = le::load16(s + 8);
  d->renamef = le::load16(s + 10);
  // Both names are taken as raw 16-byte fields and may lack a terminator. putText16 cuts them to
  // 15 bytes when they go into a request.
  std::memcpy(d->character_name, s + 12, 16);
  std::memcpy(d->world_name, s + 28, 16);
  // The character record starts at 12 + 16 + 16 = 44, which makes a whole entry 44 + 96 = 140
  // bytes.
  TcOperationMakeRead(s + 44, &d->character_info);
}

void LpktChrInfoWrite(const lpkt_chr_info_sub2* s, u8* d) {
  // Same layout as LpktChrInfoRead, 140 bytes written.
  le::store32(d + 0, s->tzvm_id);
  le::store16(d + 4, s->tzvm_id_world);
  le::store16(d + 6, s->worldid);
  le::store16(d + 8, s->status);
  le::store16(d + 10, s->renamef);
  std::memcpy(d + 12, s->character_name, 16);
  std::memcpy(d + 28, s->world_name, 16);
  TcOperationMakeWrite(&s->character_info, d + 44);
}

void LpktWorldNameRead(const u8* s, lpkt_world_name* d) {
  // One entry is 20 bytes: a 32-bit number and a 16-byte name, which is copied without adding a
  // terminator.
  d->no = le::load32(s);
  std::memcpy(d->name, s + 4, 16);
}

void LpktWorldNameWrite(const lpkt_world_name* s, u8* d) {
  // The inverse of LpktWorldNameRead, with the same 20 bytes.
  le::store32(d, s->no);
  std::memcpy(d + 4, s->name, 16);
}

// ---------------------------------------------------------------------------------------
// Operations

int LobbyPktCreate(lpkt_header* outbuf, unsigned int command, lpkt_work* w) {
  u8* p = outbuf->raw;
  // The flag is removed before the command is stored or compared, so a caller may pass it with or
  // without.
  const u32 cmd = command & ~LPKT_CMD_FLAG;
  std::memcpy(p + lpkt_header::terminator, "MVZT", 4);
  le::store32(p + lpkt_header::command, cmd);
  // Tested before the table is indexed and before any password field is written, so this refusal
  // leaves the key as it was.
  if (namesCharacter(cmd) && w->selected_chr >= LPKT_CHR_MAX) return 0;
  const lpkt_chr_info_sub2* chr = namesCharacter(cmd) ? &w->character_info[w->selected_chr] : nullptr;

  u32 size = 0;
  // Each case sets the packet size and fills the body. The size word and the identifier are common
  // to all and follow the switch.
  switch (cmd) {
    case LPKT_CMD_LOBBY_LOGIN3:
      size = lpkt_lobby_login3::kSize;
      putText16(p + lpkt_lobby_login3::obl_account, w->obl_account);
      std::memcpy(p + lpkt_lobby_login3::client_code, w->client_code, 8);
      std::memcpy(p + lpkt_lobby_login3::authCode, w->authcode, LPKT_AUTHCODE_USED);
      // The field is 64 bytes but only the first LPKT_AUTHCODE_USED carry data. The rest are
      // zeroed so that old buffer contents are not sent.
      std::memset(p + lpkt_lobby_login3::authCode + LPKT_AUTHCODE_USED, 0, 64 - LPKT_AUTHCODE_USED);
      putText16(p + lpkt_lobby_login3::versionCode, w->version_code);
      le::store32(p + lpkt_lobby_login3::excode_client, w->excode_client);
      // Must come after the account is copied. A zero first byte makes the text empty when an
      // authcode was set.
      if (w->authcodef) p[lpkt_lobby_login3::obl_account] = 0;
      break;
    case LPKT_CMD_GET_CHR2:
      size = lpkt_get_chr2::kSize;
      putPasswd(p, lpkt_get_chr2::passwd, w);
      break;
    case LPKT_CMD_QUERY_WORLD_LIST:
      size = lpkt_query_world_list::kSize;
      putPasswd(p, lpkt_query_world_list::passwd, w);
      break;
    case LPKT_CMD_SELECT_CHR:
      size = lpkt_select_chr::kSize;
      le::store32(p + lpkt_select_chr::tzvm_id, chr->tzvm_id);
      // The entry holds this id in 16 bits, and the packet field is 32 bits wide.
      le::store32(p + lpkt_select_chr::tzvm_id_world, chr->tzvm_id_world);
      putText16(p + lpkt_select_chr::character_name, chr->character_name);
      putPasswd(p, lpkt_select_chr::passwd, w);
      break;
    case LPKT_CMD_RENAMECHR:
      size = lpkt_renamechr::kSize;
      le::store32(p + lpkt_renamechr::tzvm_id, chr->tzvm_id);
      le::store32(p + lpkt_renamechr::tzvm_id_world, chr->tzvm_id_world);
      // The new name is read from the selected entry itself, so character_name must already hold
      // it when the request is made.
      putText16(p + lpkt_renamechr::new_name, chr->character_name);
      putPasswd(p, lpkt_renamechr::passwd, w);
      break;
    case LPKT_CMD_MOVEGMCHR:
      size = lpkt_movegmchr::kSize;
      le::store32(p + lpkt_movegmchr::tzvm_id, chr->tzvm_id);
      // The target world comes from gmworldno, not from the character entry.
      le::store32(p + lpkt_movegmchr::new_worldno, w->gmworldno);
      putText16(p + lpkt_movegmchr::new_name, chr->character_name);
      putPasswd(p, lpkt_movegmchr::passwd, w);
      break;
    case LPKT_CMD_DELETECHR:
      size = lpkt_deletechr::kSize;
      le::store32(p + lpkt_deletechr::tzvm_id, chr->tzvm_id);
      le::store32(p + lpkt_deletechr::tzvm_id_world, chr->tzvm_id_world);
      putPasswd(p, lpkt_deletechr::passwd, w);
      break;
    case LPKT_CMD_MAKECHR_PRE:
      size = lpkt_makechr_pre::kSize;
      le::store32(p + lpkt_makechr_pre::tzvm_id, chr->tzvm_id);
      putText16(p + lpkt_makechr_pre::character_name, chr->character_name);
      putPasswd(p, lpkt_makechr_pre::passwd, w);
      // World name and friend_passwd are plain text fields; only passwd depends on the key.
      putText16(p + lpkt_makechr_pre::world_name, chr->world_name);
      putText16(p + lpkt_makechr_pre::friend_passwd, w->friend_passwd);
      break;
    case LPKT_CMD_MAKECHR2:
      size = lpkt_makechr2::kSize;
      le::store32(p + lpkt_makechr2::tzvm_id, chr->tzvm_id);
      putPasswd(p, lpkt_makechr2::passwd, w);
      // The character record is taken from the selected entry, so it must be filled in before the
      // request.
      TcOperationMakeWrite(&chr->character_info, p + lpkt_makechr2::character_info);
      break;
    default:
      return 0;
  }
  // The size is stored before the digest is taken because the receiver's digest covers it as well.
  le::store32(p + lpkt_header::packet_size, size);
  u8 digest[16];
  packetDigest(p, size, digest);
  // Written last: a byte changed after this point would make the identifier check fail.
  std::memcpy(p + lpkt_header::identifer, digest, 16);
  return 1;
}

int LobbyPktIdentiferCheck(lpkt_header const* pkt) {
  const u8* p = pkt->raw;
  const u32 size = le::load32(p + lpkt_header::packet_size);
  // This bounds the digest's length but does not know the buffer. The caller must make sure that
  // size bytes are readable, as replyStep does.
  if (!sizeInRange(size)) return -1;
  u8 digest[16];
  packetDigest(p, size, digest);
  return std::memcmp(digest, p + lpkt_header::identifer, 16) == 0 ? 0 : -1;
}

unsigned int LobbyPktCommandGet(lpkt_header const* pkt) {
  // Zero is returned for a bad identifier, so callers can treat it as "no command".
  if (LobbyPktIdentiferCheck(pkt) != 0) return 0;
  return le::load32(pkt->raw + lpkt_header::command) & ~LPKT_CMD_FLAG;
}

int ntLoginAnalyzePacket(lpkt_work* w, lpkt_header* inbuf) {
  // Stores the reply's data and moves the key. It does not check the identifier, so call
  // LobbyPktCommandGet first. A reply refused with 0 leaves the work record untouched, because
  // each size test comes before the first store.
  const u8* p = inbuf->raw;
  const u32 size = le::load32(p + lpkt_header::packet_size);
  if (!sizeInRange(size)) return 0;
  switch (le::load32(p + lpkt_header::command) & ~LPKT_CMD_FLAG) {
    case LPKT_CMD_KEY:
      if (size < lpkt_key::kSize) return 0;
      // The server's key is moved on once before use: if it sends k, the next password field is
      // made with next(k).
      w->md5key = rapGetMD5NextKey(w, le::load32(p + lpkt_key::key));
      w->excode_server = le::load32(p + lpkt_key::excode_server);
      break;
    case LPKT_CMD_CHR_INFO2: {
      if (size < lpkt_chr_info2::kSize) return 0;
      const u32 n = le::load32(p + lpkt_chr_info2::characters);
      // n is checked against the table first, so the product below cannot overflow.
      if (n > LPKT_CHR_MAX || lpkt_chr_info2::kSize + n * lpkt_chr_info2::kEntrySize > size) return 0;
      // Only the first n entries are overwritten; those after them keep their earlier contents, so
      // readers should go by characters.
      w->characters = n;
      for (u32 i = 0; i < n; ++i)
        LpktChrInfoRead(p + lpkt_chr_info2::character_info + i * lpkt_chr_info2::kEntrySize, &w->character_info[i]);
      w->md5key = rapGetMD5NextKey(w, w->md5key);
      break;
    }
    case LPKT_CMD_NEXT_LOGIN:
      if (size < lpkt_next_login::kSize) return 0;
      w->nextserver_ip = le::load32(p + lpkt_next_login::server_ip);
      w->nextserver_port = le::load32(p + lpkt_next_login::server_port);
      w->cache_ip = le::load32(p + lpkt_next_login::cache_ip);
      w->cache_port = le::load32(p + lpkt_next_login::cache_port);
      w->md5key = rapGetMD5NextKey(w, w->md5key);
      break;
    case LPKT_CMD_ACK:
      // Nothing is read from the body; the acknowledgement's only effect here is the key step.
      w->md5key = rapGetMD5NextKey(w, w->md5key);
      break;
    case LPKT_CMD_WORLD_LIST: {
      if (size < lpkt_world_list::kSize) return 0;
      const u32 n = le::load32(p + lpkt_world_list::sumofworld);
      // As with the characters, the count is limited first and then compared with the packet size,
      // before anything is stored.
      if (n > LPKT_WORLD_MAX || lpkt_world_list::kSize + n * lpkt_world_list::kEntrySize > size) return 0;
      w->md5key = rapGetMD5NextKey(w, w->md5key);
      w->sumofworld = n;
      for (u32 i = 0; i < n; ++i)
        LpktWorldNameRead(p + lpkt_world_list::world_name + i * lpkt_world_list::kEntrySize, &w->world_name[i]);
      break;
    }
    // Any other command changes nothing and still returns 1. replyStep calls this only for the
    // awaited command.
    default:
      break;
  }
  return 1;
}

// The result depends on the key alone; the work record is not used.
unsigned int rapGetMD5NextKey(lpkt_work*, unsigned int key) { return GetMD5NextKey(key); }

void rapMakeMD5(lpkt_work* w, int key, char const* src, char* dst) {
  // Without the option bit the 16 password bytes go out as they are, and the key has no influence
  // on the field.
  if (!(w->option & LPKT_OPTION_MD5)) {
    std::memcpy(dst, src, 16);
    return;
  }
  // With an authcode all 16 bytes count, zeros included. Otherwise only the text is digested:
  // "abc" gives a length of 3.
  int len = 16;
  if (!w->authcodef) {
    // The text ends at its terminator or at the end of its 16 bytes.
    len = 0;
    while (len < 16 && src[len] != 0) ++len;
  }
  makeMD5len(key, src, dst, len);
}
