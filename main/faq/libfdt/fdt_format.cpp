// The questionnaire objects' part in the text format (docs/questionnaire.md): what each object
// makes of a line of its section, and the text each one writes.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "main/faq/libfdt/fdt_dataset.h"

namespace {

// An argument at or beyond the count reads as an empty string.
const GNString& arg(const GNString* av, unsigned short argn, unsigned short i) {
  // Static, because the reference returned must outlive the call.
  static const GNString none;
  return i < argn ? av[i] : none;
}

bool is(const GNString& s, const char* word) { return s.Compare(word) == 0; }

bool beginsWith(const GNString& s, const char* prefix) {
  const unsigned char* t = s.GetText();
  return t && std::strncmp(reinterpret_cast<const char*>(t), prefix, std::strlen(prefix)) == 0;
}

// Stricter than idOf, which skips white space, takes a sign and gives 0 for a text without a
// number.
bool beginsWithDigit(const GNString& s) {
  const unsigned char* t = s.GetText();
  return t && t[0] >= '0' && t[0] <= '9';
}

// Ids are read with atoi and kept as unsigned 64-bit values.
unsigned long idOf(const GNString& s) { return static_cast<unsigned long>(static_cast<long>(FDtAtoi(s))); }
// Reading stops at the first byte that is no digit, so an id can be read in place: "12@7" gives
// 12. The cast to long extends the sign, so "-1" becomes the largest unsigned value.
unsigned long idOf(const unsigned char* t) { return static_cast<unsigned long>(static_cast<long>(FDtAtoi(t))); }

// The text of a language column: column `first + langIndex` when the line has it, else `first`.
const GNString& column(const GNString* av, unsigned short argn, unsigned short first, unsigned char langIndex) {
  // With first 2 and langIndex 1, a line of four arguments gives av[3] and a line of three falls
  // back to av[2].
  return first + langIndex < argn ? av[first + langIndex] : arg(av, argn, first);
}

// A question-node slot is shown when its type holds a colon and does not end in ":HIDE" from
// its first colon on.
unsigned char shownFromType(const GNString& type) {
  // The whole rest from the first colon is compared: "A:HIDE" is hidden, "A:B:HIDE" is shown, and
  // "A" without a colon is hidden.
  const short colon = type.Find(':');
  return colon >= 0 && std::strcmp(type.c_str() + colon, ":HIDE") != 0;
}

}  // namespace

// ---- Reading ------------------------------------------------------------------------------

FDtObject* FDtDataSet::ParseLine(unsigned char, const GNString* av, unsigned short argn, GNString& nextEndMark) {
  if (argn < 3 || !is(av[0], "DEF")) return nullptr;
  const unsigned long id = idOf(av[2]);
  if (is(av[1], "SELECTNODE") || is(av[1], "QUESTIONNODE")) {
    FDtNode* n = is(av[1], "SELECTNODE") ? static_cast<FDtNode*>(new FDtSelectionNode(id))
                                         : static_cast<FDtNode*>(new FDtQuestionNode(id));
    // AddNode destroys a node it refuses, for instance one with an id already taken, so n must not
    // be touched after a null. AddLink below does the same with its link.
    if (!AddNode(n)) return nullptr;
    nextEndMark = "NODE";
    return n;
  }
  if (is(av[1], "LINK")) {
    // idOf gives 0 for a text without digits, so this also refuses a link with no number. Nodes
    // have no such test because node 0 is a valid one, which startHistory requires.
    if (id == 0) return nullptr;
    FDtLink* k = AddLink(new FDtLink(id));
    if (!k) return nullptr;
    nextEndMark = "LINK";
    return k;
  }
  return nullptr;
}

