/*
 * Splits one line of text into words by a single left-to-right scan. The outer loop skips blanks,
 * looks ahead for a key up to an equals sign, then has the readValue lambda take a plain or quoted
 * value from the index i, which both share. On a fault the function returns false with a reason in
 * why, and words already split stay in out.
 */
#include "peers/common/line_words.h"

namespace peers {

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool splitLine(const std::string& line, bool crIsBlank, std::vector<LineWord>* out, std::string* why) {
  std::size_t i = 0;
  auto blank = [&](char c) { return c == ' ' || c == '\t' || (crIsBlank && c == '\r'); };
  auto readValue = [&](std::string* v) -> bool {
    if (i < line.size() && line[i] == '"') {
      ++i;
      for (;;) {
        if (i >= line.size()) {
          *why = "a quoted text does not end";
          return false;
        }
        const char c = line[i++];
        if (c == '"') break;
        if (c != '\\') {
          v->push_back(c);
          continue;
        }
        if (i >= line.size()) {
          *why = "a quoted text ends in a backslash";
          return false;
        }
        const char e = line[i++];
        if (e == '"' || e == '\\') {
          v->push_back(e);
        } else if (e == 'n') {
          v->push_back('\n');
        } else if (e == 'x' && i + 2 <= line.size() && hexDigit(line[i]) >= 0 && hexDigit(line[i + 1]) >= 0) {
          v->push_back(static_cast<char>(hexDigit(line[i]) * 16 + hexDigit(line[i + 1])));
          i += 2;
        } else {
          *why = std::string("unknown escape \\") + e;
          return false;
        }
      }
      // Only a blank or the line's end may follow the closing quote, so "a"b fails, and so does
      // "a"#, while a # directly after a plain word starts a comment.
      if (i < line.size() && !blank(line[i])) {
        *why = "a quoted text runs into the next word";
        return false;
      }
      return true;
    }
    while (i < line.size() && !blank(line[i]) && line[i] != '#') {
      if (line[i] == '"') {
        *why = "a quote inside a word";
        return false;
      }
      v->push_back(line[i++]);
    }
    return true;
  };
  for (;;) {
    // Leading carriage returns are skipped either way, as both readers did.
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    if (i >= line.size() || line[i] == '#') return true;
    LineWord t;
    if (line[i] != '"') {
      // The lookahead stops at a quote or #, so in x="a=b" only the first = makes a key; a later =
      // in a plain value stays in it, as a=b=c gives a and b=c.
      std::size_t j = i;
      while (j < line.size() && !blank(line[j]) && line[j] != '=' && line[j] != '"' && line[j] != '#') ++j;
      if (j < line.size() && line[j] == '=') {
        t.key = line.substr(i, j - i);
        if (t.key.empty()) {
          *why = "a value without a name";
          return false;
        }
        i = j + 1;
      }
    }
    if (!readValue(&t.value)) return false;
    out->push_back(std::move(t));
  }
}

}  // namespace peers
