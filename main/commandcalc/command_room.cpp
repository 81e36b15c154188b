// The developer words that exercise the player bazaar, the own room (entering and leaving, the
// room view, the garden pots, the room's job figure) and synthesis without their windows
// (docs/commands.md, "Bazaar, room and synthesis words").
#include <cstdio>
#include <cstdlib>

#include "main/commandcalc/command_handlers.h"
#include "main/commandcalc/command_helpers.h"
#include "main/commandcalc/commandcalc.h"
#include "main/net/game_cli/gc_bazaar.h"
#include "main/net/game_cli/gc_combine.h"
#include "main/net/game_cli/gc_item.h"
#include "main/net/game_cli/gc_myroom.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_print.h"
#include "main/ui/input_ctrl.h"
#include "main/windows/room/myroom.h"

namespace {

// Decides both room words: COM_MYROOM leaves when the bit is set and enters when it is clear, and
// COM_FURNITURE does nothing without it.
constexpr u32 kInOwnRoom = 0x100;  // the zone flag word's room bit
// Used twice: the map COM_MYROOM enters when no number is given, and the map the room view is
// built for.
constexpr int kOwnRoomMap = 254;
// Slots run from 0 to 80, so the cast to u8 in the listing loses nothing.
constexpr int kBazaarSlots = 81;
constexpr u8 kBazaarLock = 25;  // LockFlg of an item set out in the own bazaar
constexpr int kRoomStorage = 1;

const char* word(int i) { return i < argc ? argv[i] : nullptr; }
// Passes a null word on to atonN when word i is missing; givenByte and given test for the word
// first and so keep their fallback.
int number(int i) { return atonN(word(i)); }
// Word i's number as a byte when the word is given (a malformed one gives 255), else `fallback`.
u8 givenByte(int i, u8 fallback) { return word(i) ? static_cast<u8>(number(i) & 0xFF) : fallback; }
// The fallback covers only a missing word. A malformed one passes atonN's own result through, and
// nothing is masked to a byte as in givenByte.
int given(int i, int fallback) { return word(i) ? number(i) : fallback; }

// Only a queue result of 1 counts as success. The sign of the returned number carries the outcome:
// cmdnum when queued, -cmdnum when not.
int reported(int cmdnum, char queued, const char* ok, const char* err) {
  wng_print("%s", queued == 1 ? ok : err);
  return queued == 1 ? cmdnum : -cmdnum;
}

// One item line: index, number, count, price, then the 24 attribute bytes.
void itemLine(const GC_ITEM_HEAD& h, const u8 (&data)[24]) {
  // The attribute part needs 24 * 2 digits plus two extra blanks after bytes 7, 15 and 23, 54
  // characters in all, so the line has ample room.
  char line[256];
  int n = std::snprintf(line, sizeof line, "%2d item(%4d)x%2d Praice %d  ", h.ItemIndex, h.ItemNo, static_cast<int>(h.stack),
                        static_cast<int>(h.Price));
  // snprintf returns the length it wanted, not the length it wrote, so n can pass the end of the
  // line. Testing n first keeps the remaining size from wrapping round. "%2x" pads with a blank: 5
  // prints as " 5".
  for (int i = 0; i < 24 && n < static_cast<int>(sizeof line); ++i)
    n += std::snprintf(line + n, sizeof line - static_cast<size_t>(n), (i % 8 == 7) ? "%2x  " : "%2x", data[i]);
  wng_print("%s", line);
}

// The room-storage record of a pot or seed index (index 0 always has one).
const GC_ITEM_DATA* roomItem(u8 index) { return gcItemIndex(kRoomStorage, index); }

// Takes the synthesis answer and drops it; COM_COMBINE passes it because gcCombine is given a
// callback.
void cmbrecv(const GP_COMBINE_ANS*) {}

}  // namespace

// ---- the bazaar --------------------------------------------------------------------------------

