// The lobby's sample data: the lobby menu files 2 and 79, the title demo (file 23), the fades of
// file 33173 and the lobby screens' string pages and texts. Contents: docs/lobby-screens.md,
// docs/sample-installation.md.
#include <cctype>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <utility>

#include "tools/datapack/anm.h"
#include "tools/datapack/effect.h"
#include "tools/datapack/mtx.h"
#include "tools/datapack/name_lists.h"
#include "tools/datapack/resource_image.h"
#include "tools/datapack/string_page.h"
#include "tools/datapack/ysh.h"
#include "tools/mkdata/sample.h"

namespace mkdata {

namespace {

using namespace datapack;

// These numbers tag the chunks added to a ResourceImage, except kFileShape, which goes to dir() in
// lobbyMenuFile. kFileShape and kTypeMtx are both 8 but serve different calls, so one must not
// stand in for the other. kTypeAnm is also narrowed to a signed byte in titleDemoFile, so it has
// to stay at 127 or below.
constexpr std::uint32_t kTypeMtx = 8, kTypeAnm = 14, kTypeYsh = 52, kFileShape = 8;
// Each value is the page number that sampleLobbyPageTexts switches on. For pages 1, 3 and 6 it is
// also the distance from the language's base file number in addLobbyFiles, so changing one of
// those moves the file as well as the text.
constexpr int kPageMake = 1, kPageJobs = 3, kPageRaces = 6, kPageLobby = 8, kPageMessages = 9, kPageNetwork = 10,
              kPageErrorNotes = 23;

// Page 1: the select screen's information labels (0 world, 1 race, 2 job, 3 level, 4 area),
// the creation panel's three formats (5 face, 6 hair, 7 size:
// one string each) and the size (8-10) and hair (11, 12) names; letters and digits only, as
// DrawScriptString draws them.
constexpr const char* kMakeTexts = R"(0: World
1: Race
2: Job
3: Level
4: Area
5: Face {str 0}
6: Hair {str 0}
7: Size {str 0}
8: Small
9: Medium
10: Large
11: Dark
12: Fair
)";

// Page 3: the job names by job number.
constexpr const char* kJobTexts = R"(0: None
1: Warrior
2: Monk
3: Healer
4: Mage
5: Scout
6: Rogue
7: Guard
8: Knight
9: Hunter
10: Bard
11: Ranger
12: Sentinel
13: Shadow
14: Lancer
15: Caller
)";

// Page 6: the race names by the creation screens' race choice (0-7).
constexpr const char* kRaceTexts = R"(0: Vale Man
1: Vale Woman
2: Stone Man
3: Stone Woman
4: Reed Man
5: Reed Woman
6: Horn
7: Tide
)";

// Page 8, the lobby screens' texts: the home nations' titles, descriptions and further lines
// (29-39, 40-50, 51-60; the creation screen shows the titles and descriptions), the world
// field's placeholder (61), the creation's notices (128, 194, 208), the patch bar's remaining
// time (90-93), the help line (94-119), the warning and terms pages (151-158), the yes/no
// dialog's messages (162-183, 203-206), the delete confirmation (184), the version-up notice
// (185-188), the backup-slot chooser (195-199), the patch start's notices (207, 209) and the
// select screen's (210-216).
constexpr const char* kLobbyScreenEnglish = R"(29: Norden
30: A cold northern kingdom of stone halls.\nIts people are steady and proud.
31: Capital: Hallstead, on the fjord.
32: Climate: long winters, short bright summers.
33: Trade: iron, furs and salted fish.
34: Crafts: smiths and stone masons.
35: Guard: the shield wardens.
36: Festival: the first thaw.
37: Wilds: wolves and snow hares.
38: Roads: passes closed in deep winter.
39: Motto: stand and hold.
40: Solva
41: A sunny republic of markets and ships.\nIts people trade with every land.
42: Capital: Portmere, the city of sails.
43: Climate: warm and dry, sea winds.
44: Trade: spice, glass and silk.
45: Crafts: shipwrights and weavers.
46: Guard: the harbour watch.
47: Festival: the regatta.
48: Wilds: gulls and dune crabs.
49: Roads: the coast road and the ferries.
50: Motto: every tide brings trade.
51: Istra
52: A quiet federation of old forests.\nIts people keep the old ways.
53: Capital: Eldergrove, among the oaks.
54: Climate: mild and rainy.
55: Trade: timber, herbs and honey.
56: Crafts: carvers and healers.
57: Guard: the wood rangers.
58: Festival: the first leaves.
59: Wilds: deer and owls.
60: Motto: the old ways are the long ways.
61: (any world)
90: Time left: working it out...
91: Time left: unknown
92 args=1: Time left: about {num $1} minute
93 args=1: Time left: about {num $1} minutes
94: Start the game.
97: See how to play.
98: Leave the game and go back to the platform.
99: Choose a character and enter the world.
100: Create a new character.
101: Delete one of your characters.
102: Leave the lobby and go back to the platform.
103: Signing in to the lobby server. The lobby menu opens when your account's characters have been checked; this takes a moment.
104: Choose the character to play with up and down, then press OK.
105: Choose the character to delete.
106: Choose your character's race.
107: Choose your character's face.
108: Choose your character's hair.
109: Choose your character's size.
110: Choose your character's first job.
111: Enter your character's name.
112: Choose the world to live in.
113: Choose your home nation.
114: Enter the world pass of a friend's world, or leave it empty.
115: Choose a handle name.
116: Create a new handle name.
117: Play this character under this handle name?
118: Enter the new handle name.
119: Check your new character.
128: Your character has been created.
151: Do not turn the console off while the data is updated.
152: The game data is being checked.
153: A newer version of the game data is available.
154: There is not enough free space on the hard disk.
155: Free some space and start again.
156: The update could not be finished.
157: Please start again later.
158: Terms of use\n\nBy playing you agree to the terms of this service. Be kind to other players, keep your account to yourself and report what goes wrong.
162: Start the data update now?
163: Check the game data now?
164: The game data will be updated.
165: This may take a while.
166: Do not turn the console off meanwhile.
167: Start now?
168: Some game data files are damaged.
169: They will be loaded again.
170: Do not turn the console off meanwhile.
171: Start now?
172: A deleted character cannot be brought back.
173: Take {str 0} as the name?
174: The name goes to the lobby server at once.
175: This character was moved to another world.
176: It needs a new name before it can play.
177: Enter a new name now?
178: Delete this character's user files?
179: Its settings and macros will be lost.
180: Back up this character's user files?
181: A slot is chosen next.
182: Restore this character's user files?
183: The files of the slot replace the current ones.
184: Really delete this character?
185: A new version of the game is available.
186: Please update the game
187: from the platform's menu.
188: Go to the platform now?
194: Your character list is full.\nThe lobby server will refuse a new one.
195: Back up the user files of {str 0}.
196: Save them in slot {str 0}?
197: Restore the user files of {str 0}.
198: Load them from slot {str 0}?
199: Slot {str 0}: {str 1}  {str 2}
203: Join the Japanese service
204: instead of the international one?
205: Join the international service
206: instead of the Japanese one?
207: Your account has an expansion\nthat this console does not have.
208: This account has no free character slot.\nThe lobby server will refuse a new one.
209: This account has no character slots.\nPlease check your account.
210: This character needs a new name.
211: The user files were backed up.
212: The user files could not be backed up.
213: The user files were restored.
214: The user files could not be restored.
215: The user files were deleted.
216: The user files could not be deleted.
)";