// Handles the keywords both node kinds share. The subclasses pass on lines they don't use
// themselves, and an unknown keyword is ignored. The result is null in each case because none of
// these lines opens a section of its own.
FDtObject* FDtNode::ParseLine(unsigned char langIndex, const GNString* av, unsigned short argn, GNString&) {
  if (argn == 0) return nullptr;
  const GNString& kw = av[0];
  if (is(kw, "LABEL")) {
    _label = arg(av, argn, 1);
  } else if (is(kw, "HEADER")) {
    _bodyText = column(av, argn, 1, langIndex);
  } else if (is(kw, "HELP")) {
    _helpText = arg(av, argn, 1);
  } else if ((is(kw, "EVAL") || is(kw, "IGNORE")) && argn >= 2) {
    const bool eval = is(kw, "EVAL");
    const GNString& name = av[1];
    const short dot = name.Find('.');
    // Refuses a name without a dot as well as one with nothing before it.
    if (dot <= 0) return nullptr;
    const unsigned char* t = name.GetText();
    const FDtNameValTmpl<3> cat(t, static_cast<unsigned>(dot));
    // An item that begins with "*" becomes the empty name, which stands for the whole category;
    // writeCommonSection turns it back into ".*".
    const FDtNameValTmpl<3> item = t[dot + 1] == '*' ? FDtNameValTmpl<3>() : FDtNameValTmpl<3>(t + dot + 1);
    // EVAL may name a whole category, but IGNORE needs an item: EVAL "GAME.*" is taken, IGNORE
    // "GAME.*" is dropped.
    if (cat.IsEmpty() || (!eval && item.IsEmpty())) return nullptr;
    SetEvalAttr(cat, item, eval ? 1 : 0);
  }
  return nullptr;
}

FDtObject* FDtSelectionNode::ParseLine(unsigned char langIndex, const GNString* av, unsigned short argn,
                                       GNString& nextEndMark) {
  if (argn >= 3 && is(av[0], "SLOT")) {
    const unsigned long id = idOf(av[1]);
    // The base class knows no SLOT keyword, so a slot with id 0 is dropped there.
    if (id == 0) return FDtNode::ParseLine(langIndex, av, argn, nextEndMark);
    addSlot(id, column(av, argn, 2, langIndex));
    return nullptr;
  }
  if (argn >= 5 && (is(av[0], "DISP") || is(av[0], "GOTO"))) {
    // The condition goes to a slot found by its id, so the SLOT line must come before its DISP and
    // GOTO lines. In GOTO 2 "GAME.INFIELD" "I:eq" "1" the last three arguments are attribute,
    // operator and value.
    if (FDtSlot* slot = FindSlot(idOf(av[1]))) slot->DeclareCondition(is(av[0], "GOTO"), av[2], av[3], av[4]);
    return FDtNode::ParseLine(langIndex, av, argn, nextEndMark);
  }
  // The joined form: in SLOT3 "text" the id is read after the four letters, giving 3, and there is
  // one text without language columns.
  if (argn >= 2 && beginsWith(av[0], "SLOT")) {
    if (addSlot(idOf(av[0].GetText() + 4), av[1])) return nullptr;
  }
  return FDtNode::ParseLine(langIndex, av, argn, nextEndMark);
}

FDtObject* FDtQuestionNode::ParseLine(unsigned char langIndex, const GNString* av, unsigned short argn,
                                      GNString& nextEndMark) {
  // The order is SLOT, id, type, value, text, so the language columns begin at argument 4.
  if (argn >= 5 && is(av[0], "SLOT")) {
    const unsigned long id = idOf(av[1]);
    if (id == 0) return FDtNode::ParseLine(langIndex, av, argn, nextEndMark);
    if (FDtSlot* slot = addSlot(id, column(av, argn, 4, langIndex))) {
      slot->_type = av[2];
      slot->_value = av[3];
      slot->_bShown = shownFromType(av[2]);
    }
    return nullptr;
  }
  if (argn >= 4 && beginsWith(av[0], "SLOT")) {
    // With the id joined to the keyword each later argument moves down by one: type 1, value 2,
    // text from 3.
    if (FDtSlot* slot = addSlot(idOf(av[0].GetText() + 4), column(av, argn, 3, langIndex))) {
      slot->_type = av[1];
      slot->_value = av[2];
      slot->_bShown = shownFromType(av[1]);
      return nullptr;
    }
  }
  if (argn >= 5 && is(av[0], "SUBSLOT")) {
    // The line is handed whole to the slot, which must have been declared earlier; the slot checks
    // the id again against its own.
    if (FDtSlot* slot = FindSlot(idOf(av[1]))) return slot->ParseLine(langIndex, av, argn, nextEndMark);
  }
  return FDtNode::ParseLine(langIndex, av, argn, nextEndMark);
}

