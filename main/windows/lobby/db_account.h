// The developer account window ("menu    dbaccwin"): before the network starts in the
// development boot mode the start flow opens it and waits, a frame at a time, until it is done
// (m_IsEnd), then builds the network command line from its account, password, server address
// and port (docs/tasks.md, "The developer account window"). Lines 1 to 4 are text fields the
// player edits (OK starts and ends the editing of a line); lines 5 to 8 show the labels of the
// console's own network settings, which deciding (button 9) writes back as they were read.
// Its texts start from the installation's settings; with `dbaccount-auto` the window decides
// at once with them.
#pragma once

#include "main/text/text_input_types.h"
#include "main/ui/menu_mng.h"

class VmTextInputContext;

// The window's menu id.
inline constexpr char kDuDbAccountMenuId[] = "menu    dbaccwin";

class CDuDbAccount : public CDuMenuPrimitive {
 public:
  static constexpr int kTextBytes = 33;  // 32 characters and the end
  static constexpr short kLines = 8, kEditLines = 4, kButtonDecide = 9;
  // The fields: their kind's longest text is the window's 32 characters; 330 pixels wide, the
  // candidate window at (15, 276).
  static constexpr int kFieldWidth = 330, kCandidateX = 15, kCandidateY = 276;
  static constexpr int kLabelLeft = 110, kEditWidth = 120;

  ~CDuDbAccount() override;

  // The texts (the client main record's, else the settings'), the four fields and the network
  // texts; with the automatic setting it decides at once, otherwise the line under the cursor
  // starts empty.
  void OnInitialUpdatePrimitive() override;
  // m_IsEnd 1; the fields' texts kept, the fields deleted.
  void OnDestroyPrimitive() override;
  void OnKeyDown(short key, short button) override;
  // The labels, the fields' texts (the password as asterisks unless it is being edited), the
  // edited line with its cursor.
  void OnDrawPrimitive() override;

  // A field's result: whatever it is, the editing ends as by OK.
  static void dbAccountCB(NU_TEXTINPUT result, char* text, void* user);
  // Empties the text of a line (1 to 4; lines 5 to 8 are kept, as they are written back).
  void InputFildInit(int line);
  void _displayLine(int line, VmTextInputContext* field);

  char m_IsEnd = 0;
  char m_IsCancel = 0;
  char m_Account[kTextBytes] = {};
  char m_Password[kTextBytes] = {};
  char m_ServerIP[kTextBytes] = {};
  char m_ServerPORT[kTextBytes] = {};
  char m_ExIP[kTextBytes] = {};
  char m_ExMask[kTextBytes] = {};
  char m_ExCast[kTextBytes] = {};
  char m_ExGateway[kTextBytes] = {};
  char m_Temp[kTextBytes] = {};
  VmTextInputContext* m_accountCtx = nullptr;
  VmTextInputContext* m_passwordCtx = nullptr;
  VmTextInputContext* m_serverIpCtx = nullptr;
  VmTextInputContext* m_serverPortCtx = nullptr;
  int m_fixedPos = 1;
  char m_textInputOn = 0;
  int m_blinkTime = 0;

 private:
  VmTextInputContext* field(int line);
  char* text(int line);
  void deleteFields();
  void decide();
  void endEditing();
};
extern CDuDbAccount* g_pDuDbAccount;

// What the window's texts start from, the settings dbaccount-server, dbaccount-port,
// dbaccount-account and dbaccount-password (each cut to the window's 32 characters), and
// dbaccount-auto (the window decides as it opens). The password is a secret: nothing here
// writes it to a log.
struct DuDbAccountSettings {
  char server[33] = {};
  char port[33] = {};
  char account[33] = {};
  char password[33] = {};
  bool autoDecide = false;
};
void DuSetDbAccountSettings(const DuDbAccountSettings& settings);
