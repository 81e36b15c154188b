// The conversion engine's glue (docs/input-method.md).
#include "main/platform/sys/kv_atok.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <new>

#include "console/bytes/bytes.h"
#include "console/ee/ee.h"
#include "console/io/io.h"
#include "main/platform/sys/kv_imm_internal.h"
#include "main/platform/sys/kv_platform.h"
#include "main/platform/sys/kv_services.h"
#include "main/platform/sys/sys.h"

// Turns key presses and typed characters into commands for the conversion engine and reports the
// outcome as input-method events. kvAtokKeyPushed and kvAtokKeyTyped choose a command,
// kvAtokEditConv runs it and compares the engine's state before and after to pick the events, and
// the copy and candidate functions read the text back. The shown candidate list leaves out
// half-width katakana entries, so its indices have to be converted to and from the engine's. The
// later part keeps registered words in a table and serves the engine's own file calls, with the
// user dictionary held in memory behind that table.
sceAtokContext g_Atok;

namespace {

constexpr const char* kModule = "cdrom0:\\MODULES\\ATOK100.ERX";
constexpr const char* kSystemDic = "pfs0:/atok/atokp.dic";
constexpr const char* kDefaultUserDic = "pfs0:/atok/atokpyou.dic";
constexpr const char* kUserDicName = "AtokUser.dic";
constexpr int kLeftOutMax = 32;
constexpr int kTextBytes = 512;
constexpr u32 kConfigMask = 0x7FFF07FF;
constexpr console::iop::AtokConfig kConfig{108, 1, 1, 0, 0, 0, 0, 0, 0, 30, 0, 0, 0, 1,
                                           1,   0, 0, 15, 1, 1, 7, 7, 15, 27, 0, 0, 1};

enum : int {
  kEvKey = 0, kEvChar = 1, kEvNotice = 2, kEvStart = 3, kEvEnd = 4, kEvComposition = 5,
};
// Second arguments of kEvComposition: kChanged when the converting text changed, kResult when a
// text was committed. A plain 0 goes out when the text vanished without a result.
constexpr unsigned kChanged = 447, kResult = 7680;

// What the glue remembers between calls. It outlives a pause, so that kvAtokRestart finds dicInfo
// again.
struct Glue {
  void* dicInfo = nullptr;
  bool mounted = false;
  u16 direct = 0;  // a character inserted directly: the next result
  // Engine indices of the entries buildList left out, in rising order; the index conversions rely
  // on that order.
  int leftOut[kLeftOutMax] = {};
  int leftOutCount = 0;
  bool maskList = false;
  // 1 from the notice that candidates appeared to the notice that they are gone.
  int candidateWindow = 0;
  char userDic[160] = {};  // the user dictionary the engine was started with
  // The user dictionary's in-memory image (descriptor 127).
  bool imageOpen = false;
  bool imageDirty = false;
  char imagePath[160] = {};
  int imageFlags = 0;
  int imageSize = 0, imagePos = 0;
  // Once this is not negative, reads, writes and seeks on descriptor kvAtokUserFd go to the
  // working copy and the image is no longer used.
  int workingFd = -1;
  char workingPath[160] = {};
};
Glue s_glue;

int state() { return sceAtokGetInputState(&g_Atok); }

void send(int event, unsigned first, unsigned second) { kvImmSendEvent(static_cast<unsigned>(event), first, second); }

// The focused clause's bytes of the converting text.
bool focusedClause(std::string* out) {
  char text[kTextBytes];
  const int n = sceAtokGetConvertingStr(&g_Atok, text, sizeof text);
  if (n < 0) return false;
  int from = 0;
  const int focus = sceAtokGetFocusClause(&g_Atok);
  // Clause lengths are in bytes, so the sum of those before the focus is its offset. With clauses
  // of 6, 4 and 8 bytes and the focus on 1, the result is bytes 6 to 9.
  for (int i = 0; i < focus; ++i) from += std::max(0, sceAtokGetClauseLen(&g_Atok, i));
  const int len = sceAtokGetClauseLen(&g_Atok, focus);
  if (len < 0 || from + len > n) return false;
  out->assign(text + from, static_cast<std::size_t>(len));
  return true;
}

bool hasHalfKatakana(const std::string& s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (kvAtokGetCharacterConversionStatus(reinterpret_cast<const u8*>(s.data() + i)) == 3) return true;
    // Steps over the second byte of a two-byte character. In 82 A9 the A9 alone would look like
    // half-width katakana.
    const u8 b = static_cast<u8>(s[i]);
    if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) ++i;
  }
  return false;
}

bool focusedHalf() {
  std::string c;
  return focusedClause(&c) && hasHalfKatakana(c);
}

// Takes the command first, whereas kvAtokEditConv takes the argument first.
int engine(int command, int argument) { return sceAtokEditConv(&g_Atok, command, argument); }

// The end event goes out before the converted text and the direct character are cleared, as
// kvAtokCopyResult reads both.
void compositionEnded() {
  send(kEvEnd, 0, 0);
  sceAtokFlushConverted(&g_Atok);
  s_glue.direct = 0;
  KvImmPageStart = KvImmPageSize = 0;
}

void candidateEvents() {
  if (s_glue.maskList) {
    s_glue.maskList = false;
    return;
  }
  // Notice 5 goes out when candidates first appear, 3 on later commands while they are still
  // there, and 4 once they are gone.
  if (state() == console::iop::kAtokCandidates) {
    send(kEvNotice, s_glue.candidateWindow ? 3 : 5, 0);
    s_glue.candidateWindow = 1;
  } else if (s_glue.candidateWindow) {
    send(kEvNotice, 4, 0);
    s_glue.candidateWindow = 0;
  }
}

void applyConfig() { kvAtokFlushConfig(); }

// ---- registration records ----
int recordCount() {
  // Record 0 never holds a word, so the table needs room for two records before it counts as
  // present.
  if (!KvImmRegisterWordPtr || KvImmRegisterWordSize < 2 * kvAtokRecordBytes) return 0;
  return KvImmRegisterWordSize / kvAtokRecordBytes;
}
u8* record(int i) { return KvImmRegisterWordPtr + static_cast<std::ptrdiff_t>(i) * kvAtokRecordBytes; }
// A record is one byte of part of speech, 0 when the record is free, then the reading from byte 1
// and the word from byte 52, both ended by a zero.
const char* recordReading(int i) { return reinterpret_cast<const char*>(record(i) + 1); }
const char* recordWord(int i) { return reinterpret_cast<const char*>(record(i) + 52); }
// The dictionary image lies directly behind the table, so the block at KvImmRegisterWordPtr needs
// kvAtokUserDicMax bytes beyond KvImmRegisterWordSize.
u8* imageBase() { return KvImmRegisterWordPtr + KvImmRegisterWordSize; }

