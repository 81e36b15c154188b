// The sample character's macros and what the macro windows read: set 1 with the macro "hello"
// and set 2 named, the page file on set 1, the default macros' texts (page 9, 133 to 180), the
// palettes' help line (page 10, 39) and the small glyphs "menu    mcralpha" of the names.
#include <string>
#include <vector>

#include "tools/datapack/macros.h"
#include "tools/datapack/ysh.h"
#include "tools/mkdata/sample.h"

namespace mkdata {

std::vector<datapack::MacroRecord> sampleMacroSet(int set) {
  std::vector<datapack::MacroRecord> m(20);
  if (set == 0) {
    m[0] = {"hello", {"/p hi", "/wait 1", "/say done", "", "", ""}, {}};
    m[1] = {"Wave", {"/wave", "", "", "", "", ""}, {}};
    m[2] = {"Find", {"/sea all", "", "", "", "", ""}, {}};
    m[9] = {"Rest", {"/heal", "", "", "", "", ""}, {}};
    m[10] = {"Yes", {"/nod", "", "", "", "", ""}, {}};
    m[13] = {"Party", {"/p ready", "/wait 2", "/p go", "", "", ""}, {}};
  } else if (set == 1) {
    m[0] = {"second", {"/say set two", "", "", "", "", ""}, {}};
  }
  return m;
}

void addSampleMacroFiles(std::map<std::string, Bytes>& out) {
  const std::string dir = std::string(kSampleUserDir) + "/";
  out[dir + "mcr.sys"] = datapack::macroPageFile(0);
  out[dir + "mcr.dat"] = datapack::macroSetFile(sampleMacroSet(0));
  out[dir + "mcr1.dat"] = datapack::macroSetFile(sampleMacroSet(1));
}

std::string sampleMacroPageTexts(int page) {
  // Page 9: the default macros' lines (an empty text ends a macro early); page 10: the help
  // line of the palettes and row windows, one integer, the set's number.
  if (page == kStrPageMessages)
    return R"(133: /sea all
135: /pos
137: /help
139: /l hello
141: /nameshow
143: /invite
145: /anon
147: /p No MP left.
149: /p Need TP.
151: /nod
153: /no
155: /wave
157: /pcmd add <t>
159: /p Looking for a party.
160: /wait 2
161: /p Anyone?
165: /say Playing solo.
170: /pcmd leader <t>
172: /p Left.
174: /p Right.
176: /beckon <t>
)";
  if (page == kStrPageNetwork) return "39: Macro set %d\n";
  return "";
}

datapack::YshFile macroAlphaShapes() {
  // Digits 1-9 and 0, then a-z, then A-Z, each a 6 x 8 cell of the name font's glyph.
  constexpr int kSide = 8, kPerRow = 16;
  std::string order = "123456789";
  order += '0';
  for (char c = 'a'; c <= 'z'; ++c) order += c;
  for (char c = 'A'; c <= 'Z'; ++c) order += c;
  datapack::YshFile f;
  f.name = "menu    mcralpha";
  f.textures = {"font"};
  for (char c : order) {
    const int g = static_cast<unsigned char>(c) - 32;
    datapack::YshShape s;
    s.cells.push_back(datapack::yshRectCell(0, 0, 0, 6, kSide, static_cast<std::uint32_t>((g % kPerRow) * kSide),
                                            static_cast<std::uint32_t>((g / kPerRow) * kSide)));
    f.shapes.push_back(s);
  }
  return f;
}

}  // namespace mkdata
