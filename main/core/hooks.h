// Hook tables: the function pointers through which a component calls a neighbour that
// stands above it (the layering is inverted there). Each table has one installer in
// start-up. A table registers a query that names its first empty slot; after start-up has
// installed everything it asks every registered table, and a slot left empty stops the
// program with the table's and the slot's names instead of doing nothing in silence.
#pragma once

#include <initializer_list>

// The name of the table's first empty slot; null when every slot is set.
using QeHookEmptySlot = const char* (*)();

// Registers a table under its name (at static initialisation, next to its setter); the
// same name twice keeps the first query. Returns true, for use as an initialiser.
bool QeRegisterHookTable(const char* table, QeHookEmptySlot query);

struct QeHookGap {
  const char* table = nullptr;  // null: every registered table is complete
  const char* slot = nullptr;
};
// The first table, by name, with an empty slot, and that slot.
QeHookGap QeFindHookGap();

// For queries: the name of the first slot that is not set.
struct QeHookSlot {
  const char* name;
  bool set;
};
const char* QeFirstEmptySlot(std::initializer_list<QeHookSlot> slots);
