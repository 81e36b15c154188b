// The help desk's window over the window manager: the sample questionnaire read from memory by
// a scripted reader, keys as the frame hands them over, the texts it draws (read through the
// window's text output), the report records and the final actions it leaves behind; and the
// line breaker on its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "main/faq/faq.h"
#include "main/faq/faq_reader.h"
#include "main/faq/libfdt/fdt_dataset.h"
#include "main/faq/libfdt/fdt_system.h"
#include "main/faq/libgn/gn_mem.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/game_prot/game_prot.h"
#include "main/render/menu_shape.h"
#include "main/text/command.h"
#include "main/text/kvcode.h"
#include "main/text/strings.h"
#include "main/text/vm_text_field.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/du_mouse.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_window.h"
#include "main/windows/help/faq_window.h"
#include "peers/zone/zone_helpdesk.h"
#include "tests/main/ui/heap_fixture.h"
#include "tests/main/ui/menu_fixture.h"
#include "tests/main/windows/help/scripted_reader.h"
#include "tools/datapack/questionnaire.h"
#include "tools/datapack/string_page.h"
#include "tools/mkdata/sample.h"

namespace faq_window_test {
namespace {

struct Line {
  int x, y;
  std::string text;
};
std::vector<Line>& drawn() {
  static std::vector<Line> lines;
  return lines;
}
void record(int x, int y, const char* text, unsigned int) { drawn().push_back({x, y, text}); }

std::string& sounds() {
  static std::string s;
  return s;
}
std::vector<std::string>& commands() {
  static std::vector<std::string> c;
  return c;
}

using faqtest::kLabels;
using faqtest::ScriptedReader;

// A help-desk window of 300 x 150 at (20, 40) in the window manager, the service's attribute
// callbacks, a zone send queue, sounds, text commands and texts recorded. Everything is put
// back at the end.
class Desk {
 public:
  static constexpr int kX = 20, kY = 40, kW = 300, kH = 150;

  explicit Desk(int height = kH) {
    savedSounds_ = DuGetMenuSounds();
    DuMenuSounds s;
    s.cursor = [] { return sounds() += "u", 0; };
    s.click = [] { return sounds() += "k", 0; };
    s.cancel = [] { return sounds() += "c", 0; };
    s.beep = [] { return sounds() += "b", 0; };
    DuSetMenuSounds(s);
    savedCommands_ = CommandGetHooks();
    CommandHooks c = savedCommands_;
    c.calc = [](char* line, unsigned char) {
      commands().emplace_back(line);
      return 0;
    };
    CommandSetHooks(c);
    FaqSetTextDraw(record);
    VmTextFieldHooks t;
    t.draw_string = record;
    t.string_width = SjisFontWidthGetStr;
    VmTextFieldSetHooks(t);
    drawn().clear();
    sounds().clear();
    commands().clear();
    std::vector<u8> page;
    std::string error;
    EXPECT_TRUE(datapack::buildStringPage(kLabels, &page, &error)) << error;
    EXPECT_EQ(StringPageLoadImage(9, page.data(), static_cast<u32>(page.size())), 1);
    FDtVmInit();
    _FDtGmParam.Status = 1;  // GMs on duty
    gcZoneSendQueOpen(30);
    datapack::MenuLayout l = uitest::columnLayout(kFaqMainMenuId, 0);
    l.frame.x = kX;
    l.frame.y = kY;
    l.frame.w = kW;
    l.frame.h = static_cast<u16>(height);
    fixture_.emplace(std::vector<uitest::MenuRow>{
        {kFaqMainMenuId, DuPrimitiveOf(&g_pFaqMainWindow), 0x20002, 0x1, 1, 0x1C, 0, l, true}});
    FaqSystemInit();
  }
  ~Desk() {
    fixture_.reset();
    FaqSystemEnd();
    gcZoneSendQueClose();
    FDtVmTerminate();
    GnPoolForget();
    FDtDataSet::pSystemGlobalDesc = nullptr;
    FDtVmErrorReportCtrl::pGlobalReportCtrl = nullptr;
    FDtTzVmBrowser::p_GlobalTzVmBrowser = nullptr;
    _FDtGmNotice = FDtVmGmNoticeBuffer{};
    _FDtGmParam = FDtVmGmParam{};
    FaqSetTextDraw(nullptr);
    VmTextFieldSetHooks({});
    StringPageDestroy(9);
    CommandSetHooks(savedCommands_);
    DuSetMenuSounds(savedSounds_);
    g_Backup[0] = '\0';
    g_BackupPos = -1;
  }
  Desk(const Desk&) = delete;
  Desk& operator=(const Desk&) = delete;

