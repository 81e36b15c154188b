// The string texts the player commands post (docs/strings.md, "The sample's texts"): the
// refusals and answers of pages 7 and 9, the play time, clock and message-board lines of page
// 10, the weekday (17) and moon (18) names. Our wording.
#include <string>

#include "tools/mkdata/sample.h"

namespace mkdata {

// Hands out one page's texts at a time, each entry on its own line as its number, an optional args
// count, a colon and the text. The language matters for page 10 alone; the other pages ignore
// `english`.
std::string sampleCommandPageTexts(int page, bool english) {
  switch (page) {
    case 7:
      return R"(112: You have no chat-group item equipped.
141: That item cannot be equipped now.
148: That is not an enemy.
155: The message board cannot be read now.
156: You may not write on the message board.
157: The message board is busy. Try again later.
158: A non-player character cannot be invited.
161: Nobody of that name was found.
164: You cannot follow that character.
)";
    case 9:
      // Three adjacent literals join into one text here. The middle one is an ordinary literal, so
      // its backslashes are doubled and it spells out its own \n; the raw pieces on either side
      // keep backslashes as typed, as in entry 105. Each piece must end in a line break, or the
      // next entry's number would run on in the same line.
      return R"(67: The item has been equipped.
68: The equipment slot has been emptied.
)"
             "102: \\ \\ \\ \\ \\ \\ \n"  // six escaped blanks: a raw string would end in "\ "
             R"(103: The entered-zone list has not come yet.
104: an unknown zone
105: \ \ TYPE: {str 0}, {str 1}
106: city
107: field
108: region
109: no region
110: \ \ ENTERED: {str 0}
111: yes
112: no
113: unknown
114: The black list could not be changed.
115: The player has been put on the black list.
116: The black list is full.
117: The player has been taken off the black list.
186: Holders of the chat-group item may write on the board.
187: Any holder may write on the board.
188: Everyone may write on the board.
)";
    case 10:
      // The two versions differ in entry 49 alone: English takes a sixth number, shown as a
      // percentage, and so says args=6 where the other says args=5. In these entries args equals
      // the highest {num $n}, so a number added to a text must raise it too.
      return english ? R"(46 args=3: Play time: {num $1} h {num $2} min {num $3} s
47 args=4: Play time: {num $1} days {num $2} h {num $3} min {num $4} s
49 args=6: {num $1}/{num $2}/{num $3} ({str 0}) {num $4}:{num $5}, {str 1} ({num $6}%)
50: Earth time: {str 0}
52: {str 0}: the message board, written by {str 1}
)"
                     : R"(46 args=3: Play time: {num $1} h {num $2} min {num $3} s
47 args=4: Play time: {num $1} days {num $2} h {num $3} min {num $4} s
49 args=5: {num $1}/{num $2}/{num $3} ({str 0}) {num $4}:{num $5}, {str 1}
50: Earth time: {str 0}
52: {str 0}: the message board, written by {str 1}
)";
    case 17:
      return R"(0: Firesday
1: Earthsday
2: Watersday
3: Windsday
4: Iceday
5: Lightningday
6: Lightsday
7: Darksday
)";
    case 18:
      // Twelve numbers share eight names: the crescents and gibbous moons take two numbers each,
      // so 4 and 5 both read Waxing Gibbous.
      return R"(0: New Moon
1: Waxing Crescent
2: Waxing Crescent
3: First Quarter
4: Waxing Gibbous
5: Waxing Gibbous
6: Full Moon
7: Waning Gibbous
8: Waning Gibbous
9: Last Quarter
10: Waning Crescent
11: Waning Crescent
)";
    // A page without texts here gives an empty string, not an error.
    default: return {};
  }
}

}  // namespace mkdata
