// Lines through the text-command interpreter (CommandCalc over the pre-parser, the tokens, the
// split, the table and the filter) with a recording handler table, in a zone whose character
// names come from the input: a flags byte (the pre-parser's mode, whether a target is held,
// whether a choice is pending, whether the developer words run), four names of up to 24 bytes
// (three characters, the last teller) and a party member's, then lines ended by zero bytes,
// each after an origin byte. The final line keeps to 150 bytes and its buffer, every argument
// lies in the token buffer and the line, at most 18 of them; the rest of a line after an
// argument lies in the line; the names the tokens put in a line carry no control byte, display
// code or indexed-word mark; the heaps hold what they held.
#include <cstring>
#include <string>
#include <vector>

#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_session.h"
#include "main/actor/atelnet/atel_target.h"
#include "main/commandcalc/commandcalc.h"
#include "main/net/sys_ps2/nt_hooks.h"
#include "main/text/command.h"
#include "main/text/msg_zur.h"
#include "main/text/nu_acquaintance.h"
#include "main/text/nu_pre_parser.h"
#include "main/ui/input_ctrl.h"
#include "main/windows/social/party.h"
#include "tests/fuzz/fuzz.h"

namespace {

bool inside(const void* p, const char* buffer, std::size_t size) {
  const char* c = static_cast<const char*>(p);
  return c >= buffer && c < buffer + size;
}

bool clean(const char* text) {
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
    if ((*p >= 0x01 && *p <= 0x1F) || *p == 0x7F || *p == 0xFD) return false;
  return true;
}

u8 g_answer = 0;
int record(char*, char* line, int cmdnum) {
  if (line != arg_extend) fuzz::fail("the handler's line is not the final line");
  if (argc < 0 || argc > kArgSlots) fuzz::fail("%d arguments", argc);
  if (strnlen(arg_extend, kArgBytes) > static_cast<std::size_t>(kLineBudget)) fuzz::fail("a final line of %zu bytes", std::strlen(arg_extend));
  for (int i = 0; i < argc; ++i) {
    if (!argv[i] || !inside(argv[i], arg_tokens, kArgBytes)) fuzz::fail("argument %d outside the token buffer", i);
    if (strnlen(argv[i], static_cast<std::size_t>(arg_tokens + kArgBytes - argv[i])) == static_cast<std::size_t>(arg_tokens + kArgBytes - argv[i]))
      fuzz::fail("argument %d has no end", i);
    if (!argvAlt[i] || !inside(argvAlt[i], arg_extend, std::strlen(arg_extend) + 1)) fuzz::fail("argument %d outside the line", i);
  }
  for (int i = 0; i + 1 < argc; ++i)
    if (const char* rest = searchAFTarg(i, arg_extend, argv, argvAlt))
      if (!inside(rest, arg_extend, std::strlen(arg_extend) + 1)) fuzz::fail("the rest after %d outside the line", i);
  g_answer = static_cast<u8>(g_answer * 5 + 1);
  return g_answer & 0x10 ? -cmdnum : cmdnum;
}

std::string g_teller;

std::string name(fuzz::Input& in) {
  const auto b = in.bytes(24);
  std::string s(b.begin(), b.end());
  return s.substr(0, s.find('\0'));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const u8 flags = in.byte();
  std::string names[3];
  for (std::string& n : names) n = name(in);
  g_teller = name(in);
  const std::string member = name(in);
  fuzz::runOnEe([&] {
    std::vector<CMDF_TBL> table;
    for (int n = COM_NONE; n < COM_END; ++n) table.push_back({static_cast<s16>(n), record});
    table.push_back({COM_END, nullptr});
    const CommandHooks savedCommands = CommandGetHooks();
    CommandHooks h;
    h.calc = CommandCalcRun;
    h.main_loop = CommandMainLoopRun;
    h.servmes = [] {};
    CommandSetHooks(h);
    CommandCalcSetFuncTable(table.data());
    CommandCalcSetDeveloper(flags & 0x40);  // the developer words run, or are unknown words
    AtelInstallTargetHooks();
    NtSysHooks nt = ntGetHooks();
    nt.text.getLastTeller = []() -> const char* { return g_teller.c_str(); };
    ntSetHooks(nt);
    NuPreParser* const savedParser = g_nuPreParser;
    g_pMsgZurData = DuNewMsgZurData();
    CommandRdyFlag = 1;
    {
      NuPreParser parser;
      parser.setDefaultHeader(static_cast<NU_CMD_INDEX>(flags % 11), names[0].c_str());
      NuAcquaintanceContainer partners;
      CDuInputCtrl input;
      RoWndPartyList party;
      // Row 1 of the party model names the member.
      _RO_PARTY_DATA& row = RoPartyListBase::m_data[1];
      const _RO_PARTY_DATA savedRow = row;
      row.use = 1;
      std::memset(row.data.sName, 0, sizeof row.data.sName);
      std::strncpy(reinterpret_cast<char*>(row.data.sName), member.c_str(), 15);
      g_nuPreParser = &parser;
      g_pNuAcqContainer = &partners;
      g_pDuInputCtrl = &input;
      g_pRoWndPartyList = &party;
      VmAtelBuff buffs[3];
      for (int i = 0; i < 3; ++i) {
        buffs[i].id = CHAR_ID{static_cast<u32>(0x401 + i), static_cast<u32>(0x1001 + i)};
        buffs[i].SetName(names[i].c_str());
        ActerBuffPtr[0x401 + i] = &buffs[i];
      }
      if (flags & 0x10) {
        input.m_MainTarget.m_chrId = buffs[0].id;
        input.m_MainTarget.m_pAtelWork = &buffs[0];
        input.m_MainTarget.m_IsValidTarget = 1;
      }
      if (flags & 0x20) input.m_pActionCallBack = CommandCalcCallBack;
      for (const char* token : {"<t>", "<me>", "<r>", "<p1>", "<lastst>"})
        if (const char* t = getNounFromPronoun(token, 1))
          if (!clean(t)) fuzz::fail("%s brings a control byte or a mark", token);
      for (int turn = 0; turn < 64 && !in.empty(); ++turn) {
        const u8 origin = in.byte();
        std::vector<char> line;
        for (const u8 b : in.until(0)) line.push_back(static_cast<char>(b));
        line.push_back('\0');
        CommandCalc(line.data(), static_cast<u8>(origin % 6));
        if (strnlen(arg_extend, kArgBytes) > static_cast<std::size_t>(kLineBudget)) fuzz::fail("the final line passed 150 bytes");
        if (origin & 0x80) {
          CHAR_ID picked{static_cast<u32>(0x401 + origin % 3), static_cast<u32>(0x1001 + origin % 3)};
          CommandCalcCallBack(nullptr, &picked);
        }
      }
      CommandMainLoop();
      for (int i = 0; i < 3; ++i) ActerBuffPtr[0x401 + i] = nullptr;
      g_pRoWndPartyList = nullptr;
      row = savedRow;
      g_pDuInputCtrl = nullptr;
      g_pNuAcqContainer = nullptr;
      g_nuPreParser = savedParser;
    }
    CommandRdyFlag = 0;
    g_pMsgZurData = nullptr;
    CommandCalcReset();
    CommandSetHooks(savedCommands);
    ntSetHooks(NtSysHooks{});
    fuzz::checkHeaps("command line");
  });
  return 0;
}
