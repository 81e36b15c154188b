// The profile service: the account's own lists (64 handle names, 64 characters, 200 friends,
// 100 black-list entries and the status) under the private-data lock, the local edits, and the
// requests that load and store them on the platform server. A request that fails leaves the
// lists as they were.
#include <cstring>
#include <memory>

#include "console/bytes/bytes.h"
#include "main/platform/online/online_internal.h"
#include "main/platform/sys/sys.h"

namespace {

// All these codes are negative, so the list functions can return them alongside a slot number or 0
// on success. ERR_NO_FREE_HANDLE also reports a full friend or black list, since addEntry shares
// it.
constexpr int ERR_CHARACTER_ATTACHED = -7168;
constexpr int ERR_NO_FREE_PLACE = -7169;
constexpr int ERR_CHARACTER_RANGE = -7171;
constexpr int ERR_HANDLE_EMPTY = -7172;
constexpr int ERR_CHARACTER_INVALID = -7173;
constexpr int ERR_NOT_IN_HANDLE = -7174;
constexpr int ERR_FRIEND_RANGE = -7175;
constexpr int ERR_HANDLE_IN_USE = -7178;
constexpr int ERR_NO_FREE_HANDLE = -7184;
constexpr int ERR_STATUS_VALUE = -7185;
constexpr int ERR_NO_HANDLE_NAME = -7186;
constexpr int ERR_HANDLE_RANGE = -7190;
constexpr int ERR_BAD_NAME = -5429;

// The flags are set by local edits and cleared when an answer to a load or store is accepted. One
// flag covers both friends and blacks, because the two tables travel in the same request. The
// status needs none: apart from clearProfile, it changes only when loadedStatus accepts an answer.
struct Profile {
  kvOblHandleName handles[64];
  kvOblCharacter characters[64];
  kvOblFriend friends[200];
  kvOblFriend blacks[100];
  pf::Status status;
  bool handlesChanged = false, charactersChanged = false, friendsChanged = false;
};

Profile g_profile;
kvLockObject_t g_lock{};

void clearProfile() {
  std::memset(g_profile.handles, 0, sizeof g_profile.handles);
  std::memset(g_profile.characters, 0, sizeof g_profile.characters);
  std::memset(g_profile.friends, 0, sizeof g_profile.friends);
  std::memset(g_profile.blacks, 0, sizeof g_profile.blacks);
  // A fresh Status has handle and character at -1, meaning none is active. kvOrbilaneSearchOblId
  // relies on that to refuse a search.
  g_profile.status = pf::Status{};
  g_profile.handlesChanged = g_profile.charactersChanged = g_profile.friendsChanged = false;
}

// Clears the lists during static initialisation. It must stay below g_profile: objects in one file
// are constructed in order of definition, so the profile is built before it is cleared.
struct Cleared {
  Cleared() { clearProfile(); }
} g_cleared;

// ---- answers -----------------------------------------------------------------------------

int loadedHandles(obl::Session&, s32, const u8* p, std::size_t n) {
  // The answer is read into a temporary because readHandles may leave its output half written when
  // it fails. Only a complete list reaches the profile, and the lock is held just for the copy.
  // That copy replaces the whole table, so local edits not yet stored are lost.
  auto list = std::make_unique<kvOblHandleName[]>(64);
  if (!pf::readHandles(p, n, list.get())) return KV_OBL_ERR_BAD_ANSWER;
  obl::PrivateLock lock;
  std::memcpy(g_profile.handles, list.get(), sizeof g_profile.handles);
  g_profile.handlesChanged = false;
  return 1;
}

int loadedCharacters(obl::Session&, s32, const u8* p, std::size_t n) {
  auto list = std::make_unique<kvOblCharacter[]>(64);
  if (!pf::readCharacters(p, n, list.get())) return KV_OBL_ERR_BAD_ANSWER;
  obl::PrivateLock lock;
  std::memcpy(g_profile.characters, list.get(), sizeof g_profile.characters);
  g_profile.charactersChanged = false;
  return 1;
}

int loadedFriends(obl::Session&, s32, const u8* p, std::size_t n) {
  auto friends = std::make_unique<kvOblFriend[]>(200);
  auto blacks = std::make_unique<kvOblFriend[]>(100);
  if (!pf::readFriends(p, n, friends.get(), blacks.get())) return KV_OBL_ERR_BAD_ANSWER;
  obl::PrivateLock lock;
  std::memcpy(g_profile.friends, friends.get(), sizeof g_profile.friends);
  std::memcpy(g_profile.blacks, blacks.get(), sizeof g_profile.blacks);
  g_profile.friendsChanged = false;
  return 1;
}

int loadedStatus(obl::Session&, s32, const u8* p, std::size_t n) {
  pf::Status st;
  if (!pf::readStatus(p, n, &st)) return KV_OBL_ERR_BAD_ANSWER;
  obl::PrivateLock lock;
  g_profile.status = st;
  return 1;
}

// The answer's fields are not looked at: the local table already holds what was sent, so only the
// flag changes.
int storedHandles(obl::Session&, s32, const u8*, std::size_t) {
  obl::PrivateLock lock;
  g_profile.handlesChanged = false;
  return 1;
}

int storedCharacters(obl::Session&, s32, const u8*, std::size_t) {
  obl::PrivateLock lock;
  g_profile.charactersChanged = false;
  return 1;
}

// Expects a 64-bit id followed by a 32-bit handle number, 12 bytes in all. Both are parked in the
// session, where kvOrbilaneSearchOblIdCheck picks them up.
int foundId(obl::Session& s, s32, const u8* p, std::size_t n) {
  if (n < 12) return KV_OBL_ERR_BAD_ANSWER;
  u64 id = le::load64(p);
  s32 handle = le::loadS32(p + 8);
  if (handle < 0 || handle >= 64) return KV_OBL_ERR_BAD_ANSWER;
  s.value64 = id;
  s.value32 = handle;
  return 1;
}

// A handle name the platform takes: no byte of 0x80 or more, and something besides blanks and
// control characters.
bool nameAccepted(const char* name) {
  if (!name) return false;
  bool visible = false;
  // Stops after 15 bytes, the same limit as copyName, so what is checked is exactly what gets
  // stored. "A b" passes, while three spaces or an empty string fail because nothing visible was
  // seen.
  for (std::size_t i = 0; i < 15 && name[i]; ++i) {
    u8 c = static_cast<u8>(name[i]);
    if (c >= 0x80) return false;
    if (c > 0x20 && c != 0x7F) visible = true;
  }
  return visible;
}

// Fills a 16-byte field. Zeroing first and copying at most 15 bytes guarantees a terminator, and a
// null name becomes an empty one.
void copyName(char* out, const char* in) {
  std::memset(out, 0, 16);
  if (in) std::memcpy(out, in, strnlen(in, 15));
}

// Writes one entry of the friend or black list and returns its number. The caller must hold the
// private-data lock, as nothing here takes it. A number of -1 asks for the first free entry; an
// explicit number overwrites that entry even when it is occupied.
int addEntry(kvOblFriend* table, int size, int number, int level, u64 oblId, int handle, const signed char* name) {
  if (number >= size || number < -1) return ERR_FRIEND_RANGE;
  if (handle < 0 || handle >= 64) return ERR_HANDLE_RANGE;
  if (number < 0) {
    for (int i = 0; i < size; ++i)
      if (!table[i].HandleNamePrimitive.bValid) {
        number = i;
        break;
      }
    // Still negative means that the loop found no free entry.
    if (number < 0) return ERR_NO_FREE_HANDLE;
  }
  kvOblFriend& f = table[number];
  // Clearing the record first keeps anything of the previous entry from surviving in fields that
  // are not set below.
  std::memset(&f, 0, sizeof f);
  f.OblId = oblId;
  // Only the low three bits are kept, so a level of 9 is stored as 1.
  f.Level = static_cast<u32>(level) & 7;
  f.Num = static_cast<u32>(number);
  f.HandleNamePrimitive.bValid = 1;
  f.HandleNamePrimitive.Num = static_cast<u64>(handle);
  copyName(f.HandleNamePrimitive.Name, reinterpret_cast<const char*>(name));
  return number;
}

}  // namespace

