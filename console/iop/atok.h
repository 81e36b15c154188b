// The input-method engine module "atok100.erx": a kana-to-kanji engine of our own with its
// remote procedure server, its dictionaries kept in I/O processor memory. The engine itself
// (AtokEngine) is plain C++ so that tests, fuzz targets and benches drive it directly; the
// module serves it to the EE library console/atok. Records and commands: docs/input-method.md.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "console/ee/types.h"

namespace console::iop {

class Iop;

inline constexpr const char* kAtokModulePath = "cdrom0:\\MODULES\\ATOK100.ERX";
constexpr u32 kAtokServer = 0x0B00;

// ---- dictionaries --------------------------------------------------------------------
// Header: magic (4), version u16 (1), 0 u16, entry count u32, entry bytes u32; then the entries,
// each {u8 reading bytes, u8 word bytes, u8 part of speech, 0} and the two Shift-JIS strings.
inline constexpr char kAtokSystemMagic[4] = {'A', 'T', 'K', 'S'};
inline constexpr char kAtokUserMagic[4] = {'A', 'T', 'K', 'U'};
constexpr u32 kAtokDicHeader = 16;
constexpr int kAtokReadingMax = 50;  // bytes, without the zero
constexpr int kAtokWordMax = 43;
constexpr int kAtokUserWordsMax = 256;
constexpr u32 kAtokDicMax = 256 * 1024;  // a larger image is refused

struct AtokWord {
  std::string reading;  // Shift-JIS hiragana
  std::string word;
  u8 partOfSpeech = 1;
};
// The words of a dictionary image, or false (and nothing) when any count, length or byte is
// out of place.
bool parseAtokDictionary(const u8* bytes, std::size_t size, const char (&magic)[4], std::vector<AtokWord>* out);
std::vector<u8> buildAtokDictionary(const std::vector<AtokWord>& words, const char (&magic)[4]);

// ---- commands and states -------------------------------------------------------------
enum AtokCommand : u32 {
  kAtokDeleteBack = 256,
  kAtokDeleteForward = 257,
  kAtokCursorRight = 258,
  kAtokCursorLeft = 259,
  kAtokCursorEnd = 260,
  kAtokCursorHome = 261,
  kAtokInsertChar = 262,  // argument: the typed byte (romaji or kana by the input style)
  kAtokNext = 263,
  kAtokPrevious = 264,
  kAtokInsertCode = 265,  // argument: a two-byte Shift-JIS code, inserted as it is
  kAtokFormHiragana = 267,
  kAtokFormKatakana = 268,
  kAtokFormHalfAlpha = 269,
  kAtokFormFullAlpha = 270,
  kAtokFormHalfKatakana = 271,
  kAtokCommit = 273,
  kAtokCancel = 274,
  kAtokRevert = 280,
  kAtokClauseNext = 281,
  kAtokClausePrevious = 282,
  kAtokClause = 283,  // argument 0 shorter, 1 longer, 2 the last clause, 3 the first clause
  kAtokSelect = 286,  // argument: candidate index + 1
};
constexpr u32 kAtokCommandFirst = 256, kAtokCommandLast = 286;

enum AtokState : u32 { kAtokNone = 0, kAtokComposing = 1, kAtokConverted = 2, kAtokCandidates = 7, kAtokForm = 8 };

// Configuration: 27 words; word 0 the record's size.
constexpr int kAtokConfigWords = 27;
constexpr int kAtokCfgInputStyle = 1;  // 1 romaji, 2 kana
constexpr int kAtokCfgKind = 2;        // 1 hiragana, 2 katakana, 3 alphanumeric
constexpr int kAtokCfgWidth = 3;       // letters and digits while composing: 0 full, 1 half
constexpr int kAtokCfgPreAnalyze = 11;
using AtokConfig = std::array<s32, kAtokConfigWords>;

// Registration results: 1 done; errors of ours (docs/input-method.md).
enum : s32 {
  kAtokRegOk = 1,
  kAtokRegBadReading = 2,
  kAtokRegBadWord = 3,
  kAtokRegBadPart = 4,
  kAtokRegNotFound = 5,
  kAtokRegNotRunning = 8,
  kAtokRegExists = 9,
  kAtokRegFull = 10,
};

constexpr int kAtokTextMax = 510;  // bytes of converting text or result
constexpr int kAtokClausesMax = 64;
constexpr int kAtokCompositionMax = 120;  // characters

// The state every call's reply carries.
struct AtokStatus {
  s32 result = 0;
  u32 kanji = 0;
  u32 state = kAtokNone;
  u32 cursor = 0;  // byte offset in the text
  u32 focus = 0;
  u32 clauseCount = 0;
  u32 candidate = 0;       // the focused clause's current candidate
  u32 candidateCount = 0;  // the focused clause's candidates
  std::array<u16, kAtokClausesMax> clauseBytes{};
  std::string text;    // the converting (or composing) text
  std::string committed;  // the text last committed
};

struct AtokCandidate {
  std::string text;
  std::string reading;
};

class AtokEngine {
 public:
  AtokEngine();
  ~AtokEngine();
  AtokEngine(const AtokEngine&) = delete;
  AtokEngine& operator=(const AtokEngine&) = delete;