bool lastPartIsUser(const char* path) {
  const char* slash = std::strrchr(path, '/');
  const char* colon = std::strrchr(path, ':');
  const char* last = slash ? slash + 1 : colon ? colon + 1 : path;
  return std::strcmp(last, kUserDicName) == 0;
}

// The directory's path ends with "/" already.
bool pathIn(int type, const char* name, char* out, int size) {
  char dir[kvOblDirNameMax];
  if (kvOrbilaneGetDirectoryName(type, dir, sizeof dir) <= 0) return false;
  const int n = std::snprintf(out, static_cast<std::size_t>(size), "%s%s", dir, name);
  // snprintf answers the length it wanted to write, so a path that was cut is refused.
  return n > 0 && n < size;
}

// Makes the directories of the given types, outermost first (those there already stay).
void makeDirs(std::initializer_list<int> types) {
  for (int type : types) {
    char dir[kvOblDirNameMax];
    const int n = kvOrbilaneGetDirectoryName(type, dir, sizeof dir);
    if (n <= 1) continue;
    dir[n - 1] = 0;  // without the trailing "/"
    kvSceMkdirReentrant(dir, 0777);
  }
}

// The image goes to the working copy: from here on descriptor 127 works on it.
bool toWorkingCopy() {
  // A failure anywhere here leaves workingFd negative and the image in use, and the write that
  // asked for the move answers -1.
  if (!pathIn(9, kUserDicName, s_glue.workingPath, sizeof s_glue.workingPath)) return false;
  makeDirs({9});
  if (kvAtokCopyDic(s_glue.workingPath, s_glue.imagePath) != 1) {
    // No dictionary file yet: the working copy starts empty.
    const int fd = kvSceOpenReentrant(s_glue.workingPath, SCE_WRONLY | SCE_CREAT | SCE_TRUNC);
    if (fd < 0) return false;
    kvSceCloseReentrant(fd);
  }
  const int fd = kvSceOpenReentrant(s_glue.workingPath, SCE_RDWR);
  if (fd < 0) return false;
  // What the engine wrote into the image so far stands in the copy too.
  if (kvSceLseekReentrant(fd, 0, SCE_SEEK_SET) != 0 ||
      (s_glue.imageSize > 0 && kvSceWriteReentrant(fd, imageBase(), s_glue.imageSize) != s_glue.imageSize) ||
      kvSceLseekReentrant(fd, s_glue.imagePos, SCE_SEEK_SET) != s_glue.imagePos) {
    kvSceCloseReentrant(fd);
    return false;
  }
  // The file position already matches imagePos, so the engine's next write continues where it was.
  s_glue.workingFd = fd;
  return true;
}

}  // namespace

// ---- start and stop ----

int kvAtokInit(void* dictionaryInfo) {
  // Runs for language code 0 only. 1 means the engine was started here; an engine already running
  // gives 0, while kvAtokRestart answers 1 for it.
  if (kvLanguageGetCurrentCode() != 0) return 0;
  if (g_Atok.running) return 0;
  if (kvSceMountReentrant("pfs0:", "hdd0:__sysconf", 0, nullptr, 0) < 0) {
    scePrintf("kvAtokInit: the system partition cannot be mounted\n");
    return 0;
  }
  s_glue.mounted = true;
  s_glue.dicInfo = dictionaryInfo;
  char user[160];
  // The user dictionary is looked for in directory type 17, then copied there from type 19, and
  // failing both the default one on the system partition is used.
  bool haveUser = pathIn(17, kUserDicName, user, sizeof user);
  if (haveUser) {
    const int fd = kvSceOpenReentrant(user, SCE_RDONLY);
    if (fd >= 0) {
      kvSceCloseReentrant(fd);
    } else {
      // The player's home (type 17, under "pub/") may not be there before its first file.
      char from[160];
      haveUser = pathIn(19, kUserDicName, from, sizeof from);
      if (haveUser) makeDirs({22, 17});
      haveUser = haveUser && kvAtokCopyDic(user, from) == 1;
    }
  }
  if (!haveUser) std::snprintf(user, sizeof user, "%s", kDefaultUserDic);
  int r = sceAtokInit(&g_Atok, kSystemDic, user, "pfs0:", dictionaryInfo);
  if (r == kAtokErrNoEngine) {
    // The engine's module is loaded once per boot of the I/O processor.
    kvSysMemLoadModuleErx(kModule, "");
    r = sceAtokInit(&g_Atok, kSystemDic, user, "pfs0:", dictionaryInfo);
  }
  // kAtokErrFile may concern either dictionary, so it leads to another start only while a file
  // other than the default is in use.
  if (r == kAtokErrUserDic || (r == kAtokErrFile && std::strcmp(user, kDefaultUserDic) != 0)) {
    std::snprintf(user, sizeof user, "%s", kDefaultUserDic);
    r = sceAtokInit(&g_Atok, kSystemDic, user, "pfs0:", dictionaryInfo);
  }
  if (r != 0) {
    scePrintf("kvAtokInit: the conversion engine did not start (%d)\n", r);
    // Undone here, so that a later start can mount pfs0: again.
    kvSceUmountReentrant("pfs0:");
    s_glue.mounted = false;
    return 0;
  }
  std::snprintf(s_glue.userDic, sizeof s_glue.userDic, "%s", user);
  sceAtokSetConfig(&g_Atok, kConfig, kConfigMask);
  // The fixed settings go in first and the current input style and mode over them.
  kvAtokFlushConfig();
  s_glue.candidateWindow = 0;
  s_glue.direct = 0;
  s_glue.leftOutCount = 0;
  return 1;
}

void kvAtokUnInit() {
  // The engine stops before the unmount, as its system dictionary lies on that partition. mounted
  // keeps a second call from unmounting again.
  if (g_Atok.running) sceAtokExit(&g_Atok);
  if (s_glue.mounted) kvSceUmountReentrant("pfs0:");
  s_glue.mounted = false;
  s_glue.candidateWindow = 0;
}