// The same in kana (Shift-JIS).
constexpr const char* kLobbyScreenJapanese = R"(29: \x83\x6D\x83\x8B\x83\x66\x83\x93
30: \x82\xA2\x82\xB5\x82\xCC\x81\x40\x82\xB5\x82\xEB\x82\xCC\x81\x40\x82\xAB\x82\xBD\x82\xCC\x81\x40\x82\xAD\x82\xC9\x82\xC5\x82\xB7\x81\x42\n\x82\xD0\x82\xC6\x82\xD1\x82\xC6\x82\xCD\x81\x40\x82\xD9\x82\xB1\x82\xE8\x82\xBD\x82\xA9\x82\xA2\x82\xC5\x82\xB7\x81\x42
31: Capital: Hallstead, on the fjord.
32: Climate: long winters, short bright summers.
33: Trade: iron, furs and salted fish.
34: Crafts: smiths and stone masons.
35: Guard: the shield wardens.
36: Festival: the first thaw.
37: Wilds: wolves and snow hares.
38: Roads: passes closed in deep winter.
39: Motto: stand and hold.
40: \x83\x5C\x83\x8B\x83\x94\x83\x40
41: \x82\xA2\x82\xBF\x82\xC6\x81\x40\x82\xD3\x82\xCB\x82\xCC\x81\x40\x82\xDD\x82\xC8\x82\xDD\x82\xCC\x81\x40\x82\xAD\x82\xC9\x82\xC5\x82\xB7\x81\x42\n\x82\xD0\x82\xC6\x82\xD1\x82\xC6\x82\xCD\x81\x40\x82\xA0\x82\xAB\x82\xC8\x82\xA2\x82\xF0\x81\x40\x82\xB5\x82\xDC\x82\xB7\x81\x42
42: Capital: Portmere, the city of sails.
43: Climate: warm and dry, sea winds.
44: Trade: spice, glass and silk.
45: Crafts: shipwrights and weavers.
46: Guard: the harbour watch.
47: Festival: the regatta.
48: Wilds: gulls and dune crabs.
49: Roads: the coast road and the ferries.
50: Motto: every tide brings trade.
51: \x83\x43\x83\x58\x83\x67\x83\x89
52: \x82\xD3\x82\xE9\x82\xA2\x81\x40\x82\xE0\x82\xE8\x82\xCC\x81\x40\x82\xB5\x82\xB8\x82\xA9\x82\xC8\x81\x40\x82\xAD\x82\xC9\x82\xC5\x82\xB7\x81\x42\n\x82\xD0\x82\xC6\x82\xD1\x82\xC6\x82\xCD\x81\x40\x82\xDE\x82\xA9\x82\xB5\x82\xF0\x81\x40\x82\xDC\x82\xE0\x82\xE8\x82\xDC\x82\xB7\x81\x42
53: Capital: Eldergrove, among the oaks.
54: Climate: mild and rainy.
55: Trade: timber, herbs and honey.
56: Crafts: carvers and healers.
57: Guard: the wood rangers.
58: Festival: the first leaves.
59: Wilds: deer and owls.
60: Motto: the old ways are the long ways.
61: \x82\xC7\x82\xCC\x83\x8F\x81\x5B\x83\x8B\x83\x68\x82\xC5\x82\xE0
90: \x82\xCC\x82\xB1\x82\xE8\x82\xB6\x82\xA9\x82\xF1\x81\x46\x82\xAF\x82\xA2\x82\xB3\x82\xF1\x82\xBF\x82\xE3\x82\xA4\x81\x63
91: \x82\xCC\x82\xB1\x82\xE8\x82\xB6\x82\xA9\x82\xF1\x81\x46\x82\xD3\x82\xDF\x82\xA2
92 args=1: \x82\xCC\x82\xB1\x82\xE8\x82\xB6\x82\xA9\x82\xF1\x81\x46\x82\xE2\x82\xAD{num $1}\x82\xD3\x82\xF1
93 args=1: \x82\xCC\x82\xB1\x82\xE8\x82\xB6\x82\xA9\x82\xF1\x81\x46\x82\xE2\x82\xAD{num $1}\x82\xD3\x82\xF1
94: \x83\x51\x81\x5B\x83\x80\x82\xF0\x82\xCD\x82\xB6\x82\xDF\x82\xDC\x82\xB7\x81\x42
97: \x82\xA0\x82\xBB\x82\xD1\x82\xA9\x82\xBD\x82\xF0\x82\xDD\x82\xDC\x82\xB7\x81\x42
98: \x83\x51\x81\x5B\x83\x80\x82\xF0\x82\xA8\x82\xED\x82\xC1\x82\xC4\x83\x76\x83\x89\x83\x62\x83\x67\x83\x74\x83\x48\x81\x5B\x83\x80\x82\xC9\x82\xE0\x82\xC7\x82\xE8\x82\xDC\x82\xB7\x81\x42
99: \x83\x4C\x83\x83\x83\x89\x83\x4E\x83\x5E\x81\x5B\x82\xF0\x82\xA6\x82\xE7\x82\xF1\x82\xC5\x82\xB9\x82\xA9\x82\xA2\x82\xC9\x82\xCD\x82\xA2\x82\xE8\x82\xDC\x82\xB7\x81\x42
100: \x82\xA0\x82\xBD\x82\xE7\x82\xB5\x82\xA2\x83\x4C\x83\x83\x83\x89\x83\x4E\x83\x5E\x81\x5B\x82\xF0\x82\xC2\x82\xAD\x82\xE8\x82\xDC\x82\xB7\x81\x42
101: \x83\x4C\x83\x83\x83\x89\x83\x4E\x83\x5E\x81\x5B\x82\xF0\x82\xAF\x82\xB5\x82\xDC\x82\xB7\x81\x42
102: \x83\x8D\x83\x72\x81\x5B\x82\xF0\x82\xC5\x82\xC4\x83\x76\x83\x89\x83\x62\x83\x67\x83\x74\x83\x48\x81\x5B\x83\x80\x82\xC9\x82\xE0\x82\xC7\x82\xE8\x82\xDC\x82\xB7\x81\x42
103: \x83\x8D\x83\x72\x81\x5B\x83\x54\x81\x5B\x83\x6F\x81\x5B\x82\xC9\x83\x54\x83\x43\x83\x93\x83\x43\x83\x93\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81\x42\x83\x41\x83\x4A\x83\x45\x83\x93\x83\x67\x82\xCC\x83\x4C\x83\x83\x83\x89\x83\x4E\x83\x5E\x81\x5B\x82\xF0\x82\xB5\x82\xE7\x82\xD7\x82\xA8\x82\xED\x82\xE9\x82\xC6\x81\x41\x83\x8D\x83\x72\x81\x5B\x83\x81\x83\x6A\x83\x85\x81\x5B\x82\xAA\x82\xD0\x82\xE7\x82\xAB\x82\xDC\x82\xB7\x81\x42\x82\xB5\x82\xCE\x82\xE7\x82\xAD\x82\xA8\x82\xDC\x82\xBF\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42
104: \x82\xA4\x82\xA6\x82\xC6\x82\xB5\x82\xBD\x82\xC5\x82\xA0\x82\xBB\x82\xD4\x83\x4C\x83\x83\x83\x89\x83\x4E\x83\x5E\x81\x5B\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x81\x41OK\x82\xF0\x82\xA8\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42
105: \x82\xAF\x82\xB7\x83\x4C\x83\x83\x83\x89\x83\x4E\x83\x5E\x81\x5B\x82\xF0\x82\xA6\x82\xE7\x82\xF1\x82\xC5\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42
106: \x82\xB5\x82\xE3\x82\xBC\x82\xAD\x82\xF0\x82\xA6\x82\xE7\x82\xF1\x82\xC5\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42
107: \x82\xA9\x82\xA8\x82\xF0\x82\xA6\x82\xE7\x82\xF1\x82\xC5\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42
108: \x82\xA9\x82\xDD\x82\xAA\x82\xBD\x82\xF0\x82\xA6\x82\xE7\x82\xF1\x82\xC5\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42
109: \x82\xBD\x82\xA2\x82\xA9\x82\xAD\x82\xF0\x82\xA6\x82\xE7\x82\xF1\x82\xC5\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42
110: \x82\xB3\x82\xA2\x82\xB5\x82\xE5\x82\xCC\x83\x57\x83\x87\x83\x75\x82\xF0\x82\xA6\x82\xE7\x82\xF1\x82\xC5\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42
111: \x83\x4C\x83\x83\x83\x89\x83\x4E\x83\x5E\x81\x5B\x82\xCC\x82\xC8\x82\xDC\x82\xA6\x82\xF0\x82\xA2\x82\xEA\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42
112: \x82\xB7\x82\xDE\x83\x8F\x81\x5B\x83\x8B\x83\x68\x82\xF0\x82\xA6\x82\xE7\x82\xF1\x82\xC5\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42
113: \x82\xB5\x82\xE3\x82\xC1\x82\xB5\x82\xF1\x82\xB1\x82\xAD\x82\xF0\x82\xA6\x82\xE7\x82\xF1\x82\xC5\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42
114: \x82\xC6\x82\xE0\x82\xBE\x82\xBF\x82\xCC\x83\x8F\x81\x5B\x83\x8B\x83\x68\x83\x70\x83\x58\x82\xF0\x82\xA2\x82\xEA\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42\x82\xC8\x82\xAD\x82\xC4\x82\xE0\x82\xA9\x82\xDC\x82\xA2\x82\xDC\x82\xB9\x82\xF1\x81\x42
115: \x83\x6E\x83\x93\x83\x68\x83\x8B\x83\x6C\x81\x5B\x83\x80\x82\xF0\x82\xA6\x82\xE7\x82\xF1\x82\xC5\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42
116: \x82\xA0\x82\xBD\x82\xE7\x82\xB5\x82\xA2\x83\x6E\x83\x93\x83\x68\x83\x8B\x83\x6C\x81\x5B\x83\x80\x82\xF0\x82\xC2\x82\xAD\x82\xE8\x82\xDC\x82\xB7\x81\x42
117: \x82\xB1\x82\xCC\x83\x6E\x83\x93\x83\x68\x83\x8B\x83\x6C\x81\x5B\x83\x80\x82\xC5\x82\xA0\x82\xBB\x82\xD1\x82\xDC\x82\xB7\x82\xA9\x81\x42
118: \x82\xA0\x82\xBD\x82\xE7\x82\xB5\x82\xA2\x83\x6E\x83\x93\x83\x68\x83\x8B\x83\x6C\x81\x5B\x83\x80\x82\xF0\x82\xA2\x82\xEA\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42
119: \x82\xA0\x82\xBD\x82\xE7\x82\xB5\x82\xA2\x83\x4C\x83\x83\x83\x89\x83\x4E\x83\x5E\x81\x5B\x82\xF0\x82\xA9\x82\xAD\x82\xC9\x82\xF1\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42
128: \x83\x4C\x83\x83\x83\x89\x83\x4E\x83\x5E\x81\x5B\x82\xF0\x81\x40\x82\xC2\x82\xAD\x82\xE8\x82\xDC\x82\xB5\x82\xBD\x81\x42
151: \x83\x66\x81\x5B\x83\x5E\x82\xCC\x82\xB1\x82\xA4\x82\xB5\x82\xF1\x82\xBF\x82\xE3\x82\xA4\x82\xCD\x82\xC5\x82\xF1\x82\xB0\x82\xF1\x82\xF0\x82\xAB\x82\xE7\x82\xC8\x82\xA2\x82\xC5\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42
152: \x83\x51\x81\x5B\x83\x80\x83\x66\x81\x5B\x83\x5E\x82\xF0\x82\xB5\x82\xE7\x82\xD7\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81\x42
153: \x82\xA0\x82\xBD\x82\xE7\x82\xB5\x82\xA2\x83\x51\x81\x5B\x83\x80\x83\x66\x81\x5B\x83\x5E\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB7\x81\x42
154: \x83\x6E\x81\x5B\x83\x68\x83\x66\x83\x42\x83\x58\x83\x4E\x82\xCC\x82\xA0\x82\xAB\x82\xE6\x82\xA4\x82\xE8\x82\xE5\x82\xA4\x82\xAA\x82\xBD\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81\x42
155: \x82\xA0\x82\xAB\x82\xE6\x82\xA4\x82\xE8\x82\xE5\x82\xA4\x82\xF0\x82\xD3\x82\xE2\x82\xB5\x82\xC4\x82\xA9\x82\xE7\x82\xCD\x82\xB6\x82\xDF\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42
156: \x82\xB1\x82\xA4\x82\xB5\x82\xF1\x82\xAA\x82\xA8\x82\xED\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81\x42
157: \x82\xB5\x82\xCE\x82\xE7\x82\xAD\x82\xB5\x82\xC4\x82\xA9\x82\xE7\x82\xCD\x82\xB6\x82\xDF\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42
158: \x82\xE8\x82\xE6\x82\xA4\x82\xAB\x82\xE2\x82\xAD\n\n\x82\xA0\x82\xBB\x82\xD4\x82\xB1\x82\xC6\x82\xC5\x81\x41\x82\xB1\x82\xCC\x83\x54\x81\x5B\x83\x72\x83\x58\x82\xCC\x82\xAB\x82\xE2\x82\xAD\x82\xC9\x82\xC7\x82\xA4\x82\xA2\x82\xB5\x82\xBD\x82\xB1\x82\xC6\x82\xC9\x82\xC8\x82\xE8\x82\xDC\x82\xB7\x81\x42\x82\xD9\x82\xA9\x82\xCC\x83\x76\x83\x8C\x83\x43\x83\x84\x81\x5B\x82\xC9\x82\xE2\x82\xB3\x82\xB5\x82\xAD\x81\x41\x83\x41\x83\x4A\x83\x45\x83\x93\x83\x67\x82\xCD\x82\xD0\x82\xC6\x82\xC9\x82\xA8\x82\xB5\x82\xA6\x82\xB8\x81\x41\x82\xB1\x82\xDC\x82\xC1\x82\xBD\x82\xB1\x82\xC6\x82\xCD\x82\xD9\x82\xA4\x82\xB1\x82\xAD\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42
162: \x83\x66\x81\x5B\x83\x5E\x82\xCC\x82\xB1\x82\xA4\x82\xB5\x82\xF1\x82\xF0\x82\xCD\x82\xB6\x82\xDF\x82\xDC\x82\xB7\x82\xA9\x81\x42
163: \x83\x51\x81\x5B\x83\x80\x83\x66\x81\x5B\x83\x5E\x82\xF0\x82\xB5\x82\xE7\x82\xD7\x82\xDC\x82\xB7\x82\xA9\x81\x42
164: \x83\x51\x81\x5B\x83\x80\x83\x66\x81\x5B\x83\x5E\x82\xF0\x82\xB1\x82\xA4\x82\xB5\x82\xF1\x82\xB5\x82\xDC\x82\xB7\x81\x42
165: \x82\xB6\x82\xA9\x82\xF1\x82\xAA\x82\xA9\x82\xA9\x82\xE9\x82\xB1\x82\xC6\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB7\x81\x42
166: \x82\xBB\x82\xCC\x82\xA0\x82\xA2\x82\xBE\x82\xC5\x82\xF1\x82\xB0\x82\xF1\x82\xF0\x82\xAB\x82\xE7\x82\xC8\x82\xA2\x82\xC5\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42
167: \x82\xCD\x82\xB6\x82\xDF\x82\xDC\x82\xB7\x82\xA9\x81\x42
168: \x82\xB1\x82\xED\x82\xEA\x82\xBD\x83\x51\x81\x5B\x83\x80\x83\x66\x81\x5B\x83\x5E\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB7\x81\x42
169: \x82\xE0\x82\xA4\x82\xA2\x82\xBF\x82\xC7\x82\xE6\x82\xDD\x82\xB1\x82\xDD\x82\xDC\x82\xB7\x81\x42
170: \x82\xBB\x82\xCC\x82\xA0\x82\xA2\x82\xBE\x82\xC5\x82\xF1\x82\xB0\x82\xF1\x82\xF0\x82\xAB\x82\xE7\x82\xC8\x82\xA2\x82\xC5\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42
171: \x82\xCD\x82\xB6\x82\xDF\x82\xDC\x82\xB7\x82\xA9\x81\x42
172: \x82\xAF\x82\xB5\x82\xBD\x83\x4C\x83\x83\x83\x89\x83\x4E\x83\x5E\x81\x5B\x82\xCD\x82\xE0\x82\xC7\x82\xB9\x82\xDC\x82\xB9\x82\xF1\x81\x42
173: {str 0}\x82\xCC\x82\xC8\x82\xDC\x82\xA6\x82\xF0\x82\xA9\x82\xA6\x82\xDC\x82\xB7\x82\xA9\x81\x42
174: \x82\xA0\x82\xBD\x82\xE7\x82\xB5\x82\xA2\x82\xC8\x82\xDC\x82\xA6\x82\xCD\x82\xB7\x82\xAE\x83\x8D\x83\x72\x81\x5B\x83\x54\x81\x5B\x83\x6F\x81\x5B\x82\xC9\x82\xA8\x82\xAD\x82\xE7\x82\xEA\x82\xDC\x82\xB7\x81\x42
175: \x82\xB1\x82\xCC\x83\x4C\x83\x83\x83\x89\x83\x4E\x83\x5E\x81\x5B\x82\xCD\x82\xD7\x82\xC2\x82\xCC\x83\x8F\x81\x5B\x83\x8B\x83\x68\x82\xC9\x82\xA4\x82\xC2\x82\xE8\x82\xDC\x82\xB5\x82\xBD\x81\x42
176: \x82\xA0\x82\xBB\x82\xD4\x82\xDC\x82\xA6\x82\xC9\x82\xA0\x82\xBD\x82\xE7\x82\xB5\x82\xA2\x82\xC8\x82\xDC\x82\xA6\x82\xAA\x82\xD0\x82\xC2\x82\xE6\x82\xA4\x82\xC5\x82\xB7\x81\x42
177: \x82\xA2\x82\xDC\x82\xC8\x82\xDC\x82\xA6\x82\xF0\x82\xA2\x82\xEA\x82\xDC\x82\xB7\x82\xA9\x81\x42
178: \x82\xB1\x82\xCC\x83\x4C\x83\x83\x83\x89\x83\x4E\x83\x5E\x81\x5B\x82\xCC\x83\x86\x81\x5B\x83\x55\x81\x5B\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xF0\x82\xAF\x82\xB5\x82\xDC\x82\xB7\x82\xA9\x81\x42
179: \x82\xB9\x82\xC1\x82\xC4\x82\xA2\x82\xC6\x83\x7D\x83\x4E\x83\x8D\x82\xAA\x82\xC8\x82\xAD\x82\xC8\x82\xE8\x82\xDC\x82\xB7\x81\x42
180: \x82\xB1\x82\xCC\x83\x4C\x83\x83\x83\x89\x83\x4E\x83\x5E\x81\x5B\x82\xCC\x83\x86\x81\x5B\x83\x55\x81\x5B\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xF0\x83\x6F\x83\x62\x83\x4E\x83\x41\x83\x62\x83\x76\x82\xB5\x82\xDC\x82\xB7\x82\xA9\x81\x42
181: \x82\xC2\x82\xAC\x82\xC9\x83\x58\x83\x8D\x83\x62\x83\x67\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42
182: \x82\xB1\x82\xCC\x83\x4C\x83\x83\x83\x89\x83\x4E\x83\x5E\x81\x5B\x82\xCC\x83\x86\x81\x5B\x83\x55\x81\x5B\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xF0\x82\xE0\x82\xC7\x82\xB5\x82\xDC\x82\xB7\x82\xA9\x81\x42
183: \x83\x58\x83\x8D\x83\x62\x83\x67\x82\xCC\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xC5\x82\xA2\x82\xDC\x82\xCC\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xF0\x82\xA8\x82\xAB\x82\xA9\x82\xA6\x82\xDC\x82\xB7\x81\x42
184: \x82\xD9\x82\xF1\x82\xC6\x82\xA4\x82\xC9\x82\xB1\x82\xCC\x83\x4C\x83\x83\x83\x89\x83\x4E\x83\x5E\x81\x5B\x82\xF0\x82\xAF\x82\xB5\x82\xDC\x82\xB7\x82\xA9\x81\x42
185: \x83\x51\x81\x5B\x83\x80\x82\xCC\x82\xA0\x82\xBD\x82\xE7\x82\xB5\x82\xA2\x83\x6F\x81\x5B\x83\x57\x83\x87\x83\x93\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB7\x81\x42
186: \x83\x76\x83\x89\x83\x62\x83\x67\x83\x74\x83\x48\x81\x5B\x83\x80\x82\xCC\x83\x81\x83\x6A\x83\x85\x81\x5B\x82\xA9\x82\xE7
187: \x83\x51\x81\x5B\x83\x80\x82\xF0\x82\xB1\x82\xA4\x82\xB5\x82\xF1\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42
188: \x82\xA2\x82\xDC\x83\x76\x83\x89\x83\x62\x83\x67\x83\x74\x83\x48\x81\x5B\x83\x80\x82\xC9\x82\xE0\x82\xC7\x82\xE8\x82\xDC\x82\xB7\x82\xA9\x81\x42
194: \x83\x4C\x83\x83\x83\x89\x83\x4E\x83\x5E\x81\x5B\x82\xAA\x81\x40\x82\xA2\x82\xC1\x82\xCF\x82\xA2\x82\xC5\x82\xB7\x81\x42\n\x82\xA0\x82\xBD\x82\xE7\x82\xB5\x82\xAD\x81\x40\x82\xC2\x82\xAD\x82\xEA\x82\xDC\x82\xB9\x82\xF1\x81\x42
195: {str 0}\x82\xCC\x83\x86\x81\x5B\x83\x55\x81\x5B\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xF0\x83\x6F\x83\x62\x83\x4E\x83\x41\x83\x62\x83\x76\x82\xB5\x82\xDC\x82\xB7\x81\x42
196: \x83\x58\x83\x8D\x83\x62\x83\x67{str 0}\x82\xC9\x82\xD9\x82\xBC\x82\xF1\x82\xB5\x82\xDC\x82\xB7\x82\xA9\x81\x42
197: {str 0}\x82\xCC\x83\x86\x81\x5B\x83\x55\x81\x5B\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xF0\x82\xE0\x82\xC7\x82\xB5\x82\xDC\x82\xB7\x81\x42
198: \x83\x58\x83\x8D\x83\x62\x83\x67{str 0}\x82\xA9\x82\xE7\x82\xE6\x82\xDD\x82\xB1\x82\xDD\x82\xDC\x82\xB7\x82\xA9\x81\x42
199: \x83\x58\x83\x8D\x83\x62\x83\x67{str 0}\x81\x46{str 1}\x81\x40{str 2}
203: \x82\xB1\x82\xAD\x82\xB3\x82\xA2\x82\xCE\x82\xF1\x82\xC5\x82\xCD\x82\xC8\x82\xAD
204: \x82\xC9\x82\xD9\x82\xF1\x82\xB2\x82\xCE\x82\xF1\x82\xCC\x83\x54\x81\x5B\x83\x72\x83\x58\x82\xC9\x82\xB3\x82\xF1\x82\xA9\x82\xB5\x82\xDC\x82\xB7\x82\xA9\x81\x42
205: \x82\xC9\x82\xD9\x82\xF1\x82\xB2\x82\xCE\x82\xF1\x82\xC5\x82\xCD\x82\xC8\x82\xAD
206: \x82\xB1\x82\xAD\x82\xB3\x82\xA2\x82\xCE\x82\xF1\x82\xCC\x83\x54\x81\x5B\x83\x72\x83\x58\x82\xC9\x82\xB3\x82\xF1\x82\xA9\x82\xB5\x82\xDC\x82\xB7\x82\xA9\x81\x42
207: \x83\x41\x83\x4A\x83\x45\x83\x93\x83\x67\x82\xC9\x82\xC6\x82\xA4\x82\xEB\x82\xAD\x82\xB3\x82\xEA\x82\xBD\x82\xA9\x82\xAD\x82\xBF\x82\xE5\x82\xA4\x83\x66\x81\x5B\x83\x5E\x82\xAA\n\x82\xB1\x82\xCC\x82\xD9\x82\xF1\x82\xBD\x82\xA2\x82\xC9\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81\x42
208: \x82\xA0\x82\xA2\x82\xC4\x82\xA2\x82\xE9\x81\x40\x82\xED\x82\xAD\x82\xAA\x81\x40\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81\x42\n\x82\xA0\x82\xBD\x82\xE7\x82\xB5\x82\xAD\x81\x40\x82\xC2\x82\xAD\x82\xEA\x82\xDC\x82\xB9\x82\xF1\x81\x42
209: \x82\xB1\x82\xCC\x83\x41\x83\x4A\x83\x45\x83\x93\x83\x67\x82\xC9\x82\xCD\x83\x4C\x83\x83\x83\x89\x83\x4E\x83\x5E\x81\x5B\x82\xCC\x82\xED\x82\xAD\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81\x42\n\x83\x41\x83\x4A\x83\x45\x83\x93\x83\x67\x82\xF0\x82\xA9\x82\xAD\x82\xC9\x82\xF1\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42
210: \x82\xB1\x82\xCC\x83\x4C\x83\x83\x83\x89\x83\x4E\x83\x5E\x81\x5B\x82\xC9\x82\xCD\x82\xA0\x82\xBD\x82\xE7\x82\xB5\x82\xA2\x82\xC8\x82\xDC\x82\xA6\x82\xAA\x82\xD0\x82\xC2\x82\xE6\x82\xA4\x82\xC5\x82\xB7\x81\x42
211: \x83\x86\x81\x5B\x83\x55\x81\x5B\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xF0\x83\x6F\x83\x62\x83\x4E\x83\x41\x83\x62\x83\x76\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42
212: \x83\x86\x81\x5B\x83\x55\x81\x5B\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xF0\x83\x6F\x83\x62\x83\x4E\x83\x41\x83\x62\x83\x76\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81\x42
213: \x83\x86\x81\x5B\x83\x55\x81\x5B\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xF0\x82\xE0\x82\xC7\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42
214: \x83\x86\x81\x5B\x83\x55\x81\x5B\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xF0\x82\xE0\x82\xC7\x82\xB9\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81\x42
215: \x83\x86\x81\x5B\x83\x55\x81\x5B\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xF0\x82\xAF\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42
216: \x83\x86\x81\x5B\x83\x55\x81\x5B\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xF0\x82\xAF\x82\xB9\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81\x42
)";