namespace obl {

void lockPrivate() {
  // The lock object is set up on first use. profileReset blanks it, which makes the next call here
  // set it up again.
  if (!g_lock.initialised) kvInitLockObject(&g_lock);
  kvLockObject(&g_lock);
}
void unlockPrivate() { kvUnLockObject(&g_lock); }

// Must not run while a PrivateLock is held, because the lock object itself is replaced.
void profileReset() {
  clearProfile();
  g_lock = kvLockObject_t{};
}

// Returns a copy, so the result stays valid after the lock is released. A number out of range and
// an empty slot both give an empty string.
std::string ownHandleName(int number) {
  if (number < 0 || number >= 64) return {};
  PrivateLock lock;
  const kvOblHandleName& h = g_profile.handles[number];
  if (!h.Primitive.bValid) return {};
  // The length is bounded by 16 so that a name filling its field without a terminator is not read
  // past its end.
  return std::string(h.Primitive.Name, strnlen(h.Primitive.Name, 16));
}

}  // namespace obl

// ---- requests ----------------------------------------------------------------------------------

int kvOrbilaneLoadHandleNameList() { return obl::request(pf::kLoadHandles, {}, loadedHandles); }
int kvOrbilaneLoadHandleNameListCheck(int session) { return obl::check(session, pf::kLoadHandles); }
int kvOrbilaneLoadMyStatus() { return obl::request(pf::kLoadStatus, {}, loadedStatus); }
int kvOrbilaneLoadMyStatusCheck(int session) { return obl::check(session, pf::kLoadStatus); }
int kvOrbilaneLoadCharacterList() { return obl::request(pf::kLoadCharacters, {}, loadedCharacters); }
int kvOrbilaneLoadCharacterListCheck(int session) { return obl::check(session, pf::kLoadCharacters); }
int kvOrbilaneLoadFriendList() { return obl::request(pf::kLoadFriends, {}, loadedFriends); }
int kvOrbilaneLoadFriendListCheck(int session) { return obl::check(session, pf::kLoadFriends); }