  FaqWndMainW& w() { return *g_pFaqMainWindow; }
  ScriptedReader* reader() { return static_cast<ScriptedReader*>(FDtTzVmBrowser::p_GlobalTzVmBrowser); }

  // Opens the window on the sample questionnaire and lets the first page arrive.
  void open(std::vector<std::uint8_t> questionnaire = mkdata::sampleQuestionnaire()) {
    FDtTzVmBrowser::p_GlobalTzVmBrowser = new ScriptedReader(std::move(questionnaire));
    FaqMainMenuPopup();
    untilPage();
  }
  void frame() {
    drawn().clear();
    fixture_->frame();
  }
  void untilPage() {
    for (int i = 0; i < 200; ++i) {
      frame();
      const BrowseStatus st = FDtTzVmBrowser::p_GlobalTzVmBrowser ? reader()->_curStat : FDtBROWSESTAT_TERM;
      if (st == FDtBROWSESTAT_STOP || st == FDtBROWSESTAT_TERM || st == FDtBROWSESTAT_ERROR) break;
    }
    frame();
  }
  void key(short code) {
    w().OnKeyDown(code, 0);
    untilPage();
  }
  unsigned long node() { return reader() && reader()->CurNode() ? reader()->CurNode()->ObjID() : ~0ul; }
  bool opened() { return g_DuMenuMng.IsDrawWindow(kFaqMainMenuId) != 0; }
  // The texts drawn this frame at the item strips' marks (">>" the current one).
  std::string marks() const {
    std::string s;
    for (const Line& l : drawn())
      if (l.text == ">>" || l.text == "--") s += l.text + " ";
    return s;
  }
  // The rows drawn this frame, each row's segments joined.
  static std::vector<std::string> rowsDrawn() {
    std::vector<std::string> out;
    int y = -100000;
    for (const Line& l : drawn()) {
      if (out.empty() || l.y != y) out.emplace_back();
      y = l.y;
      out.back() += l.text;
    }
    return out;
  }
  bool shows(const std::string& text) const {
    for (const std::string& r : rowsDrawn())
      if (r.find(text) != std::string::npos) return true;
    return false;
  }

  // The report records the queue holds, as the zone server reads them.
  std::vector<std::string> reports() {
    std::vector<std::vector<u8>> raw;
    gcZoneSendQueFlush(
        [](const GP_GAME& g, void* user) {
          static_cast<std::vector<std::vector<u8>>*>(user)->emplace_back(g.bytes(), g.bytes() + g.Size());
        },
        &raw);
    std::vector<std::string> out;
    for (const auto& r : raw)
      if (GP_GAME::at(r.data())->ID() == static_cast<unsigned>(GP_CLI_COMMAND_FAQ_GMCALL))
        out.push_back(peers::zone::describeReport(r.data(), r.size()));
    return out;
  }