// Page 8, the select, delete and handle-name screens' texts: the empty slot (62), the warning's
// seven lines (63-69, 64 with the character's name), the handle-name questions (70 character
// and handle name, 74 handle name, 77 handle name and character, 80 character, old and new
// handle name), the naming window's help (113-115), the deletion's notice (129) and the
// handle-name count (200). The same texts in both languages.
constexpr const char* kSelectScreenTexts = R"(62: (empty slot) OK creates a new handle name here.
63: This character has no handle name yet.
64: Choose a handle name for {str 0}.
65: Other players find you and write to you
66: under your handle name.
67: An empty slot makes a new handle name.
68: A handle name holds up to eight characters.
69: Cancel goes back to the lobby.
70: {str 0} plays under the handle name {str 1}.\nPlay now? (No: choose another handle name)
74: Create the handle name {str 0}?
77: Attach {str 1} to the handle name {str 0}?
80: Move {str 0} from {str 1}\nto the handle name {str 2}?
113: Choose a handle name for this character, or make a new one.
114: Create the handle name as typed.
115: Go back to the list without a new handle name.
129: The character was deleted.
200 args=1: Handle names: {num $1}/64
)";

// A page's texts with another set merged in, in text order (a text of `more` replaces one of the
// same number).
std::string mergeTexts(const std::string& base, const std::string& more) {
  // The map is keyed by text number, which does two jobs: walking it gives the lines in ascending
  // order, and a second assignment to the same number replaces the first.
  std::map<int, std::string> lines;
  // The order matters: `more` is read last, so its line is the one left when both sets hold a
  // number.
  for (const std::string* src : {&base, &more}) {
    std::istringstream in(*src);
    std::string line;
    // The page texts are raw literals, so a \n inside a text is a backslash and a letter here and
    // getline does not split on it. std::stoi stops at the first character that is not a digit, so
    // "92 args=1: ..." is filed under 92 while the whole line, arguments included, is kept. A line
    // that does not begin with a digit, even an indented one, is dropped.
    while (std::getline(in, line))
      if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) lines[std::stoi(line)] = line;
  }
  // Each kept line gets its newline back, including a last line that had none, so further lines
  // can be appended to the result directly. Two empty inputs give an empty string.
  std::string out;
  for (const auto& [n, line] : lines) out += line + "\n";
  // For example, a base of "2: A" and "5: B" merged with "5: C" and "3: D" comes back as "2: A",
  // "3: D", "5: C".
  return out;
}

