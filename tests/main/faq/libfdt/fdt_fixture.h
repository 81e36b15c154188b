// Questionnaire engine tests: the pool's world as the help-desk service sets it up
// (tests/main/faq/libgn/gn_fixture.h), the engine started or not, and data sets built with the
// objects' own operations.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/faq/libfdt/libfdt.h"
#include "tests/main/faq/libgn/gn_fixture.h"

namespace fdttest {

using gntest::runWorld;
using gntest::WorldOptions;

// Runs body with the world set up and the engine started; the engine is shut down before the
// world (as the service does), so every record and page must be back.
inline void runEngine(const std::function<void()>& body, WorldOptions o = {}) {
  runWorld(
      [&] {
        FDtInit();
        ASSERT_NE(FDtDataSet::pSystemGlobalDesc, nullptr);
        body();
        FDtShutdown();
      },
      o);
  FDtDataSet::pSystemGlobalDesc = nullptr;
}

inline std::string str(const GNString& s) { return s.GetText() ? std::string(s.c_str()) : std::string(); }
inline FDtNameValTmpl<3> nm(const char* s) { return FDtNameValTmpl<3>(s); }

// The text view's lines.
inline std::vector<std::string> dump(const FDtDataSet* ds) {
  std::vector<std::string> out;
  FDtDumpDataSet(
      ds, [](void* u, const char* l) { static_cast<std::vector<std::string>*>(u)->push_back(l); }, &out);
  return out;
}

// Builders for fixtures without the text format.
inline FDtSelectionNode* selection(FDtDataSet& ds, unsigned long id, const char* label = "") {
  auto* n = new FDtSelectionNode(id);
  if (!n) return nullptr;
  n->_label = label;
  return static_cast<FDtSelectionNode*>(ds.AddNode(n));
}
inline FDtQuestionNode* question(FDtDataSet& ds, unsigned long id, const char* label = "") {
  auto* n = new FDtQuestionNode(id);
  if (!n) return nullptr;
  n->_label = label;
  return static_cast<FDtQuestionNode*>(ds.AddNode(n));
}
inline FDtLink* link(FDtDataSet& ds, unsigned long id, FDtLinkStatus stat, unsigned long slot, unsigned long src,
                     unsigned long dst) {
  auto* k = new FDtLink(id);
  if (!k) return nullptr;
  k->_stat = stat;
  k->_srcSlotID = slot;
  k->_srcNodeID = src;
  k->_dstNodeID = dst;
  return ds.AddLink(k);
}

}  // namespace fdttest
