// The help desk's error dispositions switched on and the error log's mark moved past what a
// previous case reported (tests/main/faq/error_ring.h); the service's objects forgotten (they
// lay in a previous console's heaps and kernel): the window's questionnaire reader, the error
// recorder, a pending error-text request, the GM parameters and the notice buffer.
#include "main/faq/faq.h"
#include "main/faq/faq_reader.h"
#include "tests/main/faq/error_ring.h"
#include "tests/support/reset.h"

namespace {

void resetFaq() {
  faqtest::resetErrors();
  FDtTzVmBrowser::p_GlobalTzVmBrowser = nullptr;
  FDtVmErrorReportCtrl::pGlobalReportCtrl = nullptr;
  FDtVmCallbackInfo::pGlobalCallbackInfo = nullptr;
  _FDtGmParam = FDtVmGmParam{};
  _FDtGmNotice = FDtVmGmNoticeBuffer{};
}

const tzvmtest::ResetRegistrar faqReset("main/faq", 17, resetFaq);

}  // namespace
