// The help desk's zone records: GM parameter (181) and GM notice (182) sub-packets into their
// handlers, then the notice file written to completion and parsed back by the questionnaire
// parser. Input: a sequence of records, each a kind byte (bit 0: 181, else 182), a length
// byte (the sub-packet's words, 1 to 65) and its bytes after the 4-byte header. The parameters
// are copied only after a request and only whole; a notice keeps at most 1,023 bytes, its text
// taken within its sub-packet; the file's node 0 has the gathered text as its header and no
// attribute to evaluate, and nothing else.
#include <cstring>
#include <string>
#include <vector>

#include "main/faq/faq.h"
#include "main/faq/libfdt/libfdt.h"
#include "main/faq/libgn/gn_mem.h"
#include "main/files/file_manager.h"
#include "main/files/files.h"
#include "main/net/game_prot/game_prot.h"
#include "main/platform/sys/kv_services.h"
#include "tests/fuzz/fuzz.h"
#include "tests/fuzz/minimal_tables.h"

namespace {

// The notice file, read from memory.
class FileBrowser : public FDtMemoryBrowser {
 public:
  explicit FileBrowser(std::vector<u8> bytes) : FDtMemoryBrowser(nullptr, 0, 0, 0), file_(std::move(bytes)) {
    _data = file_.data();
    _size = file_.size();
  }

 private:
  std::vector<u8> file_;
};

void setUpOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  fuzz::writeMinimalFileTables();
  // The current character's user directory, where the notice file goes.
  fuzz::writeFile("host0/image/tzvm/testUser/1234/.keep", std::string_view("x"));
  VmFileEnvironment env;
  env.currentCharacterId = [] { return 0x1234u; };
  VmFileSetEnvironment(env);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  setUpOnce();
  fuzz::runOnEe([&] {
    kvFileResetAll();
    auto* fm = new VmFileManager(VM_FILESYSMODE_NUMBER, VM_DISKMODE_HOST);
    if (fm->fileSystemInit("/data", 16) != 1) fuzz::fail("the file manager does not start");
    g_vmFileManager = fm;
    _FDtGmParam = FDtVmGmParam{};
    FDtVmInit();
    FDtVmRequestGmParam();  // no zone connection: only the request number moves
    fuzz::Input in(data, size);
    while (!in.empty()) {
      const u8 kind = in.byte();
      unsigned words = in.byte() % 65 + 1;
      const auto body = in.bytes(words * 4 - 4);
      words = static_cast<unsigned>((body.size() + 4 + 3) / 4);
      // A buffer of exactly the sub-packet, so that a read past it is seen.
      std::vector<u8> rec(words * 4, 0);
      std::memcpy(rec.data() + 4, body.data(), body.size());
      GP_GAME* g = GP_GAME::at(rec.data());
      g->SetID(kind & 1 ? GP_SERV_COMMAND_FAQ_GMPARAM : GP_SERV_COMMAND_SET_GMMSG);
      g->SetSize2(words);
      const FDtVmGmParam before = _FDtGmParam;
      if (kind & 1) {
        FDtRecvGmParam(nullptr, nullptr, g);
        if (rec.size() < FDtVmGmParam::kSize && std::memcmp(&before, &_FDtGmParam, sizeof before) != 0)
          fuzz::fail("a short parameter record was copied");
      } else {
        FDtRecvGmNotice(nullptr, nullptr, g);
      }
      if (_FDtGmNotice.recvOffset >= FDtVmGmNoticeBuffer::kMessage ||
          std::strlen(_FDtGmNotice.message) >= FDtVmGmNoticeBuffer::kMessage)
        fuzz::fail("the notice passed its buffer");
    }
    const std::string gathered = _FDtGmNotice.message;
    const bool complete = _FDtGmNotice.noticeId != 0 && _FDtGmNotice.complete;
    for (int frame = 0; frame < 12 && complete && !FDtVmGetGmNoticeCount(); ++frame) {
      FDtVmProc();
      fm->finishAll();
    }
    if (complete) {
      if (!FDtVmGetGmNoticeCount()) fuzz::fail("a complete notice was not written");
      const int n = fm->getUserFileSize(kFDtVmGmNoticeFile, 0);
      std::vector<u8> file(n > 0 ? static_cast<std::size_t>(n) : 0);
      if (n > 0) fm->readUserFileNow(kFDtVmGmNoticeFile, reinterpret_cast<char*>(file.data()), n, 0, 0);
      FileBrowser b(file);
      while (b.DoFileParse()) {
      }
      const FDtNode* node = b._parsedDS ? b._parsedDS->GetNode(0) : nullptr;
      if (!node) fuzz::fail("the notice file has no node 0");
      const std::string header = node->_bodyText.GetText() ? node->_bodyText.c_str() : "";
      // Cut (between characters) only when its encoding could pass the line.
      if (gathered.compare(0, header.size(), header) != 0)
        fuzz::fail("the header (%zu bytes) is not the gathered text (%zu bytes)", header.size(), gathered.size());
      if (gathered.size() * 4 <= 4054 && header != gathered) fuzz::fail("the header is not the whole gathered text");
      if (node->_attrList.Count() != 0) fuzz::fail("the notice evaluates an attribute");
      if (b._parsedDS->GetNode(1)) fuzz::fail("the notice made a node of its own");
    }
    FDtVmTerminate();
    fm->finishAll();
    g_vmFileManager = nullptr;
    delete fm;
    kvFileResetAll();
  });
  GnPoolForget();
  return 0;
}