// Page 9: the handle-name phases' texts.
constexpr const char* kMessageTexts = R"(71: Creating the handle name...
72: Attaching the character to the handle name...
)";

// Page 10: the delete question's first line (the character's name) and the handle-name
// screens' character count (all, attached, not attached).
constexpr const char* kNetworkTexts = R"(41: Delete {str 0}?
42 args=3: Characters {num $1}: {num $2} with a handle name, {num $3} without
)";

// Page 23: the warning page's hard-disk texts (2, 3), the rename's help (4) and the world move's
// question (6, the character's name).
constexpr const char* kErrorNoteTexts = R"(2: The hard disk is not ready.
3: Check the hard disk and start again.
4: Enter the character's new name.
6: Move {str 0} to another world?
)";

// Turns numbered text lines into the bytes of a string page by putting the version and date
// directives in front and handing the source to buildStringPage. The file is returned whether or
// not the build succeeded, so a caller that cares has to pass `error` and look at it afterwards.
// `error` may be null.
Bytes page(const std::string& texts, std::uint32_t date, std::string* error) {
  // The date goes in as a plain decimal number. The texts must not bring their own .version or
  // .date line, because both are added here for each page.
  const std::string source = ".version 2\n.date " + std::to_string(date) + "\n" + texts;
  Bytes file;
  std::string why;
  // The build call stands first in the condition, so it runs even when `error` is null or already
  // filled. The error->empty() test keeps the first failure of a whole run: a later page that
  // fails leaves the earlier message in place.
  if (!buildStringPage(source, &file, &why) && error && error->empty()) *error = "lobby string page: " + why;
  return file;
}

