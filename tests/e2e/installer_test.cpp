// The installer boot of the whole program on the stepped clock: the sample's source on the
// disc or the host installs the game onto a fresh hard disk, and the next game boot plays
// from it; the tray opened mid-stream brings the retry warning and the installation goes on
// once it closes; a cancel, a write fault and the power button leave no partition; an
// existing installation asks its questions; a drive too small or none shows its message.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/host/host.h"
#include "console/io/io.h"
#include "tests/e2e/capture.h"
#include "tests/e2e/peers.h"
#include "tests/e2e/program.h"
#include "tests/e2e/sample_run.h"
#include "tests/e2e/sample_timing.h"
#include "tests/e2e/step_log.h"
#include "tests/temp_dir.h"
#include "tools/datapack/installer_source.h"
#include "tools/mkdata/sample.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kPartition = "PP.QRUU-58024.0001.TZVM";  // the second region's, as the sample runs
// The title takes a key once it shows; OK on its menu's first row starts the way to the
// installation, which begins about 280 fields later (the movie's fade-in of 43 frames first).
constexpr int kTitleKey = 150, kMenuOk = 220;
// The installation window's cancel button, the yes/no and OK windows take keys once they have
// opened, about 25 frames after they were asked for.
constexpr int kPadding = 16 << 20;  // a second set that streams for about three seconds of the disc
// A slide mid-change on the installing screen of a padded installation.
constexpr int kSlideField = 800;

