/*
 * Keeps one process-wide descriptor holding the sorted callback registry and the error ring.
 * Before FDtInit and after FDtShutdown the pointer is null, and registering or reporting does
 * nothing. Registering a known pair overwrites its record in place, while a report either extends
 * the newest entry or takes a new slot.
 */
#include "main/faq/libfdt/fdt_system.h"

#include "main/core/mcb.h"
#include "main/faq/libfdt/fdt_dataset.h"

void* FDtHeapRec::operator new(std::size_t size) noexcept { return qe::malloc(size); }
void FDtHeapRec::operator delete(void* p) noexcept { qe::free(p); }

FDtSystemDesc* FDtDataSet::pSystemGlobalDesc = nullptr;

void FDtInit() { FDtDataSet::pSystemGlobalDesc = new FDtSystemDesc; }

void FDtShutdown() {
  if (FDtSystemDesc* d = FDtDataSet::pSystemGlobalDesc) {
    d->_callbackList.Clear();
    delete d;
  }
  FDtDataSet::pSystemGlobalDesc = nullptr;
}

void FDtAddCallback(const char* category, const char* item, FDtCppCallback cbFunc, void* userData) {
  FDtSystemDesc* d = FDtDataSet::pSystemGlobalDesc;
  if (!d) return;
  d->AddCallback(FDtNameValTmpl<3>(category), FDtNameValTmpl<3>(item), cbFunc, nullptr, userData);
}

void FDtReportError(signed long ecode, unsigned long eTime) {
  if (FDtSystemDesc* d = FDtDataSet::pSystemGlobalDesc) d->ReportError(ecode, eTime);
}

unsigned char FDtSystemDesc::AddCallback(const FDtNameValTmpl<3>& catName, const FDtNameValTmpl<3>& itemName,
                                         FDtCppCallback cppFunc, FDtCCallback cFunc, void* userData) {
  CGnMmList<FDtCallbackProcRec>::CGnLinkIter it(&_callbackList);
  FDtCallbackProcRec* rec = FDtSeekPair(it, &FDtCallbackProcRec::category, &FDtCallbackProcRec::item, catName, itemName);
  if (!rec) {
    // The seek stopped on the first record sorting above the pair, or on the tail, so inserting
    // here keeps the order.
    rec = it.InsertOrDelete(new FDtCallbackProcRec(catName, itemName));
    if (!rec) return 0;
  }
  rec->userData = userData;
  rec->cppFunc = cppFunc;
  rec->cFunc = cFunc;
  return 1;
}

void FDtSystemDesc::ReportError(signed long ecode, unsigned long eTime) {
  // Only the low 16 bits count: 0x10005 and 5 are the same code.
  const auto code = static_cast<s16>(static_cast<u16>(ecode));
  if (_eStackTopPos != _eStackEndPos) {
    // Adding kErrorRing - 1 avoids a negative index: end 0 gives slot 7.
    ErrorRec& newest = _errorInfoStack[(_eStackEndPos + kErrorRing - 1) % kErrorRing];
    if (newest.errorCode == code) {
      ++newest.errorCount;
      newest.timeCode = eTime;
      return;
    }
  }
  _errorInfoStack[_eStackEndPos] = {code, 1, eTime};
  _eStackEndPos = static_cast<u16>((_eStackEndPos + 1) % kErrorRing);
  // Equal positions mean empty, so the ring holds at most seven entries: the eighth brings end
  // round to 0 and pushes top to 1.
  if (_eStackEndPos == _eStackTopPos) _eStackTopPos = static_cast<u16>((_eStackTopPos + 1) % kErrorRing);
}