int kvOrbilaneStoreHandleNameList() {
  std::vector<u8> fields;
  {
    // The inner scope limits the lock to serialising the table; the request is made after it is
    // released.
    obl::PrivateLock lock;
    pf::writeHandles(fields, g_profile.handles);
  }
  return obl::request(pf::kStoreHandles, fields, storedHandles);
}
int kvOrbilaneStoreHandleNameListCheck(int session) { return obl::check(session, pf::kStoreHandles); }

int kvOrbilaneStoreCharacterList() {
  std::vector<u8> fields;
  {
    obl::PrivateLock lock;
    pf::writeCharacters(fields, g_profile.characters);
  }
  return obl::request(pf::kStoreCharacters, fields, storedCharacters);
}
int kvOrbilaneStoreCharacterListCheck(int session) { return obl::check(session, pf::kStoreCharacters); }

int kvOrbilaneStoreFriendList() {
  std::vector<u8> fields;
  {
    obl::PrivateLock lock;
    pf::writeFriends(fields, g_profile.friends, g_profile.blacks);
  }
  // Unlike the handle and character stores, this one hands the answer to loadedFriends. The server
  // therefore answers with a full friend and black list, which replaces both local tables.
  return obl::request(pf::kStoreFriends, fields, loadedFriends);
}
int kvOrbilaneStoreFriendListCheck(int session) { return obl::check(session, pf::kStoreFriends); }

