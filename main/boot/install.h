// Start-up's installation of the hook tables (docs/architecture.md, "Hook tables") and the
// check that leaves none of them with an empty slot.
#pragma once

// Installs every table start-up owns. VmHardInitialize calls it first; the tables of the
// graphics foundation's resources are installed by QeInitVMem (through QeInit), the file
// access once the file manager exists (nuInitFileSystem).
void VmInstallHooks();

// After start-up: 0 when every registered table is complete; otherwise 1, with the table
// and the slot named in the log and handed to the platform as the exit message (-1).
int VmCheckHooks();

// The network system's tables (install_net.cpp): the lobby client's mode handlers and lists,
// the zone connection, the job-change scene, the system information records, the per-client
// services, the message store and the platform's browser address.
void VmInstallNetHooks();

// The key layer's tables (install_keys.cpp): the logical keys' language, zone, keyboard
// configuration and map windows, and the menu key dispatcher's queries of the window framework.
void VmInstallKeyHooks();

// Text entry's table (install_text.cpp): the engine's windows and software keyboards, the
// completion dictionary's items and the error report.
void VmInstallTextInputHooks();

// The host debug link's table (install_link.cpp): the weather, the game clock, the debug
// actor, the text-command interpreter and the screenshot its commands reach.
void VmInstallHostLinkHooks();