FDtObject* FDtSlot::ParseLine(unsigned char, const GNString* av, unsigned short argn, GNString&) {
  if (argn < 5 || !is(av[0], "SUBSLOT") || idOf(av[1]) != _objID) return nullptr;
  const unsigned long sub = idOf(av[2]);
  // Only the exact word "Disable" turns a sub-slot off; another word leaves it enabled. Sub-slot
  // id 0 is ignored.
  if (sub != 0) AddSubSlot(sub, av[4], is(av[3], "Disable") ? 0 : 1);
  return nullptr;
}

FDtObject* FDtSubSlot::ParseLine(unsigned char, const GNString*, unsigned short, GNString&) { return nullptr; }

FDtObject* FDtLink::ParseLine(unsigned char, const GNString* av, unsigned short argn, GNString&) {
  if (argn < 3) return nullptr;
  if (is(av[0], "UP")) {
    _stat = FDtLINKSTAT_UP;
  } else if (is(av[0], "DOWN")) {
    _stat = FDtLINKSTAT_DOWN;
  } else if (is(av[0], "HIDE")) {
    _stat = FDtLINKSTAT_HIDE;
  } else {
    return nullptr;
  }
  // The form writeSection produces: UP 2 10 11 leads from slot 2 of node 10 to node 11. The digit
  // tests keep other text from being read as id 0.
  if (argn >= 4 && beginsWithDigit(av[1]) && beginsWithDigit(av[2]) && beginsWithDigit(av[3])) {
    _srcSlotID = idOf(av[1]);
    _srcNodeID = idOf(av[2]);
    _dstNodeID = idOf(av[3]);
  } else if (beginsWithDigit(av[2])) {
    // <slot>@<node>, after any bytes before the first digit.
    const unsigned char* p = av[1].GetText();
    while (p && *p && !(*p >= '0' && *p <= '9')) ++p;
    // For "S2@10" with destination 11, digits points at "2@10" and p stops at the "@". That gives
    // slot 2 and node 10 without cutting the text up, since idOf stops at the "@" by itself. If
    // the text holds no digit, p still equals digits and the ids keep their values.
    const unsigned char* digits = p;
    while (p && *p >= '0' && *p <= '9') ++p;
    if (p && p != digits && p[0] == '@' && p[1] >= '0' && p[1] <= '9') {
      _srcSlotID = idOf(digits);
      _srcNodeID = idOf(p + 1);
      _dstNodeID = idOf(av[2]);
    }
  }
  return nullptr;
}

// ---- Writing -------------------------------------------------------------------------------

void FDtFileWriter::PutData(const unsigned char* dataStr) {
  if (!dataStr) return;
  const auto n = static_cast<unsigned>(std::strlen(reinterpret_cast<const char*>(dataStr)));
  // A sink receives the whole text, and its length is passed along because no terminator is
  // counted in n.
  if (_sink) {
    _sink(_user, dataStr, n);
    _written += n;
  } else if (_buffer && _capacity) {
    // One byte is kept for the terminator. With a capacity of 10 and 7 bytes written there is room
    // for 2, so a text of 5 stores 2 and adds 3 to _dropped. Since take never exceeds room,
    // _written stays below _capacity and the subtraction can't wrap.
    const unsigned room = _capacity - 1 - _written;
    const unsigned take = n < room ? n : room;
    std::memcpy(_buffer + _written, dataStr, take);
    _written += take;
    _buffer[_written] = 0;
    _dropped += n - take;
  }
}

