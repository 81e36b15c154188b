// Battle action statuses and the unpacking of a battle result.
#include "main/effect/sch_status.h"

#include "main/effect/effect.h"

// Holds the reference-counted status of one battle action. Unpack reads the record through
// BitReader into a scratch table and copies it into data_ and results_ only once the last field
// has been read, so a record that breaks off leaves the former contents in place. Unique numbers
// are turned into buffers at that moment through the effect actor hooks; GetCaster and GetTarget
// go from those buffers to actors on each call. PutMessageSP hands the targets to the message hook
// one by one.
const QeRuntimeClass CVmSchStatus::classCVmSchStatus = {"CVmSchStatus", sizeof(CVmSchStatus),
                                                        &QeObject::classQeObject};
const QeRuntimeClass* CVmSchStatus::GetRuntimeClass() const { return &classCVmSchStatus; }

CVmSchStatus::CVmSchStatus() {
  // m_pclsData and m_pResult point into the object itself, so a plain member copy would leave the
  // copy reading the original's targets.
  data_.m_pResult = results_;
  m_pclsData = &data_;
}

CVmSchStatus::~CVmSchStatus() = default;

void CVmSchStatus::Release() {
  // The count starts at 1 for the creator, so one Release without an AddRef deletes the object; it
  // must therefore come from new.
  if (m_bRefCounter > 1) {
    --m_bRefCounter;
    return;
  }
  m_bRefCounter = 0;
  delete this;
}

namespace {

// Bits from each byte's lowest up, bytes in order; a field's first bit is its lowest.
class BitReader {
 public:
  BitReader(const u8* p, u32 bytes) : p_(p), bits_(static_cast<u64>(bytes) * 8) {}
  // False (and nothing read) when the field would run past the record.
  bool Read(int n, u32* out) {
    // The position does not move on failure. Bits come low to high: from the byte 0xB4, Read(2),
    // Read(2) and Read(4) give 0, 1 and 11. n may be 32 at most, the width of v.
    if (pos_ + static_cast<u64>(n) > bits_) return false;
    u32 v = 0;
    for (int i = 0; i < n; ++i, ++pos_) {
      const u32 bit = (p_[pos_ >> 3] >> (pos_ & 7)) & 1u;
      v |= bit << i;
    }
    *out = v;
    return true;
  }

 private:
  const u8* p_;
  u64 bits_;
  u64 pos_ = 0;
};

VmAtelBuff* findBuff(u32 unique) { return QeGetEffectActorHooks().find_buff(unique); }

VmAttachActor* actorOf(VmAtelBuff* b) {
  if (!b) return nullptr;
  return QeGetEffectActorHooks().buff_actor(b);
}

bool readResult(BitReader& r, BattleResult* out) {
  u32 v[8];
  // The fixed part takes 80 bits; with the two flag bits a result is 82 bits long, and each block
  // present adds 33, up to 148.
  static const int kWidths[8] = {2, 2, 10, 4, 5, 16, 9, 32};
  for (int i = 0; i < 8; ++i)
    if (!r.Read(kWidths[i], &v[i])) return false;
  BattleResult b;
  b.miss = static_cast<u8>(v[0]);
  b.kind = static_cast<u8>(v[1]);
  b.sub_kind = static_cast<u16>(v[2]);
  b.info = static_cast<u8>(v[3]);
  b.scale = static_cast<u8>(v[4]);
  b.value = static_cast<u16>(v[5]);
  b.message = static_cast<u16>(v[6]);
  b.bit = v[7];
  // Two optional blocks, each behind a flag bit: the added effect, the reaction.
  for (int block = 0; block < 2; ++block) {
    u32 flag;
    if (!r.Read(1, &flag)) return false;
    if (!flag) continue;
    u32 kind, info, value, message;
    if (!r.Read(6, &kind) || !r.Read(4, &info) || !r.Read(14, &value) || !r.Read(9, &message)) return false;
    if (block == 0) {
      b.proc_kind = static_cast<u8>(kind), b.proc_info = static_cast<u8>(info);
      b.proc_value = static_cast<u16>(value), b.proc_message = static_cast<u16>(message);
    } else {
      b.react_kind = static_cast<u8>(kind), b.react_info = static_cast<u8>(info);
      b.react_value = static_cast<u16>(value), b.react_message = static_cast<u16>(message);
    }
  }
  // A null out still moves the reader past the result, which is how Unpack steps over those it
  // does not keep.
  if (out) *out = b;
  return true;
}

}  // namespace

