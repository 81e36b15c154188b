#include "main/faq/libfdt/fdt_parser.h"

#include <cstring>

char FDtFileParser::CommonReadBuffer[FDtFileParser::kChunk];

namespace {

enum : u16 { kOpen = 0, kOpenPending = 1, kRead = 2, kReadPending = 3, kClosePending = 4, kFinished = 5 };

constexpr char kBinaryMagic[9] = "#FDtBIN1";  // eight characters and the NUL after them
constexpr int kBinaryHeader = 48;

u64 le64(const char* p) {
  u64 v = 0;
  for (int i = 7; i >= 0; --i) v = v << 8 | static_cast<u8>(p[i]);
  return v;
}

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

}  // namespace

FDtFileParser::FDtFileParser(unsigned char langIndex, unsigned char binaryFile)
    : _langIndex(langIndex), _binaryMode(binaryFile) {}

unsigned char FDtFileParser::DoFileParse() {
  // After the data set's end nothing more is read, and nothing closed.
  if (_finished) return 0;
  switch (_parseStep) {
    case kOpen:
    case kOpenPending: {
      const FDtFileReadStat r = openFile(_parseStep == kOpenPending);
      if (r == FDtFILE_CONT) {
        _parseStep = kOpenPending;
        return 1;
      }
      if (r != FDtFILE_DONE) {
        _parseStep = kFinished;
        return 0;
      }
      _parseStep = kRead;
      _ignoreCR = 0;
      [[fallthrough]];
    }
    case kRead:
    case kReadPending: {
      const FDtFileReadStat r = readData(_parseStep == kReadPending, kChunk);
      if (r == FDtFILE_CONT) {
        _parseStep = kReadPending;
        return 1;
      }
      if (r == FDtFILE_DONE && dataSize > 0) {
        // A subclass never hands more than the buffer holds.
        if (dataSize > kChunk) dataSize = kChunk;
        if (_fileOffset == 0 && !_parser) {
          const bool binary = dataSize >= kBinaryHeader && std::memcmp(readBuffer, kBinaryMagic, 9) == 0;
          if (binary) {
            _parsedDS = new FDtDataSet(le64(readBuffer + 16));
            _parser = _ParseBinVer1Proc;
          } else {
            _parser = _ParseTextVer1Proc;
          }
        }
        return _parser(this);
      }
      const FDtFileReadStat c = closeFile(0);
      _parseStep = c == FDtFILE_CONT ? kClosePending : kFinished;
      return c == FDtFILE_CONT ? 1 : 0;
    }
    case kClosePending:
      if (closeFile(1) == FDtFILE_CONT) return 1;
      _parseStep = kFinished;
      return 0;
    default:
      return 1;
  }
}

unsigned char FDtFileParser::_ParseTextVer1Proc(FDtFileParser* parser) { return parser->_parseTextVer1(); }

unsigned char FDtFileParser::_ParseBinVer1Proc(FDtFileParser* parser) {
  // The body is not interpreted; reading goes on to the file's end. The next call starts a
  // fresh read (collecting this one again would take the same bytes twice).
  parser->_parseStep = kRead;
  return 1;
}

void FDtFileParser::appendPiece(const char* piece, unsigned length) {
  if (_lineCut) return;
  const void* nul = std::memchr(piece, 0, length);
  if (nul) {
    length = static_cast<unsigned>(static_cast<const char*>(nul) - piece);
    _lineCut = 1;
  }
  // A line holds what one string can: the longest text of the pool's largest cell.
  const unsigned limit = CGnMemBuf::MaxMemBufSize(0) - kGnCellHeaderSize - 1u;
  const unsigned have = _lineBuf.Length();
  if (have + length > limit) {
    length = limit > have ? limit - have : 0;
    _lineCut = 1;
  }
  if (length > 0) _lineBuf.Append(reinterpret_cast<const unsigned char*>(piece), static_cast<unsigned short>(length));
}

unsigned char FDtFileParser::_parseTextVer1() {
  const char* p = readBuffer;
  const unsigned n = static_cast<unsigned>(dataSize);
  unsigned i = 0;
  // A carriage return and line feed split across two chunks end one line.
  if (_ignoreCR && n > 0 && p[0] == '\n') {
    i = 1;
    _ignoreCR = 0;
  }
  unsigned start = i;
  for (; i < n; ++i) {
    const char c = p[i];
    if (c != '\r' && c != '\n') continue;
    appendPiece(p + start, i - start);
    ++_lineCount;
    const unsigned char more = _parseLine(_lineBuf);
    _lineBuf.Empty(false);
    _lineCut = 0;
    if (c == '\r') {
      if (i + 1 < n && p[i + 1] == '\n') {
        ++i;
      } else {
        _ignoreCR = 1;
      }
    }
    start = i + 1;
    if (!more) {
      _finished = 1;
      _fileOffset += i + 1 < n ? i + 1 : n;
      return 0;
    }
  }
  appendPiece(p + start, n - start);
  _fileOffset += n;
  dataSize = 0;
  _parseStep = kRead;
  return 1;
}

unsigned char FDtFileParser::_parseLine(GNString& lineBuf) {
  const unsigned char* args[kMaxArgs];
  const unsigned short n = lineBuf.GetArgs(args, kMaxArgs, '#');
  if (n == 0) return 1;
  if (_stackDepth == 0) {
    // Outside every section only the data set's own line counts.
    if (_parsedDS || n < 3 || std::strcmp(reinterpret_cast<const char*>(args[0]), "DEF") != 0 ||
        std::strcmp(reinterpret_cast<const char*>(args[1]), "DATASET") != 0 || !isDigit(args[2][0])) {
      return 1;
    }
    _parsedDS = new FDtDataSet(static_cast<unsigned long>(static_cast<long>(FDtAtoi(args[2]))));
    if (_parsedDS) {
      _objStack[0] = _parsedDS;
      _endMarkStack[0] = "DATASET";
      _stackDepth = 1;
    }
    return 1;
  }
  // The framing words are compared before decoding.
  if (std::strcmp(reinterpret_cast<const char*>(args[0]), "END") == 0) {
    const GNString mark(n > 1 ? args[1] : nullptr);
    if (mark.Compare(_endMarkStack[_stackDepth - 1]) == 0) {
      --_stackDepth;
      _objStack[_stackDepth]->CaughtEndOfSection();
      return _stackDepth == 0 ? 0 : 1;
    }
  }
  const bool full = _stackDepth >= kStackDepth;
  // With every section of the stack open a DEF line could open no more: it is skipped.
  if (full && std::strcmp(reinterpret_cast<const char*>(args[0]), "DEF") == 0) return 1;
  GNString av[kMaxArgs];
  for (unsigned short a = 0; a < n; ++a) {
    av[a] = args[a];
    av[a].Decode();
  }
  GNString scratch;
  GNString& mark = full ? scratch : _endMarkStack[_stackDepth];
  FDtObject* opened = _objStack[_stackDepth - 1]->ParseLine(_langIndex, av, n, mark);
  if (opened && !full) _objStack[_stackDepth++] = opened;
  return 1;
}

void FDtFileParser::resetDataSet() {
  delete _parsedDS;
  _parsedDS = nullptr;
  _parseStep = kOpen;
  _fileOffset = 0;
  _parser = nullptr;
  _stackDepth = 0;
  dataSize = 0;
  _lineBuf.Empty(true);
  _lineCount = 0;
  _lineCut = 0;
  _finished = 0;
}
