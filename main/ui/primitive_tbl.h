// A row of the window table: the menu id, the global that holds the window's primitive, and
// the bits that decide when the window may exist, how it is drawn and which screen areas it
// takes. The table itself (PrimitiveTBL) is made by the framework's start-up, which knows every
// window; the manager walks whatever table it was given, up to the row with an empty id.
#pragma once

#include "console/ee/types.h"

class CDuMenuPrimitive;

// The global pointer of a row and how to read it: the globals keep their windows' own types,
// so a row holds the global's address with a reader that converts what it holds to the base.
struct DuPrimitiveRef {
  const void* global = nullptr;
  CDuMenuPrimitive* (*read)(const void* global) = nullptr;

  bool IsSet() const { return global != nullptr; }
  // The object the global holds now; null for a row without a global or a global still null.
  CDuMenuPrimitive* Get() const { return read ? read(global) : nullptr; }
};

// The reference of a global `T* g` whose class derives from CDuMenuPrimitive.
template <class T>
constexpr DuPrimitiveRef DuPrimitiveOf(T* const* global) {
  return DuPrimitiveRef{global, [](const void* g) -> CDuMenuPrimitive* { return *static_cast<T* const*>(g); }};
}

struct PRIMITIVE_INFO {
  char ID[32];               // the 16-character menu id, then NULs; empty ends the table
  DuPrimitiveRef ppMP;       // unset for a window without a primitive
  u32 Property;
  u8 Exclusion;
  s8 Priority;
  u16 MenuExecluseArea;
  u8 Group;
};
