// tzvm_hdq: the developer's look at a questionnaire. Reads a file with the game's parser (in
// chunks, through a file-backed browser), prints the data set's text view, then browses it: the
// attribute callbacks the game registers answer from a table (echoed as they run), each browse
// state is printed, and the given moves are made in turn.
//
//   tzvm_hdq FILE|--sample [--lang 0|1] [--start NODE] [--set CAT.ITEM=VALUE]... [--walk MOVE...]
//
// A move is a displayed slot's 1-based position, 0 for the default next node, or b for back.
// --sample reads the sample installation's questionnaire (game file 5813). docs/questionnaire.md.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "console/ee/ee.h"
#include "main/core/mcb.h"
#include "main/faq/libfdt/libfdt.h"
#include "tools/mkdata/sample.h"

namespace {

// What the game's callbacks answer here (the service registers these twelve).
std::map<std::string, std::string>& answers() {
  static std::map<std::string, std::string> a = {
      {"GENERIC.PLATFORM", "ps2"}, {"GENERIC.VERSION", "JP/S00000000/C00000000/sample"},
      {"GAME.INFIELD", "1"},       {"GAME.GMTIME", "1"},
      {"EXEC.LOGOUT", "on"},       {"EXEC.OBLEXIT", "on"},
      {"EXEC.RESCUE", "on"},       {"GMREPORT.NOTICE", "on"},
      {"GMREPORT.GMCALL", "on"},   {"GMREPORT.HARASSMENT", "on"},
      {"GMREPORT.STUCK", "on"},    {"GMREPORT.BLOCK", "on"},
  };
  return a;
}

void echo(void*, const char* category, const char* item, GNString& result) {
  const std::string name = std::string(category) + "." + item;
  const std::string& v = answers()[name];
  std::printf("callback %s = \"%s\"\n", name.c_str(), v.c_str());
  result = v.c_str();
}

const char* stateName(BrowseStatus s) {
  static const char* const kNames[] = {"INIT", "READING", "CONT", "MOVE", "STOP", "TERM", "ABORTING", "ERROR"};
  return s >= 0 && s <= 7 ? kNames[s] : "?";
}

std::string quoted(const GNString& s) {
  GNString e;
  s.Encode(e);
  return "\"" + std::string(e.GetText() ? e.c_str() : "") + "\"";
}

void printState(FDtBrowser& b) {
  std::printf("state %s", stateName(b._curStat));
  if (FDtNode* n = b.CurNode()) {
    std::printf(" at node %lu %s depth %u\n", n->_objID, quoted(n->_label).c_str(), b.CurDepth());
    std::printf("  header %s\n", quoted(n->_bodyText).c_str());
    for (unsigned short i = 0; FDtSlot* s = b._hist->DispSlot(i); ++i) {
      std::printf("  %u: %s", i + 1, quoted(s->DispText()).c_str());
      if (s->_linkedNode) std::printf(" -> %lu", s->_linkedNodeId);
      std::printf("\n");
    }
    if (FDtNode* next = b._hist->GetDefaultNode()) std::printf("  next -> %lu\n", next->_objID);
  } else {
    std::printf("\n");
  }
}

// Steps until the browser waits, ends or fails, printing every state but the reading ones.
void settle(FDtBrowser& b) {
  for (int i = 0; i < 100000; ++i) {
    const BrowseStatus s = b.Step();
    if (s == FDtBROWSESTAT_READING) continue;
    if (s == FDtBROWSESTAT_STOP || s == FDtBROWSESTAT_TERM || s == FDtBROWSESTAT_ERROR) {
      printState(b);
      return;
    }
    std::printf("state %s\n", stateName(s));
  }
}

struct Options {
  std::vector<unsigned char> bytes;
  unsigned char lang = 0;
  unsigned long start = 0;
  std::vector<std::string> walk;
};

int browse(const Options& o) {
  QeInitHeaps();
  CGnMemBuf::SetupWorld(nullptr, nullptr, 4096);
  FDtInit();
  for (const auto& [name, value] : answers()) {
    const std::size_t dot = name.find('.');
    FDtAddCallback(name.substr(0, dot).c_str(), name.substr(dot + 1).c_str(), echo, nullptr);
  }
  int status = 0;
  {
    FDtMemoryBrowser b(o.bytes.data(), o.bytes.size(), o.lang, o.start);
    int calls = 0;
    while (b.DoFileParse()) ++calls;
    std::printf("parsed %zu bytes in %d calls, %u lines\n", o.bytes.size(), calls + 1, b._lineCount);
    FDtDumpDataSet(b._parsedDS, [](void*, const char* line) { std::printf("%s\n", line); }, nullptr);
    b.ResetAll(o.start);
    settle(b);
    for (const std::string& m : o.walk) {
      std::printf("walk %s\n", m.c_str());
      FDtNode* n = m == "b" ? b.Back() : m == "0" ? b.GotoNext() : b.MoveTo(static_cast<unsigned short>(std::atoi(m.c_str())));
      if (!n) std::printf("  no move\n");
      settle(b);
    }
    if (b._curStat == FDtBROWSESTAT_ERROR) status = 1;
  }
  FDtShutdown();
  CGnMemBuf::Shutdown();
  return status;
}

int usage() {
  std::fprintf(stderr, "usage: tzvm_hdq FILE|--sample [--lang 0|1] [--start NODE] [--set CAT.ITEM=VALUE]... [--walk MOVE...]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  bool haveFile = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--sample") {
      const std::vector<std::uint8_t> s = mkdata::sampleQuestionnaire();
      o.bytes.assign(s.begin(), s.end());
      haveFile = true;
    } else if (a == "--lang" && i + 1 < argc) {
      o.lang = static_cast<unsigned char>(std::atoi(argv[++i]));
    } else if (a == "--start" && i + 1 < argc) {
      o.start = std::strtoul(argv[++i], nullptr, 10);
    } else if (a == "--set" && i + 1 < argc) {
      const std::string kv = argv[++i];
      const std::size_t eq = kv.find('=');
      if (eq == std::string::npos || kv.find('.') > eq) return usage();
      std::string name = kv.substr(0, eq);
      for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      answers()[name] = kv.substr(eq + 1);
    } else if (a == "--walk") {
      while (i + 1 < argc && argv[i + 1][0] != '-') o.walk.push_back(argv[++i]);
    } else if (!haveFile && a[0] != '-') {
      std::FILE* f = std::fopen(a.c_str(), "rb");
      if (!f) {
        std::fprintf(stderr, "tzvm_hdq: cannot read %s\n", a.c_str());
        return 1;
      }
      int c;
      while ((c = std::fgetc(f)) != EOF) o.bytes.push_back(static_cast<unsigned char>(c));
      std::fclose(f);
      haveFile = true;
    } else {
      return usage();
    }
  }
  if (!haveFile) return usage();
  int status = 0;
  ee::Kernel kernel;
  struct Run {
    Options* o;
    int* status;
  } run{&o, &status};
  kernel.run([](void* p) { *static_cast<Run*>(p)->status = browse(*static_cast<Run*>(p)->o); }, &run);
  std::fflush(stdout);
  return status;
}