// Builds a complete status from the current one plus the given changes. For handle and character,
// -2 keeps the current value and -1 selects none; for the other arguments a negative value keeps
// it. For example, (-2, 5, -1, 2, -1, -1) changes only the character to 5 and the open status to
// 2.
int kvOrbilaneChangeMyStatus(int handleNumber, int characterIndex, int onlineMessage, int openStatus,
                             int friendMode, int contentsClass) {
  if (handleNumber != -2 && (handleNumber < -1 || handleNumber >= 64)) return ERR_HANDLE_RANGE;
  if (characterIndex != -2 && (characterIndex < -1 || characterIndex >= 64)) return ERR_CHARACTER_RANGE;
  // Only values that are too large are refused here; negative ones pass because they mean no
  // change.
  if (onlineMessage >= 2 || openStatus >= 5) return ERR_STATUS_VALUE;
  pf::Status st;
  {
    obl::PrivateLock lock;
    // The edits are made on a copy. g_profile.status stays as it is until loadedStatus accepts the
    // server's answer, so a failed request leaves the old status in force.
    st = g_profile.status;
  }
  if (handleNumber != -2) st.handle = handleNumber;
  if (characterIndex != -2) st.character = characterIndex;
  if (onlineMessage >= 0) st.onlineMessage = onlineMessage;
  if (openStatus >= 0) st.open = openStatus;
  if (friendMode >= 0) st.friendMode = friendMode;
  // A class outside 0..1023 is ignored instead of being reported as an error.
  if (contentsClass >= 0 && contentsClass < 1024) st.contentsClass = static_cast<u16>(contentsClass);
  std::vector<u8> fields;
  pf::writeStatus(fields, st);
  return obl::request(pf::kChangeStatus, fields, loadedStatus);
}
int kvOrbilaneChangeMyStatusCheck(int session) { return obl::check(session, pf::kChangeStatus); }

int kvOrbilaneSearchOblId(int contentsClass, u64 contentsUserId, u32 contentsUserSubId) {
  {
    obl::PrivateLock lock;
    // A search needs an active handle name; without one it ends here and no request is made.
    if (g_profile.status.handle < 0) return ERR_NO_HANDLE_NAME;
  }
  // Layout: class at offset 0 in two bytes, two zero bytes, sub-id at 4 and user id at 8.
  std::vector<u8> f(16, 0);
  le::store16(&f[0], static_cast<u16>(contentsClass));
  le::store32(&f[4], contentsUserSubId);
  le::store64(&f[8], contentsUserId);
  return obl::request(pf::kSearchId, f, foundId);
}

int kvOrbilaneSearchOblIdCheck(int session, u64* oblId, s32* handleNumber) {
  obl::Session ended;
  int r = obl::check(session, pf::kSearchId, &ended);
  // The outputs are written only on success. For any other result the caller's variables keep
  // their old values, and either pointer may be null.
  if (r > 0) {
    if (oblId) *oblId = ended.value64;
    if (handleNumber) *handleNumber = ended.value32;
  }
  return r;
}

int kvOrbilaneAbortSession(int session) { return obl::abort(session); }

// ---- the lists ---------------------------------------------------------------------------------

int kvOrbilaneGetHandleNameInfo(int slot, kvOblHandleName* out) {
  // The cast folds both range checks into one: -1 becomes 4294967295, which is also at least 64.
  if (static_cast<unsigned>(slot) >= 64) return ERR_HANDLE_RANGE;
  if (!out) return -2056;
  obl::PrivateLock lock;
  *out = g_profile.handles[slot];
  return 0;
}

int kvOrbilaneSetHandleNameInfo(int slot, const kvOblHandleName* in) {
  if (static_cast<unsigned>(slot) >= 64) return ERR_HANDLE_RANGE;
  if (!in) return -2056;
  obl::PrivateLock lock;
  g_profile.handles[slot] = *in;
  // The record's own number is forced to match its slot, and the name is terminated, whatever the
  // caller passed in.
  g_profile.handles[slot].Primitive.Num = static_cast<u64>(slot);
  g_profile.handles[slot].Primitive.Name[15] = 0;
  g_profile.handlesChanged = true;
  return 0;
}

int kvOrbilaneGetCharacterInfo(int index, kvOblCharacter* out) {
  if (static_cast<unsigned>(index) >= 64) return ERR_CHARACTER_RANGE;
  if (!out) return -2056;
  obl::PrivateLock lock;
  *out = g_profile.characters[index];
  return 0;
}