struct Install {
  fs::path dir, root;
  Install(const std::string& name, mkdata::Options o) {
    dir = testtemp::path("e2e_installer_" + name);
    fs::remove_all(dir);
    root = dir / "root";
    std::string error;
    EXPECT_TRUE(mkdata::writeInstallation(root, o, &error)) << error;
  }
  static mkdata::Options fresh(std::uint32_t padding = 0) {
    mkdata::Options o;
    o.gamePartitions = false;
    o.secondSetPadding = padding;
    return o;
  }
  e2e::Outcome run(const std::string& medium, const std::string& script, int frames,
                   std::vector<std::string> extra = {}) const {
    std::ofstream(dir / "input.txt") << "at 0 plug\n" << script;
    std::vector<std::string> args = {"--root", root.string(), "--settings", (root / mkdata::kSettingsFile).string(),
                                     "--clock", "stepped", "--headless", "--boot", "installer", "--install-from",
                                     medium, "--frames", std::to_string(frames), "--log", (dir / "log.txt").string(),
                                     "--input", (dir / "input.txt").string(), "--exit-file",
                                     (dir / "exit.txt").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    args.insert(args.end(), {"--", mkdata::kPlatformArgument});
    return e2e::runProgram(args);
  }
  e2e::Log log() const { return e2e::readLog(dir / "log.txt"); }
  fs::path partition() const { return root / "hdd0" / kPartition; }
  fs::path installed(const std::string& rel) const { return partition() / "pfs" / rel; }
  std::vector<std::uint8_t> bytes(const fs::path& p) const { return e2e::readFileBytes(p); }
};

std::string at(int field, const std::string& what) { return "at " + std::to_string(field) + " " + what + "\n"; }

// To the installation: a key on the title, OK on its first row.
std::string toInstall() { return at(kTitleKey, "tap cross") + at(kMenuOk, "tap cross"); }

// The log's installer screens in their order.
std::vector<std::string> screens(const e2e::Log& log) { return log.starting("installer: "); }

bool has(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

// Every file below `a` has its twin below `b`, and no more.
void expectSameTree(const fs::path& a, const fs::path& b) {
  std::size_t files = 0;
  for (auto& e : fs::recursive_directory_iterator(a)) {
    if (!e.is_regular_file()) continue;
    ++files;
    const fs::path rel = fs::relative(e.path(), a);
    ASSERT_TRUE(fs::exists(b / rel)) << rel;
    EXPECT_EQ(e2e::readFileBytes(e.path()), e2e::readFileBytes(b / rel)) << rel;
  }
  std::size_t twins = 0;
  for (auto& e : fs::recursive_directory_iterator(b)) twins += e.is_regular_file();
  EXPECT_EQ(files, twins) << b;
  EXPECT_GT(files, 0u);
}

// The partition opens with the sample's password only.
void expectPassworded(const Install& in) {
  console::io::setRoot(in.root.string());
  const std::string good = std::string("hdd0:") + kPartition + "," + mkdata::kSamplePartitionPassword;
  const std::string bad = std::string("hdd0:") + kPartition + ",otherpwd";
  EXPECT_EQ(sceMount("pfs0:", bad.c_str(), 0, nullptr, 0), -SCE_EACCES);
  EXPECT_EQ(sceMount("pfs0:", good.c_str(), 0, nullptr, 0), 0);
  EXPECT_EQ(sceUmount("pfs0:"), 0);
  console::io::reset();
}

TEST(Installer, AFreshInstallFromEachMediumFillsThePartitionAndTheGameBootsFromIt) {
  for (const char* medium : {"dvd", "host"}) {
    SCOPED_TRACE(medium);
    Install in(std::string("fresh_") + medium, Install::fresh());
    // OK on the result once the installation is done (the sample's name lists made it longer),
    // then the disc comes out and the installer ends by itself.
    auto o = in.run(medium, toInstall() + at(700, "disc remove") + at(720, "tap cross"), 2000);
    ASSERT_EQ(o.status, 0) << o.output;
    const e2e::Log log = in.log();
    const auto s = screens(log);
    EXPECT_TRUE(has(s, "installer: INSTALLING") && has(s, "installer: DONE") && has(s, "installer: STARTQUIT"))
        << e2e::readText(in.dir / "log.txt");
    EXPECT_FALSE(has(s, "installer: PREINSTALLED")) << "a fresh installation asks nothing";
    EXPECT_GE(log.fieldOf("VmExit"), log.fieldOf("installer: STARTQUIT"));
    EXPECT_LT(log.fieldOf("VmExit"), 2000) << "it ended once the disc was out";
    EXPECT_EQ(e2e::readText(in.dir / "exit.txt"), "0\n\n");

    // The partition: 8 pieces of 1 GiB, formatted with 64 KiB zones, the password's.
    const std::string inf = e2e::readText(in.partition() / "partition.inf");
    std::size_t pieces = 0;
    for (std::size_t p = 0; (p = inf.find("piece=2097152\n", p)) != std::string::npos; ++p) ++pieces;
    EXPECT_EQ(pieces, 8u) << inf;
    EXPECT_NE(inf.find("formatted=1\nzone=65536\n"), std::string::npos) << inf;
    expectPassworded(in);

    // The first set as the pre-installed partition has it, byte for byte.
    Install installed(std::string("preinstalled_") + medium, mkdata::Options{});
    const fs::path pre = installed.root / "hdd0" / kPartition / "pfs/image/tzvm";
    expectSameTree(pre / "ROM", in.installed("image/tzvm/ROM"));
    for (const char* t : {"FTABLE.DAT", "VTABLE.DAT"})
      EXPECT_EQ(in.bytes(pre / t), in.bytes(in.installed(std::string("image/tzvm/") + t))) << t;
    // The rest of the source where it belongs.
    const fs::path disc = in.root / "cdrom0", data = disc / "DATA";
    EXPECT_EQ(in.bytes(in.installed("config.sys")), in.bytes(disc / "HDD.SYS"));
    EXPECT_EQ(in.bytes(in.installed("patch.ver")), in.bytes(data / "PATCH.VER"));
    EXPECT_EQ(in.bytes(in.installed("oblkey.dat")), in.bytes(disc / "OBLKEY.DAT"));
    const fs::path platform = in.root / "hdd0" / mkdata::kPlatformPartition / "pfs/tmp";
    EXPECT_EQ(in.bytes(in.installed("image/tzvm/prog/ps2/tzvm_obl.pex.enc")), in.bytes(platform / "TZVM_OBL.ENC"));
    EXPECT_EQ(in.bytes(in.installed("image/tzvm/prog/ps2/rozeva.enc")), in.bytes(platform / "ROZEVA.ENC"));
    for (const char* t : {"STABLE.DAT", "ROM2/FTABLE2.DAT", "ROM2/VTABLE2.DAT", "ROM2/STABLE2.DAT"}) {
      std::string src = t;
      if (src.rfind("ROM2/", 0) == 0) src = src.substr(5);
      EXPECT_EQ(in.bytes(in.installed(std::string("image/tzvm/") + t)), in.bytes(data / src)) << t;
    }
    for (int n : mkdata::kSecondSetNumbers) {
      const std::string rel = "image/tzvm/ROM2/0/" + std::to_string(n) + ".DAT";
      EXPECT_EQ(e2e::readText(in.installed(rel)), "the second set's file " + std::to_string(n) + "\n") << rel;
    }
    EXPECT_TRUE(fs::is_directory(in.installed("image/tzvm/TEMP")));
    EXPECT_TRUE(fs::exists(in.installed("image/tzvm/readme.txt")));
    EXPECT_TRUE(fs::exists(in.installed("image/tzvm/SYS/install.txt")));
    EXPECT_TRUE(fs::exists(in.installed("image/tzvm/ROM2/readme.txt")));
    // The attribute area: the icon, rounded up to whole 512-byte sectors.
    std::vector<std::uint8_t> icon = in.bytes(in.root / (std::string(medium) == "dvd" ? "cdrom0" : mkdata::kInstallerSourceHost) / "ICON.DAT");
    std::vector<std::uint8_t> attr = in.bytes(in.partition() / "attr.bin");
    ASSERT_EQ(attr.size(), (icon.size() + 511) / 512 * 512);
    EXPECT_TRUE(std::equal(icon.begin(), icon.end(), attr.begin()));
    // The platform's registry names the partition as content 1.
    std::vector<std::uint8_t> reg = in.bytes(in.root / "hdd0" / mkdata::kPlatformPartition / "pfs/pub/all/install.inf");
    ASSERT_GE(reg.size(), 2048u + 8 + sizeof kPartition);
    const std::size_t record = static_cast<std::size_t>(reg[2] | reg[3] << 8) * 8;
    ASSERT_LT(record + 8, reg.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&reg[record + 8])), kPartition);

    // The next game boot reads its data from the partition and plays.
    const fs::path gameLog = in.dir / "game_log.txt";
    auto g = e2e::runOnSample(in.root, {"--real-boot", "on", "--frames", std::to_string(e2e::kZoneField + 60), "--log",
                                        gameLog.string()});
    EXPECT_EQ(g.status, 0) << g.output;
    EXPECT_GE(e2e::readLog(gameLog).fieldOf("zone"), 0) << e2e::readText(gameLog);
  }
}