// ---- The fades and the title demo -----------------------------------------------------------

constexpr std::uint32_t kBlack = 0x00000000u, kNeutralScreen = 0x80808080u;

// "sfin" and "ffin" bring the screen in from black over 8 frames; "sfot" takes it to black over
// 30 frames and "ffot" with it, holding black to the 45th frame (the job-change scene waits that
// long behind it).
Bytes fadeFile() {
  // The four fades are separate schedulers in one "fade" directory, each found by its four-letter
  // name. The chunks have to be added between dir() and end(), and the bytes taken after end().
  ResourceImage img;
  img.dir(resName("fade"));
  // The length is written twice, once for the scheduler and once for its event: the event starts
  // at 0, lasts 8 and goes from the first colour to the second. Change both numbers together when
  // the fade should take longer.
  img.chunk(fx::kTypeScheduler, resName("sfin"), writeScheduler(0, 8, 0, {{fx::kSchScreenFade, 0, 8, {kBlack, kNeutralScreen}}}));
  // The contents equal those of "sfin"; the chunk exists so that a lookup by either name finds a
  // fade. A change to one does not carry over to the other.
  img.chunk(fx::kTypeScheduler, resName("ffin"), writeScheduler(0, 8, 0, {{fx::kSchScreenFade, 0, 8, {kBlack, kNeutralScreen}}}));
  // The colour pair is the reverse of the fade in, so the screen starts neutral and ends black.
  img.chunk(fx::kTypeScheduler, resName("sfot"), writeScheduler(0, 30, 0, {{fx::kSchScreenFade, 0, 30, {kNeutralScreen, kBlack}}}));
  // Two events fill the 45 frames back to back: the fade runs from 0 for 30 frames, and the second
  // starts at 30 and lasts 15, since 30 + 15 = 45. The second goes from black to black, which is
  // what keeps the screen dark after the fade has ended. If the fade's length changes, the second
  // event's start and length must change with it.
  img.chunk(fx::kTypeScheduler, resName("ffot"),
            writeScheduler(0, 45, 0,
                           {{fx::kSchScreenFade, 0, 30, {kNeutralScreen, kBlack}}, {fx::kSchScreenFade, 30, 15, {kBlack, kBlack}}}));
  // Closes the directory opened by dir(); it comes after the last chunk and before the bytes are
  // read.
  img.end();
  return img.bytes();
}

