// The status of one battle action from the server: who acts, what, on whom, and each
// target's results, unpacked from the bit-packed record of a battle result. The schedule
// task that plays the action owns its status and has it print the result messages at the
// moment the schedule says.
#pragma once

#include "main/core/core.h"

class VmAtelBuff;

enum RESULT_MES_TYPE : int { NOR_MES = 0, PROC_MES = 1, REACT_MES = 2 };

// One result of one target.
struct BattleResult {
  u8 miss = 0;
  u8 kind = 0;
  u16 sub_kind = 0;
  u8 info = 0;
  u8 scale = 0;
  u16 value = 0;
  u16 message = 0;
  u32 bit = 0;
  u8 proc_kind = 0;
  u8 proc_info = 0;
  u16 proc_value = 0;
  u16 proc_message = 0;
  u8 react_kind = 0;
  u8 react_info = 0;
  u16 react_value = 0;
  u16 react_message = 0;
};

// One target: its unique number, its buffer (null when no loaded buffer carries it) and
// its results, the first of which is the target's result.
struct VmBattleResult {
  static constexpr int kMaxResults = 8;
  u32 m_uID = 0;
  VmAtelBuff* m_pAtelBuff = nullptr;
  s8 m_cResultSum = 0;
  BattleResult m_stResult[kMaxResults];
};

struct CVmMainToCalc {
  static constexpr int kMaxTargets = 36;
  static constexpr int kCmdArgs = 4;
  u32 m_uID = 0;  // the caster's unique number
  VmAtelBuff* m_pAtelBuff = nullptr;
  u8 m_cInfo = 0;
  u32 m_uCmdNo = 0;
  u32 m_uCmdArg[kCmdArgs] = {};
  s16 m_sTargetSum = 0;
  VmBattleResult* m_pResult = nullptr;  // m_sTargetSum targets
};

class CVmSchStatus : public QeObject {
 public:
  static const QeRuntimeClass classCVmSchStatus;
  const QeRuntimeClass* GetRuntimeClass() const override;

  CVmSchStatus();  // one reference
  virtual ~CVmSchStatus();
  CVmSchStatus(const CVmSchStatus&) = delete;
  CVmSchStatus& operator=(const CVmSchStatus&) = delete;

  // Unpacks the battle result whose record starts at data and is `size` bytes long: the
  // first byte is skipped, then the bit stream (each byte from its lowest bit, each field
  // from its lowest bit). Targets beyond 36 and results beyond 8 are read over, not kept.
  // Null when the stream ends before its last field (nothing is kept then); else this.
  CVmSchStatus* Unpack(const void* data, u32 size);

  VmAttachActor* GetCaster();
  VmAttachActor* GetTarget() { return GetTarget(0); }
  VmAttachActor* GetTarget(int i);
  VmAtelBuff* GetCasterAtelBuf();
  VmAtelBuff* GetTargetAtelBuf(int i);
  // Every target's message of the given kind (PutMessage: the results' own messages).
  void PutMessage();
  void PutMessageSP(RESULT_MES_TYPE type);
  void AddRef() { ++m_bRefCounter; }
  // Drops one reference; the status is deleted at 0.
  void Release();

  u8 m_bRefCounter = 1;
  CVmMainToCalc* m_pclsData = nullptr;

 private:
  CVmMainToCalc data_;
  VmBattleResult results_[CVmMainToCalc::kMaxTargets];
};