int kvOrbilaneGetFriendInfo(int number, kvOblFriend* out) {
  if (static_cast<unsigned>(number) >= 200) return ERR_FRIEND_RANGE;
  if (!out) return -2056;
  obl::PrivateLock lock;
  *out = g_profile.friends[number];
  // The number is set from the position in the returned copy, so an empty entry, whose stored
  // fields are zero, still reports where it sits.
  out->Num = static_cast<u32>(number);
  return 0;
}

int kvOrbilaneGetBlackInfo(int number, kvOblFriend* out) {
  if (static_cast<unsigned>(number) >= 100) return ERR_FRIEND_RANGE;
  if (!out) return -2056;
  obl::PrivateLock lock;
  *out = g_profile.blacks[number];
  out->Num = static_cast<u32>(number);
  return 0;
}

int kvOrbilaneGetActiveHandleNameNumber() {
  obl::PrivateLock lock;
  return g_profile.status.handle;
}
int kvOrbilaneGetActiveCharacterIndex() {
  obl::PrivateLock lock;
  return g_profile.status.character;
}
int kvOrbilaneGetCurrentOpenStatus() {
  obl::PrivateLock lock;
  return g_profile.status.open;
}
int kvOrbilaneGetCurrentOnlineMessageMode() {
  obl::PrivateLock lock;
  return g_profile.status.onlineMessage;
}
u16 kvOrbilaneGetCurrentContentsClass() {
  obl::PrivateLock lock;
  return g_profile.status.contentsClass;
}

// Any negative slot means the first free one, and the slot actually used is returned. An explicit
// slot must be free: unlike addEntry, this function never overwrites a valid entry.
int kvOrbilaneAddHandleNameList(int slot, int openLevel, const char* name) {
  if (slot >= 64) return ERR_HANDLE_RANGE;
  if (!nameAccepted(name)) return ERR_BAD_NAME;
  obl::PrivateLock lock;
  if (slot < 0) {
    for (int i = 0; i < 64; ++i)
      if (!g_profile.handles[i].Primitive.bValid) {
        slot = i;
        break;
      }
    if (slot < 0) return ERR_NO_FREE_HANDLE;
  } else if (g_profile.handles[slot].Primitive.bValid) {
    return ERR_HANDLE_IN_USE;
  }
  kvOblHandleName& h = g_profile.handles[slot];
  std::memset(&h, 0, sizeof h);
  h.Primitive.bValid = 1;
  h.Primitive.Num = static_cast<u64>(slot);
  copyName(h.Primitive.Name, name);
  // Two bits are kept, so an open level of 5 is stored as 1.
  h.OpenLevel = static_cast<u8>(openLevel & 3);
  g_profile.handlesChanged = true;
  return slot;
}

int kvOrbilaneDeleteHandleNameList(int slot) {
  if (static_cast<unsigned>(slot) >= 64) return ERR_HANDLE_RANGE;
  obl::PrivateLock lock;
  kvOblHandleName& h = g_profile.handles[slot];
  if (!h.Primitive.bValid) return ERR_HANDLE_EMPTY;
  // Characters refer back to their handle by slot number. Those links are cut first; otherwise a
  // name added later in this slot would appear to own the old characters.
  for (auto& c : g_profile.characters)
    if (c.Primitive.bValid && c.bAttached && c.HandleNumber == static_cast<unsigned>(slot)) {
      c.bAttached = 0;
      c.HandleNumber = 0;
      c.PlaceIndex = 0;
    }
  std::memset(h.CharacterIndexArray, 0, sizeof h.CharacterIndexArray);
  // Clearing bValid is enough to free the slot. The old name bytes stay until
  // kvOrbilaneAddHandleNameList wipes the record.
  h.Primitive.bValid = 0;
  g_profile.handlesChanged = g_profile.charactersChanged = true;
  return 0;
}