// The tray opened while the second set streams: the thread repeats the read, the warning shows
// once the condition has lasted 40 frames, and with the tray closed the set is read again from
// where it stopped and the installation finishes with the same bytes.
TEST(Installer, TheTrayOpenedMidStreamWarnsAfterFortyFramesAndClosedItGoesOn) {
  Install in("retry", Install::fresh(kPadding));
  constexpr int kOpen = 580, kClose = 780;
  auto o = in.run("dvd",
                  toInstall() + at(kOpen, "tray open") + at(kClose, "tray close") + at(1100, "tap cross") +
                      at(1140, "disc remove"),
                  2400);
  ASSERT_EQ(o.status, 0) << o.output;
  const e2e::Log log = in.log();
  const long warning = log.fieldOf("installer: retry warning"), over = log.fieldOf("installer: retry warning over");
  ASSERT_GE(warning, 0) << e2e::readText(in.dir / "log.txt");
  EXPECT_GE(warning, kOpen + 2 * 40) << "40 frames of the condition first";
  EXPECT_LT(warning, kClose);
  EXPECT_GE(over, kClose);
  EXPECT_LT(log.fieldOf("installer: INSTALLING"), kOpen);
  EXPECT_GT(log.fieldOf("installer: DONE"), over);
  // The padding file spans chunks and the retry; it is whole.
  const fs::path padded = in.installed("image/tzvm/ROM2/0/" + std::to_string(mkdata::kSecondSetPaddingNumber) + ".DAT");
  std::vector<std::uint8_t> want(kPadding);
  for (std::size_t i = 0; i < want.size(); ++i) want[i] = static_cast<std::uint8_t>(i * 7 + i / 2048);
  EXPECT_TRUE(in.bytes(padded) == want);
  EXPECT_TRUE(fs::exists(in.installed("config.sys")));
}

