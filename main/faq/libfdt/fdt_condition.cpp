/*
 * Turns the three texts of a condition into names, a type and an operator, writes them back as
 * text, and tests a value against the constant. ParseDeclaration leaves what it can't read empty
 * or undefined and lets IsEmpty give the verdict. Eval first reduces the comparison to -1, 0 or 1,
 * then lets the operator judge that order.
 */
#include "main/faq/libfdt/fdt_condition.h"

#include <cstring>

int FDtAtoi(const unsigned char* text) {
  if (!text) return 0;
  const unsigned char* p = text;
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r') ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  // Unsigned arithmetic makes overflow wrap instead of being undefined: "4294967297" gives 1.
  u32 v = 0;
  for (; *p >= '0' && *p <= '9'; ++p) v = v * 10u + static_cast<u32>(*p - '0');
  return static_cast<int>(negative ? 0u - v : v);
}

unsigned char FDtCondition::IsEmpty() const {
  return _catName.IsEmpty() || _itemName.IsEmpty() || _valType == FDtVALTYPE_UNDEF || _logiOpe == FDtLOGIOPE_UNDEF;
}

void FDtCondition::Empty() {
  _catName.Empty();
  _itemName.Empty();
  _valType = FDtVALTYPE_UNDEF;
  _logiOpe = FDtLOGIOPE_UNDEF;
}

unsigned char FDtCondition::ParseDeclaration(const GNString& attrName, const GNString& opeStr, const GNString& value) {
  const short dot = attrName.Find('.');
  const unsigned char after = dot >= 0 ? attrName.GetAt(static_cast<unsigned short>(dot + 1)) : 0;
  // No dot, an empty category, an empty item and "GAME.*" are all refused, since a condition tests
  // a single attribute.
  if (dot <= 0 || after == 0 || after == '*') {
    _catName.Empty();
    _itemName.Empty();
  } else {
    const unsigned char* t = attrName.GetText();
    // "GAME.INFIELD" has its dot at 4: the category is made from the first 4 bytes, the item from
    // the text at offset 5.
    _catName = FDtNameValTmpl<3>(t, static_cast<unsigned>(dot));
    _itemName = FDtNameValTmpl<3>(t + dot + 1);
  }
  const short colon = opeStr.Find(':');
  _valType = FDtVALTYPE_UNDEF;
  _logiOpe = FDtLOGIOPE_UNDEF;
  if (colon > 0) {
    const char* t = opeStr.c_str();
    // The type is a single letter before the colon. A longer prefix leaves it undefined, and with
    // it the condition empty.
    if (colon == 1) {
      if (t[0] == 'S') _valType = FDtVALTYPE_STRING;
      if (t[0] == 'I') _valType = FDtVALTYPE_INTEGER;
      if (t[0] == 'F') _valType = FDtVALTYPE_FLOAT;
    }
    static const char* const kWords[] = {"eq", "ne", "lt", "le", "gt", "ge"};
    for (int i = 0; i < 6; ++i) {
      // The index becomes the enum value, so the order of kWords must match FDtCond_LOGIOPE: "le"
      // is 3, LESSEQUAL.
      if (std::strcmp(t + colon + 1, kWords[i]) == 0) _logiOpe = static_cast<FDtCond_LOGIOPE>(i);
    }
  }
  _value = value;
  return !IsEmpty();
}

GNString FDtCondition::MakeAttrString() const {
  GNString s = _catName.MakeString();
  if (_itemName.IsEmpty()) {
    s.Append(".*");
  } else {
    s.Append(".");
    s.Append(_itemName.MakeString().GetText());
  }
  return s;
}

GNString FDtCondition::MakeOpeString() const {
  static const char* const kTypes[] = {"S:", "I:", "F:"};
  static const char* const kWords[] = {"eq", "ne", "lt", "le", "gt", "ge"};
  GNString s("");
  if (_valType >= FDtVALTYPE_STRING && _valType < FDtVALTYPE_UNDEF) s.Append(kTypes[_valType]);
  if (_logiOpe >= FDtLOGIOPE_EQUAL && _logiOpe < FDtLOGIOPE_UNDEF) s.Append(kWords[_logiOpe]);
  return s;
}

unsigned char FDtCondition::Eval(const GNString* strp) const {
  int order = 0;  // the value against the constant: -1, 0, 1
  switch (_valType) {
    case FDtVALTYPE_INTEGER: {
      // A missing value counts as 0, so "I:eq" with "0" passes for it.
      const int v = strp ? FDtAtoi(*strp) : 0;
      const int c = FDtAtoi(_value);
      order = v < c ? -1 : v > c ? 1 : 0;
      break;
    }
    // Compare is called on the constant, so its sign is turned round to give the value against the
    // constant.
    case FDtVALTYPE_STRING:
      // A value without storage sorts after every constant.
      order = -(strp ? _value.Compare(*strp) : _value.Compare(static_cast<const unsigned char*>(nullptr)));
      break;
    default:
      return 0;
  }
  switch (_logiOpe) {
    case FDtLOGIOPE_EQUAL: return order == 0;
    case FDtLOGIOPE_NOTEQUAL: return order != 0;
    case FDtLOGIOPE_LESSTHAN: return order < 0;
    case FDtLOGIOPE_LESSEQUAL: return order <= 0;
    case FDtLOGIOPE_GREATERTHAN: return order > 0;
    case FDtLOGIOPE_GREATEREQUAL: return order >= 0;
    default: return 0;
  }
}
