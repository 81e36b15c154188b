/*
 * Turns a questionnaire description into the bytes of its text form. The writer gathers lines
 * without their ends, going through the nodes and then the links in the order given, and joins
 * them at the end with the chosen line end. Texts pass through the quoting function, while
 * keywords, operators, evaluated names and link states go out as they are. Ids are not checked
 * against one another, so links and conditions must already name the right slots and nodes.
 */
#include "tools/datapack/questionnaire.h"

namespace datapack {

std::string qnrQuote(const std::string& text) {
  static const char kOctal[] = "01234567";
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Both bytes are copied together so that a second byte equal to a quote or control code is not
    // escaped. A lead byte at the very end is copied alone.
    if ((c & 0x80) && i + 1 < text.size()) {
      out += text[i];
      out += text[++i];
    } else if (c == '"') {
      out += "\\\"";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c < 0x20 || c == 0x7F) {
      // Three octal digits are written even for small values, so 0x1B becomes \033 and a digit
      // that follows stays separate.
      out += '\\';
      out += kOctal[c >> 6];
      out += kOctal[(c >> 3) & 7];
      out += kOctal[c & 7];
    } else {
      out += text[i];
    }
  }
  return out + "\"";
}

namespace {

std::string columns(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& t : texts) out += " " + qnrQuote(t);
  // An empty list still yields one empty quoted text, so the line keeps at least one column.
  return out.empty() ? " \"\"" : out;
}

void condition(std::vector<std::string>& lines, const char* kw, unsigned long slot, const QnrCondition& c) {
  lines.push_back("    " + std::string(kw) + " " + std::to_string(slot) + " " + qnrQuote(c.attribute) + " " + c.op + " " +
                  qnrQuote(c.value));
}

}  // namespace

std::vector<std::uint8_t> writeQuestionnaire(const Questionnaire& q, QnrLineEnd lineEnd) {
  std::vector<std::string> lines;
  if (!q.preamble.empty()) lines.push_back(q.preamble);
  lines.push_back("DEF DATASET " + std::to_string(q.id));
  for (const QnrNode& n : q.nodes) {
    lines.push_back(std::string("  DEF ") + (n.question ? "QUESTIONNODE " : "SELECTNODE ") + std::to_string(n.id));
    lines.push_back("    LABEL " + qnrQuote(n.label));
    lines.push_back("    HEADER" + columns(n.header));
    lines.push_back("    HELP " + qnrQuote(n.help));
    for (const QnrEval& e : n.evals) lines.push_back(std::string("    ") + (e.enable ? "EVAL " : "IGNORE ") + e.name);
    for (const QnrSlot& s : n.slots) {
      const std::string kw = s.joined ? "SLOT" + std::to_string(s.id) : "SLOT " + std::to_string(s.id);
      std::string typed;
      // A selection node's type and value are left out, even when set.
      if (n.question) typed = " " + qnrQuote(s.type) + " " + qnrQuote(s.value);
      lines.push_back("    " + kw + typed + columns(s.texts));
      if (s.disp) condition(lines, "DISP", s.id, *s.disp);
      if (s.go) condition(lines, "GOTO", s.id, *s.go);
      for (const QnrSubSlot& sub : s.subSlots) {
        lines.push_back("      SUBSLOT " + std::to_string(s.id) + " " + std::to_string(sub.id) +
                        (sub.enable ? " Enable " : " Disable ") + qnrQuote(sub.text));
      }
    }
    lines.push_back("  END NODE");
  }
  for (const QnrLink& k : q.links) {
    lines.push_back("  DEF LINK " + std::to_string(k.id));
    if (k.atForm) {
      // Slot 3 of node 10 leading to node 20 reads "UP S3@10 20" here and "UP 3 10 20" in the
      // other form.
      lines.push_back("    " + k.status + " S" + std::to_string(k.slot) + "@" + std::to_string(k.source) + " " +
                      std::to_string(k.target));
    } else {
      lines.push_back("    " + k.status + " " + std::to_string(k.slot) + " " + std::to_string(k.source) + " " +
                      std::to_string(k.target));
    }
    lines.push_back("  END LINK");
  }
  lines.push_back("END DATASET");
  const char* end = lineEnd == QnrLineEnd::crlf ? "\r\n" : lineEnd == QnrLineEnd::cr ? "\r" : "\n";
  std::string text;
  // The last line gets its end too. The preamble counts as one line, so breaks inside it stay as
  // they were given.
  for (const std::string& l : lines) text += l + end;
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

}  // namespace datapack
