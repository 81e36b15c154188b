// The zone peer's chat: the client's chat lines and tells noted with their kinds, names and
// texts, and the two scenario actions that answer them, the echo of a chat line by a named
// character and a tell's answer by its addressee (docs/zone-peer.md, "Chat").
#include "peers/zone/zone_modules.h"

namespace peers::zonepeer {

namespace {

// GP_CLI_CHAT_STD (181): 4 Kind, 5 Dammy, 6 the text and its NUL. GP_CLI_CHAT_NAME (182):
// 4 Dammy, 5 sName (15 bytes), 20 the text and its NUL.
constexpr unsigned kStdText = 6, kNameName = 5, kNameText = 20;
constexpr u8 kTellKind = 3;
constexpr std::size_t kTextMax = 150;

// A chat line from the server (GP_SERV_CHAT_STD, 23): 4 Attr, 5 sName (15 bytes), 20 Kind,
// 21 the text and its NUL, rounded to whole words.
std::vector<u8> chatRecord(const std::string& name, u8 kind, const std::string& text) {
  const std::string t = text.substr(0, kTextMax);
  std::vector<u8> r = record(GP_SERV_COMMAND_CHAT_STD, (21 + t.size() + 1 + 3) & ~std::size_t{3});
  putName(r, 5, name, 15);
  r[20] = kind;
  std::memcpy(&r[21], t.data(), t.size());
  return r;
}

class Chat : public ZoneModuleBase {
 public:
  explicit Chat(ZoneCore& c) : ZoneModuleBase(c) {
    c.onRequest(GP_CLI_COMMAND_CHAT_STD, kStdText + 1, [](Request& r) {
      r.line(" Kind=" + std::to_string(r.p[4]) + " Str=" + shown(text(r.p + kStdText, r.size - kStdText)));
    });
    c.onRequest(GP_CLI_COMMAND_CHAT_NAME, kNameText + 1, [](Request& r) {
      r.line(" sName=" + shown(text(r.p + kNameName, 15)) + " Mes=" + shown(text(r.p + kNameText, r.size - kNameText)));
    });
    c.onAction(ZoneAction::chatEcho, [this](Session& s, const ZoneAction& a, const std::string&) {
      const std::vector<u8>& q = s.firing;
      if (q.size() > kStdText && subId(q.data()) == GP_CLI_COMMAND_CHAT_STD) {
        const std::string said = text(q.data() + kStdText, q.size() - kStdText);
        queue(s, chatRecord(a.speaker, q[4], said), "CHAT_STD Kind=" + std::to_string(q[4]) + " from " + shown(a.speaker));
      } else if (q.size() > kNameText && subId(q.data()) == GP_CLI_COMMAND_CHAT_NAME) {
        const std::string said = text(q.data() + kNameText, q.size() - kNameText);
        queue(s, chatRecord(a.speaker, kTellKind, said), "CHAT_STD Kind=3 from " + shown(a.speaker));
      } else {
        note(s, s.trigger + " chat-echo: no chat line to answer");
      }
    });
    c.onAction(ZoneAction::tellBack, [this](Session& s, const ZoneAction&, const std::string&) {
      const std::vector<u8>& q = s.firing;
      if (q.size() <= kNameText || subId(q.data()) != GP_CLI_COMMAND_CHAT_NAME) {
        note(s, s.trigger + " tell-back: no tell to answer");
        return;
      }
      const std::string to = text(q.data() + kNameName, 15);
      const std::string said = text(q.data() + kNameText, q.size() - kNameText);
      queue(s, chatRecord(to, kTellKind, said), "CHAT_STD Kind=3 from " + shown(to));
    });
  }
};

}  // namespace

void attachChat(ZoneCore& core) { core.add(std::make_unique<Chat>(core)); }

}  // namespace peers::zonepeer