// A soft round glow of 32 x 32 texels.
MtxTexture glowTexture(float r = 96.0f, float g = 112.0f, float b = 128.0f) {
  // Builds the texture in memory one texel at a time. The three parameters are the colour levels
  // at full strength; the alpha uses its own fixed level, so a tint changes the hue and leaves the
  // shape of the glow as it is.
  MtxTexture t;
  // glowSprite refers to the texture by this name, so the two strings must stay equal.
  t.name = "tdgl";
  t.bitmap_mode = 4;
  t.width = t.height = 32;
  // One 32-bit word a texel, 32 * 32 = 1024 in all. The size must be set before the loops, which
  // write by index and do not grow the vector.
  t.pixels.resize(32 * 32);
  // Rows run from top index to bottom index and the texel index is y * 32 + x, so the 32 here, in
  // the index and in the width have to agree.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      // The centre lies at 15.5, between texels 15 and 16, which makes the glow symmetric: column
      // 0 is at -15.5 and column 31 at +15.5. With 16 as the centre it would sit off to one side.
      const float dx = static_cast<float>(x) - 15.5f, dy = static_cast<float>(y) - 15.5f;
      // The strength falls in a straight line from the centre to nothing at a distance of 16
      // texels. The clamp matters in the corners: there the distance is about 21.9 and the value
      // would be about -0.37, which the squaring below would turn into a visible positive level.
      const float v = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy) / 16.0f);
      // Squaring v makes the edge fade out softly. The four middle texels have v of about 0.956,
      // so a full level of 128 becomes 117 and one of 96 becomes 88. A full level must stay within
      // 0 to 255, or the cast to a byte would wrap.
      const auto level = [&](float full) { return static_cast<std::uint8_t>(std::lround(full * v * v)); };
      // Alpha follows the same falloff as the colour but from a fixed 128, whatever tint was
      // passed.
      t.pixels[static_cast<std::size_t>(y * 32 + x)] = rgbaWord(level(r), level(g), level(b), level(128.0f));
    }
  return t;
}

// Describes how the glow is drawn: one shape with one rectangular cell, from -1 to 1 on both axes,
// covering the texture from 0 to 32. The 32s repeat the size set in glowTexture, so a texture of
// another size needs new numbers here. The link to the texture is by name, not by position in the
// file.
AnmFile glowSprite() {
  AnmFile a;
  a.texture = "tdgl";
  a.shapes.push_back({{anmRectCell(-1, -1, 1, 1, 0, 0, 32, 32)}});
  return a;
}

// The title demo's backdrop: glows that rise slowly and fade in and out, a few at a time, in
// front of the camera. "main" starts the generator, which runs for as long as the file is loaded.
// A nation's demo (files 24 to 26) is the same scene in the nation's colour.
struct Tint {
  // The defaults equal those of glowTexture, so titleDemoFile() without an argument gives the
  // title's own colour. Each is a level from 0 to 255 that applies at the centre of the glow,
  // before the falloff.
  float r = 96.0f, g = 112.0f, b = 128.0f;
};
// Builds the scene as a chain of chunks linked by name: the scheduler "main" names the generator
// "tdgn", the generator names the sprite "tdgl" and the curve "tdfd", and the sprite names its
// texture. Renaming one end of a link breaks the chain. The tint reaches only the texture, so the
// title and the nations share their motion and timing.
Bytes titleDemoFile(Tint tint = {}) {
  // Tag numbers for the generator's init list. The init and idle lists are numbered separately, so
  // equal effects can carry different numbers: the alpha curve is 45 here and 27 in the idle list,
  // while the velocity happens to be 2 in both.
  constexpr std::uint32_t kInitPosV_W = 2, kInitPosRV_W = 3, kInitBallRange = 6, kInitScale = 15, kInitRgb = 22, kInitAlphaMode = 30,
                          kInitCorrectKeyRgbA = 45;
  // The numbers for the idle list. They must not be used in the init list, where the same value
  // can select something else.
  constexpr std::uint32_t kIdlePosV_W = 2, kIdleKeyFrameCorrect = 14, kIdleCorrectKeyRgbA = 27;
  constexpr std::uint32_t kOnBillboard = 1u << 0;
  // Four two-bit fields packed from bit 0 upwards: 0, 2, 0 and 1 give 8 + 64 = 0x48. Read as the
  // GS's A, B, C and D blend choices, that is source colour times source alpha plus what is
  // already on the screen, so overlapping glows add up instead of covering each other.
  constexpr std::uint32_t kAddAlpha = 0u | 2u << 2 | 0u << 4 | 1u << 6;
  // Slot numbers that tie the two tag lists together: the init tag and the idle tag for the same
  // value must name the same slot. The velocity and its spread share slot 0, and the alpha curve
  // has slot 3 to itself.
  constexpr std::uint32_t kVelocity = 0, kAlphaKey = 3;
  // Operand lists hold 32-bit words, so a float has to go in through f32word; a bare float in the
  // braces would be a numeric conversion to an integer instead.
  auto f = [](float v) { return f32word(v); };
  GeneraterHeader h;
  // The interval and the count below set the density together: one glow for each interval of 6.
  // Lowering the interval or raising the count puts more glows on the screen at once.
  h.interval_time = 6;
  h.generate_num = 1;
  TagList init;
  // The sprite is given by name and type together, because the texture chunk is also called "tdgl"
  // and only the type separates them. The glows rise because the velocity is -0.01 on y, with
  // 0.004 on each axis as its spread. The colour tag carries an alpha of 0; the fading in and out
  // comes from the "tdfd" curve named in the last tag.
  init.tag(fx::kInitLife, initLifeOperands(kOnBillboard, resName("tdgl"), static_cast<std::int8_t>(kTypeAnm), 150, 30,
                                           {0.0f, 0.5f, 8.0f}, 24))
      .tag(kInitBallRange, {f(5.0f), f(1.0f), 0})
      .tag(kInitScale, {f(0.8f), f(0.8f), f(0.8f)})
      .tag(kInitRgb, {rgbaWord(0x80, 0x80, 0x80, 0)})
      .tag(kInitAlphaMode, {kAddAlpha})
      .slotTag(kInitPosV_W, kVelocity, {f(0.0f), f(-0.01f), f(0.0f)})
      .slotTag(kInitPosRV_W, kVelocity, {f(0.004f), f(0.004f), f(0.004f)})
      .slotTag(kInitCorrectKeyRgbA, kAlphaKey, {0, resName("tdfd"), 0});
  // The idle tags carry no operands of their own. The velocity and alpha tags name the slots that
  // the init list filled, so taking a tag out of the init list means taking its partner out here
  // as well.
  TagList idle;
  idle.slotTag(kIdlePosV_W, kVelocity).tag(kIdleKeyFrameCorrect).slotTag(kIdleCorrectKeyRgbA, kAlphaKey);
  ResourceImage img;
  img.dir(resName("tdem"));
  // The only chunk that depends on the tint.
  img.chunk(kTypeMtx, resName("tdgl"), mtxChunk(glowTexture(tint.r, tint.g, tint.b)));
  // It has the same name as the texture chunk before it. That works because the types differ, and
  // the generator asks for the name with kTypeAnm.
  img.chunk(kTypeAnm, resName("tdgl"), anmChunk(glowSprite()));
  // Points of position and value over a glow's life: 0 at the start, 0.5 in the middle, 0 at the
  // end. Both ends must stay at 0, or the glows would pop into view or vanish at once.
  img.chunk(fx::kTypeKeyFrame, resName("tdfd"), writeKeyFrame({{0.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 0.0f}}));
  // The tag lists are passed by position, and both ends are empty here: init is the second and
  // idle the third. Swapping those two would still compile, since both are plain byte lists, but
  // the tag numbers would then be read from the wrong set.
  img.chunk(fx::kTypeGenerater, resName("tdgn"),
            writeGenerater(h, TagList().bytes(), init.bytes(), idle.bytes(), TagList().bytes()));
  // A single event at frame 0 names the generator by the chunk name used just above, so the two
  // must be renamed together.
  img.chunk(fx::kTypeScheduler, resName("main"), writeScheduler(0, 1, 0, {{fx::kSchGenerate, 0, 1, {resName("tdgn"), 0, 0}}}));
  img.end();
  return img.bytes();
}