  // False (and no dictionary) for a bad system image; a bad user image leaves an empty user
  // dictionary and gives false in userOk.
  bool load(const u8* system, std::size_t systemSize, const u8* user, std::size_t userSize, bool* userOk);
  bool loaded() const;
  void reset();

  void kanji(bool on);
  // The command's result: 1 done, 0 refused (nothing changed).
  int edit(u32 command, u32 argument);
  AtokStatus status() const;
  std::vector<AtokCandidate> candidates() const;  // of the focused clause

  AtokConfig config() const;
  // Writes the words whose selection bit (word w: bit w - 1) is set; 1, or 0 for a bad value.
  int setConfig(u32 mask, const AtokConfig& words);

  s32 registerWord(const std::string& reading, const std::string& word, int partOfSpeech);
  s32 deleteWord(const std::string& reading, const std::string& word, int partOfSpeech);
  std::vector<u8> userImage() const;
  // Converts a whole reading (Shift-JIS hiragana) without touching the composition: the first
  // candidates joined (for benches and tests).
  std::string convertReading(const std::string& reading);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Registers the module with the IOP.
void registerAtokModule(Iop& iop);

// ---- the wire ------------------------------------------------------------------------
enum AtokFunction : u32 {
  kAtokFnPrepare = 0,     // {system bytes, user bytes} -> {result, IOP address}
  kAtokFnStart = 1,       // {address, system bytes, user bytes} -> status (result 1, or <= 0)
  kAtokFnExit = 2,        // -> status
  kAtokFnKanji = 3,       // {on} -> status
  kAtokFnEdit = 4,        // {command, argument} -> status
  kAtokFnStatus = 5,      // -> status
  kAtokFnGetConfig = 6,   // -> {result, 27 words}
  kAtokFnSetConfig = 7,   // {mask, 27 words} -> {result}
  kAtokFnCandidates = 8,  // -> {result, count, current, then per candidate text\0 reading\0}
  kAtokFnRegister = 9,    // {part of speech, reading[52], word[44]} -> {result}
  kAtokFnDelete = 10,     // the same
  kAtokFnUserImage = 11,  // -> {result (bytes), image}
};
constexpr u32 kAtokStatusBytes = 40 + 2 * kAtokClausesMax + 2 * 512;
constexpr u32 kAtokWordRecord = 4 + 52 + 44;
constexpr u32 kAtokCandidatesBytes = 16384;

void putAtokStatus(const AtokStatus& s, u8* out);  // kAtokStatusBytes
AtokStatus getAtokStatus(const u8* in);

}  // namespace console::iop