int cmdf_COM_BAZAAR_LIST(char*, char*, int cmdnum) {
  // Only the presence of word 1 matters, not its text: without it the list received from another
  // bazaar is shown, with it the own items set out for sale.
  if (!word(1)) {
    for (int slot = 0; slot < kBazaarSlots; ++slot)
      if (const GC_BAZAAR_YOULIST* r = pgcBazaarYouList(static_cast<u8>(slot))) itemLine(r->Head, r->Data);
  } else {
    // The next call takes no argument, so the position of the walk is kept outside this loop. Do
    // not start another item walk inside it.
    for (GC_ITEM_DATA* d = gcItemLookStart(0); d; d = gcItemLookNext())
      if (d->Head.LockFlg == kBazaarLock) itemLine(d->Head, d->Data);
  }
  wng_print("\n");
  wng_print("\n");
  return cmdnum;
}

int cmdf_COM_BAZAAR_EXIT(char*, char*, int cmdnum) {
  return reported(cmdnum, gcBazaarExitSet(), "gcBazaarExitSet.\n", "gcBazaarExitSet ERR!\n");
}
// Word 1 is the item index and word 2 the price: "3 500" offers item 3 at 500. Missing words count
// as 0. The error line repeats both numbers as they were parsed, which shows a mistyped word.
int cmdf_COM_BAZAAR_SET(char*, char*, int cmdnum) {
  const u8 index = givenByte(1, 0);
  const int price = given(2, 0);
  if (gcBazaarItemSet(index, static_cast<u32>(price)) != 1) {
    wng_print("gcBazaarItemSet(ItemIndex%d Price%d) ERR!\n", index, price);
    return -cmdnum;
  }
  wng_print("gcBazaarItemSet.\n");
  return cmdnum;
}
int cmdf_COM_BAZAAR_OPEN(char*, char*, int cmdnum) {
  return reported(cmdnum, gcBazaarOpenSet(), "gcBazaarOpenSet.\n", "gcBazaarOpenSet ERR!\n");
}
int cmdf_COM_BAZAAR_CLOSE(char*, char*, int cmdnum) {
  return reported(cmdnum, gcBazaarCloseSet(givenByte(1, 0)), "gcBazaarCloseSet.\n", "gcBazaarCloseSet ERR!\n");
}
int cmdf_COM_BAZAAR_REQ(char*, char*, int cmdnum) {
  // The bazaar asked for is that of the main target. Without an input control or a target there is
  // no id to send, so the word fails before any request.
  const CHAR_ID* t = g_pDuInputCtrl ? g_pDuInputCtrl->m_MainTarget.GetTargetCharID() : nullptr;
  if (!t) {
    wng_print("no target for gcBazaarListReq(), Err!\n");
    return -cmdnum;
  }
  // The request takes the guide number as 16 bits, so only its low half is sent; the unique number
  // goes whole.
  return reported(cmdnum, gcBazaarListReq(t->UniqueNo, static_cast<u16>(t->GuideNo & 0xFFFF)), "gcBazaarListReq.\n",
                  "gcBazaarListReq() Err!\n");
}
// Word 1 is the slot, 0 when missing, and word 2 the count, 1 when missing, so a bare command asks
// for one piece from slot 0.
int cmdf_COM_BAZAAR_BUY(char*, char*, int cmdnum) {
  return reported(cmdnum, gcBazaarBuyReq(givenByte(1, 0), static_cast<u32>(given(2, 1))), "gcBazaarBuyReq.\n",
                  "gcBazaarBuyReq ERR!\n");
}

// ---- the room ---------------------------------------------------------------------------------

int cmdf_COM_MYROOM(char*, char*, int cmdnum) {
  // The zone flag makes one word serve both ways. Inside the room a map number is ignored.
  // Outside, std::atoi turns a word that is no number into map 0, not the default map.
  if (gcZoneFlg() & kInOwnRoom)
    gcMyroomExit();
  else
    gcMyroomEnter(static_cast<u16>(argc >= 2 ? std::atoi(argv[1]) : kOwnRoomMap));
  return cmdnum;
}

