// The player's macros: named lists of up to six text-command lines, twenty to a set, ten sets a
// character, each set in a per-character user file of its own ("mcr.dat", "mcr1.dat" ...
// "mcr9.dat") and the set in use in "mcr.sys" (docs/macros.md). Only the set in use is held in
// memory. The container also holds the runner's state; the runner's per-frame step reads the
// window framework's input control and the network clock, so it is the entry family's
// (main/windows/entry/macro_runner.cpp), as are the controller, the palettes and the editor.
#pragma once

#include <cstddef>

#include "console/ee/types.h"
#include "main/core/mcb.h"
#include "main/text/nu_user_data.h"

class NuMacro : public QeWorkObject {
 public:
  static constexpr int kLines = 6;
  static constexpr int kLineBytes = 61;  // at most 60 bytes of text and the zero
  static constexpr int kNameBytes = 9;   // at most 8 bytes and the zero
  // A record of a set file: 16 bytes not interpreted, the six lines, the name, one pad byte.
  static constexpr int kRecordSize = 392;
  static constexpr int kRecordLinesOffset = 16;
  static constexpr int kRecordNameOffset = 382;
  static constexpr int kRecordPadOffset = 391;
  static_assert(kRecordLinesOffset + kLines * kLineBytes == kRecordNameOffset);
  static_assert(kRecordNameOffset + kNameBytes == kRecordPadOffset);
  static_assert(kRecordPadOffset + 1 == kRecordSize);

  NuMacro() { clear(); }
  NuMacro(const NuMacro& other) : QeWorkObject() { *this = other; }
  virtual ~NuMacro() = default;
  // Copies the name and the lines as strings, each up to its zero (the rest of a field zero).
  NuMacro& operator=(const NuMacro& other);

  void clear();
  char* getName() { return m_name; }
  const char* getName() const { return m_name; }
  // Every field terminated within its bytes: 1; otherwise the whole macro is cleared and 0. In
  // the window framework's fill test (debug bit 16) every field is filled to its greatest length
  // instead (1).
  int check();

  // A record of a set file into the fields (bytes 16 to 390 only: the first 16 are never taken);
  // the fields into a record (bytes 0 to 15 and the pad byte written as zeros).
  void readRecord(const u8* record);
  void writeRecord(u8* record) const;

  char m_string[kLines][kLineBytes];
  char m_name[kNameBytes];
};

class NuMacroContainer : public QeWorkObject {
 public:
  static constexpr int kMacros = 20;         // rows one (0-9) and two (10-19)
  static constexpr int kPages = 20;          // two a set
  static constexpr int kSets = 10;
  static constexpr unsigned kFileVersion = 1;
  static constexpr int kSetBodySize = kMacros * NuMacro::kRecordSize;  // 7,840
  static constexpr int kPageBodySize = 4;    // the page number, signed 32-bit little-endian
  static constexpr const char* kPageFileName = "mcr.sys";
  static constexpr int kFileNameBytes = 16;
  static_assert(kSetBodySize == 7840);

  // The one container on the element heap: null when it exists already (or the heap is full).
  static NuMacroContainer* Create();
  // Destroys the container when it is the one instance.
  static void Destroy(NuMacroContainer* instance);
  static NuMacroContainer* s_oneContainer;

  // Empty macros on page 0, no macro running; "mcr.sys" registered with the user-file archive
  // (without one: the warning, nothing registered).
  NuMacroContainer();
  virtual ~NuMacroContainer();
  NuMacroContainer(const NuMacroContainer&) = delete;
  NuMacroContainer& operator=(const NuMacroContainer&) = delete;

  // Line indexNum (0-5) of macro macroNum (0-19): a text of at most 60 bytes replaces it (1);
  // -1 for an index out of range, a null text or one too long (the line unchanged).
  int setLine(int macroNum, int indexNum, const char* string);
  // The line; null for an index out of range.
  char* getLine(int macroNum, int indexNum);
  // The name, at most 8 bytes: 1 or -1 as setLine.
  int setName(int macroNum, const char* string);
  // The name; null for an index out of range or an empty name.
  char* getName(int macroNum);

  // The set change: the set in use saved, the page changed (wrapped into 0-19), the new set
  // loaded and registered for saving; the new page.
  int setPage(int page);
  int incrementPage(int page);
  int decrementPage(int page);
  // Loads set `set` (0-9) and registers its file for saving in place of the one before.
  void LoadPage(int set);

  // The load results of "mcr.sys", "mcr.dat" and "mcr1.dat" to "mcr9.dat" (data: the container).
  static void loadPageCallback(NU_LOADRESULT result, void* data);
  static void loadCallback(NU_LOADRESULT result, void* data);
  static void cureCallback(NU_LOADRESULT result, void* data);

  // Fills a macro from a name of at most 8 bytes and up to six lines (ended by an empty one);
  // nothing for a null or longer name; a line too long ends the copy.
  static void _setMacro(NuMacro* macro, const char* name, const char (*data)[NuMacro::kLineBytes]);

  // The runner (docs/macros.md "Running"). runMacro: macro macroNum (0-19) starts from its
  // first line on a copy taken now (1; -1 for a bad number, nothing changed); stopMacro ends it.
  int runMacro(int macroNum);
  void stopMacro() { m_macroIndex = -1; }
  // One step a frame: 0 on the frame on which the macro ends for want of a line, else 1.
  int onMacroProc();
  // A "/wait" line of 0 to 20 seconds: the pause stored, 1; anything else 0.
  int _checkWaitCommand(const char* string, unsigned int* startTime, unsigned int* waitTime);
  bool running() const { return m_macroIndex >= 0; }

  // The file name of set `set` (0: "mcr.dat", 1-9: "mcrN.dat") into name (room bytes).
  static void setFileName(int set, char* name, std::size_t room);
  // A set file's body into the twenty macros, each checked: 1; a body of another size clears
  // them and counts as not loaded (0). The macros into a body (kSetBodySize bytes).
  int readSet(const u8* body, std::size_t size);
  void writeSet(u8* body) const;
  // The page file's body as loaded: the page it names, or -1 for a number outside 0-19 or a body
  // of another size.
  static int readPage(const u8* body, std::size_t size);

  NuMacro m_macro[kMacros];
  int m_currentPage = 0;
  NuMacro m_currentMacro;
  int m_macroIndex = -1;
  unsigned int m_waitTotalTime = 0;
  unsigned int m_startWaitTime = 0;

 private:
  // The set in use saved to its file now (skipped without an archive).
  void saveCurrent();
  // The page wrapped into 0-19, the set in use saved, the page changed and its set loaded.
  int changePage(int page);
  void fillDefaults();
  static void packSet(void* data);
  static void packPage(void* data);

  // The bytes the user files read and write: the set's records and the page number.
  u8 m_setBody[kSetBodySize] = {};
  u8 m_pageBody[kPageBodySize] = {};
};
// The container NuMacroInit made; null before (a test may put one here).
extern NuMacroContainer* g_pNuMacro;
