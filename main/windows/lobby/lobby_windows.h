// The title, character-making, lobby, patch and installer screens' windows: the globals the
// window table names. Each is made by EfInit, the lobby screens or the installer as their windows
// are built; null until then.
#pragma once

class CDuMenuPrimitive;

extern CDuMenuPrimitive* g_nuIBarMenu;
extern CDuMenuPrimitive* g_nuIHelpMenu;
extern CDuMenuPrimitive* g_nuIOkMenu;
extern CDuMenuPrimitive* g_nuIReturnMenu;
extern CDuMenuPrimitive* g_nuIWarnMenu;
extern CDuMenuPrimitive* g_nuIWindowMenu;
extern CDuMenuPrimitive* g_nuIYesNoMenu;
extern CDuMenuPrimitive* g_nuIStopMenu;
extern CDuMenuPrimitive* g_pEfRaceMenu;
extern CDuMenuPrimitive* g_pEfFaceMenu;
extern CDuMenuPrimitive* g_pEfHairMenu;
extern CDuMenuPrimitive* g_pEfSizeMenu;
extern CDuMenuPrimitive* g_pEfJobsMenu;
extern CDuMenuPrimitive* g_pEfNameMenu;
extern CDuMenuPrimitive* g_pEfServMenu;
extern CDuMenuPrimitive* g_pEfTownMenu;
extern CDuMenuPrimitive* g_pEfPassMenu;
extern CDuMenuPrimitive* g_pEfTopMenu;
extern CDuMenuPrimitive* g_pEfLobbyMenu;
extern CDuMenuPrimitive* g_pEfSelectMenu;
extern CDuMenuPrimitive* g_pEfDeleteMenu;
extern CDuMenuPrimitive* g_pEfNetZur;
extern CDuMenuPrimitive* g_pEfNetZurSub1;
extern CDuMenuPrimitive* g_pEfPatch;
extern CDuMenuPrimitive* g_pEfFileCheck;
extern CDuMenuPrimitive* g_pEfPatchSub2;
extern CDuMenuPrimitive* g_pEfPatchSub3;
extern CDuMenuPrimitive* g_pEfPatchSub4;
extern CDuMenuPrimitive* g_pEfWarnMenu;
extern CDuMenuPrimitive* g_pEfYesNoMenu;
extern CDuMenuPrimitive* g_pEfConfirm;
extern CDuMenuPrimitive* g_pEfLicenceMenu;
extern CDuMenuPrimitive* g_pEfVerUpMenu;
extern CDuMenuPrimitive* g_pEfHnHead;
extern CDuMenuPrimitive* g_pEfHnListNew[3];
extern CDuMenuPrimitive* g_pEfHnList[3];
extern CDuMenuPrimitive* g_pEfHnWarning;
extern CDuMenuPrimitive* g_pEfHnCancel;
extern CDuMenuPrimitive* g_pEfHnYesNo;
extern CDuMenuPrimitive* g_pEfHnName;