void kvAtokPause() { kvAtokUnInit(); }

int kvAtokRestart() { return g_Atok.running ? 1 : kvAtokInit(s_glue.dicInfo); }

int kvAtokFlushConfig() {
  if (!g_Atok.running) return 0;
  console::iop::AtokConfig cfg{};
  if (sceAtokGetConfig(&g_Atok, &cfg) != 1) return 0;
  console::iop::AtokConfig want = cfg;
  u32 mask = 0;
  // Collects only the words that differ from the engine's; word w has bit w - 1 in the mask.
  auto set = [&](int word, s32 value) {
    if (cfg[static_cast<std::size_t>(word)] == value) return;
    want[static_cast<std::size_t>(word)] = value;
    mask |= 1u << (word - 1);
  };
  set(console::iop::kAtokCfgInputStyle, KvImmInputStyle == 1 ? 2 : 1);
  set(console::iop::kAtokCfgKind, KvImmInputMode == 1 ? 1 : KvImmInputMode == 2 ? 2 : 3);
  set(console::iop::kAtokCfgPreAnalyze, KvImmPreAnalyze);
  if (!mask) return 1;
  // Text in progress is committed under the old settings before the new ones apply.
  if (kvAtokIsInput()) kvAtokEditConv(0, console::iop::kAtokCommit);
  return sceAtokSetConfig(&g_Atok, want, mask);
}

void kvAtokSwitch(int on) {
  if (!g_Atok.running || (kvAtokIsActive() != 0) == (on != 0)) return;
  if (!on) {
    if (kvAtokIsInput()) kvAtokEditConv(0, console::iop::kAtokCancel);
    sceAtokKanjiOff(&g_Atok);
  } else {
    sceAtokKanjiOn(&g_Atok);
  }
  send(kEvNotice, 8, 0);
}

int kvAtokIsActive() { return KvImmInitialized && g_Atok.running ? sceAtokGetKanjiState(&g_Atok) : 0; }
int kvAtokIsInput() { return g_Atok.running && state() != 0 ? 1 : 0; }
// State 1 is text typed but not converted yet; the converted states start at 2.
int kvAtokIsConverting() { return g_Atok.running && state() >= 2 ? 1 : 0; }
int kvAtokGetCursorPos() { return sceAtokGetCursor(&g_Atok); }
int kvAtokGetClauseLen() { return std::max(0, sceAtokGetClauseLen(&g_Atok, sceAtokGetFocusClause(&g_Atok))); }
void kvAtokCpsCancel() {
  if (kvAtokIsActive() && kvAtokIsInput()) kvAtokEditConv(0, console::iop::kAtokCancel);
}

// ---- edit commands and their events ----

int kvAtokEditConv(int argument, int command) {
  using namespace console::iop;
  // Answers -1 without a running engine. When the engine does not answer 1 to the command, its
  // answer goes back as it is and no event is sent.
  if (!g_Atok.running) return -1;
  const int before = state();
  // A clause shown in a chosen form is first put back to hiragana, unless the command is one of
  // the four named here.
  if (before == kAtokForm && command != kAtokFormHalfAlpha && command != kAtokNext && command != kAtokPrevious &&
      command != kAtokCommit)
    engine(kAtokFormHiragana, 0);
  const int r = engine(command, argument);
  if (r != 1) return r;
  if (command == kAtokFormHalfAlpha) {
    if (focusedHalf()) {
      engine(kAtokFormFullAlpha, 0);
      engine(kAtokFormHalfAlpha, 0);
    }
    send(kEvComposition, 0, kChanged);
  } else if (command == kAtokNext || command == kAtokPrevious) {
    // Half-width katakana candidates are passed over.
    for (int n = sceAtokGetCandidateCount(&g_Atok); n > 0 && focusedHalf(); --n)
      if (engine(command, 0) != 1) return -1;
    // The loop above is bounded by the engine's candidate count, so a clause with nothing but
    // half-width katakana cannot keep it going. If the steps led out of the candidate state, one
    // more step is made.
    if (before == kAtokCandidates && state() != kAtokCandidates && engine(command, 0) != 1) return -1;
    std::string probe;
    if (!focusedClause(&probe)) return -1;
    send(kEvComposition, 0, kChanged);
  } else if (command == kAtokCommit) {
    // The order matters: the result event first, while the text can still be copied, then the
    // notice about the candidates, then the end event, after which the text is cleared.
    send(kEvComposition, 0, kResult);
    candidateEvents();
    compositionEnded();
    return r;
  } else {
    const int after = state();
    // Deleting the last character or cancelling ends the composition with no result to copy.
    if (before != 0 && after == 0) {
      send(kEvComposition, 0, 0);
      candidateEvents();
      compositionEnded();
      return r;
    }
    if (before == 0 && after != 0) send(kEvStart, 0, 0);
    send(kEvComposition, 0, kChanged);
  }
  candidateEvents();
  return r;
}

int kvAtokInsertSJISDirect(u16 code) {
  if (!kvAtokIsActive()) return 0;
  // Puts one two-byte character in as a complete composition that bypasses the engine, after
  // committing text in progress. code must not be 0, which stands for no direct character.
  if (kvAtokIsInput()) kvAtokEditConv(0, console::iop::kAtokCommit);
  send(kEvStart, 0, 0);
  // Set before the result event, since kvAtokCopyResult takes the text from here, and cleared
  // again by compositionEnded.
  s_glue.direct = code;
  send(kEvComposition, 0, kResult);
  compositionEnded();
  return 1;
}

// ---- keys ----

namespace {

bool romajiOrAlpha() { return KvImmInputStyle == 0 || KvImmInputMode == 0; }

void noConvert(bool converting) {
  // The first character's kind (the focused clause's while converting) is turned over.
  std::string c;
  char text[kTextBytes];
  if (converting) {
    if (!focusedClause(&c)) return;
  } else {
    const int n = sceAtokGetConvertingStr(&g_Atok, text, sizeof text);
    if (n <= 0) return;
    c.assign(text, static_cast<std::size_t>(n));
  }
  const bool kata = !c.empty() && kvAtokGetCharacterConversionStatus(reinterpret_cast<const u8*>(c.data())) == 11;
  kvAtokEditConv(0, kata ? console::iop::kAtokFormHiragana : console::iop::kAtokFormKatakana);
}

void page(int by) {
  if (KvImmPageSize <= 0) return;
  const int shown = kvAtokShownCandidates();
  if (shown <= 0) return;
  int start = KvImmPageStart + by * KvImmPageSize;
  // Wraps round at both ends. With 20 shown and pages of 9 the starts are 0, 9 and 18; going on
  // from 18 gives 27 and so 0, going back from 0 gives 19 / 9 * 9 = 18.
  if (start >= shown) start = 0;
  if (start < 0) start = (shown - 1) / KvImmPageSize * KvImmPageSize;
  KvImmPageStart = start;
  send(kEvComposition, 0, kChanged);
}

}  // namespace

