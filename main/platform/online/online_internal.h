// Inside the platform online library: the connection's transport and its request sessions,
// shared by the library's files.
#pragma once

#include <string>
#include <vector>

#include "main/platform/online/online.h"
#include "main/platform/online/platform_frames.h"

namespace obl {

// ---- time --------------------------------------------------------------------------------
u64 nowMs();  // virtual milliseconds

// ---- the connection's state (oblcon.cpp) -------------------------------------------------
struct Allocators {
  kvOblAllocFunc allocate = nullptr;
  kvOblFreeFunc release = nullptr;
  kvOblReallocFunc reallocate = nullptr;
};
const Allocators& allocators();

// What the sign-in gave.
struct SignIn {
  bool valid = false;
  u64 userId = 0;
  s32 userIndex = -1;
  u16 udpPort = 0;
  s16 gameIndex = -1;
  u8 random[16] = {};
  u8 authCode[52] = {};
};
const SignIn& signIn();

// ---- the character-code tables (code_tables.cpp) ------------------------------------------
void codeTablesStart();  // conversions have the tables read when they first need them
void codeTablesEnd();    // withdrawn and freed
void codeTablesReset();  // forgotten (tests; the memory went with its console)
int connectionSocket();  // -1 when none

// ---- request sessions ---------------------------------------------------------------------
// A session waits for one answer. On its answer `done` runs (under no lock) with the status and
// the fields; it returns the session's result (positive) or a negative code, and may keep
// results in the session's state.
struct Session;
using Done = int (*)(Session& s, s32 status, const u8* fields, std::size_t size);
struct Session {
  bool used = false;
  bool finished = false;
  int result = 0;
  u32 kind = 0;
  u32 ticket = 0;
  u64 started = 0;
  Done done = nullptr;
  void* out = nullptr;      // where the answer goes (a header array, a body, a record)
  void* out2 = nullptr;
  int outSize = 0;
  s32 expected = 0;         // a size the answer must carry
  u64 value64 = 0;          // results kept for the Check call
  s32 value32 = 0;
};
// Opens a session and sends its frame; the session number (0-15), or a negative code. `out`
// and `outSize` are where its answer goes (set before anything is sent: the answer may come
// at once).
int request(u32 kind, const std::vector<u8>& fields, Done done, void* out = nullptr, int outSize = 0);
// Polls the connection, then the session: negative, 0 busy, positive done (the slot is freed
// when it reports an end).
// `ended`, when given, receives the session as it ended, before its slot is freed.
int check(int session, u32 kind, Session* ended = nullptr);
int abort(int session);
bool online();

// ---- the profile's lists (profile.cpp) ------------------------------------------------------
void profileReset();
void lockPrivate();
void unlockPrivate();
struct PrivateLock {
  PrivateLock() { lockPrivate(); }
  ~PrivateLock() { unlockPrivate(); }
};
// The own handle name of a number ("" when none) and the own user id.
std::string ownHandleName(int number);

// ---- the input notices that restart the idle timer -----------------------------------------
void noteInput();

// ---- message sequence (message.cpp) ---------------------------------------------------------
void messageReset();

// ---- settings the launcher hands over ------------------------------------------------------
u16 platformPort();               // the port of --server platform
bool formKey(u8 key[8]);          // the setting platform-form-key (16 hexadecimal digits)

}  // namespace obl