CVmSchStatus* CVmSchStatus::Unpack(const void* data, u32 size) {
  if (!data || size < 1) return nullptr;
  BitReader r(static_cast<const u8*>(data) + 1, size - 1);
  CVmMainToCalc d;
  d.m_pResult = nullptr;
  static VmBattleResult got[CVmMainToCalc::kMaxTargets];
  u32 caster, trg_sum, info, cmd_no, cmd_arg;
  if (!r.Read(32, &caster) || !r.Read(6, &trg_sum) || !r.Read(4, &info) || !r.Read(4, &cmd_no) ||
      !r.Read(32, &cmd_arg)) {
    return nullptr;
  }
  int kept = 0;
  for (u32 i = 0; i < trg_sum; ++i) {
    u32 uid, result_sum;
    if (!r.Read(32, &uid) || !r.Read(4, &result_sum)) return nullptr;
    const bool keep = kept < CVmMainToCalc::kMaxTargets;
    VmBattleResult* t = keep ? &got[kept] : nullptr;
    // got is static and still holds the entries of an earlier call, so the slot is cleared before
    // it is filled.
    if (t) *t = VmBattleResult{};
    if (t) t->m_uID = uid;
    int results = 0;
    for (u32 j = 0; j < result_sum; ++j) {
      const bool store = t && results < VmBattleResult::kMaxResults;
      if (!readResult(r, store ? &t->m_stResult[results] : nullptr)) return nullptr;
      if (store) ++results;
    }
    if (t) {
      t->m_cResultSum = static_cast<s8>(results);
      ++kept;
    }
  }
  // The whole record read: keep it.
  data_ = CVmMainToCalc{};
  data_.m_uID = caster;
  data_.m_pAtelBuff = findBuff(caster);
  data_.m_cInfo = static_cast<u8>(info);
  data_.m_uCmdNo = cmd_no;
  data_.m_uCmdArg[0] = cmd_arg;
  data_.m_sTargetSum = static_cast<s16>(kept);
  data_.m_pResult = results_;
  // Entries from kept on are left as they were, so readers must stay below m_sTargetSum, as
  // GetTargetAtelBuf does.
  for (int i = 0; i < kept; ++i) {
    results_[i] = got[i];
    results_[i].m_pAtelBuff = findBuff(got[i].m_uID);
  }
  m_pclsData = &data_;
  return this;
}

VmAtelBuff* CVmSchStatus::GetCasterAtelBuf() { return m_pclsData ? m_pclsData->m_pAtelBuff : nullptr; }

VmAtelBuff* CVmSchStatus::GetTargetAtelBuf(int i) {
  if (!m_pclsData || i < 0 || i >= m_pclsData->m_sTargetSum) return nullptr;
  return m_pclsData->m_pResult[i].m_pAtelBuff;
}

VmAttachActor* CVmSchStatus::GetCaster() { return actorOf(GetCasterAtelBuf()); }
VmAttachActor* CVmSchStatus::GetTarget(int i) { return actorOf(GetTargetAtelBuf(i)); }

void CVmSchStatus::PutMessageSP(RESULT_MES_TYPE type) {
  if (!m_pclsData) return;
  const auto put = QeGetEffectActorHooks().put_battle_message;
  for (int i = 0; i < m_pclsData->m_sTargetSum; ++i) put(this, i, type);
}

void CVmSchStatus::PutMessage() { PutMessageSP(NOR_MES); }