int kvAtokKeyPushed(u16 virtualKey, u8 shift, u8 alt, u8 ctrl) {
  using namespace console::iop;
  // The top bit holds back the kEvKey event only; the key still acts. Every path answers 1.
  const bool flagged = (virtualKey & 0x8000) != 0;
  const int key = virtualKey & 0x7FFF;
  if (!kvAtokIsActive()) {
    if (!flagged) send(kEvKey, static_cast<unsigned>(key), 0);
    // Enter is sent as a character here, and kvAtokKeyTyped leaves 13 out in the same state, so it
    // does not come twice.
    if (key == 13) send(kEvChar, ctrl ? 10 : 13, 0);
    return 1;
  }
  // Two or more modifiers never reach the engine; the key event goes out only when no text is in
  // progress.
  if ((shift ? 1 : 0) + (alt ? 1 : 0) + (ctrl ? 1 : 0) > 1) {
    if (!flagged && !kvAtokIsInput()) send(kEvKey, static_cast<unsigned>(key), 0);
    return 1;
  }
  if (key == 20 && !shift) {
    KvImmInputMode = KvImmInputMode == 0 ? 1 : 0;
    applyConfig();
    return 1;
  }
  if (key == 21) {
    // Alt flips the input style and leaves the mode alone; without alt the key picks mode 1, or 2
    // with shift.
    if (alt)
      KvImmInputStyle = KvImmInputStyle ? 0 : 1;
    else
      KvImmInputMode = shift ? 2 : 1;
    applyConfig();
    return 1;
  }
  const int st = state();
  if (st == static_cast<int>(kAtokNone)) {
    if (!flagged) send(kEvKey, static_cast<unsigned>(key), 0);
    switch (key) {
      case 8: send(kEvChar, 8, 0); break;
      case 9: send(kEvChar, 9, 0); break;
      case 13: send(kEvChar, ctrl ? 10 : 13, 0); break;
      case 29:
        KvImmInputMode = KvImmInputMode == 2 ? 1 : 2;
        applyConfig();
        break;
      case 32:
        // The full-width space 0x8140 goes in when both sides agree. With KvImmSpaceWidth 0 a
        // plain space is full-width and shift makes it 32; with a nonzero width, or with ctrl
        // held, it is the other way round.
        if ((ctrl || KvImmSpaceWidth) == (shift != 0))
          kvAtokInsertSJISDirect(0x8140);
        else
          send(kEvChar, 32, 0);
        break;
      default: break;
    }
    return 1;
  }
  const bool converting = st >= static_cast<int>(kAtokConverted);
  const int lr = KvImmLRKeyType;
  switch (key) {
    case 8: kvAtokEditConv(0, converting ? kAtokRevert : kAtokDeleteBack); break;
    case 27: kvAtokEditConv(0, converting ? kAtokRevert : kAtokCancel); break;
    case 13: kvAtokEditConv(0, kAtokCommit); break;
    case 28:
    case 32:
      if (!converting) {
        // The first press starts the conversion and then sends the same clause command as Home
        // does in converted text.
        kvAtokEditConv(0, kAtokNext);
        kvAtokEditConv(3, kAtokClause);
      } else {
        kvAtokEditConv(0, shift ? kAtokPrevious : kAtokNext);
      }
      break;
    case 29: noConvert(converting); break;
    case 37:
      // The arrows move the cursor in unconverted text. In converted text KvImmLRKeyType chooses
      // between the kAtokClause command, with 0 for left and 1 for right, and the previous and
      // next clause commands.
      if (!converting) kvAtokEditConv(0, ctrl ? kAtokCursorHome : kAtokCursorLeft);
      else lr ? kvAtokEditConv(0, kAtokClause) : kvAtokEditConv(0, kAtokClausePrevious);
      break;
    case 39:
      if (!converting) kvAtokEditConv(0, ctrl ? kAtokCursorEnd : kAtokCursorRight);
      else lr ? kvAtokEditConv(1, kAtokClause) : kvAtokEditConv(0, kAtokClauseNext);
      break;
    case 36: converting ? kvAtokEditConv(3, kAtokClause) : kvAtokEditConv(0, kAtokCursorHome); break;
    case 38: converting ? kvAtokEditConv(0, kAtokPrevious) : kvAtokEditConv(0, kAtokCursorHome); break;
    case 35: converting ? kvAtokEditConv(2, kAtokClause) : kvAtokEditConv(0, kAtokCursorEnd); break;
    case 40: converting ? kvAtokEditConv(0, kAtokNext) : kvAtokEditConv(0, kAtokCursorEnd); break;
    case 46:
      if (!converting) kvAtokEditConv(0, kAtokDeleteForward);
      break;
    case 33:
    case 34:
      if (st == kAtokCandidates) page(key == 33 ? -1 : 1);
      break;
    case 117: kvAtokEditConv(0, kAtokFormHiragana); break;
    case 118: kvAtokEditConv(0, kAtokFormKatakana); break;
    case 120:
    case 121:
      if (romajiOrAlpha()) kvAtokEditConv(0, key == 120 ? kAtokFormFullAlpha : kAtokFormHalfAlpha);
      break;
    default: break;
  }
  return 1;
}