int cmdf_COM_FURNITURE(char*, char*, int cmdnum) {
  // Outside the own room the view is neither made nor deleted, and the word still reports success.
  if (!(gcZoneFlg() & kInOwnRoom)) return cmdnum;
  // The global pointer is the open or closed state: null means no view, so each call inside the
  // room flips it.
  if (!g_pRoMyroom) {
    g_pRoMyroom = new RoMyroom(kOwnRoomMap);
  } else {
    delete g_pRoMyroom;
    // Cleared so that the next call builds a new view instead of deleting the old one twice.
    g_pRoMyroom = nullptr;
  }
  return cmdnum;
}

int cmdf_COM_PLANT_ADD(char*, char*, int cmdnum) {
  // Both words are required here, while the check, crop and stop words fall back to pot 0.
  if (!word(1) || !word(2)) return -cmdnum;
  const u8 pot = givenByte(1, 0), seed = givenByte(2, 0);
  const GC_ITEM_DATA* p = roomItem(pot);
  const GC_ITEM_DATA* s = roomItem(seed);
  // The request names pot and seed by index and item number together, and the numbers come from
  // these records, so an empty index ends the command.
  if (!p || !s) return -cmdnum;
  return reported(cmdnum, gcMyroomPlantAddSet(pot, p->Head.ItemNo, seed, s->Head.ItemNo), "gcMyroomPlantAddSet.\n",
                  "gcMyroomPlantAddSet ERR!\n");
}
int cmdf_COM_PLANT_CHECK(char*, char*, int cmdnum) {
  const u8 pot = givenByte(1, 0);
  const GC_ITEM_DATA* p = roomItem(pot);
  if (!p) return -cmdnum;
  return reported(cmdnum, gcMyroomPlantCheckSet(pot, p->Head.ItemNo), "gcMyroomPlantCheckSet.\n", "gcMyroomPlantCheckSet ERR!\n");
}
int cmdf_COM_PLANT_CROP(char*, char*, int cmdnum) {
  const u8 pot = givenByte(1, 0);
  const GC_ITEM_DATA* p = roomItem(pot);
  if (!p) return -cmdnum;
  return reported(cmdnum, gcMyroomPlantCropSet(pot, p->Head.ItemNo, 0), "gcMyroomPlantCropSet.\n", "gcMyroomPlantCropSet ERR!\n");
}
int cmdf_COM_PLANT_STOP(char*, char*, int cmdnum) {
  const u8 pot = givenByte(1, 0);
  const GC_ITEM_DATA* p = roomItem(pot);
  if (!p) return -cmdnum;
  return reported(cmdnum, gcMyroomPlantStopSet(pot, p->Head.ItemNo), "gcMyroomPlantStopSet.\n", "gcMyroomPlantStopSet ERR!\n");
}

int cmdf_COM_ROZEVA(char*, char*, int cmdnum) {
  return reported(cmdnum, gcMyroomRozevaChengeSet(), "gcMyroomRozevaChengeSet.\n", "gcMyroomRozevaChengeSet ERR!\n");
}
int cmdf_COM_ROZEVA_JOB(char*, char*, int cmdnum) {
  // The present jobs are the defaults, so giving only word 1 changes the main job and sends the
  // support job as it is. Without the record there is nothing to fall back on. A malformed word
  // sends 255, not the present job.
  const GP_MYROOM_ROZEVA* r = gcMyroomRozevaGet();
  if (!r) return -cmdnum;
  return reported(cmdnum, gcMyroomJobChangeSet(givenByte(1, r->mjob_no), givenByte(2, r->sjob_no)), "gcMyroomJobChangeSet.\n",
                  "gcMyroomJobChangeSet ERR!\n");
}

// ---- synthesis --------------------------------------------------------------------------------

int cmdf_COM_COMBINE(char*, char*, int cmdnum) {
  // Zeroed storage with the request laid over it. It lives on the stack and ends with this call.
  u8 bytes[sizeof(GP_COMBINE_ASK)] = {};  // CrystalIdx and the table numbers stay 0
  GP_COMBINE_ASK& ask = *GP_COMBINE_ASK::at(bytes);
  ask.SetCrystal(5);
  // The count must match the SetItemNo calls below, which fill places 0 and 1.
  ask.SetItems(2);
  ask.SetItemNo(0, 5);
  ask.SetItemNo(1, 1);
  gcCombine(&ask, cmbrecv);
  return cmdnum;
}
