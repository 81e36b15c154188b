/*
 * Reads the settings block held in the current zone and queues requests to change it on the
 * server. gcConfSet2 and gcConfSend build a record in a send-queue slot and leave the block alone;
 * RecvConf, registered by gcConfInit, is what copies the server's version over it. Until that
 * answer arrives the getters keep returning the old values. The value getters return 0 without a
 * zone, which a caller cannot tell from a field that is 0.
 */
#include "main/net/game_cli/gc_conf.h"

#include <cstring>

#include "console/bytes/bytes.h"
#include "main/core/diag.h"
#include "main/net/game_cli/gc_record_view.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_print.h"

namespace {

constexpr const char* kSource = "gcconf";

// The configuration request (client command 220, 20 bytes): ConfData at 4, SetFlg at 16
// (0 the whole block, 1 switch the marked fields on, 2 switch them off).
class GP_CLI_CONFIG {
  GC_REC_VIEW(GP_CLI_CONFIG, 20)
  GC_REC_BYTES(ConfData, 4, SAVE_CONF::kSize)
  GC_REC_U8(SetFlg, 16)
};
static_assert(sizeof(GP_CLI_CONFIG) == 20);

// The server's configuration (command 180, 20 bytes): ConfData at 4; the GmLevel byte at 16
// is not read (the level inside ConfData is the one in force), so a record is taken as far as
// its ConfData.
class GP_SERV_CONFIG {
  GC_REC_VIEW(GP_SERV_CONFIG, 20)
  GC_REC_BYTES(ConfData, 4, SAVE_CONF::kSize)
};
// 4 + 12 = 16 bytes, so a record that stops right after ConfData is still accepted although the
// full one has 20.
constexpr unsigned kServConfigRead = GP_SERV_CONFIG::kConfDataOff + GP_SERV_CONFIG::kConfDataSize;
static_assert(sizeof(GP_SERV_CONFIG) == 20);

void fail(int line, const char* text) {
  ErrNoSet(kSource, static_cast<u32>(line));
  err_print("%s", text);
}

// Points into the zone itself, so the result is good only as long as that zone is; each function
// fetches it anew and checks for null.
SAVE_CONF* block() { return pGlobalNowZone ? &pGlobalNowZone->ConfSys.ConfData : nullptr; }

// A request slot (keys 1, 1: a configuration request still queued is taken over).
GP_CLI_CONFIG* slot(int line) {
  GP_GAME* g = gcZoneSendQueSearch(GP_CLI_COMMAND_CONFIG, 1, 1);
  if (!g) {
    fail(line, "pSend = (GP_CLI_CONFIG*)gcZoneSendQueSearch( GP_CLI_COMMAND_CONFIG , 1 , 1 )\n");
    return nullptr;
  }
  return GP_CLI_CONFIG::at(g);
}

}  // namespace

char gcConfInit() {
  if (!gcZoneRecvCallBack2(GP_SERV_COMMAND_CONFIG, RecvConf)) {
    fail(__LINE__, "gcZoneRecvCallBack2( GP_SERV_COMMAND_CONFIG , (COMMAND_FUNC)RecvConf )\n");
    return 0;
  }
  return 1;
}

char gcConfProc() { return 1; }
char gcConfEnd() { return 1; }

// The new value comes from the kept block, so two calls before the server answers ask for the same
// thing: with AwayFlg 0 both request 1, and the second does not undo the first. LANGUAGE is
// refused here because a two-bit field has no opposite.
char gcConfSet(int kind) {
  const SAVE_CONF* c = block();
  if (!c) {
    fail(__LINE__, "pGlobalNowZone\n");
    return 0;
  }
  u8 now = 0;
  switch (kind) {
    case GC_CONF_KIND_ANONYMITY: now = c->AnonymityFlg(); break;
    case GC_CONF_KIND_AWAY: now = c->AwayFlg(); break;
    case GC_CONF_KIND_INVITE: now = c->InviteFlg(); break;
    case GC_CONF_KIND_AUTOTARGET: now = c->AutoTargetOffFlg(); break;
    case GC_CONF_KIND_AUTOPARTY: now = c->AutoPartyFlg(); break;
    default:
      fail(__LINE__, "ERR_GOTO\n");
      return 0;
  }
  return gcConfSet2(kind, now == 0 ? 1 : 0);
}