int kvAtokKeyTyped(u8 character, u8 kana) {
  using namespace console::iop;
  if (!kvAtokIsActive()) {
    const u8 c = character ? character : kana;
    if (c && c != 13) send(kEvChar, c, 0);
    return 1;
  }
  // Kana counts only in style 1, and the character is used when the key has none. Codes up to 32
  // are dropped, since kvAtokKeyPushed deals with space, Enter and the like.
  u8 c = KvImmInputStyle == 1 && kana ? kana : character;
  if (c <= 32) return 1;
  if (state() == kAtokCandidates && c >= '0' && c <= '9') {
    if (c == '0') return 1;  // nothing at position 0
    // Digits pick from the visible page: with KvImmPageStart 9, '3' gives entry 11. A digit beyond
    // the page or the list is swallowed, not typed.
    const int shown = KvImmPageStart + (c - '1');
    const int count = kvAtokShownCandidates();
    if (shown < count && (KvImmPageSize <= 0 || c - '1' < KvImmPageSize)) kvAtokSetCandidate(shown);
    return 1;
  }
  // Typing on after a conversion accepts it, and the new character starts a new text.
  if (kvAtokIsConverting()) kvAtokEditConv(0, kAtokCommit);
  // Done before the range test below, where 165 would pass as kana in style 1 and be dropped in
  // other styles.
  if (c == 165) c = 92;
  if (KvImmNumPadPushed && KvImmNumPadWidth && c >= 42 && c <= 57) {
    console::iop::AtokConfig cfg{};
    // The mask has just the bit of the width word, so the zeroes in the other words are not
    // applied. The width is 1 for this one character and 0 afterwards.
    cfg[kAtokCfgWidth] = 1;
    sceAtokSetConfig(&g_Atok, cfg, 1u << (kAtokCfgWidth - 1));
    kvAtokEditConv(c, kAtokInsertChar);
    cfg[kAtokCfgWidth] = 0;
    sceAtokSetConfig(&g_Atok, cfg, 1u << (kAtokCfgWidth - 1));
    return 1;
  }
  if ((c >= 161 && c <= 223 && KvImmInputStyle == 1) || (c >= 33 && c <= 126)) kvAtokEditConv(c, kAtokInsertChar);
  return 1;
}

// ---- texts ----

namespace {
int copyBounded(const char* from, int n, char* buffer, int size) {
  // Rules shared by the text copies: -1 with no text, the length alone for a null buffer, -2 when
  // it does not fit. The closing zero is written only if there is room, so a buffer of exactly n
  // bytes stays without one.
  if (n <= 0) return -1;
  if (!buffer) return n;
  if (size < n) return -2;
  std::memcpy(buffer, from, static_cast<std::size_t>(n));
  if (size > n) buffer[n] = '\0';
  return n;
}
}  // namespace

int kvAtokCopyText(char* buffer, int size) {
  char text[kTextBytes];
  const int n = sceAtokGetConvertingStr(&g_Atok, text, sizeof text);
  return copyBounded(text, n, buffer, size);
}

int kvAtokCopyAttr(u8* buffer, int size) {
  char text[kTextBytes];
  const int n = sceAtokGetConvertingStr(&g_Atok, text, sizeof text);
  if (n <= 0) return -1;
  if (!buffer) return n;
  if (size < n) return -2;
  if (!kvAtokIsConverting()) {
    std::memset(buffer, 0, static_cast<std::size_t>(n));
    return n;
  }
  // One attribute byte per text byte. Clauses of 4, 6 and 2 bytes with the focus on 1 give four
  // 2s, six 1s and two 2s; in the form state the focused clause gets 3 instead of 1.
  std::memset(buffer, 2, static_cast<std::size_t>(n));
  int from = 0;
  const int focus = sceAtokGetFocusClause(&g_Atok);
  for (int i = 0; i < focus; ++i) from += std::max(0, sceAtokGetClauseLen(&g_Atok, i));
  const int len = std::max(0, sceAtokGetClauseLen(&g_Atok, focus));
  const u8 mark = state() == console::iop::kAtokForm ? 3 : 1;
  for (int i = from; i < from + len && i < n; ++i) buffer[i] = mark;
  return n;
}

int kvAtokCopyResult(char* buffer, int size) {
  if (s_glue.direct) {
    const char two[2] = {static_cast<char>(s_glue.direct >> 8), static_cast<char>(s_glue.direct & 0xFF)};
    return copyBounded(two, 2, buffer, size);
  }
  char text[kTextBytes];
  const int n = sceAtokGetResultStr(&g_Atok, text, sizeof text);
  return copyBounded(text, n, buffer, size);
}

int kvAtokGetCharacterConversionStatus(const u8* c) {
  if (!c) return 0;
  const u8 b = c[0];
  if (b < 0x80) return 0;
  if (b >= 0xA1 && b <= 0xDF) return 3;
  // Sorted by the Shift-JIS lead byte: 82 A0 is hiragana and gives 9, 83 41 is katakana and gives
  // 11, 83 9F gives 8. The second byte is read here, so a lead byte must have one readable byte
  // after it.
  if (b == 0x82 && c[1] >= 0x9F) return 9;
  if (b == 0x83 && c[1] < 0x9F) return 11;
  return 8;
}

// ---- candidates ----

