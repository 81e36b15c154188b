#include "main/ui/passwd.h"

#include <cstring>

namespace {
RoWndPasswd g_passwd;
}  // namespace

RoWndPasswd* g_pRoWndPasswd = &g_passwd;

void RoWndPasswd::Open(Callback callback, void* user) {
  m_callback = callback;
  m_user = user;
  std::memset(m_pass, 0, sizeof m_pass);
}

void RoWndPasswd::Confirm(const char* text) {
  if (!m_callback) return;
  std::memset(m_pass, 0, sizeof m_pass);
  if (text) std::strncpy(m_pass, text, kPassSize - 1);
  const Callback cb = m_callback;
  m_callback = nullptr;
  cb(m_user, m_pass);
  // The text is a secret: nothing of it stays in the window.
  volatile char* p = m_pass;
  for (int i = 0; i < kPassSize; ++i) p[i] = 0;
}

void RoWndPasswd::Cancel() {
  if (!m_callback) return;
  const Callback cb = m_callback;
  m_callback = nullptr;
  cb(m_user, nullptr);
}
