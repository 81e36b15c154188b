// The random name generator of the character-creation screen: a name that fits the chosen race
// and sex. Ardan names are records of large name lists and Borund names an adjective and a noun
// of two word lists, all read through the file manager and delivered a few frames later by
// NameGenUpdate; Aldren names join syllables of two tables; Lollum names are built from a
// weighted table of kana syllables, Felisk names from the player's handle name (the kana
// builders below). Every name is lower-case ASCII of at most 15 letters; all randomness is the
// game's one generator (qe::rand, main/core/util.h).
#pragma once

class VmTextInputContext;

// The longest name, in letters.
inline constexpr int kNameGenMax = 15;

// Races as the race window numbers them.
enum : int {
  kNameRaceArdanMale = 0,
  kNameRaceArdanFemale = 1,
  kNameRaceAldrenMale = 2,
  kNameRaceAldrenFemale = 3,
  kNameRaceLollumMale = 4,
  kNameRaceLollumFemale = 5,
  kNameRaceFelisk = 6,
  kNameRaceBorund = 7,
};

// The word-list files: six Ardan lists (female, male for styles 1 to 3), then the Borund
// adjectives and nouns. Each is an array of 16-byte records, one zero-padded word a record.
inline constexpr int kNameFileArdan = 31724;
inline constexpr int kNameFileBorundAdj = 31730;
inline constexpr int kNameFileBorundNoun = 31731;
inline constexpr int kNameRecordBytes = 16;
inline constexpr int kArdanFiles = 6;
inline constexpr int kBorundSegments = 11;
extern const int ARDAN_FILE_LENGTHS[kArdanFiles];
extern const int Borund_Noun_File_Lengths[kBorundSegments];
extern const int Borund_Adj_File_Segment_Lengths[kBorundSegments];
extern const int Borund_Adj_Seg_Starting_Points[kBorundSegments];
inline constexpr int kBorundNouns = 981, kBorundAdjectives = 1410;

// The Aldren syllable tables: columns of syllables.
inline constexpr int kAldrenFCols = 6, kAldrenMCols = 7;
extern const int NUM_ROWS_AF_SYLS[kAldrenFCols];
extern const int NUM_ROWS_AM_SYLS[kAldrenMCols];
extern const char* const* const AldrenFSyls[kAldrenFCols];
extern const char* const* const AldrenMSyls[kAldrenMCols];

// A name for the race into name (16 bytes): 0 when name holds it; -1 otherwise, always for the
// Ardan and Borund races, whose words arrive later through NameGenUpdate. headNdx chooses the
// Ardan list's style; OblHandle (may be empty, not null) seeds the Felisk name.
int NameGen(int raceNdx, int headNdx, const char* OblHandle, char* name);
// Once a frame from the name window's drawing: a word read for the last Ardan or Borund request
// goes into the field (text input off, the text set, on with the field) when it is 1 to 15
// letters a-z and the name filter lets it pass. The delivered words are used up either way.
void NameGenUpdate(VmTextInputContext* field);
// How the word reads are queued: readFileCB's arguments; negative when the read cannot be
// queued. Null restores the file manager (g_vmFileManager); tests put their own.
using NameGenReader = int (*)(int file, int offset, int length, void* user, void (*done)(char*, int, void*),
                              char* (*alloc)(int));
void NameGenSetReader(NameGenReader reader);
// Forgets every request in flight and delivered word (tests; the end of a run).
void NameGenReset();

// The file reads' callbacks: the memory ones hand out the two word buffers, the completion
// ones mark them ready.
char* NameGenReadAlloc(int size);
char* NameGenReadAllocSuffix(int size);
void NameGenReadDone(char* buffer, int length, void* user);
void NameGenReadDoneSuffix(char* buffer, int length, void* user);

void Create_Aldren_Male_Names(char* namestring);
void Create_Aldren_Female_Names(char* namestring);
// Queues the noun, then the adjective; namestring empty when either cannot be queued or the
// adjective's segment is out of range.
void Create_Borund_Names(char* namestring);
// The adjective segment of the draw r (0 <= r < 2^(b+1) - 1): 1 for r 0, else log2(r) rounded
// down.
int BorundAdjSegment(int r);

// ---- Kana syllable names ----------------------------------------------------------------------

inline constexpr int kKanaRows = 32, kKanaCols = 5;
extern const char* const katakana[kKanaRows][kKanaCols];
extern const int kana_chances[kKanaRows][kKanaCols];
extern int kana_chances_sum_rows[kKanaRows];
extern int kana_chances_sum_cols[kKanaCols];
extern int kana_chances_total_sum;
extern const int Glot_Stop_Chances_3x3[16];

void Calculate_Chances();
// One Lollum syllable; type 2 never starts with a bare vowel.
void Get_Next_Syllable_F(char* next_syllable_s, int type);
// Two syllables for the halves of a male name, B echoing A and never equal to it.
void Get_Next_Syllables_M(char* next_syllable_s, char* next_syllable_dash_s, int type);
void Lollum_Male_Two_by_Two_Syllable_Name(char* name_s);
void Lollum_Male_Two_by_Three_Syllable_Name(char* name_s);
void Lollum_Male_Three_by_Two_Syllable_Name(char* name_s);
void Lollum_Male_Three_by_Three_Syllable_Name(char* name_s);
void Create_Lollum_Female_Names(char* namestring);
void Create_Lollum_Male_Names(char* namestring);
// The female pattern chosen by r (0-99) over the syllables g0, g1, g2, cut to 15 letters.
void LollumFemalePattern(int r, const char* g0, const char* g1, const char* g2, char* namestring);

void Get_Syllable_Felisk(char* next_syllable_s);
void Add_Random_Syllables(const char* in_name, char* out_name);
void Parse_Handle_Name(const char* in_handlename, char* out_handlename);
void Make_Feliskish(char* felisk_name);