// Ways an installation ends without one: the cancel button and yes, a write the hard disk
// refuses, the power button. The partition is gone afterwards each time.
TEST(Installer, ACancelAWriteFaultAndThePowerButtonLeaveNoPartition) {
  struct Case {
    const char* name;
    std::string script;
    std::vector<std::string> extra;
    int frames;
    std::vector<std::string> way;  // the screens on the way to the end, in their order
  };
  const Case cases[] = {
      {"cancel",
       toInstall() + at(600, "tap cross") + at(680, "tap left") + at(700, "tap cross") + at(900, "tap cross") +
           at(940, "disc remove"),
       {},
       2400,
       {"installer: CANCELCHECK", "installer: CANCELLING", "installer: CANCEL", "installer: STARTQUIT"}},
      {"writefault", toInstall() + at(800, "tap cross") + at(840, "disc remove"), {"--io-fault", "write,pfs1,40,1,-28"},
       2400, {"installer: INSTALLERROR", "installer: STARTQUIT"}},
      {"poweroff", toInstall(), {}, 600, {"installer: POWEROFFSTART"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Install in(std::string("end_") + c.name, Install::fresh(kPadding));
    auto o = in.run("dvd", c.script, c.frames, c.extra);
    ASSERT_EQ(o.status, 0) << o.output;
    const auto s = screens(in.log());
    auto it = std::find(s.begin(), s.end(), "installer: INSTALLING");
    EXPECT_NE(it, s.end()) << e2e::readText(in.dir / "log.txt");
    for (const std::string& w : c.way) {
      it = std::find(it, s.end(), w);
      EXPECT_NE(it, s.end()) << w << "\n" << e2e::readText(in.dir / "log.txt");
    }
    EXPECT_FALSE(has(s, "installer: DONE"));
    EXPECT_FALSE(fs::exists(in.partition())) << "no partition is left";
  }
}

// An installation already there: the first question (install again?), the second (over the
// old data?), the final check, then the installation into the existing partition.
TEST(Installer, AnExistingInstallationAsksAndInstallsOverIt) {
  Install in("preinstalled", mkdata::Options{});
  std::ofstream(in.installed("config.sys")) << "an earlier installation\n";
  const std::string script = toInstall() +
                             // PREINSTALLED: the cursor on "no"; yes.
                             at(620, "tap left") + at(640, "tap cross") +
                             // CLEANINSTALL: the cursor stays on "yes" (install over the old data).
                             at(720, "tap cross") +
                             // FINALCHECK: the cursor on "no"; yes.
                             at(800, "tap left") + at(820, "tap cross") + at(1000, "tap cross") + at(1040, "disc remove");
  auto o = in.run("dvd", script, 2400);
  ASSERT_EQ(o.status, 0) << o.output;
  const auto s = screens(in.log());
  const std::vector<std::string> want = {"installer: PREINSTALLED", "installer: CLEANINSTALL", "installer: FINALCHECK",
                                         "installer: INSTALLMENUSTART", "installer: INSTALLING", "installer: DONE"};
  auto it = s.begin();
  for (const std::string& w : want) {
    it = std::find(it, s.end(), w);
    EXPECT_NE(it, s.end()) << w << "\n" << e2e::readText(in.dir / "log.txt");
  }
  // Installed over the old data: the partition is the sample's own (one piece), its marker the disc's.
  const std::string inf = e2e::readText(in.partition() / "partition.inf");
  EXPECT_EQ(inf.find("piece=2097152\npiece="), std::string::npos) << inf;
  EXPECT_EQ(in.bytes(in.installed("config.sys")), in.bytes(in.root / "cdrom0/HDD.SYS"));
}

// Without a usable drive the installer shows the check's message and quits after OK, once the
// disc is out: with it still in, OK asks for it and comes back to the quit step.
TEST(Installer, ADriveTooSmallOrNoneShowsItsMessageAndQuitsOnceTheDiscIsOut) {
  struct Case {
    const char* what;
    std::string script;
    std::vector<std::string> screens;
  };
  const std::vector<std::string> check = {"installer: HDDERRORLOAD", "installer: HDDERROR", "installer: STARTQUIT"};
  const Case cases[] = {
      {"small", at(200, "tap cross") + at(260, "disc remove") + at(300, "tap cross"),
       {"installer: HDDERRORLOAD", "installer: HDDERROR", "installer: STARTQUIT", "installer: QUITRETRY",
        "installer: STARTQUIT"}},
      {"none", at(180, "disc remove") + at(200, "tap cross"), check},
  };
  for (const Case& c : cases) {
    const std::string what = c.what;
    SCOPED_TRACE(what);
    Install in("drive_" + what, Install::fresh());
    if (what == "none")
      fs::remove_all(in.root / "hdd0");
    else
      std::ofstream(in.root / "hdd0/drive.inf") << "sectors=16000000\n";
    auto o = in.run("dvd", c.script, 1200);
    ASSERT_EQ(o.status, 0) << o.output;
    const e2e::Log log = in.log();
    EXPECT_EQ(screens(log), c.screens) << e2e::readText(in.dir / "log.txt");
    EXPECT_LT(log.fieldOf("VmExit"), 1200);
    EXPECT_FALSE(fs::exists(in.partition()));
  }
}

}  // namespace

// The installing screen shows the movie (file 41) through the IPU: at fields 16 apart (the
// movie's 8 frames, the installer drawing every second field) the sprites show its four
// pictures in turn and then the first again, each told apart by its colour wash below the bars.
TEST(Installer, TheInstallingScreenPlaysTheMoviePictureByPicture) {
  Install in("movie", Install::fresh());
  const fs::path shots = in.dir / "shots";
  const std::vector<int> fields = {564, 580, 596, 612, 628};
  std::string spec;
  for (int f : fields) spec += (spec.empty() ? "" : ",") + std::to_string(f);
  auto o = in.run("dvd", toInstall(), 640, {"--screenshots", shots.string(), "--shots", spec});
  ASSERT_EQ(o.status, 0) << o.output;
  // Which wash a pixel shows: 0 red, 1 green, 2 blue, 3 yellow; -1 none.
  auto wash = [](const u8* p) {
    const int r = p[0], g = p[1], b = p[2];
    if (r > 120 && g > 120 && b < 80) return 3;
    if (r > 2 * g && r > 2 * b) return 0;
    if (g > 2 * r && g > 2 * b) return 1;
    if (b > 2 * r && b > 2 * g) return 2;
    return -1;
  };
  std::vector<int> seen;
  for (int f : fields) {
    char name[32];
    std::snprintf(name, sizeof name, "field-%08d.png", f);
    std::string error;
    const auto image = console::host::readPng((shots / name).string(), error);
    ASSERT_TRUE(image && image->valid()) << error;
    // Inside the lower sprite, below the bars.
    const u8* p = &image->pixels[(std::size_t{250} * image->width + 255) * 4];
    seen.push_back(wash(p));
    // Left of the sprites the screen stays dark.
    const u8* q = &image->pixels[(std::size_t{250} * image->width + 100) * 4];
    EXPECT_LT(q[0] + q[1] + q[2], 60) << f;
  }
  ASSERT_NE(seen[0], -1) << "no movie picture at field " << fields[0];
  for (std::size_t i = 0; i < seen.size(); ++i)
    EXPECT_EQ(seen[i], (seen[0] + static_cast<int>(i)) % mkdata::kInstallerMoviePictures) << "field " << fields[i];
}

namespace {

// A screenshot of one of the run's fields, kept in the run's directory.
e2e::Shot shotOf(const Install& in, int field) { return e2e::readShot(in.dir / "shots", field, ""); }

// Whether a pixel is brighter than the dark ground around the pictures.
bool lit(const console::host::Image& im, int x, int y) {
  const u8* p = &im.pixels[(static_cast<std::size_t>(y) * im.width + x) * 4];
  return p[0] + p[1] + p[2] > 150;
}

}  // namespace

// The title menu shows the paged frame with the cursor on its first row; the installing screen
// shows the movie, the credits rolling up in their two columns and the slides changing.
TEST(Installer, TheTitleCursorCreditsAndSlidesDraw) {
  Install in("presentation", Install::fresh(kPadding));
  const int kTitleMenu = 200, kRoll = 700, kLater = 760, kSlide = kSlideField;
  auto o = in.run("dvd", toInstall(), kSlide + 20,
                  {"--screenshots", (in.dir / "shots").string(), "--shots",
                   std::to_string(kTitleMenu) + "," + std::to_string(kRoll) + "," + std::to_string(kLater) + "," +
                       std::to_string(kSlide)});
  ASSERT_EQ(o.status, 0) << o.output;
  const e2e::Shot title = shotOf(in, kTitleMenu), roll = shotOf(in, kRoll), later = shotOf(in, kLater),
                  slide = shotOf(in, kSlide);
  ASSERT_TRUE(title.image.valid() && roll.image.valid() && later.image.valid() && slide.image.valid());
  // The cursor's arrow left of the first row, none left of the others.
  EXPECT_TRUE(lit(title.image, 190, 204));
  EXPECT_FALSE(lit(title.image, 214, 223));
  e2e::expectGolden(title, "installer_title_menu.png");
  // The credits move up between the two shots: their rows differ.
  auto rowsAt = [](const console::host::Image& im) {
    std::vector<int> rows;
    for (int y = 250; y < 448; ++y)
      for (int x = 310; x < 490; ++x)
        if (lit(im, x, y)) {
          rows.push_back(y);
          break;
        }
    return rows;
  };
  EXPECT_NE(rowsAt(roll.image), rowsAt(later.image)) << "the roll moves";
  e2e::expectGolden(roll, "installer_credits.png");
  // The third slide (file 15; 11 is the spell help and 14 the window frame) fading in left of
  // the movie, where the earlier screen is dark.
  const u8* p = &slide.image.pixels[(std::size_t{200} * slide.image.width + 60) * 4];
  EXPECT_GT(p[0] + p[1] + p[2], 40);
  e2e::expectGolden(slide, "installer_slide.png");
}

// The platform-return boot: the logo, the title, its menu with the cursor, then OK on the first
// row brings the message, whose OK ends the screens; the program then hands back to the
// platform.
TEST(ReturnScreens, TheLogoTheTitleTheMenuThenOkHandsBack) {
  Install in("return", mkdata::Options{});
  const int kLogo = 100, kTitle = 500, kMenuKey = 700, kMenu = 740, kChoose = 760, kMessage = 900, kConfirm = 1000;
  std::ofstream(in.dir / "input.txt") << "at 0 plug\n"
                                      << at(kMenuKey, "tap cross") << at(kChoose, "tap cross")
                                      << at(kConfirm, "tap cross");
  std::string shots;
  for (int f : {kLogo, kTitle, kMenu, kMessage}) shots += (shots.empty() ? "" : ",") + std::to_string(f);
  const e2e::Outcome o = e2e::runProgram(
      {"--root", in.root.string(), "--settings", (in.root / mkdata::kSettingsFile).string(), "--clock", "stepped",
       "--headless", "--boot", "return", "--frames", "1600", "--log", (in.dir / "log.txt").string(), "--input",
       (in.dir / "input.txt").string(), "--screenshots", (in.dir / "shots").string(), "--shots", shots});
  ASSERT_EQ(o.status, 0) << o.output;
  const e2e::Log log = in.log();
  EXPECT_GE(log.fieldOf("OblRebootMain"), 0);
  const int exit = log.fieldOf("VmExit");
  // The OK ends the screens; 60 frames of fade (two fields each) and the program ends.
  EXPECT_GT(exit, kConfirm + 118);
  EXPECT_LT(exit, kConfirm + 130);
  const e2e::Shot logo = shotOf(in, kLogo), title = shotOf(in, kTitle), menu = shotOf(in, kMenu),
                  message = shotOf(in, kMessage);
  ASSERT_TRUE(logo.image.valid() && title.image.valid() && menu.image.valid() && message.image.valid());
  EXPECT_FALSE(lit(title.image, 190, 204)) << "no cursor before the menu";
  EXPECT_TRUE(lit(menu.image, 190, 204)) << "the cursor on the first row";
  e2e::expectGolden(logo, "return_logo.png");
  e2e::expectGolden(title, "return_title.png");
  e2e::expectGolden(menu, "return_menu.png");
  e2e::expectGolden(message, "return_message.png");
}
