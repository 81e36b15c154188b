// The sample installation: everything the program reads at start-up, written below a console
// root with the datapack writers. The tool `mkdata` and the tests share this one definition.
// Layout and contents: docs/sample-installation.md.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/datapack/datapack.h"
#include "tools/datapack/mtx.h"

namespace datapack {
struct MtxTexture;
class ResourceImage;
struct YshFile;
struct MacroRecord;
}

namespace mkdata {

using Bytes = std::vector<std::uint8_t>;

// The game files while they are made: each number with its bytes and what they are. A number
// put a second time keeps the later bytes and is noted as a clash, so that two files meant for
// one number are seen (the installation holds only one of them).
class GameFileSet {
 public:
  struct Clash {
    int number;
    std::string earlier, later;  // what was there, what replaced it
  };
  void put(int number, Bytes bytes, std::string what);
  const std::map<int, Bytes>& files() const { return files_; }
  std::map<int, Bytes> take() { return std::move(files_); }
  const std::vector<Clash>& clashes() const { return clashes_; }

 private:
  std::map<int, Bytes> files_;
  std::map<int, std::string> what_;
  std::vector<Clash> clashes_;
};

// The date stamp start-up wants in the string page.
constexpr std::uint32_t kStringStamp = 0x1202ED44u;

// The game files by number (the same bytes in every read source).
constexpr int kFileZero = 0;           // the name file must describe number 0
constexpr int kShapesJapanese = 1;     // menu shapes with the font and glyph textures
constexpr int kStringsJapanese = 4;
constexpr int kStringsEnglish = 5;
// The pages start-up loads beside page 24 (8 the lobby client's progress texts; the message
// decoder's names: 15 compass points, 16 weather names) and the bases of their files by
// language (file = base + page).
constexpr int kStrPageLobby = 8, kStrPageCompass = 15, kStrPageWeather = 16;
// The zone session's pages (the same texts in both languages): 9 the system's answers
// (delivery box, auction, the event refusal 127, the game-master tell answers 128-132), 10 the
// welcome line 34, 14 the text-entry dialog's help lines 52 and 53, the platform key's question 75
// and the pull-out offer's question 96. Files 7049 / 7079, 7050 / 7080 and
// 7054 / 7084 (7054 is also race 1's upper-body file with a shield, which the sample has not).
constexpr int kStrPageMessages = 9, kStrPageNetwork = 10, kStrPageDialogs = 14;
// The zone names (4 short, 21 full: text ZoneNo - 100) and the error texts (7 the error
// dispositions' two formats and their texts and the message store's error texts, 23 further
// texts of the dispositions), the same in both languages (tools/mkdata/sample_pages.cpp):
// files 7044 / 7074, 7061 / 7091, 7047 / 7077 and 7063 / 7093.
constexpr int kStrPageZoneNames = 4, kStrPageErrors = 7, kStrPageZoneFullNames = 21, kStrPageErrorNotes = 23;
// The sample character's user directory below the root (the host's user directory and the
// character's id in hexadecimal), and the body of its "acq.dat": the tell partners "Ayame" and
// "Kuro" (eight 16-byte name fields).
constexpr const char* kSampleUserDir = "host0/image/tzvm/testUser/1";
std::vector<std::uint8_t> sampleTellPartners();
// The sample character's macros (tools/mkdata/sample_macros.cpp): the records of set `set`
// (0: set 1 with "hello" in slot 0, 1: set 2 with "second"; any other: empty), the user files
// "mcr.sys" (page 0), "mcr.dat" and "mcr1.dat" into the installation, the macro texts of a page
// (9: the default macros, 10: the help line; others empty) and the glyphs "menu    mcralpha".
std::vector<datapack::MacroRecord> sampleMacroSet(int set);
void addSampleMacroFiles(std::map<std::string, Bytes>& out);
std::string sampleMacroPageTexts(int page);
// The party windows' texts of a page (tools/mkdata/sample_social.cpp); empty for other pages.
std::string sampleSocialPageTexts(int page);
// The friend list's texts (pages 7 and 14).
std::string sampleFriendPageTexts(int page);
// The player search's texts of a page (page 20: the search areas' names).
constexpr int kStrPageSearchAreas = 20;
std::string sampleSearchPageTexts(int page);
// The platform message windows' texts of a page (tools/mkdata/sample_messages.cpp).
std::string sampleMessagePageTexts(int page);
// The knock pictures (files 5542 on).
void addKnockPictures(GameFileSet& files);
// Appends the messages of Options::messageKinds.
void addMessageKinds(std::vector<datapack::AccountsFile::Message>& messages);
// Sample01's friends in every group of the friend list, after its playing friends.
void addFriendGroups(datapack::AccountsFile& f, datapack::AccountsFile::Account& me);
// The chat-group windows' texts of pages 7, 9, 10 and 14 (empty for another page).
std::string sampleClinkPageTexts(int page);
// The exchange windows' texts of a page (tools/mkdata/sample_exchange.cpp); empty for other pages.
std::string sampleExchangePageTexts(int page);
datapack::YshFile macroAlphaShapes();
// The job names (page 2: text n names job n), the same in both languages: files 7042 / 7072.
constexpr int kStrPageJobs = 2;
// The item windows' pages: 12 the item texts (races 0-13, slots 14-23, weapon skills 24-41) and
// 13 the window titles, English only (7082, 7083: the Japanese numbers 7052 and 7053 are race
// 1's skeleton and standard motions, which the sample installs; tools/mkdata/sample_items.cpp).
constexpr int kStrPageItems = 12, kStrPageTitles = 13;
const char* sampleItemTexts();
const char* sampleWindowTitleTexts();
// The item data files of the sample's items in both languages (tools/mkdata/sample_items.cpp;
// docs/sample-installation.md, "Items"): Japanese 71, 72, 6, 7, 8, English 73 to 77, money 9.
void addItemFiles(GameFileSet& files, std::string* error);
// The text commands' help index and texts (tools/mkdata/sample_help.cpp): the index at
// kHelpIndexFile (Japanese) and kHelpIndexFileEnglish, each text file the next number.
constexpr int kHelpIndexFile = 0x8190, kHelpIndexFileEnglish = 0x8192;
void addHelpFiles(GameFileSet& files);
// The status-effect files (tools/mkdata/sample_status_effects.cpp): records of 3,072 bytes by
// effect number, icons at 512; the zone peer's sample lists the three effects.
constexpr int kStatusEffectsJapanese = 12, kStatusEffectsEnglish = 87;
constexpr std::uint16_t kSampleEffectHeavy = 13, kSampleEffectGuard = 40, kSampleEffectWard = 41;
void addStatusEffectFiles(GameFileSet& files);
constexpr int kNamePageFileJapanese = 7040, kNamePageFileEnglish = 7070;
// The sources of those pages (docs/strings.md, "Text source").
const char* sampleZoneNameTexts();
const char* sampleZoneFullNameTexts();
const char* sampleErrorTexts();
const char* sampleErrorNoteTexts();
const char* sampleJobTexts();
// Page 11: the settings menus' labels (the chat filter's rows: texts 0 to 30 and 77).
constexpr int kStrPageSettings = 11;
const char* sampleSettingsTexts();
// Page 11's text colour subjects: names 31 to 53, sample sentences 54 to 76.
std::string sampleTextColourTexts();
// Page 11 rows of the key assignment menus and the reset question.
const char* sampleKeyAssignTexts();
constexpr int kCursorShapes = 13;
constexpr int kBattleSchedules = 27;   // loaded by the game boot when present
constexpr int kSampleSpellAction = 2804;  // spell 3's action (2800 + the battle's action number 4)
constexpr int kDesignationsJapanese = 22, kDesignationsEnglish = 84;  // the designation files
// The battle-number schedules "damv", "curv" and "misv" with their generators
// (tools/mkdata/sample_effects.cpp).
std::vector<std::uint8_t> sampleBattleSchedules();
std::vector<std::uint8_t> sampleSpellAction();
constexpr int kShapesEnglish = 78;
constexpr int kWindowsJapanese = 80, kIconsJapanese = 81;
constexpr int kWindowsEnglish = 82, kIconsEnglish = 83;
constexpr int kSampleModelFile = 1300;  // monster 0's model file (1300 + its equipment word)
// The own character (race 1, model 0 in every graphics slot): its skeleton file, its
// standard motions (upper body and normal waist) and one part file a slot.
constexpr int kOwnSkeletonFile = 7052;     // race 1's skeleton file
constexpr int kOwnStandardMotions = 7053;  // skeleton + 1 (no shield): idle, walk, run
constexpr int kOwnWaistMotions = 7055;     // skeleton + 3: the normal waist file
constexpr int kOwnFishingMotions = 38584;  // race 1's extended set + 1: fishing (no waist file)
constexpr int kOwnFaceFile = 7060;         // slot 0
constexpr int kOwnHeadFile = 7092;         // slot 1
constexpr int kOwnBodyFile = 7348;         // slot 2
constexpr int kOwnHandsFile = 7604;        // slot 3
constexpr int kOwnLegsFile = 7860;         // slot 4
constexpr int kOwnFeetFile = 8116;         // slot 5
constexpr int kOwnWeaponFile = 8372;       // slot 6: the main weapon
constexpr int kOwnOffHandFile = 40279;     // slot 7: the off-hand
constexpr int kOwnThirdWeaponFile = 9396;  // slot 8
constexpr int kOwnPartFiles[9] = {kOwnFaceFile, kOwnHeadFile,   kOwnBodyFile,    kOwnHandsFile,      kOwnLegsFile,
                                  kOwnFeetFile, kOwnWeaponFile, kOwnOffHandFile, kOwnThirdWeaponFile};

// Monster 0's model file: a skeleton, its model traits and two motions
// (tools/mkdata/sample_model.cpp).
std::vector<std::uint8_t> sampleModelFile();

// The character texture "moji": the glyph sheet (tools/mkdata/sample_glyphs.cpp); the
// second palette's colour (R, G, B, A from the low byte).
constexpr std::uint32_t kGlyphTint = 0x8040D0FFu;
datapack::MtxTexture sampleGlyphSheet();
constexpr int kSampleZoneFile = 101;   // map 1's zone file (map + 100)

// The zone file of map 1: textures, meshes, the map, region boxes, paths and water
// (tools/mkdata/sample_world.cpp).
std::vector<std::uint8_t> sampleZoneFile();
// The lobby's stages: map 132 (creation) and 133 (the character select ring).
constexpr int kCreateStageFile = 232, kSelectStageFile = 233;
std::vector<std::uint8_t> sampleStageFile(const char* name, std::uint32_t colour);
// Map 1's weather (tools/mkdata/sample_weather.cpp): the directories "weat" (sets "fine" with
// the sparkle generator "spkl", "suny", the virtual "rain"), the area directory 1 with its own
// "weat" and "old0" with an older-form set, written into the zone file's root directory; and
// the weather file (map + 700) whose bytes at kRainSeekPos are the "rain" directory image.
constexpr int kSampleWeatherFile = 801;
constexpr std::uint32_t kSampleWeatherArea = 1;  // the map's environment id and its directory id
constexpr std::uint32_t kRainSeekPos = 0;
void addZoneWeather(datapack::ResourceImage& img);
std::vector<std::uint8_t> sampleWeatherFile();
// The zone file with its effects added to its root directory: keyframe "fade", path "path",
// generator "fall", schedule "flsh" (tools/mkdata/sample_zone_effects.cpp).
std::vector<std::uint8_t> withZoneEffects(std::vector<std::uint8_t> zone_file);
// The zone file with its lens flare "lf00" added (tools/mkdata/sample_flare.cpp).
std::vector<std::uint8_t> withLensFlare(std::vector<std::uint8_t> zone_file);

// Footsteps (tools/mkdata/sample_footsteps.cpp): the zone file with its footstep sets "fses"
// (dry) and "fser" (rain) added to its root directory, and the system file holding the
// fallback step "foot" and the footprint "fmrk". A set's sound "0" ground, 1, size digit is
// numbered set base + 10 x ground + size digit; "foot" is kFallbackStepSound.
constexpr std::int32_t kDryStepSounds = 1000, kWetStepSounds = 2000, kFallbackStepSound = 3000;
std::vector<std::uint8_t> withFootsteps(std::vector<std::uint8_t> zone_file);
std::vector<std::uint8_t> sampleSystemFile();

// The window layouts and help records (tools/mkdata/sample_menus.cpp; which file carries
// what: docs/menu-layouts.md, "The sample's layouts and tables"). The game's menu-shape files
// 1 (Japanese) and 78 (English) and the installer's MENU.RMP carry every window; the layouts'
// own texts are Japanese in 1 and MENU.RMP and English in 78, and the help records carry both
// languages everywhere. The layouts name the frame shapes kMenuFramesJapanese (the English
// reading rewrites it to kMenuFramesEnglish) or, in MENU.RMP, kMenuFramesInstaller (English:
// kMenuFramesInstallerEnglish), and the cursor kMenuCursorShapes.
enum class MenuSet { japanese, english, installer };
constexpr const char* kMenuFramesJapanese = "menu    frames  ";
constexpr const char* kMenuFramesEnglish = "menu    framesus";
constexpr const char* kMenuFramesInstaller = "menu    installp";
constexpr const char* kMenuFramesInstallerEnglish = "menu    installu";
constexpr const char* kMenuCursorShapes = "menu    cursor  ";
// Shapes of a frame shape file: the window decoration (its body alone, so that over a window
// frame nothing of it is drawn), the full-screen loading picture, then three plates for each
// size of button the layouts use (at rest, under the cursor, disabled), the sizes in the order
// of their first use.
constexpr int kFrameShapeWindow = 0, kFrameShapePicture = 1, kFrameShapeButtons = 2;
// Shapes 106 to 113 of the frame shape file are the compass clock's weekday plates; once the
// button plates reach them they go on after them.
constexpr int kFrameShapeWeekdays = 106;
// Shapes 73, 75, 74 and 104 of the frame shape file are the auction's market icons (markets 1 to
// 4); the button plates leave 104 free.
constexpr int kFrameShapeMarkets[4] = {73, 75, 74, 104};
// The windows' names (the second half of their ids), in the order the files carry them.
std::vector<std::string> sampleMenuNames();
// Appends the set's layout (type 53) and help (type 95) chunks to the open directory; false
// with a message when a record cannot be written.
bool addMenuRecords(datapack::ResourceImage& img, MenuSet set, std::string* error);
// The lobby (tools/mkdata/sample_lobby.cpp; docs/lobby-screens.md): the lobby menu files 2
// (Japanese) and 79 (English) with the lobby windows' layouts and help records (the frame
// shapes of the windows drawn as shapes come from kLobbyShapes); the title demo file 23, whose
// schedule "main" starts the backdrop; file 33173 with the fades "sfin", "ffin", "sfot" and
// "ffot"; the lobby's shapes kLobbyShapes in each window-shape file (80 and 82), beside the
// shared files, since the job-change scene draws from them too.
constexpr int kLobbyMenuJapanese = 2, kLobbyMenuEnglish = 79, kTitleDemoFile = 23, kFadeFile = 33173;
// The random-name word lists: six given-name lists, the adjectives, the nouns.
constexpr int kNameListFirst = 31724;
constexpr const char* kLobbyShapes = "menu    lobbyps2";
// Its shapes: the lobby menu's panel, the patch background, the title picture, the bars' rail,
// the patch pages, the creation panel, the glyphs of DrawScriptString (digits from 12, capitals
// from 22, small letters from 48), the bar, the lobby menu's item pictures (126 to 132), the
// job-change scene's information frame, the expansion mark and the year notice's digits, comma
// and dash (142 to 153); the other numbers are small fillers.
constexpr int kLobbyMenuPanel = 0, kLobbyPatchBack = 1, kLobbyTitlePicture = 2, kLobbyBarRail = 3, kLobbyPatchPage = 4,
              kLobbyCreatePanel = 11, kLobbyGlyphFirst = 12, kLobbyBar = 77, kLobbyItemFirst = 126,
              kLobbyJobChangeFrame = 137, kLobbyMark = 141, kLobbyDigitFirst = 142, kLobbyShapeCount = 154;
// The creation windows' shapes, in the lobby menu files beside their layouts (loaded only while
// the lobby runs): the list buttons' labelled plates (three a label: at rest, under the cursor,
// disabled; in the order of sampleCreationLabels), then the race and the nation pictures.
constexpr const char* kCreationShapes = "menu    chmkshap";
constexpr int kCreationLabels = 32, kCreationRacePictureFirst = 3 * kCreationLabels,
              kCreationNationPictureFirst = kCreationRacePictureFirst + 8, kCreationShapeCount = kCreationNationPictureFirst + 3;
datapack::YshFile sampleCreationShapes();
datapack::YshFile sampleLobbyShapes();
// The labels of the creation list buttons, as their plates show them, with the buttons' size:
// the race, face, hair, size, job and nation choices in that order, then back and next (which
// every list window but the nation's shares).
struct SampleButtonLabel {
  std::string text;
  int w = 0, h = 0;
};
std::vector<SampleButtonLabel> sampleCreationLabels();
// The race and nation pictures' name and line (English, as the pictures spell them).
struct SamplePictureText {
  std::string name, line;
};
std::vector<SamplePictureText> sampleRacePictureTexts();
std::vector<SamplePictureText> sampleNationPictureTexts();
// The lobby windows' names (the second half of their ids), in the order the files carry them.
std::vector<std::string> sampleLobbyMenuNames();
// Appends the lobby windows' layout and help chunks (texts of their own in the language).
bool addLobbyMenuRecords(datapack::ResourceImage& img, bool english, std::string* error);
// The lobby menu files, the title demo and the fades, and with `strings` the lobby's string
// pages 1 and 6, put into `files` (the lobby screens' texts of pages 8, 9, 10 and 23 are
// merged into those pages' sources).
void addLobbyFiles(GameFileSet& files, bool strings, std::uint32_t stringDate, std::string* error);
// The lobby screens' texts of a page in the language, one text source (docs/strings.md).
std::string sampleLobbyPageTexts(int page, bool english);
// The player commands' texts of a string page (7, 9, 10, 17, 18; empty for another).
std::string sampleCommandPageTexts(int page, bool english);
// The shop windows' texts of string page `page` (sample_shops.cpp); empty for another page.
std::string sampleShopPageTexts(int page, bool english);
// The residence's and the room services' texts of string pages 9, 12, 13 and 14 (sample_residence.cpp).
std::string sampleResidencePageTexts(int page);
// The auction house's texts of string page `page` (sample_auction.cpp); empty for another page.
std::string sampleAuctionPageTexts(int page);
// The region-control map's texts of string pages 7, 9, 10 and 13, and its picture (file 5312)
// (sample_conquest.cpp).
std::string sampleConquestPageTexts(int page);
void addConquestFiles(GameFileSet& files);
}  // namespace mkdata
namespace datapack {
struct AccountsFile;
}
namespace mkdata {
// The search server's auction listings and price histories in the sample zone's market (0: zone
// 101 is in no market) (sample_auction.cpp).
void addSampleAuctionListings(datapack::AccountsFile& f);
constexpr int kStrPageWeekdays = 17, kStrPageMoons = 18;
// A page's text source with another's texts merged in by number.
std::string mergePageTexts(const std::string& a, const std::string& b);
// The logs' text blocks of the language (quests, missions, key items) into a menu-shape file,
// and the log windows' texts of string pages 9, 12 and 13 (empty for another page).
void addLogBlocks(datapack::ResourceImage& img, bool english);
std::string sampleLogPageTexts(int page);

// A frame shape file of that name (texture "wind") and the cursor's (texture "curs").
datapack::YshFile menuFrameShapes(const std::string& name);
// The installer's frame shape files ("menu    installp", "menu    installu"): the frame
// shapes with the progress bar at shape kInstallerBarShape (a number the button plates leave
// free), one plate kInstallerBarWidth wide.
constexpr int kInstallerBarShape = 93, kInstallerBarWidth = 100;
// The credits font's glyphs in the installer's frame shapes, numbers 5 to 101 (the bar among them).
constexpr int kInstallerGlyphsFirst = 5, kInstallerGlyphsEnd = 102;
datapack::YshFile installerFrameShapes(const std::string& name);
datapack::YshFile menuCursorShapes();
// The window shapes (tools/mkdata/sample_shapes.cpp; docs/menu-shapes.md). Placeholder art.
// The window frames: frame n is file kFrameShapesFile + n, loaded by the window manager; the
// sample has frame 0, one shape file of the ten parts of the nine-part frame (0 the inactive
// and 9 the active background, 1-8 the corners of kFrameCorner x kFrameCorner and the edges
// kFrameEdge thick), beside its own textures kFramePlainTexture and kFrameCornerTexture.
constexpr int kFrameShapesFile = 14;
constexpr const char* kFrameShapeFileName = "menu    wframe0 ";
constexpr int kFrameCorner = 24, kFrameEdge = 5;
constexpr const char *kFramePlainTexture = "wfpl", *kFrameCornerTexture = "wfco";
datapack::YshFile sampleFrameShapes();
std::vector<std::uint8_t> sampleFrameFile();
// The shared shape files the windows find by id, written into each window-shape file (80 and
// 82, beside its frame shapes) with the textures they draw from: a plain white one, the menu
// font's letters, the cursors' pointer, the gauges' base and the scroll bar's rails.
constexpr const char *kPlainTexture = "wpln", *kMenuFontTexture = "fnts", *kPointerTexture = "ancs",
                     *kGaugeTexture = "wgau", *kRailTexture = "wscr";
// The settings menus' shapes of the window shape file "wind" (its textures and shapes grow).
void addSettingsMenuShapes(datapack::YshFile& wind);
constexpr const char* kMenuFontShapes = "font    fontshp ";     // glyph b - 32 of bytes 32..147
constexpr const char* kWindowPartShapes = "menu    windowps";   // gauges, lock mark, help label
constexpr const char* kKeyTopShapes = "menu    keytops3";       // key tops, loading and auction
constexpr const char* kStatusShapes = "menu    pname   ";       // a search result's status line
constexpr const char* kFriendListShapes = "menu    contents";
constexpr const char* kLargeCursorShapes = "anc     anc_l   ";
constexpr const char* kSmallCursorShapes = "anc     anc_s   ";
constexpr const char* kPartyNumberShapes = "menu    numctrl ";
constexpr const char* kScanCursorShapes = "anc     anc_scan";
constexpr const char* kRegionCursorShapes = "anc     anc_regi";
constexpr const char* kEquipCursorShapes = "anc     anc_equi";
constexpr const char* kCompassCursorShapes = "anc     kaipage ";
constexpr const char* kPartyColourShapes = "menu    hpcol   ";
constexpr const char* kTextIconShapes = "font    usgaiji ";      // icons of codes 0x2115-0x211F
constexpr const char* kInputModeShapes = "menu    fep     ";
// The software keyboards' key tops (Ysh chunks "key1", "key3", "key4"): plates of this size.
constexpr int kSoftKeyTopW = 18, kSoftKeyTopH = 16;
constexpr const char* kCompassShapes = "menu    compass ";
constexpr const char* kScrollShapes = "menu    scroll  ";        // top cap, track, bottom cap, thumb
constexpr const char* kMagicIconShapes = "menu    magicon ";
constexpr int kMenuFontFirstByte = 32, kMenuFontGlyphs = 116, kMenuFontEllipsisByte = 140;
constexpr int kHpGaugeBase = 38, kMpGaugeBase = 39, kHpGaugeFill = 97, kMpGaugeFill = 98;
constexpr int kGaugeFillW = 64, kGaugeFillH = 6;
constexpr int kLockMarkShape = 212, kHelpLabelShape = 361;
constexpr int kMapIconShape = 23, kResidenceIconShape = 44, kPropertyMarkShapes = 294;
constexpr int kLoadingAnimFirst = 165, kAuctionAnimFirst = 302, kAnimFrames = 5;
constexpr int kStatusRaceFirst = 16;
constexpr int kTextIcons = 11;
// Appends the shared files' textures and shape chunks to the open directory (the full software
// keyboard's key tops of the language's file).
void addSharedShapes(datapack::ResourceImage& img, bool japanese = false);
// The spell table (type 73, 512 entries of 64 bytes) and the ability table (type 83, 767 of 48),
// scrambled, names in English or Japanese; files 78 and 1 carry them. Empty with a message in
// `error` when a record cannot be written.
std::vector<std::uint8_t> sampleSpellTable(bool english, std::string* error = nullptr);
std::vector<std::uint8_t> sampleAbilityTable(bool english, std::string* error = nullptr);
// The spell and ability help records of both languages (files 11, 86, 10 and 85), one
// 1,024-byte record per number.
inline constexpr int kAbilityHelpJapanese = 10, kSpellHelpJapanese = 11;
inline constexpr int kAbilityHelpEnglish = 85, kSpellHelpEnglish = 86;
inline constexpr std::size_t kMenuHelpRecord = 1024, kHelpText = 128;
void addMenuHelpFiles(GameFileSet& files);

// Variations for tests of start-up's failures; the defaults make the whole installation.
struct Options {
  bool strings = true;                      // string files 4 and 5
  std::uint32_t stringDate = kStringStamp;  // their header date
  bool systemFile = true;                   // cdrom0:\MODULES\SYSTEM.RMP
  bool gamePartitions = true;               // the installed game partitions (false: a fresh install)
  std::uint32_t secondSetPadding = 0;       // an extra file of that many bytes in the installer's second set
  // The search server's 45 players as Sample01's platform friends, playing: the zone log-in
  // then sweeps them through the search server (./run.sh; off for the pictures' timings).
  bool playingFriends = false;
  // Four more platform messages for Sample01, one of each kind the other three lack: a knock
  // with its picture, an accepted and a refused friend request, and one whose sender forbids
  // replies (tools/mkdata/sample_messages.cpp).
  bool messageKinds = false;
  // The opening movie on the disc (OPN.DAT and its sums OPN.SUM, tools/mkdata/sample_opening.cpp):
  // the tool always writes it; off here because encoding its 300 pictures costs seconds that
  // tests which never play it need not pay.
  bool openingMovie = false;
};

using Bytes = std::vector<std::uint8_t>;

// A description of the sample's own that its format refuses: a fault of this tool, thrown
// where the file is made and reported by gameFiles and installation as their error.
struct SampleFault : std::logic_error {
  using std::logic_error::logic_error;
};
// A sample texture's chunk payload (datapack::mtxChunk); throws SampleFault naming the
// texture where mtxChunk refuses it, rather than leaving the chunk empty.
Bytes textureChunk(const datapack::MtxTexture& t);

// The installer's source (tools/mkdata/sample_installer.cpp; docs/sample-installation.md):
// the first set is the game files by number with the tables every medium has, the second a
// few files of its own; the platform's partition kPlatformPartition, which the platform
// names to the installer with kPlatformArgument (the second region's game partition, as the
// sample's English boot reads); the game partition's password kSamplePartitionPassword, kept
// in the settings only in its stored form; the installer's texts 3-53 of string page 24.
constexpr const char* kPlatformPartition = "__platform";
constexpr const char* kPlatformArgument = "hdd0:__platform";
constexpr const char* kSamplePartitionPassword = "tzvmdisk";
constexpr const char* kInstallerSourceHost = "host0/image/tzvm/archive/ps2";  // the host's source directory
// The second set's own file numbers (numbers the game files leave empty), and the number of
// its padding file.
// (The installer's own pictures take 3, 11, 14-40, 52, 53 and 60-69, so the second set lives
// above them.)
constexpr int kSecondSetNumbers[] = {42, 43, 44};
constexpr int kSecondSetPaddingNumber = 45;
const char* sampleInstallerTexts(bool english);
// The installer's still-picture movie: four pictures of 128 x 240, each shown for 8 frames.
// Under 41, not the installer's 10, which the ability help records take, nor a slide's number
// (docs/installer.md).
constexpr int kInstallerMovieFile = 41;
constexpr int kInstallerMovieWidth = 128, kInstallerMovieHeight = 240, kInstallerMoviePictures = 4;
constexpr int kInstallerMovieFramerate = 8;
// Picture n (0-3) of the movie as the encoder takes it: R, G, B rows.
std::vector<std::uint8_t> sampleInstallerMoviePicture(int n);
Bytes sampleInstallerMovie();

// The presentation files (tools/mkdata/sample_presentation.cpp): the platform-return logo's
// picture, first in file 1 beside the menu shapes; the paged title frame (file 3); the
// installer's cursor (file 53, six shapes); the credits text (file 52); the 38 slides under
// the slide show's numbers the game's files leave free, and in file 27 before its schedules.
constexpr int kLogoFile = 1, kTitleFrameFile = 3, kCreditsFile = 52, kInstallerCursorFile = 53;
constexpr int kSlideFiles[38] = {11, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31,
                                 32, 33, 34, 35, 36, 37, 38, 39, 40, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69};
Bytes sampleLogoChunks();
// The opening movie and its credits (tools/mkdata/sample_opening.cpp, sample_presentation.cpp):
// the effect file with the fades "sfot" and "sfin", 23 subtitle shapes, six credits pages, and
// the movie "\\OPN.DAT;1" (640 x 448, 300 frame units: a moving test card with its frame number,
// PCM tone sweeps) with its expected sums "\\OPN.SUM;1".
constexpr int kOpeningEffectFile = 51, kOpeningSubtitleFile = 54, kMovieCreditsFirstFile = 88;
constexpr int kOpeningSubtitles = 23, kOpeningMovieUnits = 300;
Bytes sampleOpeningEffects();
Bytes sampleOpeningSubtitles();
Bytes sampleCreditPage(int page);
Bytes sampleOpeningMovie();
void addOpeningFiles(GameFileSet& files);
void addOpeningDisc(std::map<std::string, Bytes>& out);
Bytes sampleTitleFrame();
Bytes sampleInstallerCursor();
Bytes sampleCredits();
Bytes sampleSlideChunks(int n);  // n: the slide's place, 0-37
Bytes sampleSlideFile(int n);
// A resource file with a picture's chunks put first, behind its directory chunk.
Bytes withPictureFirst(const Bytes& file, const Bytes& chunks);
}  // namespace mkdata
namespace datapack {
struct InstallSource;
}
namespace mkdata {
datapack::InstallSource sampleInstallSource(const std::map<int, Bytes>& files, const Bytes& ftable, const Bytes& vtable,
                                            std::uint32_t secondSetPadding);
std::map<std::string, Bytes> samplePlatformPartition();

// The sample's boat, model 1 (30984 + 1): the mesh "fune" and the route "seq0"
// (tools/mkdata/sample_boat.cpp).
constexpr int kSampleBoatFile = 30985;
std::vector<std::uint8_t> sampleBoatFile();

// The sample's opening event, event 1: its data file (5820 + the event number: the guide's
// script), its message files (6120 / 6420 + the event number), and the zone weather tables
// (tools/mkdata/sample_events.cpp). The event data file is empty with a message in `error`
// when the script does not assemble.
constexpr int kSampleEventFile = 5821;
constexpr int kSampleEventMessJapanese = 6121, kSampleEventMessEnglish = 6421;
constexpr int kSampleWeatherIndexFile = 7032, kSampleWeatherEntryFile = 7033;
// The guide of the opening event: actor index 0x10.
constexpr std::uint32_t kSampleGuideId = 0x01000010;
std::vector<std::uint8_t> sampleEventFile(std::string* error = nullptr);
std::vector<std::uint8_t> sampleEventMessages(bool english);
std::vector<std::uint8_t> sampleWeatherIndex();
std::vector<std::uint8_t> sampleWeatherEntries();

// The sample zone: its number (the log-in record's ZoneNo; map 1), its numbered server talk
// (6120 / 6420 + the zone number), its monster names (6720 + the zone number), the eight
// general tables of the zone session (7020 to 7035 with the weather index 7032 and entries
// 7033; English = Japanese + 1) and the area names on string page 5 (7045 / 7075: text
// ZoneNo - 100 names the zone) (tools/mkdata/sample_zone_tables.cpp).
constexpr std::uint32_t kSampleZoneNo = 101;
constexpr int kSampleZoneTalkJapanese = 6120 + static_cast<int>(kSampleZoneNo);
constexpr int kSampleZoneTalkEnglish = 6420 + static_cast<int>(kSampleZoneNo);
constexpr int kSampleMonsterNames = 6720 + static_cast<int>(kSampleZoneNo);
constexpr int kSkillNameFileBase = 7020, kBitNameFileBase = 7022, kEmotionMessFileBase = 7024,
              kBtlMessFileBase = 7026, kStatusMessFileBase = 7028, kSystemMessFileBase = 7030,
              kMonWazaMessFileBase = 7034;
constexpr int kStrPageArea = 5;
std::vector<std::uint8_t> sampleZoneTalk(bool english);
std::vector<std::uint8_t> sampleMonsterNames();
// Puts the zone's tables into `files`.
void addZoneTables(GameFileSet& files);

// The room (sample_room.cpp): the room data file, the furniture and plant models, the room
// maps 253 and 254 (zone files map + 100) and the furniture items' numbers.
constexpr int kRoomDataFile = 32902;
constexpr int kFurnitureModelBase = 32907;  // + model number
constexpr int kRoomMapFileSmall = 353, kRoomMapFileLarge = 354;
// The rented room of the zone peer's room scenario: map 10.
constexpr int kRentedRoomMapFile = 110;
constexpr std::uint16_t kSampleTable = 0x80, kSampleCup = 0x81, kSampleHanging = 0x82, kSamplePot = 0x83,
                        kSampleChest = 0x84;
std::vector<std::uint8_t> sampleRoomDataFile();
void addRoomFiles(GameFileSet& files);
// The area map (sample_map.cpp): the sample zone's map pictures (floor 0 kMapPictureFirst + 2,
// floor 1 + 3), the picture of a map not owned, and the map windows' texts of pages 7, 10 and 14.
constexpr int kMapPictureFirst = 5312, kMapNotOwnedPicture = 5522;
void addMapPictures(GameFileSet& files);
std::string sampleMapPageTexts(int page);

// The network configuration (docs/network.md): "netconfig" (file 5814: the own address
// 127.0.0.1, its name kSampleClientName, netmask 255.0.0.0, Ethernet, no DHCP) and the hosts
// files 5812 (hosts_common: localhost at 127.0.0.1; the start-up adds the client's own name
// from the netconfig's address) and 5815 (hosts_local: the loopback name of the stand-in
// servers).
constexpr int kHostsCommonFile = 5812, kNetconfigFile = 5814, kHostsLocalFile = 5815;
constexpr const char* kSampleClientName = "tzvm-client";
std::string sampleNetconfig();
std::string sampleHostsCommon();
std::string sampleHostsLocal();

// The completion dictionary (file 0x818D, tools/mkdata/sample_dictionary.cpp): greetings (1),
// jobs (2) and places (3) in Japanese and English with the same word numbers, the greeting 5 a
// phrase with a places and a jobs placeholder, and the emotes (4), a category of type 1 loaded
// in either language. Contents: docs/text-entry.md.
constexpr int kDictionaryFile = 0x818D;
std::vector<std::uint8_t> sampleDictionary(std::string* error);

// The help desk's questionnaire (file 5813, tools/mkdata/sample_questionnaire.cpp), Japanese
// and English columns: a start page of four topics, a question page with two typed answers, a
// page that enables the rescue, a page that calls a GM with a slot shown by the GM time, the
// game information with a page reached only by a goto, and the end page. Contents:
// docs/questionnaire.md, "The sample".
constexpr int kQuestionnaireFile = 5813;
std::vector<std::uint8_t> sampleQuestionnaire();

// The platform library's data files below the debug platform root ("host0/image/obl/install/
// ps2/", tools/mkdata/sample_platform.cpp): the character-code tables and the environment
// file (directory type 15), the offensive-word dictionaries (19), the error-text table (23),
// the default options (27); and the settings with the keys they are enciphered under.
// Contents: docs/sample-installation.md, "Platform data".
constexpr const char* kPlatformRoot = "host0/image/obl/install/ps2/";
void addPlatformData(std::map<std::string, Bytes>& out);
// The input method's dictionaries: the "__sysconf" partition and the platform's user dictionary
// (tools/mkdata/sample_atok.cpp).
void addAtokDictionaries(std::map<std::string, Bytes>& out);
std::vector<std::uint8_t> sampleAtokSystemDictionary();
std::string platformDataSettings();
// Bytes as lower-case hexadecimal digits, two a byte (the keys in the settings).
std::string hexText(const std::uint8_t* bytes, std::size_t count);

// The own character's files (race 1): the skeleton with its traits and blink, the standard
// and waist motions (tools/mkdata/sample_character.cpp) and the nine part files with their
// textures and traits (tools/mkdata/sample_parts.cpp).
void addOwnCharacterFiles(GameFileSet& files);
void addOwnPartFiles(GameFileSet& files);

// The game files by number. A text source of ours that does not compile leaves its page
// out and says why in `error`; a SampleFault leaves every file out and says why (without
// `error`, it is thrown on).
std::map<int, Bytes> gameFiles(const Options& o = {}, std::string* error = nullptr);
// The same with what each file is and the numbers put twice.
GameFileSet gameFileSet(const Options& o = {}, std::string* error = nullptr);

// Every file of the installation: path relative to the console root ('/'-separated) and
// its bytes; empty with a message in `error` when a file cannot be made (a SampleFault too;
// without `error`, it is thrown on).
std::map<std::string, Bytes> installation(const Options& o = {}, std::string* error = nullptr);

// Writes the installation below root (created when missing), overwriting its files;
// nothing else is removed (saves the program made stay). False with a message when a file
// cannot be written.
bool writeInstallation(const std::filesystem::path& root, const Options& o, std::string* error);

// The developer settings that go with the sample installation (a test account for the
// debug sign-in, no password): "settings.txt" beside the device directories.
std::string sampleSettings();
constexpr const char* kSettingsFile = "settings.txt";

// The platform's accounts the stand-in servers serve (tzvm_peers --accounts FILE):
// "accounts.txt" beside the settings. The sample account is Sample01, identifier pple01.
std::string sampleAccounts(bool playingFriends = false, bool messageKinds = false);
constexpr const char* kAccountsFile = "accounts.txt";
// The input script an unattended ./run.sh passes (tzvm_t10k --input FILE): "lobby-input.txt"
// beside the settings. It plugs the pad in and presses OK every 20 fields from field 90 to 450,
// which answers the lobby's patch question ("no") and chooses "play" also on a slower host.
std::string sampleLobbyInput();
constexpr const char* kLobbyInputFile = "lobby-input.txt";
// The input script that creates a character ("create-input.txt", ./run.sh --input FILE
// --frames 2050): "no" on the patch question, "create" in the lobby menu, OK through race,
// face, hair, size and job, the random-name key (the keypad's +) and OK on the name, OK on the
// empty world, on the nation, "yes" and the notice; the world follows (docs/lobby-screens.md).
std::string sampleCreationInput();
constexpr const char* kCreationInputFile = "create-input.txt";
// The sample's mailbox on the mail peer (docs/peers.md, "The mail peer"): user sample01, APOP
// and CRAM-MD5 allowed, holding the messages below; the accounts file's mail-origin record and
// the settings mail-origin-k1 and -k2 share the origin token's constants.
constexpr const char* kSampleMailUser = "sample01";
constexpr const char* kSampleMailPassword = "sample01-mail";
constexpr std::uint32_t kSampleMailOriginK1 = 0x5EED0001u;
constexpr std::uint32_t kSampleMailOriginK2 = 0x5EED0002u;
// The mailbox's messages: file names relative to the accounts file's directory
// ("mail/NAME.eml"), with their texts.
std::map<std::string, std::string> sampleMailMessages();
// The sample's PGP/MIME signed mail (multipart/signed, SHA-1, by the signer data/pgp names),
// or the same with its signed part altered after signing.
std::string sampleSignedMail(bool altered);
// The key of the profile database's form file, a setting of the sample (platform-form-key).
constexpr std::uint8_t kFormKey[8] = {0x5A, 0x3C, 0x96, 0xE1, 0xF0, 0x0D, 0x2B, 0x47};

}  // namespace mkdata
