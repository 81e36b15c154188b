// FDtCondition: one test of an attribute's value against a constant (a slot's display or goto
// condition): which attribute, compared as what type, with which operator. Declared from the
// texts of a DISP or GOTO line ("GAME.INFIELD", "I:eq", "1").
#pragma once

#include "main/faq/libfdt/fdt_system.h"

enum FDtCond_VALTYPE : int {
  FDtVALTYPE_STRING = 0,
  FDtVALTYPE_INTEGER = 1,
  FDtVALTYPE_FLOAT = 2,
  FDtVALTYPE_UNDEF = 3,
};

enum FDtCond_LOGIOPE : int {
  FDtLOGIOPE_EQUAL = 0,
  FDtLOGIOPE_NOTEQUAL = 1,
  FDtLOGIOPE_LESSTHAN = 2,
  FDtLOGIOPE_LESSEQUAL = 3,
  FDtLOGIOPE_GREATERTHAN = 4,
  FDtLOGIOPE_GREATEREQUAL = 5,
  FDtLOGIOPE_UNDEF = 6,
};

// A number as the C library's atoi reads it (leading white space, a sign, the digits before the
// first other byte; 0 for none), wrapping at 32 bits where atoi's result would be undefined.
int FDtAtoi(const unsigned char* text);
inline int FDtAtoi(const GNString& text) { return FDtAtoi(text.GetText()); }

class FDtCondition : public FDtHeapRec {
 public:
  FDtCondition() = default;
  ~FDtCondition() = default;

  // Empty when the category or the item is empty, or the type or the operator is undefined.
  unsigned char IsEmpty() const;
  // Empties both names and undefines type and operator; the value stays.
  void Empty();
  // The whole condition from the three texts; 1 when the result is not empty.
  unsigned char ParseDeclaration(const GNString& attrName, const GNString& opeStr, const GNString& value);
  GNString MakeAttrString() const;
  GNString MakeOpeString() const;
  // Whether the value strp (null: the attribute has none) passes the test.
  unsigned char Eval(const GNString* strp) const;

  FDtNameValTmpl<3> _catName;
  FDtNameValTmpl<3> _itemName;
  FDtCond_VALTYPE _valType = FDtVALTYPE_UNDEF;
  FDtCond_LOGIOPE _logiOpe = FDtLOGIOPE_UNDEF;
  GNString _value;
};