namespace {

// The engine's candidates of the focused clause: count, current, strings (text, reading).
int fetch(u8* buffer, int size) { return sceAtokGetCandidateList(&g_Atok, buffer, size); }

// Builds the shown list into out (at most size bytes): its bytes, or the bytes it needs.
int buildList(u8* out, int size) {
  // Static like entries below, so the contents are shared between calls and two threads must not
  // build a list at once.
  static u8 raw[console::iop::kAtokCandidatesBytes];
  constexpr int kHead = 24;
  if (state() != console::iop::kAtokCandidates || KvImmPageSize <= 0 || fetch(raw, sizeof raw) < 12) {
    s_glue.leftOutCount = 0;
    if (out && size >= 28) {
      std::memset(out, 0, 28);
      // An empty list is 28 bytes: the 24-byte head and one offset word left at 0.
      le::store32(out, 28);
      le::store32(out + 4, 1);
    }
    return 28;
  }
  // The engine's list has the count at byte 4, the current entry at byte 8, and from byte 12 on
  // pairs of text and reading, each ended by a zero.
  const u32 count = le::load32(raw + 4), current = le::load32(raw + 8);
  // Pass one: which entries show, and the bytes they take.
  struct Entry {
    const char* text;
    std::size_t textLen;
    const char* reading;
    std::size_t readingLen;
  };
  static Entry entries[2048];
  int shown = 0;
  s_glue.leftOutCount = 0;
  std::size_t at = 12, strings = 0;
  for (u32 i = 0; i < count && at < sizeof raw && shown < 2048; ++i) {
    const char* t = reinterpret_cast<const char*>(raw + at);
    const std::size_t tl = strnlen(t, sizeof raw - at);
    at += tl + 1;
    if (at >= sizeof raw) break;
    const char* r = reinterpret_cast<const char*>(raw + at);
    const std::size_t rl = strnlen(r, sizeof raw - at);
    at += rl + 1;
    // Only 32 indices can be remembered. Beyond that such entries are shown, because one left out
    // without a record would shift the index of those after it.
    if (s_glue.leftOutCount < kLeftOutMax && hasHalfKatakana(std::string(t, tl))) {
      s_glue.leftOut[s_glue.leftOutCount++] = static_cast<int>(i);
      continue;
    }
    entries[shown++] = {t, tl, r, rl};
    strings += tl + rl + 2;
  }
  // Two entries with lengths 4 + 6 and 6 + 6 need 24 + 8 + 26 = 58 bytes, their texts starting at
  // 32 and 44.
  const std::size_t need = kHead + 4 * static_cast<std::size_t>(std::max(shown, 1)) + strings;
  if (!out || size < static_cast<int>(need)) return static_cast<int>(need);
  // Clearing the block also supplies the zeroes after the strings, which are copied without them.
  std::memset(out, 0, need);
  le::store32(out, static_cast<u32>(need));
  le::store32(out + 4, 1);
  le::store32(out + 8, static_cast<u32>(shown));
  // A current entry that was left out has index -1 and is given as 0.
  le::store32(out + 12, static_cast<u32>(std::max(0, kvAtokGetVirtualIndex(static_cast<int>(current)))));
  le::store32(out + 16, static_cast<u32>(KvImmPageStart));
  le::store32(out + 20, static_cast<u32>(KvImmPageSize));
  std::size_t put = kHead + 4 * static_cast<std::size_t>(std::max(shown, 1));
  for (int i = 0; i < shown; ++i) {
    le::store32(out + kHead + 4 * i, static_cast<u32>(put));
    std::memcpy(out + put, entries[i].text, entries[i].textLen);
    put += entries[i].textLen + 1;
    std::memcpy(out + put, entries[i].reading, entries[i].readingLen);
    put += entries[i].readingLen + 1;
  }
  return static_cast<int>(need);
}

}  // namespace

int kvAtokGetCandidateListCount(unsigned* size) {
  // Answers the size of the list in bytes, not the number of candidates.
  const int n = buildList(nullptr, 0);
  if (size) *size = static_cast<unsigned>(n);
  return n;
}

int kvAtokGetCandidateList(int size, int, kvtagCANDIDATELIST* list) {
  u8* out = reinterpret_cast<u8*>(list);
  // A null list asks for the size; one that is too small gives 0 and is not written.
  const int need = buildList(nullptr, 0);
  if (!out) return need;
  if (size < need) return 0;
  return buildList(out, size);
}

int kvAtokGetRealIndex(int shown) {
  int real = shown;
  // Each left-out index at or below the running value pushes it up by one. With 1 and 3 left out,
  // shown index 2 becomes 3 and then 4.
  for (int i = 0; i < s_glue.leftOutCount; ++i)
    if (s_glue.leftOut[i] <= real) ++real;
  return real;
}

int kvAtokGetVirtualIndex(int engineIndex) {
  int below = 0;
  for (int i = 0; i < s_glue.leftOutCount; ++i) {
    // The way back: with 1 and 3 left out, engine index 4 gives 2, and 3 itself gives -1.
    if (s_glue.leftOut[i] == engineIndex) return -1;
    if (s_glue.leftOut[i] < engineIndex) ++below;
  }
  return engineIndex - below;
}

int kvAtokLeftOutCount() { return s_glue.leftOutCount; }

int kvAtokShownCandidates() {
  // The left-out indices are those of the list shown now, whichever clause an earlier list was of.
  buildList(nullptr, 0);
  return std::max(0, sceAtokGetCandidateCount(&g_Atok) - s_glue.leftOutCount);
}

int kvAtokSetCandidate(int shownIndex) {
  if (state() != console::iop::kAtokCandidates || shownIndex < 0) return 0;
  // This call also rebuilds leftOut, which the index conversion in the next step depends on.
  if (shownIndex >= kvAtokShownCandidates()) return 0;
  // The engine's selection counts from 1, so real index 4 is sent as 5.
  return kvAtokEditConv(kvAtokGetRealIndex(shownIndex) + 1, console::iop::kAtokSelect) == 1 ? 1 : 0;
}

// ---- registration ----

namespace {
// The order is fixed: kvAtokGetRegisterWordStyle hands out entry i as number i + 1.
constexpr const char* kStyles[33] = {
    "\x88\xEA\x94\xCA\x96\xBC\x8E\x8C", "\x8C\xC5\x97\x4C\x90\x6C\x96\xBC", "\x8C\xC5\x97\x4C\x92\x6E\x96\xBC",
    "\x8C\xC5\x97\x4C\x91\x67\x90\x44", "\x8C\xC5\x97\x4C\x88\xEA\x94\xCA", "\x96\xBC\x8E\x8C\x83\x54\x95\xCF",
    "\x96\xBC\x8E\x8C\x83\x55\x95\xCF", "\x96\xBC\x8E\x8C\x8C\x60\x93\xAE", "\x93\xC6\x97\xA7\x8C\xEA",
    "\x92\x50\x8A\xBF\x8E\x9A", "\x98\x41\x91\xCC\x8E\x8C", "\x90\xDA\x91\xB1\x8E\x8C",
    "\x8A\xB4\x93\xAE\x8E\x8C", "\x90\xDA\x93\xAA\x8C\xEA", "\x90\xDA\x94\xF6\x8C\xEA",
    "\x90\x94\x8E\x8C", "\x83\x4A\x8D\x73\x8C\xDC\x92\x69", "\x83\x4B\x8D\x73\x8C\xDC\x92\x69",
    "\x83\x54\x8D\x73\x8C\xDC\x92\x69", "\x83\x5E\x8D\x73\x8C\xDC\x92\x69", "\x83\x69\x8D\x73\x8C\xDC\x92\x69",
    "\x83\x6E\x8D\x73\x8C\xDC\x92\x69", "\x83\x6F\x8D\x73\x8C\xDC\x92\x69", "\x83\x7D\x8D\x73\x8C\xDC\x92\x69",
    "\x83\x89\x8D\x73\x8C\xDC\x92\x69", "\x83\x8F\x8D\x73\x8C\xDC\x92\x69", "\x88\xEA\x92\x69\x93\xAE\x8E\x8C",
    "\x83\x4A\x95\xCF\x93\xAE\x8E\x8C", "\x83\x54\x95\xCF\x93\xAE\x8E\x8C", "\x83\x55\x95\xCF\x93\xAE\x8E\x8C",
    "\x8C\x60\x97\x65\x8E\x8C", "\x8C\x60\x97\x65\x93\xAE\x8E\x8C", "\x95\x9B\x8E\x8C",
};

void setLastError(s32 mapped, s32 engineCode) {
  KvImmRegisterWordLastError[0] = mapped;
  KvImmRegisterWordLastError[1] = engineCode;
}

// The closing zero counts as part of the room, so 51 allows 50 bytes. No more than room bytes are
// read.
bool fits(const char* s, int room) { return s && strnlen(s, static_cast<std::size_t>(room)) < static_cast<std::size_t>(room); }
}  // namespace