// ---- The random-name word lists -------------------------------------------------------------

// Records of the six given-name lists (female, male for three styles), then the two word lists in
// 11 segments each: a noun of segment k has k + 2 letters and an adjective of segment j has j + 3,
// so that an adjective and a noun with j + k <= 10 fit the 15 letters of a name.
constexpr int kGivenNameCounts[6] = {18765, 25987, 20081, 25865, 91057, 104481};
// The position in the array decides the word length, so the entries cannot be reordered. They add
// up to 981 nouns of 2 to 12 letters. A segment starts where the counts before it end: the
// 4-letter nouns, segment 2, start at record 2 + 56 = 58, and changing one count shifts each
// segment after it.
constexpr int kNounSegments[11] = {2, 56, 149, 171, 173, 169, 127, 81, 34, 17, 2};
// These add up to 1410 adjectives of 3 to 13 letters. The length rule works out as (j + 3) + (k +
// 2) = j + k + 5, which is at most 15 when j + k is at most 10: the 13-letter adjectives of
// segment 10 go only with the 2-letter nouns of segment 0.
constexpr int kAdjSegments[11] = {21, 74, 153, 220, 264, 317, 190, 99, 51, 12, 9};

// Packs the words in the order given; for the segmented lists that order carries meaning, so the
// caller must have arranged them. Errors work as in page(): the first message of the run stays, a
// null `error` is accepted, and the file is returned either way.
Bytes nameList(const std::vector<std::string>& words, std::string* error) {
  Bytes file;
  std::string why;
  // The write happens as part of the condition and comes first, so it is not skipped when there is
  // nowhere to put a message.
  if (!writeNameList(words, &file, &why) && error && error->empty()) *error = why;
  return file;
}

// Joins eleven groups of made-up words into one list, each group one letter longer than the last.
// Taking the counts by reference to an array of exactly 11 lets the compiler refuse a table of
// another size, which the fixed loop would otherwise read past or cut short.
Bytes segmentedList(const int (&counts)[11], std::size_t shortest, std::uint32_t seed, std::string* error) {
  std::vector<std::string> all;
  for (int k = 0; k < 11; ++k) {
    // Segment k gets its own seed, seed + k, and the length shortest + k. With `shortest` 3 the
    // adjectives run from 3 letters at k = 0 to 13 at k = 10; with 2 the nouns run from 2 to 12.
    const auto words = makeNameWords(seed + static_cast<std::uint32_t>(k), shortest + static_cast<std::size_t>(k),
                                     static_cast<std::size_t>(counts[k]));
    // Appending in loop order keeps the segments in rising length without gaps, which is what
    // allows a segment's start to be worked out from the counts alone.
    all.insert(all.end(), words.begin(), words.end());
  }
  return nameList(all, error);
}

// Builds one language's lobby menu file: the records from addLobbyMenuRecords first, then the
// creation shapes, all in one directory. The flag chooses the directory name and the records; the
// shapes are the same for both languages. `error` is handed on to the records' builder.
Bytes lobbyMenuFile(bool english, std::string* error) {
  ResourceImage img;
  // Unlike the fade and demo files, this directory is opened with kFileShape as a second argument.
  // It must be open before the records are added, since they go into the same image.
  img.dir(resName(english ? "lbye" : "lbyj"), kFileShape);
  addLobbyMenuRecords(img, english, error);
  // The creation windows' own shapes: the shape files' textures are the game boot's.
  img.chunk(kTypeYsh, resName("chmk"), datapack::yshChunk(sampleCreationShapes()));
  // Comes after both the records and the shapes, so that the one directory holds them all.
  img.end();
  return img.bytes();
}

// The number a text line of a page source starts with; -1 for another line.
int lineNumber(const std::string& line) {
  // Leading spaces and tabs are skipped, so an indented text line still counts as one. mergeTexts
  // has no such step and takes only lines that start with the digit itself.
  std::size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  // The length test comes first, so an empty or blank line gives -1 without reading past its end.
  // The cast is needed because std::isdigit is undefined for negative values, and a Shift-JIS byte
  // in a signed char is negative. A real number cannot be mistaken for the -1, as a minus sign is
  // not a digit.
  if (i >= line.size() || !std::isdigit(static_cast<unsigned char>(line[i]))) return -1;
  // Parsing stops at the first character after the digits, so "  92 args=1: text" gives 92. A
  // number too large for an int makes std::stoi throw.
  return std::stoi(line.substr(i));
}

}  // namespace