namespace {

// One putf call passes on at most 4,095 bytes, as vsnprintf keeps a byte for the terminator.
// putArgs makes a call for each argument, so the limit applies to an argument and not to the line.
constexpr unsigned kFormatBuffer = 4096;

void putf(FDtFileWriter& writer, const char* format, ...) __attribute__((format(printf, 2, 3)));
void putf(FDtFileWriter& writer, const char* format, ...) {
  char buf[kFormatBuffer];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  writer.PutData(reinterpret_cast<const unsigned char*>(buf));
}

void indentBy(FDtFileWriter& writer, unsigned short indent) {
  for (unsigned short i = 0; i < indent; ++i) writer.PutData(reinterpret_cast<const unsigned char*>("  "));
}

// Narrowing undoes the sign extension of idOf, so an id read from "-1" is written as -1 again.
int asId(long id) { return static_cast<int>(id); }

// The rest of writeArgs: the ids that are not 0, each quoted argument and the line end.
void putArgs(FDtFileWriter& writer, unsigned short indent, const char* cmd, const char* label,
             std::initializer_list<long> ids, const GNString* first, va_list rest) {
  indentBy(writer, indent);
  putf(writer, "%s", cmd);
  if (label) putf(writer, " %s", label);
  for (long id : ids) {
    // An id of 0 means that the line has none, which is how LABEL and HEADER are written through
    // the same function.
    if (id != 0) putf(writer, " %d", asId(id));
  }
  // The list has no count: it ends at the first null pointer, so a caller that leaves out the
  // closing nullptr makes va_arg read past its arguments.
  for (const GNString* a = first; a; a = va_arg(rest, const GNString*)) {
    GNString encoded;
    a->Encode(encoded);
    // The text is an argument and not the format, so a percent sign in it is written as it stands.
    putf(writer, " \"%s\"", encoded.GetText() ? encoded.c_str() : "");
  }
  writer.PutData(reinterpret_cast<const unsigned char*>("\n"));
}

}  // namespace

unsigned char FDtObject::writeLine(FDtFileWriter& writer, unsigned short indent, const char* cmd, const char* label) {
  indentBy(writer, indent);
  if (label) {
    putf(writer, "%s %s\n", cmd, label);
  } else {
    putf(writer, "%s\n", cmd);
  }
  return 1;
}

unsigned char FDtObject::writeLine(FDtFileWriter& writer, unsigned short indent, const char* cmd, const char* label,
                                   long id) {
  indentBy(writer, indent);
  putf(writer, "%s %s %d\n", cmd, label, asId(id));
  return 1;
}

unsigned char FDtObject::writeLine(FDtFileWriter& writer, unsigned short indent, const char* label, long id1,
                                   long id2, long id3) {
  indentBy(writer, indent);
  // Zeros are written here, unlike in writeArgs. A link from the node itself has slot 0, and its
  // line must still hold three numbers to be read back.
  putf(writer, "%s %d %d %d\n", label, asId(id1), asId(id2), asId(id3));
  return 1;
}

unsigned char FDtObject::writeArgs(FDtFileWriter& writer, unsigned short indent, const char* cmd, const char* label,
                                   long id, const GNString* arg, ...) {
  va_list ap;
  va_start(ap, arg);
  putArgs(writer, indent, cmd, label, {id}, arg, ap);
  va_end(ap);
  return 1;
}

unsigned char FDtObject::writeArgs(FDtFileWriter& writer, unsigned short indent, const char* cmd, const char* label,
                                   long id1, long id2, const GNString* arg, ...) {
  va_list ap;
  va_start(ap, arg);
  // Both ids should be other than 0, since putArgs would leave a 0 out and move the following
  // words forward.
  putArgs(writer, indent, cmd, label, {id1, id2}, arg, ap);
  va_end(ap);
  return 1;
}

unsigned char FDtDataSet::writeSection(FDtFileWriter& writer) const {
  if (!writer.IsOpen()) return 0;
  writeLine(writer, 0, "DEF", "DATASET", static_cast<long>(_objID));
  // Reading doesn't depend on nodes coming before links, because links are resolved only when the
  // section ends.
  for (CGnMmList<FDtNode>::CGnLinkIter it(&_nodeList); !it.IsDone(); it.Next()) it.Current()->writeSection(writer);
  for (CGnMmList<FDtLink>::CGnLinkIter it(&_linkList); !it.IsDone(); it.Next()) it.Current()->writeSection(writer);
  writeLine(writer, 0, "END", "DATASET");
  return 1;
}