int kvAtokRegisterWord(const char* word, const char* reading, int partOfSpeech) {
  const int n = recordCount();
  if (!fits(reading, 51) || !fits(word, 44) || !reading[0] || !word[0]) {
    setLastError(kvImmRegisterErrTooLong, 0);
    return 0;
  }
  int slot = -1;
  for (int i = 1; i < n && slot < 0; ++i)
    if (record(i)[0] == 0) slot = i;
  if (slot < 0) {
    setLastError(7, 0);
    return 0;
  }
  // The engine's expansion room: 16 KB, or less by 1 KB steps when memory is short.
  u8* work = nullptr;
  int workSize = 16384;
  for (; workSize > 0 && !work; workSize -= 1024) work = new (std::nothrow) u8[static_cast<std::size_t>(workSize)];
  if (!work) {
    setLastError(0, 0);
    return 0;
  }
  // The loop takes 1024 off once more after an allocation succeeded, so it is added back: a first
  // success leaves workSize at 15360 for a block of 16384.
  const int r = sceAtokDicRegWordAndExpand(&g_Atok, partOfSpeech, reading, word, work, workSize + 1024);
  delete[] work;
  if (r != 1) {
    // Answers 0 to 5 and 8 pass as they are, 9 becomes 6 and 10 becomes 7; the rest are reported
    // as 0. The engine's own answer stays in the second word.
    const s32 mapped = r < 6 || r == 8 ? r : r == 9 ? 6 : r == 10 ? 7 : 0;
    setLastError(r < 0 ? 0 : mapped, r);
    return 0;
  }
  // The table is written only after the engine took the word, so a refused word leaves no record.
  u8* rec = record(slot);
  std::memset(rec, 0, kvAtokRecordBytes);
  rec[0] = static_cast<u8>(partOfSpeech);
  std::memcpy(rec + 1, reading, std::strlen(reading));
  std::memcpy(rec + 52, word, std::strlen(word));
  setLastError(0, r);
  return 1;
}

int kvAtokUnregisterWord(const char* word, const char* reading, int partOfSpeech) {
  if (!fits(reading, 51) || !fits(word, 44)) return 0;
  const int n = recordCount();
  for (int i = 1; i < n; ++i) {
    if (record(i)[0] != partOfSpeech || std::strcmp(recordReading(i), reading) != 0 ||
        std::strcmp(recordWord(i), word) != 0)
      continue;
    // The engine's entry goes first; if that fails the record stays, so the word can still be
    // found and removed later.
    if (sceAtokDicDelWord(&g_Atok, partOfSpeech + 256, reading, word) != 1) return 0;
    std::memset(record(i), 0, kvAtokRecordBytes);
    return 1;
  }
  return 0;
}

int kvAtokGetRegisterWordStyle(kvAtokWordStyle* styles, int count) {
  const int n = std::min(count, 33);
  for (int i = 0; styles && i < n; ++i) {
    styles[i].number = i + 1;
    std::snprintf(styles[i].name, sizeof styles[i].name, "%s", kStyles[i]);
  }
  // With null styles only the count is given, at most 33 and never below 0.
  return std::max(n, 0);
}

int kvAtokEnumRegisterWord(kvAtokEnumFunc callback, void* data, const char* word, int partOfSpeech,
                           const char* reading) {
  int last = 0;
  const int n = recordCount();
  for (int i = 1; callback && i < n; ++i) {
    const u8* rec = record(i);
    if (rec[0] == 0 || (partOfSpeech && rec[0] != partOfSpeech) || (reading && std::strcmp(recordReading(i), reading)) ||
        (word && std::strcmp(recordWord(i), word)))
      continue;
    // Part of speech 0 or a null text matches every used record. The callback's answer does not
    // stop the walk; the last one is returned.
    last = callback(recordReading(i), rec[0], recordWord(i), data);
  }
  return last;
}

// ---- the engine's file calls ----

int wnnOpen(const char* path, int flags) {
  if (!path) return -1;
  // The image serves one open of the user dictionary at a time and needs the record table for its
  // place in memory; other opens go to the disk.
  if (!recordCount() || !lastPartIsUser(path) || s_glue.imageOpen) return kvSceOpenReentrant(path, flags, 0666);
  std::snprintf(s_glue.imagePath, sizeof s_glue.imagePath, "%s", path);
  s_glue.imageFlags = flags;
  s_glue.imageSize = 0;
  s_glue.imagePos = 0;
  s_glue.imageDirty = false;
  s_glue.workingFd = -1;
  if (!(flags & SCE_TRUNC)) {
    const int fd = kvSceOpenReentrant(path, SCE_RDONLY);
    if (fd >= 0) {
      const int size = kvSceLseekReentrant(fd, 0, SCE_SEEK_END);
      // The whole file must fit the image and be read in full, otherwise the open fails instead of
      // working on a part.
      const bool ok = size >= 0 && size <= kvAtokUserDicMax && kvSceLseekReentrant(fd, 0, SCE_SEEK_SET) == 0 &&
                      (size == 0 || kvSceReadReentrant(fd, imageBase(), size) == size);
      kvSceCloseReentrant(fd);
      if (!ok) return -1;
      s_glue.imageSize = size;
    } else if (!(flags & SCE_CREAT)) {
      // A missing file is an error only without SCE_CREAT; with it the image starts empty.
      return fd;
    }
  }
  s_glue.imageOpen = true;
  return kvAtokUserFd;
}