// The link is kept on both sides and must change together: the handle lists the character in one
// of eight places, and the character records the handle and the place. Attaching character 12 to
// slot 3 with places 0 and 1 taken sets place 2 to 12, then HandleNumber to 3 and PlaceIndex to 2.
int kvOrbilaneAttachCharacter(int character, int slot) {
  if (static_cast<unsigned>(character) >= 64) return ERR_CHARACTER_RANGE;
  if (static_cast<unsigned>(slot) >= 64) return ERR_HANDLE_RANGE;
  obl::PrivateLock lock;
  kvOblHandleName& h = g_profile.handles[slot];
  kvOblCharacter& c = g_profile.characters[character];
  if (!h.Primitive.bValid) return ERR_HANDLE_EMPTY;
  if (!c.Primitive.bValid) return ERR_CHARACTER_INVALID;
  if (c.bAttached) return ERR_CHARACTER_ATTACHED;
  // Also looks at the handle's side, so a character already listed there is not entered twice even
  // if its own bAttached is clear.
  for (auto& place : h.CharacterIndexArray)
    if (place.bValid && place.Num == static_cast<unsigned>(character)) return ERR_CHARACTER_ATTACHED;
  for (int i = 0; i < 8; ++i) {
    kvOblCharacterIndex& place = h.CharacterIndexArray[i];
    if (place.bValid) continue;
    place.bValid = 1;
    place.Num = static_cast<u8>(character);
    c.bAttached = 1;
    c.HandleNumber = static_cast<u8>(slot);
    c.PlaceIndex = static_cast<u8>(i);
    g_profile.handlesChanged = g_profile.charactersChanged = true;
    return 0;
  }
  return ERR_NO_FREE_PLACE;
}

// Goes by the handle's places, not by the character's bAttached. The loop has no early exit, so
// every place naming the character is emptied.
int kvOrbilaneDetachCharacter(int character, int slot) {
  if (static_cast<unsigned>(character) >= 64) return ERR_CHARACTER_RANGE;
  if (static_cast<unsigned>(slot) >= 64) return ERR_HANDLE_RANGE;
  obl::PrivateLock lock;
  kvOblHandleName& h = g_profile.handles[slot];
  kvOblCharacter& c = g_profile.characters[character];
  if (!h.Primitive.bValid) return ERR_HANDLE_EMPTY;
  if (!c.Primitive.bValid) return ERR_CHARACTER_INVALID;
  bool found = false;
  for (auto& place : h.CharacterIndexArray)
    if (place.bValid && place.Num == static_cast<unsigned>(character)) {
      place.bValid = 0;
      place.Num = 0;
      found = true;
    }
  // Nothing has been changed at this point, so the character keeps a link it may have to another
  // handle.
  if (!found) return ERR_NOT_IN_HANDLE;
  c.bAttached = 0;
  c.HandleNumber = 0;
  c.PlaceIndex = 0;
  g_profile.handlesChanged = g_profile.charactersChanged = true;
  return 0;
}

int kvOrbilaneAddFriendList(int number, int level, u64 oblId, int handleNameNumber, const signed char* name) {
  obl::PrivateLock lock;
  int r = addEntry(g_profile.friends, 200, number, level, oblId, handleNameNumber, name);
  // 0 is a valid entry number, hence the test for r >= 0.
  if (r >= 0) g_profile.friendsChanged = true;
  return r;
}

int kvOrbilaneAddBlackList(int number, int level, u64 oblId, int handleNameNumber, const signed char* name) {
  obl::PrivateLock lock;
  int r = addEntry(g_profile.blacks, 100, number, level, oblId, handleNameNumber, name);
  // Leaving here on failure keeps the friend list intact when the black-list entry could not be
  // made. The match below needs both the id and the handle number, so a friend entry for the same
  // id under another handle stays.
  if (r < 0) return r;
  // An entry on the black list leaves the friend list.
  for (auto& f : g_profile.friends)
    if (f.HandleNamePrimitive.bValid && f.OblId == oblId &&
        f.HandleNamePrimitive.Num == static_cast<u64>(handleNameNumber))
      std::memset(&f, 0, sizeof f);
  g_profile.friendsChanged = true;
  return r;
}
