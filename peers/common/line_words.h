// The peers' text files (the accounts file, the zone scenarios): a line as words, quoted texts
// and NAME=VALUE pairs (docs/peers.md).
#pragma once

#include <string>
#include <vector>

namespace peers {

struct LineWord {
  std::string key;  // NAME of NAME=VALUE; empty for a plain word
  std::string value;
};

// Splits a line into words, quoted texts and NAME=VALUE pairs; '#' outside quotes starts a
// comment. Quoted texts know \" \\ \n and \xNN (Shift-JIS bytes). With `crIsBlank` a carriage
// return separates words as a blank does (a file with CR LF line ends); otherwise it is part of
// the word it stands in. False, with why, for a line that does not split.
bool splitLine(const std::string& line, bool crIsBlank, std::vector<LineWord>* out, std::string* why);

}  // namespace peers
