// The help desk's questionnaire text format (docs/questionnaire.md): a data set of node
// sections (selection and question pages with their slots, sub-slots, conditions and evaluated
// attributes) and link sections, written from a description. Texts are written as quoted
// arguments with the format's escapes; each text line may carry one text per language.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace datapack {

struct QnrCondition {
  std::string attribute;  // "GAME.INFIELD"
  std::string op;         // "I:eq"
  std::string value;
};

struct QnrSubSlot {
  unsigned long id = 0;
  bool enable = true;
  std::string text;
};

struct QnrSlot {
  unsigned long id = 0;
  std::vector<std::string> texts;  // one a language column (at least one)
  std::string type, value;         // a question node's typed entry ("TEXT:SHOW", "GMREPORT.DETAIL")
  std::optional<QnrCondition> disp, go;
  std::vector<QnrSubSlot> subSlots;
  bool joined = false;  // the id written straight after the keyword: SLOT12
};

struct QnrEval {
  std::string name;  // "GMREPORT.GMCALL", "GMREPORT.*"
  bool enable = true;  // EVAL, else IGNORE
};

struct QnrNode {
  unsigned long id = 0;
  bool question = false;  // QUESTIONNODE, else SELECTNODE
  std::string label;
  std::vector<std::string> header;  // one a language column
  std::string help;
  std::vector<QnrEval> evals;
  std::vector<QnrSlot> slots;
};

struct QnrLink {
  unsigned long id = 0;
  std::string status = "UP";  // UP, DOWN or HIDE
  unsigned long slot = 0, source = 0, target = 0;
  bool atForm = false;  // "UP S<slot>@<source> <target>"
};

struct Questionnaire {
  unsigned long id = 1;
  std::string preamble;  // free text before the data set (comments, anything)
  std::vector<QnrNode> nodes;
  std::vector<QnrLink> links;
};

enum class QnrLineEnd { lf, crlf, cr };

// A text as a quoted argument: quote, line feed, other control bytes and 0x7F escaped; the
// second byte of a two-byte character (lead byte with its top bit set) is never escaped.
std::string qnrQuote(const std::string& text);
std::vector<std::uint8_t> writeQuestionnaire(const Questionnaire& q, QnrLineEnd lineEnd = QnrLineEnd::lf);

}  // namespace datapack