// ConfData works as a mask here: it starts as zeroes, one field is marked, and SetFlg gives the
// direction. Switching AWAY off sends byte 0 as 0x02 with SetFlg 2.
char gcConfSet2(int kind, u8 value) {
  if (!pGlobalNowZone) {
    fail(__LINE__, "pGlobalNowZone\n");
    return 0;
  }
  // The field the request marks.
  SAVE_CONF mark;
  switch (kind) {
    case GC_CONF_KIND_ANONYMITY: mark.SetAnonymityFlg(1); break;
    case GC_CONF_KIND_AWAY: mark.SetAwayFlg(1); break;
    case GC_CONF_KIND_INVITE: mark.SetInviteFlg(1); break;
    case GC_CONF_KIND_LANGUAGE: mark.SetLanguage(1); break;
    case GC_CONF_KIND_AUTOTARGET: mark.SetAutoTargetOffFlg(1); break;
    case GC_CONF_KIND_AUTOPARTY: mark.SetAutoPartyFlg(1); break;
    default:
      fail(__LINE__, "ERR_GOTO\n");
      return 0;
  }
  // Taken only after the switch, so a refused kind never occupies or takes over a queue slot.
  GP_CLI_CONFIG* r = slot(__LINE__);
  if (!r) return 0;
  std::memcpy(r->ConfData(), mark.bytes(), SAVE_CONF::kSize);
  // Off has to be 2, because 0 would make the server read the nearly empty mask as the whole
  // block.
  r->SetSetFlg(value != 0 ? 1 : 2);
  gcZoneSendQueSet(GP_GAME::at(r->bytes()), GP_CLI_CONFIG::kSize, 0);
  return 1;
}

char gcConfSend() {
  const SAVE_CONF* c = block();
  if (!c) {
    fail(__LINE__, "pGlobalNowZone\n");
    return 0;
  }
  GP_CLI_CONFIG* r = slot(__LINE__);
  if (!r) return 0;
  std::memcpy(r->ConfData(), c->bytes(), SAVE_CONF::kSize);
  r->SetSetFlg(0);
  gcZoneSendQueSet(GP_GAME::at(r->bytes()), GP_CLI_CONFIG::kSize, 0);
  return 1;
}

char gcConfGet(SAVE_CONF** out) {
  SAVE_CONF* c = block();
  if (!c) {
    fail(__LINE__, "pGlobalNowZone\n");
    return 0;
  }
  // A null out is allowed; the call then only tells whether a zone exists.
  if (out) *out = c;
  return 1;
}

int gcConfGet2(int kind) {
  const SAVE_CONF* c = block();
  if (!c) {
    fail(__LINE__, "pGlobalNowZone\n");
    return 0;
  }
  switch (kind) {
    case GC_CONF_KIND_ANONYMITY: return c->AnonymityFlg();
    case GC_CONF_KIND_AWAY: return c->AwayFlg();
    case GC_CONF_KIND_INVITE: return c->InviteFlg();
    case GC_CONF_KIND_LANGUAGE: return c->Language();
    case GC_CONF_KIND_AUTOTARGET: return c->AutoTargetOffFlg();
    case GC_CONF_KIND_AUTOPARTY: return c->AutoPartyFlg();
    default: return 0;
  }
}

int gcConfGmLevelGet() {
  // Tested before the block so that asking outside play gives a quiet 0 instead of an error
  // report.
  if (!is_playing || !is_netconnected) return 0;
  const SAVE_CONF* c = block();
  if (!c) {
    fail(__LINE__, "ERR_GOTO\n");
    return 0;
  }
  return c->GmLevel();
}

int gcConfInvisGet() {
  const SAVE_CONF* c = block();
  if (!c) {
    fail(__LINE__, "ERR_GOTO\n");
    return 0;
  }
  return c->InvisFlg();
}

int gcConfSysMesFilterLevelGet() {
  const SAVE_CONF* c = block();
  if (!c) {
    fail(__LINE__, "ERR_GOTO\n");
    return 0;
  }
  return c->SysMesFilterLevel();
}

char RecvConf(GC_ZONE* pZone, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  const GP_SERV_CONFIG* r = pZone ? gcRecordAs<GP_SERV_CONFIG>(pRecv, {}, kServConfigRead) : nullptr;
  if (!r) return 1;
  // All 12 bytes are replaced, GmLevel included, so edits made through gcConfGet are lost if this
  // arrives before gcConfSend has copied them.
  std::memcpy(pZone->ConfSys.ConfData.bytes(), r->ConfData(), SAVE_CONF::kSize);
  return 1;
}