std::string mergePageTexts(const std::string& a, const std::string& b) {
  // Collects the lines without a number. They are not compared with each other, so a directive
  // that stands in both sources appears twice in the result.
  std::string head;
  std::map<int, std::string> texts;
  // b comes second on purpose: its assignment into the map is the later one and therefore wins.
  for (const std::string* s : {&a, &b}) {
    std::istringstream in(*s);
    // Reading in the loop's condition means a last line without a newline is still taken, and an
    // empty source passes through without a turn.
    for (std::string line; std::getline(in, line);) {
      const int n = lineNumber(line);
      if (n < 0) {
        // Empty lines are dropped here; a line of only blanks is not empty and stays in the head.
        if (!line.empty()) head += line + "\n";
      } else {
        // The line is stored as it was written, with its number, arguments and any indentation, so
        // the output can be merged again.
        texts[n] = line;
      }
    }
  }
  // The numbered texts are appended only now, after both sources have been read, so a directive
  // from b still ends up ahead of the texts from a.
  for (const auto& [n, line] : texts) head += line + "\n";
  return head;
}

// Writes an input script with one action a line, in the form "at field action". The loops turn the
// four start fields into eight taps: 90 and 110, 300 and 320, 440 and 460, 580 and 600.
std::string sampleLobbyInput() {
  // The pad is plugged in at field 0, ahead of the first tap at 90. The leading # line is a remark
  // in the script itself.
  std::string s = "# OK (cross: the sample's language is English) on the lobby's windows as they come up.\nat 0 plug\n";
  // The patch question, "play", the first character, its handle name: each twice, 20 fields
  // apart (the e2e tests' lobbyTaps, tests/e2e/sample_timing.h).
  for (int field : {90, 300, 440, 580})
    for (int at : {field, field + 20}) s += "at " + std::to_string(at) + " tap cross\n";
  return s;
}

// The counterpart of sampleLobbyInput for making a character. Here each input is sent once, at a
// fixed field, so the script relies on each screen being ready by then; if one takes longer, its
// entry and the ones after it have to move.
std::string sampleCreationInput() {
  // The opening steps are written out by hand: OK at 130 answers the patch question, then down at
  // 340 and OK at 350 pick the second menu entry. The table below continues from field 500.
  std::string s = "# Creates a character: the patch question \"no\", \"create\", then one input a step.\n"
                  "at 0 plug\nat 130 tap cross\nat 340 tap down\nat 350 tap cross\n";
  // Pairs of field and action in ascending order. The fields count from the start of the script,
  // not from the entry before. Most steps lie 60 apart, but 980 to 1340 and 1560 to 1830 are much
  // longer gaps that should survive when entries are edited. The action text is copied into the
  // script unchanged, which is how one entry can be a key instead of a pad button.
  const std::pair<int, const char*> inputs[] = {
      {500, "tap cross"}, {560, "tap cross"},    {620, "tap cross"}, {680, "tap cross"}, {740, "tap cross"},
      {800, "tap cross"}, {860, "key tap 0x57"}, {920, "tap cross"}, {980, "tap cross"}, {1340, "tap cross"},
      {1400, "tap left"}, {1430, "tap cross"},   {1560, "tap cross"},
      // The handle-name list: OK on the first slot ("Sample"), then yes to attach the new
      // character to it.
      {1830, "tap cross"}, {1880, "tap cross"}};
  // An entry such as {860, "key tap 0x57"} becomes the line "at 860 key tap 0x57".
  for (const auto& [field, what] : inputs) s += "at " + std::to_string(field) + " " + what + "\n";
  return s;
}

// Gives the numbered lines of a page without the .version and .date directives, which page() adds.
// addLobbyFiles uses it for the pages it writes. Only page 8 looks at `english`; the other pages
// have the same texts in both languages.
std::string sampleLobbyPageTexts(int page, bool english) {
  switch (page) {
    case kPageMake: return kMakeTexts;
    case kPageJobs: return kJobTexts;
    case kPageRaces: return kRaceTexts;
    // The select-screen set is passed second and so takes precedence. Numbers 113 to 115 stand in
    // both sets, and the select-screen wording is the one that remains, in either language.
    case kPageLobby: return mergeTexts(english ? kLobbyScreenEnglish : kLobbyScreenJapanese, kSelectScreenTexts);
    case kPageMessages: return kMessageTexts;
    case kPageNetwork: return kNetworkTexts;
    case kPageErrorNotes: return kErrorNoteTexts;
    // An unknown page gives an empty string and not an error, so a caller can test for emptiness
    // to see whether this function has the page.
    default: return {};
  }
}

// Puts the lobby's files into the set: menus, demos, fades and name lists in any case, and the
// string pages only when `strings` is true. `stringDate` matters only for those pages. Files are
// stored even when building one of them failed, so the caller must check `error` afterwards; it
// holds the first message the helpers here recorded.
void addLobbyFiles(GameFileSet& files, bool strings, std::uint32_t stringDate, std::string* error) {
  files.put(kLobbyMenuJapanese, lobbyMenuFile(false, error), "the lobby menu file (Japanese)");
  files.put(kLobbyMenuEnglish, lobbyMenuFile(true, error), "the lobby menu file (English)");
  // Called without a tint, so it uses the default colour of the title.
  files.put(kTitleDemoFile, titleDemoFile(), "the title demo");
  // The home nations' demos behind the nation choice: cold blue, warm gold, green.
  const Tint nations[3] = {{64.0f, 96.0f, 128.0f}, {128.0f, 104.0f, 48.0f}, {64.0f, 128.0f, 72.0f}};
  // The nations take the three file numbers after the title demo in array order: n = 0, the cold
  // blue, goes to the first of them. Reordering the array gives the nations each other's colours.
  for (int n = 0; n < 3; ++n) files.put(kTitleDemoFile + 1 + n, titleDemoFile(nations[n]), "a home nation's demo");
  files.put(kFadeFile, fadeFile(), "the lobby's fades");
  // The index picks three things at once: the file number, the entry in kGivenNameCounts and the
  // seed. Adding i to the seed gives each list a different one, so that the six do not start from
  // the same point.
  for (int i = 0; i < 6; ++i)
    files.put(kNameListFirst + i,
              nameList(makeGivenNames(0x4E414D45u + static_cast<std::uint32_t>(i), static_cast<std::size_t>(kGivenNameCounts[i])), error),
              "a random-name list of given names");
  // The shortest length of 3 goes with the adjectives' counts and the 2 below with the nouns'.
  // Mixing them up would break the rule that j + k of at most 10 fits into 15 letters.
  files.put(kNameListFirst + 6, segmentedList(kAdjSegments, 3, 0x41444A00u, error), "the random names' adjectives");
  // The nouns come straight after the adjectives, in the eighth and last file of the name lists.
  // Their seeds, the base plus 0 to 10, do not overlap with the adjectives' range.
  files.put(kNameListFirst + 7, segmentedList(kNounSegments, 2, 0x4E4F554Eu, error), "the random names' nouns");
  // Everything above is stored by now, so a call without strings still delivers the menus, demos,
  // fades and name lists.
  if (!strings) return;
  for (bool english : {false, true}) {
    // Each language has its own run of page files, and a page's file number is this base plus the
    // page number.
    const int base = english ? kNamePageFileEnglish : kNamePageFileJapanese;
    const std::string lang = english ? " (English)" : " (Japanese)";
    // Only pages 1, 3 and 6 are stored by this loop; the texts for 8, 9, 10 and 23 are available
    // through sampleLobbyPageTexts but are not put into the set here.
    files.put(base + kPageMake, page(sampleLobbyPageTexts(kPageMake, english), stringDate, error),
              "string page 1, the creation panel's texts" + lang);
    files.put(base + kPageJobs, page(sampleLobbyPageTexts(kPageJobs, english), stringDate, error),
              "string page 3, the select screen's job names" + lang);
    // As with pages 1 and 3, the flag changes the file number and the description but not the
    // texts, so both languages get the same race names.
    files.put(base + kPageRaces, page(sampleLobbyPageTexts(kPageRaces, english), stringDate, error),
              "string page 6, the race names" + lang);
  }
}

}  // namespace mkdata