unsigned char FDtNode::writeCommonSection(FDtFileWriter& writer) const {
  // The three texts are written even when empty. HEADER gets one column, the language chosen when
  // the file was read, so the other languages aren't carried over.
  writeArgs(writer, 2, "LABEL", nullptr, 0, &_label, nullptr);
  writeArgs(writer, 2, "HEADER", nullptr, 0, &_bodyText, nullptr);
  writeArgs(writer, 2, "HELP", nullptr, 0, &_helpText, nullptr);
  for (CGnMmList<EvalAttrRec>::CGnLinkIter it(&_attrList); !it.IsDone(); it.Next()) {
    const EvalAttrRec* r = it.Current();
    GNString name = r->catName.MakeString();
    if (r->itemName.IsEmpty()) {
      name.Append(".*");
    } else {
      name.Append(".");
      name.Append(r->itemName.MakeString().GetText());
    }
    writeArgs(writer, 2, r->bEnable ? "EVAL" : "IGNORE", nullptr, 0, &name, nullptr);
  }
  return 1;
}

unsigned char FDtNode::writeNodeSection(FDtFileWriter& writer, const char* kind) const {
  writeLine(writer, 1, "DEF", kind, static_cast<long>(_objID));
  writeCommonSection(writer);
  for (CGnMmList<FDtSlot>::CGnLinkIter it(&_slotOrder); !it.IsDone(); it.Next()) it.Current()->writeSection(writer);
  // The kind appears only in the DEF line. Both kinds close with NODE, the end mark that
  // FDtDataSet::ParseLine sets.
  writeLine(writer, 1, "END", "NODE");
  return 1;
}

unsigned char FDtSelectionNode::writeSection(FDtFileWriter& writer) const { return writeNodeSection(writer, "SELECTNODE"); }

unsigned char FDtQuestionNode::writeSection(FDtFileWriter& writer) const { return writeNodeSection(writer, "QUESTIONNODE"); }

unsigned char FDtSlot::writeSection(FDtFileWriter& writer) const {
  const long id = static_cast<long>(_objID);
  if (_value.Length() == 0) {
    writeArgs(writer, 2, "SLOT", nullptr, id, &_text, nullptr);
  } else {
    writeArgs(writer, 2, "SLOT", nullptr, id, &_type, &_value, &_text, nullptr);
  }
  const struct {
    const char* kw;
    const FDtCondition* cond;
  } conds[] = {{"DISP", _pDispCond}, {"GOTO", _pGotoCond}};
  // The conditions follow the SLOT line because the reader looks the slot up by id.
  for (const auto& c : conds) {
    // An empty condition is left out, as it lacks a name, a type or an operator and would be empty
    // again when read.
    if (!c.cond || c.cond->IsEmpty()) continue;
    // Named locals, because writeArgs takes the addresses of its texts.
    const GNString attr = c.cond->MakeAttrString();
    const GNString ope = c.cond->MakeOpeString();
    writeArgs(writer, 2, c.kw, nullptr, id, &attr, &ope, &c.cond->_value, nullptr);
  }
  for (CGnMmList<FDtSubSlot>::CGnLinkIter it(&_subSlotOrder); !it.IsDone(); it.Next()) it.Current()->writeSection(writer);
  return 1;
}

unsigned char FDtSubSlot::writeSection(FDtFileWriter& writer) const {
  const GNString state(_enable ? "Enable" : "Disable");
  // The slot's id comes before the sub-slot's own, the order FDtSlot::ParseLine expects.
  writeArgs(writer, 3, "SUBSLOT", nullptr, static_cast<long>(_slotId), static_cast<long>(_objID), &state, &_text, nullptr);
  return 1;
}

unsigned char FDtLink::writeSection(FDtFileWriter& writer) const {
  const char* stat = _stat == FDtLINKSTAT_UP ? "UP" : _stat == FDtLINKSTAT_HIDE ? "HIDE" : "DOWN";
  writeLine(writer, 1, "DEF", "LINK", static_cast<long>(_objID));
  // Slot, node, destination: the order of the four-word form in FDtLink::ParseLine.
  writeLine(writer, 2, stat, static_cast<long>(_srcSlotID), static_cast<long>(_srcNodeID), static_cast<long>(_dstNodeID));
  writeLine(writer, 1, "END", "LINK");
  return 1;
}
