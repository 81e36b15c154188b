#include "main/text/nu_buffered_log.h"

NuBufferedLog* g_pNuBufferedLog = nullptr;

namespace {
NuBufferedLogHooks g_hooks;
}
void NuBufferedLogSetHooks(const NuBufferedLogHooks& hooks) { g_hooks = hooks; }

NuLogPage::NuLogPage() {
  for (int i = 0; i < kLines; ++i) m_stringIndex[i] = m_stringIndexSaving[i] = -1;
}
NuLogPage::~NuLogPage() { _clear(); }
int NuLogPage::addLine(const char*) { return 1; }
int NuLogPage::save(const char*) { return -1; }
int NuLogPage::load(const char*) { return -1; }
void NuLogPage::_clear() {}
void NuLogPage::_check() {}
const char* NuLogPage::line(int) const { return nullptr; }

NuReadingPages::~NuReadingPages() { close(); }
void NuReadingPages::close() { m_open = 0; }

NuBufferedLog::NuBufferedLog() = default;
NuBufferedLog::~NuBufferedLog() = default;
int NuBufferedLog::init() { return 1; }
void NuBufferedLog::addString(const char*) {}
int NuBufferedLog::open() { return 1; }
int NuBufferedLog::close() { return 1; }
const char* NuBufferedLog::getCurrent() { return nullptr; }
const char* NuBufferedLog::getPrev() { return nullptr; }
const char* NuBufferedLog::getNext() { return nullptr; }
void NuBufferedLog::setBlockMode(char) {}
