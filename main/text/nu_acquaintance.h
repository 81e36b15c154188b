// The tell partners: the players this character tells (the partner list, kept per character in
// the user file "acq.dat", which the chat-mode window and the tell header read), the players
// who sent tells (newest first, in memory only), and the player names offered as completion
// candidates: partners, the main target and the party (docs/commands.md, "Tell partners").
#pragma once

#include "main/text/nu_user_data.h"

class NuWordEntry;

class NuAcquaintanceContainer {
 public:
  static constexpr int kTellPersons = 8;
  static constexpr int kNameBytes = 16;   // a name of at most 15 bytes and its zero
  static constexpr int kSenders = 7;      // senders held
  static constexpr int kPartyRows = 18;   // rows of the party list window
  static constexpr unsigned kFileVersion = 1;
  static constexpr const char* kFileName = "acq.dat";

  // Both counts 0, the first partner current; registers the partner list as acq.dat's body
  // (version 1, 128 bytes, cleared when it cannot be loaded) with the user-file archive when
  // the archive exists, and unregisters it when it goes.
  NuAcquaintanceContainer();
  ~NuAcquaintanceContainer();
  NuAcquaintanceContainer(const NuAcquaintanceContainer&) = delete;
  NuAcquaintanceContainer& operator=(const NuAcquaintanceContainer&) = delete;

  // acq.dat's load result (user data: the container). A file not loaded, or one with a name
  // byte that is not an ASCII letter, leaves a list of one empty name; a loaded one is counted
  // up to its first empty name, every field zero-filled after its end.
  static void loadCallback(NU_LOADRESULT result, void* data);
  // Once a frame: the copy follows the list while no text entry holds it (m_locked); 1.
  int update();
  // A tell was sent to `name`: it joins the list (cut to 15 bytes, the oldest dropping off a
  // full list) unless it is in it already; 1.
  int addTellPerson(const char* name);
  // The tell header names `name`: as addTellPerson, and that partner becomes the current one;
  // a null name only leaves no partner current. 1.
  int notifyDefaultTell(const char* name);
  int getCurrentTellPersonIndex() const { return m_currentDefaultTellPerson; }
  // The name at index i of the copy (possibly empty); null outside 0 to 7.
  const char* getTellPerson(int i) const { return i >= 0 && i < kTellPersons ? m_tellPersonBackup[i] : nullptr; }
  // Name candidates for completion: the copy's names, the main target's and the party list's
  // that begin with key (or with key's first byte less 32: a lower-case first letter as upper
  // case), as plain-text entries while count + 1 stays below wordListLen and no entry added
  // begins with the name; how many were added (0 for a keyLen of 0 or 16 and more).
  int getCandidates(NuWordEntry* wordList, int wordListLen, const char* key, int keyLen) const;
  // A tell came from `name`: it moves (or comes) to the front of the senders, at most 7 held.
  void setRecvPerson(const char* name);
  // The sender at idx modulo the senders held, newest first; null when none is held.
  const char* getRecvPerson(unsigned int idx) const;
  void clearRecvPerson();

  char m_tellPerson[kTellPersons][kNameBytes] = {};        // the list as edited: acq.dat's body
  char m_tellPersonBackup[kTellPersons][kNameBytes] = {};  // the copy everyone reads
  int m_tellPersonNum = 0;
  int m_tellPersonBackupNum = 0;
  int m_currentDefaultTellPerson = 0;
  char m_changed = 0;
  char m_locked = 0;  // set by text entry while a line or field is open: the copy stays
  char m_telledPerson[kTellPersons][kNameBytes] = {};
  signed char m_telled = 0;

 private:
  // The index of the name in the list, adding it when it is new; -1 for a name the file
  // could not hold.
  int findOrAdd(const char* name);
};
// Made by the small text components' start-up (NuMiscInit); null until then.
extern NuAcquaintanceContainer* g_pNuAcqContainer;