int wnnClose(int fd) {
  if (fd != kvAtokUserFd || !s_glue.imageOpen) return kvSceCloseReentrant(fd);
  s_glue.imageOpen = false;
  if (s_glue.workingFd >= 0) {
    kvSceCloseReentrant(s_glue.workingFd);
    s_glue.workingFd = -1;
    // The grown dictionary goes back over the original only now, at close.
    return kvAtokCopyDic(s_glue.imagePath, s_glue.workingPath) == 1 ? 0 : -1;
  }
  if (!s_glue.imageDirty) return 0;
  const int out = kvSceOpenReentrant(s_glue.imagePath, SCE_WRONLY | SCE_CREAT | SCE_TRUNC);
  if (out < 0) return -1;
  const int w = s_glue.imageSize ? kvSceWriteReentrant(out, imageBase(), s_glue.imageSize) : 0;
  const int c = kvSceCloseReentrant(out);
  return w == s_glue.imageSize && c >= 0 ? 0 : -1;
}

int wnnRead(int fd, void* buffer, int size) {
  if (fd != kvAtokUserFd || !s_glue.imageOpen) return kvSceReadReentrant(fd, buffer, size);
  if (s_glue.workingFd >= 0) return kvSceReadReentrant(s_glue.workingFd, buffer, size);
  if (!buffer || size < 0) return -1;
  // A read near the end is cut to what is left, and at the end it gives 0, as a file would.
  const int n = std::min(size, s_glue.imageSize - s_glue.imagePos);
  if (n <= 0) return 0;
  std::memcpy(buffer, imageBase() + s_glue.imagePos, static_cast<std::size_t>(n));
  s_glue.imagePos += n;
  return n;
}

int wnnWrite(int fd, const void* buffer, int size) {
  if (fd != kvAtokUserFd || !s_glue.imageOpen) return kvSceWriteReentrant(fd, buffer, size);
  if (!buffer || size < 0) return -1;
  // A write that would pass kvAtokUserDicMax first moves the dictionary to the working copy; one
  // that ends exactly at the limit still goes to memory.
  if (s_glue.workingFd < 0 && s_glue.imagePos + static_cast<long>(size) > kvAtokUserDicMax && !toWorkingCopy()) return -1;
  if (s_glue.workingFd >= 0) return kvSceWriteReentrant(s_glue.workingFd, buffer, size);
  std::memcpy(imageBase() + s_glue.imagePos, buffer, static_cast<std::size_t>(size));
  s_glue.imagePos += size;
  s_glue.imageSize = std::max(s_glue.imageSize, s_glue.imagePos);
  s_glue.imageDirty = true;
  return size;
}

int wnnLseek(int fd, int offset, int whence) {
  if (fd != kvAtokUserFd || !s_glue.imageOpen) return kvSceLseekReentrant(fd, offset, whence);
  if (s_glue.workingFd >= 0) return kvSceLseekReentrant(s_glue.workingFd, offset, whence);
  // An unknown whence gives base -1 and is refused. The position at the limit itself is allowed,
  // though writing from there leads to the working copy.
  const long base = whence == SCE_SEEK_SET ? 0 : whence == SCE_SEEK_CUR ? s_glue.imagePos : whence == SCE_SEEK_END ? s_glue.imageSize : -1;
  const long to = base + offset;
  if (base < 0 || to < 0 || to > kvAtokUserDicMax) return -1;
  s_glue.imagePos = static_cast<int>(to);
  return s_glue.imagePos;
}

int wnnSync(const char* device, int flag) { return kvSceSyncReentrant(device, flag); }
int wnnGetstat(const char* path, IoStat* stat) { return kvSceGetstatReentrant(path, stat); }

void kvAtokInstallFileCalls() {
  // Sends the engine's file access through the locked wrappers, and its user dictionary through
  // the image.
  sceAtokFileCalls c;
  c.open = wnnOpen;
  c.close = wnnClose;
  c.read = wnnRead;
  c.write = wnnWrite;
  c.lseek = wnnLseek;
  c.sync = wnnSync;
  c.getstat = wnnGetstat;
  sceAtokSetFileCalls(c);
}

int kvAtokCopyDic(const char* destination, const char* source) {
  if (!destination || !source) return 0;
  IoStat st;
  if (kvSceGetstatReentrant(source, &st) < 0) return 0;
  const int size = static_cast<int>(st.size);
  u8* buffer = nullptr;
  int chunk = 16384;
  for (; chunk > 0 && !buffer; chunk -= 1024) buffer = new (std::nothrow) u8[static_cast<std::size_t>(chunk)];
  if (!buffer) return 0;
  chunk += 1024;
  bool ok = true;
  int done = 0;
  do {
    // A file of 40000 bytes goes in pieces of 16384, 16384 and 7232. The loop body runs once for
    // an empty source too, which leaves an empty destination.
    const int n = std::min(chunk, size - done);
    // Both files are opened anew for each piece, and the source is closed before the destination
    // opens, so the copy needs one descriptor at a time.
    int in = kvSceOpenReentrant(source, SCE_RDONLY);
    ok = in >= 0 && kvSceLseekReentrant(in, done, SCE_SEEK_SET) == done && kvSceReadReentrant(in, buffer, n) == n;
    if (in >= 0) kvSceCloseReentrant(in);
    if (!ok) break;
    const int flags = done == 0 ? SCE_WRONLY | SCE_CREAT | SCE_TRUNC : SCE_WRONLY | SCE_APPEND;
    int out = kvSceOpenReentrant(destination, flags, 0666);
    ok = out >= 0 && (done == 0 || kvSceLseekReentrant(out, done, SCE_SEEK_SET) == done) &&
         (n == 0 || kvSceWriteReentrant(out, buffer, n) == n);
    // A failed close counts as a failed copy, even when the write itself was complete.
    if (out >= 0 && kvSceCloseReentrant(out) < 0) ok = false;
    done += n;
  } while (ok && done < size);
  delete[] buffer;
  return ok ? 1 : 0;
}

void kvAtokResetForTest() {
  // Forgets the state without stopping the engine or unmounting; kvAtokUnInit does those.
  g_Atok = sceAtokContext{};
  s_glue = Glue{};
  sceAtokSetFileCalls({});
}