 private:
  std::optional<uitest::MenuFixture> fixture_;
  DuMenuSounds savedSounds_;
  CommandHooks savedCommands_;
};

constexpr short kDown = 1, kUp = 2, kRight = 3, kOk = 5, kCancel = 6, kStepDown = 23, kPageDown = 25;

// The start page's cursor: the first key only shows the anchor; up from the first topic goes to
// the exit item and down from it to the first topic; cancel moves to exit without closing, a
// second cancel is silent; OK on the exit item closes without a report.
TEST(FaqWindow, SelectionPageKeysAndCancel) {
  uitest::onElementHeap([] {
    Desk d;
    d.open();
    ASSERT_EQ(d.node(), 0u);
    EXPECT_TRUE(FaqIsWindowOpened());
    EXPECT_EQ(d.marks(), "-- -- -- -- ") << "the anchor hidden: the four topics' marks";
    EXPECT_TRUE(d.shows("How can we help?"));
    d.key(kDown);
    EXPECT_EQ(d.w().m_curPos, 1) << "the first key only shows the anchor";
    EXPECT_EQ(d.marks(), ">> -- -- -- ");
    EXPECT_EQ(sounds(), "u");
    d.key(kUp);
    EXPECT_EQ(d.w().m_curPos, -1) << "up from the first item: exit";
    d.key(kDown);
    EXPECT_EQ(d.w().m_curPos, 1) << "down from exit: the first item";
    d.key(kDown);
    d.key(kCancel);
    EXPECT_EQ(d.w().m_curPos, -1);
    EXPECT_EQ(d.w().m_MouseWarp, 1);
    EXPECT_EQ(sounds(), "uuuuu");
    d.key(kCancel);
    EXPECT_EQ(sounds(), "uuuuu") << "a second cancel plays nothing";
    EXPECT_TRUE(d.opened()) << "cancel never closes a page";
    d.key(kOk);
    EXPECT_FALSE(FaqIsWindowOpened());
    EXPECT_EQ(sounds(), "uuuuuc");
    EXPECT_TRUE(d.reports().empty()) << "the selection page's exit sends nothing";
  });
}

// "Call a GM", "Call a GM now", then the question page for the request: the typed answer fills
// its attribute and the cursor moves to the send item; sending is a GM call (type 2) carrying the
// answer and closes the window. The page's exit item instead sends kind 0 (type 1).
TEST(FaqWindow, TheGmCallPathSendsItsReport) {
  for (const bool send : {true, false}) {
    SCOPED_TRACE(send ? "send" : "exit");
    uitest::onElementHeap([&] {
      Desk d;
      d.open();
      for (short k : {kDown, kDown, kDown, kOk}) d.key(k);
      ASSERT_EQ(d.node(), 30u);
      EXPECT_TRUE(d.shows("Call a GM now")) << "GMs on duty";
      EXPECT_FALSE(d.shows("No GM is available now"));
      d.key(kOk);
      d.key(kOk);
      ASSERT_EQ(d.node(), 31u);
      EXPECT_TRUE(d.shows("Tell the GM what you need."));
      d.reports();  // the GM parameter request
      d.key(kOk);  // shows the anchor
      d.key(kOk);
      ASSERT_EQ(d.w().m_CurInput, d.w().m_Input[1]);
      d.w().m_CurInput->setString("lost my sword");
      FaqWndMainW::_InputCB(NU_TEXTINPUT_DECIDED, nullptr, &d.w());
      d.frame();
      EXPECT_TRUE(d.shows("[lost my sword]"));
      EXPECT_EQ(d.w().m_curPos, 2) << "the send item";
      if (!send) {
        d.key(kDown);
        d.key(kDown);
        EXPECT_EQ(d.w().m_curPos, -1);
      }
      d.key(kOk);
      EXPECT_FALSE(FaqIsWindowOpened());
      const std::vector<std::string> r = d.reports();
      ASSERT_EQ(r.size(), 1u);
      EXPECT_NE(r[0].find(send ? " type=2 " : " type=1 "), std::string::npos) << r[0];
      EXPECT_NE(r[0].find(" eos=1 "), std::string::npos) << r[0];
      EXPECT_NE(r[0].find("[attr \"GMREPORT.REQUEST:lost my sword\"]"), std::string::npos) << r[0];
      EXPECT_TRUE(commands().empty());
    });
  }
}

// "I am stuck": its page enables the rescue; OK on "Move me" reaches the final page (its own
// label, its cursor on back; up twice reaches the send item), whose send sends the report and
// then the rescue request, and no text command.
TEST(FaqWindow, TheFinalActionRunsAfterTheReport) {
  uitest::onElementHeap([] {
    Desk d;
    d.open();
    for (short k : {kDown, kDown, kOk, kOk, kOk}) d.key(k);
    ASSERT_EQ(d.node(), 60u);
    EXPECT_TRUE(d.shows("Your report is ready. Send it?")) << "the final page shows label 122, not its own text";
    EXPECT_FALSE(d.shows("#Thank you"));
    EXPECT_EQ(d.w().m_curPos, 0) << "the last and final pages start on position 0";
    d.reports();
    for (short k : {kUp, kUp, kOk}) d.key(k);
    std::vector<unsigned> ids;
    gcZoneSendQueFlush([](const GP_GAME& g, void* user) { static_cast<std::vector<unsigned>*>(user)->push_back(g.ID()); },
                       &ids);
    const auto gmCall = std::find(ids.begin(), ids.end(), static_cast<unsigned>(GP_CLI_COMMAND_FAQ_GMCALL));
    const auto rescue = std::find(ids.begin(), ids.end(), static_cast<unsigned>(GP_CLI_COMMAND_RESCUE));
    ASSERT_NE(gmCall, ids.end());
    ASSERT_NE(rescue, ids.end());
    EXPECT_LT(gmCall - ids.begin(), rescue - ids.begin()) << "the report goes first";
    EXPECT_FALSE(FaqIsWindowOpened());
    EXPECT_TRUE(commands().empty()) << "the rescue is a request, not a command";
  });
}

// The question page: OK opens the slot's field; a decided answer fills the slot's attribute,
// moves the cursor to the next question and is shown between brackets; reopening that field
// shows the answer again, another field opens empty; a cancelled field keeps nothing.
TEST(FaqWindow, QuestionFieldsAndTheirAnswers) {
  uitest::onElementHeap([] {
    Desk d;
    d.open();
    for (short k : {kDown, kOk}) d.key(k);
    ASSERT_EQ(d.node(), 10u);
    EXPECT_EQ(d.w().m_curPos, 1) << "a question page with slots starts on its first";
    EXPECT_TRUE(d.shows("[]")) << "no answer yet";
    d.key(kOk);  // shows the anchor
    d.key(kOk);
    ASSERT_EQ(d.w().m_CurInput, d.w().m_Input[1]);
    d.w().m_CurInput->setString("lag");
    FaqWndMainW::_InputCB(NU_TEXTINPUT_DECIDED, nullptr, &d.w());
    d.frame();
    EXPECT_EQ(d.w().m_CurInput, nullptr);
    EXPECT_EQ(d.w().m_curPos, 2) << "the next question";
    EXPECT_TRUE(d.shows("[lag]"));
    EXPECT_STREQ(g_Backup, "lag");
    EXPECT_EQ(g_BackupPos, 1);
    const GNString* v = d.reader()->_hist->CurrentAttrValue(GNString("GMREPORT.DETAIL"));
    ASSERT_NE(v, nullptr);
    EXPECT_STREQ(v->c_str(), "lag");
    d.key(kOk);
    ASSERT_EQ(d.w().m_CurInput, d.w().m_Input[2]);
    EXPECT_STREQ(d.w().m_CurInput->getString(0), "") << "another field opens empty";
    d.w().m_CurInput->setString("town");
    FaqWndMainW::_InputCB(NU_TEXTINPUT_CANCELLED, nullptr, &d.w());
    EXPECT_EQ(d.w().m_curPos, 2) << "a cancelled field leaves the cursor";
    EXPECT_EQ(d.reader()->_hist->CurrentAttrValue(GNString("GMREPORT.PLACE")), nullptr);
    d.key(kUp);
    d.key(kOk);
    ASSERT_EQ(d.w().m_CurInput, d.w().m_Input[1]);
    EXPECT_STREQ(d.w().m_CurInput->getString(0), "lag") << "the decided answer again";
    // Opening the window again while the field is edited ends the entry before the fields go.
    FaqMainMenuPopup();
    EXPECT_EQ(d.w().m_CurInput, nullptr);
    d.untilPage();
    EXPECT_EQ(d.node(), 0u);
    EXPECT_EQ(g_BackupPos, -1);
  });
}

// A page of more slots than the window's boxes shows the first 31 (with the exit item); the
// cursor steps through those only.
TEST(FaqWindow, APageOfTooManySlotsShowsTheFirstOnes) {
  datapack::Questionnaire q;
  datapack::QnrNode start, end;
  start.label = "Many";
  start.header = {"Many topics"};
  end.id = 1;
  end.label = "End";
  end.header = {"The end."};
  for (unsigned long n = 1; n <= 33; ++n) {
    datapack::QnrSlot slot;
    slot.id = n;
    slot.texts = {"Topic " + std::to_string(n)};
    start.slots.push_back(slot);
    q.links.push_back({n, "UP", n, 0, 1});
  }
  q.nodes = {start, end};
  const std::vector<std::uint8_t> bytes = datapack::writeQuestionnaire(q, datapack::QnrLineEnd::lf);
  uitest::onElementHeap([&] {
    Desk d(400);
    d.open(bytes);
    ASSERT_EQ(d.node(), 0u);
    EXPECT_EQ(d.w().m_ItemCount, FaqWndMainW::kSelectionSlots + 1);
    EXPECT_EQ(d.w().m_ItemIndex[FaqWndMainW::kSelectionSlots - 1], FaqWndMainW::kSelectionSlots);
    EXPECT_EQ(d.w().m_ItemIndex[FaqWndMainW::kSelectionSlots], -1) << "then the exit item";
    EXPECT_EQ(d.w().m_StringBox[FaqWndMainW::kSelectionSlots]._height, 14) << "the last box holds topic 31";
    EXPECT_EQ(d.w().m_ExitTextBox._y, d.w().m_StringBox[FaqWndMainW::kSelectionSlots]._y + 14 + 30)
        << "the exit item follows it";
  });
}

// A question page whose node shows no slot starts on position 0, the back item; its first item
// is the send item.
TEST(FaqWindow, AQuestionPageWithoutSlotsStartsOnBack) {
  datapack::Questionnaire q;
  datapack::QnrNode start, ask;
  start.label = "Start";
  start.header = {"Start"};
  datapack::QnrSlot go;
  go.id = 1;
  go.texts = {"Ask"};
  start.slots = {go};
  ask.id = 1;
  ask.question = true;
  ask.label = "Ask";
  ask.header = {"Nothing to answer."};
  q.nodes = {start, ask};
  q.links = {{1, "UP", 1, 0, 1}};
  const std::vector<std::uint8_t> bytes = datapack::writeQuestionnaire(q, datapack::QnrLineEnd::lf);
  uitest::onElementHeap([&] {
    Desk d(400);
    d.open(bytes);
    d.key(kDown);
    d.key(kOk);
    ASSERT_EQ(d.node(), 1u);
    EXPECT_EQ(d.w().m_curPos, 0);
    ASSERT_EQ(d.w().m_ItemCount, 3);
    EXPECT_EQ(d.w().m_ItemIndex[0], 1) << "send";
    EXPECT_EQ(d.w().m_ItemIndex[1], 0) << "back";
    EXPECT_EQ(d.w().m_ItemIndex[2], -1) << "exit";
  });
}

// A long answer is cut with "..." before the closing bracket; the item's answer line stays one
// line.
TEST(FaqWindow, ALongAnswerIsCut) {
  uitest::onElementHeap([] {
    Desk d;
    d.open();
    for (short k : {kDown, kOk}) d.key(k);
    ASSERT_EQ(d.node(), 10u);
    d.reader()->_hist->SetAttrValue("GMREPORT", "DETAIL", GNString(std::string(80, 'x').c_str()));
    d.frame();
    std::string answer;
    for (const std::string& r : Desk::rowsDrawn())
      if (answer.empty() && !r.empty() && r[0] == '[') answer = r;  // the first question's
    std::string all;
    for (const Line& l : drawn()) all += std::to_string(l.x) + "," + std::to_string(l.y) + " " + l.text + "\n";
    ASSERT_GE(answer.size(), 4u) << all;
    EXPECT_EQ(answer.substr(answer.size() - 4), "...]") << answer;
    EXPECT_LE(answer.size(), 1u + 48u + 3u + 1u) << answer;
  });
}

// In a window shorter than its page, the scroll keys move the page within its clamp; the
// current item scrolled out of sight hides the anchor, and the next down shows it and scrolls
// it back; a page shorter than its window never moves.
TEST(FaqWindow, ScrollingClampsAndHidesTheAnchor) {
  // Shapes without cells: the anchor is tested as with shapes, nothing is drawn.
  alignas(4) static unsigned char file[24] = {}, shape[4] = {};
  uitest::onElementHeap([] {
    Desk d(90);
    d.open();
    d.w().m_ancShp = reinterpret_cast<QeMenuShapeFile*>(file);
    d.w().m_actCur = d.w().m_nrmCur = reinterpret_cast<CShape*>(shape);
    d.key(kDown);
    EXPECT_EQ(d.w().m_HideAnchor, 0);
    d.key(kPageDown);
    const s16 bottom = d.w().m_PageOffset;
    EXPECT_LT(bottom, 0);
    const int content = d.w().m_CurTM + d.w().m_ExitTextBox._y + d.w().m_ExitTextBox._height + d.w().m_BotM;
    EXPECT_EQ(bottom, 90 - content) << "scrolled to the end, no further";
    d.key(kPageDown);
    EXPECT_EQ(d.w().m_PageOffset, bottom);
    EXPECT_EQ(d.w().m_HideAnchor, 1) << "the first topic is out of sight";
    d.key(kDown);
    EXPECT_EQ(d.w().m_curPos, 1) << "the key only shows the anchor";
    EXPECT_EQ(d.w().m_PageOffset, 0) << "and scrolls the first topic back";
    EXPECT_EQ(d.w().m_HideAnchor, 0);
  });
  uitest::onElementHeap([] {
    Desk d(400);
    d.open();
    for (short k : {kPageDown, kStepDown, kRight}) d.key(k);
    EXPECT_EQ(d.w().m_PageOffset, 0);
    EXPECT_EQ(sounds(), "") << "nothing moved";
    EXPECT_EQ(d.marks(), "-- -- -- -- ") << "without shapes the marks are texts";
    const ObScrollBar* bar = g_pFaqMainWindow->m_pParentMCD ? g_pFaqMainWindow->m_pParentMCD->m_pObScrollBar : nullptr;
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->m_item, 100) << "all of the page is seen";
    EXPECT_EQ(bar->m_idx, 0);
  });
}

// The pointer over an item makes it current with the cursor sound and the active pointer; after
// cancel the pointer jumps to the exit item's strip.
TEST(FaqWindow, MouseHoverSelectsAndCancelWarpsThePointer) {
  uitest::onElementHeap([] {
    Desk d(400);
    CDuMouse mouse;
    QeMouseListener* const saved = g_pDuMouse;
    g_pDuMouse = &mouse;
    d.open();
    const FaqWndTextBox topic = d.w().m_StringBox[2];
    mouse.m_enableDraw = 1;
    mouse.m_mousept = {topic._rootX + 4, topic._rootY + 4};
    d.frame();
    EXPECT_EQ(d.w().m_curPos, 2);
    EXPECT_EQ(d.w().m_HideAnchor, 0);
    EXPECT_EQ(mouse.m_drawID, 2) << "the active pointer";
    EXPECT_EQ(sounds(), "u");
    d.frame();
    EXPECT_EQ(sounds(), "u") << "still over the current item: no sound";
    d.w().OnKeyDown(kCancel, 0);
    d.frame();
    const FaqWndTextBox& exit = d.w().m_ExitTextBox;
    EXPECT_EQ(d.w().m_curPos, -1);
    EXPECT_EQ(d.w().m_MouseWarp, 0);
    EXPECT_EQ(mouse.m_mousept.x, exit._rootX - d.w().m_SlotLM + 50) << "the middle of the exit item's strip";
    EXPECT_EQ(mouse.m_mousept.y, exit._rootY);
    g_pDuMouse = saved;
  });
}

// Opening again while open keeps the read questionnaire and goes back to its first node; no
// reader: cancel closes silently.
TEST(FaqWindow, ReopeningAndNoReader) {
  uitest::onElementHeap([] {
    Desk d;
    d.open();
    for (short k : {kDown, kDown, kDown, kOk}) d.key(k);
    ASSERT_EQ(d.node(), 30u);
    FDtTzVmBrowser* kept = d.reader();
    FaqMainMenuPopup();
    d.untilPage();
    EXPECT_EQ(d.reader(), kept);
    EXPECT_EQ(d.node(), 0u);
    delete FDtTzVmBrowser::p_GlobalTzVmBrowser;
    FDtTzVmBrowser::p_GlobalTzVmBrowser = nullptr;
    sounds().clear();
    d.key(kOk);
    EXPECT_TRUE(d.opened());
    d.key(kCancel);
    EXPECT_FALSE(d.opened());
    EXPECT_EQ(sounds(), "");
  });
}

// ---- the line breaker ----

struct Broken {
  std::vector<Line> lines;
  int height;
};
Broken breakText(const char* text, int width, u16 limit = 0, u8 head = 0, u8 tail = 0) {
  FaqSetTextDraw(record);
  drawn().clear();
  FaqWndTextBox clip;
  clip._height = 1000;
  clip._width = 1000;
  FaqWndTextBox box;
  box._width = static_cast<u16>(width);
  box.drawClipString(nullptr, reinterpret_cast<const unsigned char*>(text), clip, limit, head, tail);
  Broken b{drawn(), box._height};
  FaqSetTextDraw(nullptr);
  drawn().clear();
  return b;
}

// The rows a text is broken into: each row's y and its segments joined.
std::vector<std::pair<int, std::string>> rows(const Broken& b) {
  std::vector<std::pair<int, std::string>> out;
  for (const Line& l : b.lines) {
    if (out.empty() || out.back().first != l.y) {
      out.push_back({l.y, l.text});
    } else {
      out.back().second += l.text;
    }
  }
  return out;
}

TEST(FaqTextBox, LineBreakingRules) {
  using Rows = std::vector<std::pair<int, std::string>>;
  // Kana "aiueo" (5 double-byte characters), "。", "「", "ー".
  const std::string a = "\x82\xa0", i = "\x82\xa2", u = "\x82\xa4", e = "\x82\xa6", o = "\x82\xa8";
  const std::string maru = "\x81\x42", open = "\x81\x75";
  const int kana = 14;  // width of a double-byte character in the box tests (measured below)
  struct Case {
    const char* what;
    std::string text;
    int width;
    Rows want;
    int height;
  };
  const Case cases[] = {
      {"a newline advances 16", "ab\ncd", 200, {{0, "ab"}, {16, "cd"}}, 16 + 14},
      {"a single-byte word moves whole", "hello world again", 60, {{0, "hello "}, {15, "world "}, {30, "again"}}, 44},
      {"a word wider than the box breaks at the width", "abcdefghijklmnopqrstuvwxyz", 40, {}, 0},
      {"an underscore is a space that never breaks", "ab_cd", 200, {{0, "ab cd"}}, 14},
      {"two underscores are one", "ab__cd", 200, {{0, "ab_cd"}}, 14},
      {"double-byte text wraps at any character", a + i + u + e + o, kana * 3, {{0, a + i + u}, {15, e + o}}, 29},
      {"a character that may not begin a line hangs", a + i + u + maru + e, kana * 3, {{0, a + i + u + maru}, {15, e}}, 29},
      {"an opening bracket never ends a line", a + i + open + u + e, kana * 3, {{0, a + i}, {15, open + u + e}}, 29},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uitest::onElementHeap([&] {
      const Broken b = breakText(c.text.c_str(), c.width);
      if (c.want.empty()) {
        // Broken at the box's width: every row but the last fills it.
        const Rows got = rows(b);
        ASSERT_GE(got.size(), 2u);
        std::string joined;
        for (std::size_t r = 0; r < got.size(); ++r) {
          EXPECT_EQ(got[r].first, static_cast<int>(r) * 15);
          joined += got[r].second;
          if (r + 1 < got.size()) {
            EXPECT_LE(SjisFontWidthGetStr(got[r].second.c_str()), c.width);
          }
        }
        EXPECT_EQ(joined, c.text);
        return;
      }
      EXPECT_EQ(rows(b), c.want);
      EXPECT_EQ(b.height, c.height);
    });
  }
}

TEST(FaqTextBox, TheDoubleByteWidthTheTableAssumes) {
  uitest::onElementHeap([] { EXPECT_EQ(SjisFontWidthGetStr("\x82\xa0"), 14); });
}

// Head and tail characters and the height limit: "[]" for an empty text, one line at most.
TEST(FaqTextBox, HeadTailAndHeightLimit) {
  uitest::onElementHeap([] {
    EXPECT_EQ(rows(breakText("", 200, 14, '[', ']')), (std::vector<std::pair<int, std::string>>{{0, "[]"}}));
    const Broken b = breakText("one two three four", 40, 14, '[', ']');
    ASSERT_FALSE(b.lines.empty());
    for (const Line& l : b.lines) EXPECT_EQ(l.y, 0) << l.text;
    EXPECT_EQ(b.height, 15) << "the wrap is counted, the next line is not drawn";
  });
}

}  // namespace
}  // namespace faq_window_test
