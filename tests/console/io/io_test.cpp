// File devices: opening by flags, confinement to the device, disc names, directories,
// status records, hard-disk partitions with passwords, injected errors, no-wait requests.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "console/io/io.h"
#include "console/digest/sha256.h"
#include "tests/console/ee/ee_fixture.h"
#include "tests/console/io/io_fixture.h"

using namespace console;

namespace {

// Adds a known set of files to the fresh console root. secret.txt lies beside the device
// directories, outside every one of them, so reaching it from a console path means that a device
// was left.
class IoTest : public iotest::RootFixture {
 protected:
  // The base has to run first, because it makes the directory and sets root_, which put() and the
  // links below use.
  void SetUp() override {
    RootFixture::SetUp();
    put("cdrom0/MODULES/SYSTEM.RMP", "system");
    put("cdrom0/Data/lower.irx", "lower");
    put("host0/a.txt", "hello");
    std::filesystem::create_directory(root_ + "/host0/dir");
    put("secret.txt", "outside");
    ASSERT_EQ(::symlink("/etc", (root_ + "/host0/link").c_str()), 0);
    // The target is resolved from the link's own directory, host0, so it names the secret.txt one
    // level up.
    ASSERT_EQ(::symlink("../secret.txt", (root_ + "/host0/leak.txt").c_str()), 0);
  }

  // Returns contents or failure as one string, so a table can expect either: a missing file gives
  // "error -2". It reads once, up to 256 bytes, which is more than any file it is used on holds.
  std::string readAll(const char* path) {
    int fd = sceOpen(path, SCE_RDONLY);
    if (fd < 0) return "error " + std::to_string(fd);
    char buf[256];
    int n = sceRead(fd, buf, sizeof buf);
    sceClose(fd);
    return n < 0 ? "error " + std::to_string(n) : std::string(buf, n);
  }

  // Makes, formats and mounts a partition.
  void makeMounted(const char* name, const char* pw, const char* mountPoint) {
    // The fields are name, full password, read password, size and file system type; here both
    // passwords are the same. An ASSERT that fails in this helper returns only from the helper,
    // not from the test.
    std::string spec = std::string("hdd0:") + name + "," + pw + "," + pw + ",1G,PFS";
    int fd = sceOpen(spec.c_str(), SCE_RDWR | SCE_CREAT);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(sceClose(fd), 0);
    std::string dev = std::string("hdd0:") + name + "," + pw;
    // Formatting must come before mounting: mounting an unformatted partition answers -SCE_EINVAL.
    ASSERT_EQ(sceFormat("pfs:", dev.c_str(), nullptr, 0), 0);
    ASSERT_EQ(sceMount(mountPoint, dev.c_str(), 0, nullptr, 0), 0);
  }
};

TEST_F(IoTest, OpenCases) {
  // Mounted so that the pfs1: paths below are looked up in a real file system. Without it they
  // would fail with -SCE_ENODEV and show nothing about confinement.
  makeMounted("GAME", "pw123456", "pfs1:");
  struct Case {
    const char* path;
    int flags;
    int expect;  // 0: a descriptor; else the error
  } cases[] = {
      {"cdrom0:\\MODULES\\SYSTEM.RMP;1", SCE_RDONLY, 0},
      {"cdrom0:\\modules\\System.Rmp", SCE_RDONLY, 0},   // letter case ignored on the disc
      {"CDROM0:/DATA/LOWER.IRX;1", SCE_RDONLY, 0},
      {"cdrom0:\\MODULES\\NONE.DAT;1", SCE_RDONLY, -SCE_ENOENT},
      {"cdrom0:\\MODULES\\SYSTEM.RMP;1", SCE_WRONLY, -SCE_EACCES},  // the disc is read-only
      {"host0:A.TXT", SCE_RDONLY, -SCE_ENOENT},           // elsewhere case matters
      {"host0:/new.txt", SCE_WRONLY | SCE_CREAT, 0},
      {"host0:/missing/new.txt", SCE_WRONLY | SCE_CREAT, -SCE_ENOENT},
      {"host0:/a.txt", SCE_WRONLY | SCE_CREAT | SCE_EXCL, -SCE_EEXIST},
      {"host0:/a.txt", 0, -SCE_EINVAL},                    // no access bits
      {"host0:/dir", SCE_RDONLY, -SCE_EISDIR},
      {"host0:", SCE_RDONLY, -SCE_EISDIR},
      // Confinement: every path stays inside its device.
      {"pfs1:/../../etc/passwd", SCE_RDONLY, -SCE_ENOENT},
      {"pfs1:/../../../secret.txt", SCE_RDONLY, -SCE_ENOENT},
      {"pfs1:/../partition.inf", SCE_RDONLY, -SCE_ENOENT},
      {"host0:../secret.txt", SCE_RDONLY, -SCE_ENOENT},
      {"host0:\\..\\..\\secret.txt", SCE_RDONLY, -SCE_ENOENT},
      {"host0:/etc/passwd", SCE_RDONLY, -SCE_ENOENT},     // absolute means the device's root
      {"host0:/link/passwd", SCE_RDONLY, -SCE_ENOENT},    // links are not followed
      {"host0:/leak.txt", SCE_RDONLY, -SCE_ENOENT},
      {"host0:/leak.txt", SCE_WRONLY | SCE_TRUNC, -SCE_ENOENT},
      {"cdrom0:\\..\\secret.txt", SCE_RDONLY, -SCE_ENOENT},
      {"pfs2:/x", SCE_RDONLY, -SCE_ENODEV},               // not mounted
      {"nope0:/x", SCE_RDONLY, -SCE_ENODEV},
      {"no-device-at-all", SCE_RDONLY, -SCE_ENODEV},
      {nullptr, SCE_RDONLY, -SCE_ENODEV},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path ? c.path : "(null)");
    // ".." stops at the device's root, so "host0:../secret.txt" asks for secret.txt inside host0,
    // where there is none. That is why the climbing paths give -SCE_ENOENT and not an error of
    // their own.
    int fd = sceOpen(c.path, c.flags, 0666);
    if (c.expect == 0) {
      EXPECT_GE(fd, 0);
      EXPECT_EQ(sceClose(fd), 0);
    } else {
      EXPECT_EQ(fd, c.expect);
    }
  }
  EXPECT_EQ(get("secret.txt"), "outside");  // the truncating open did not reach it
  EXPECT_EQ(readAll("cdrom0:\\data\\Lower.IRX;1"), "lower");
}

TEST_F(IoTest, FlagsAndDescriptors) {
  // Truncate empties, append adds at the end, whatever the position.
  int fd = sceOpen("host0:/a.txt", SCE_WRONLY | SCE_APPEND);
  ASSERT_GE(fd, 0);
  // The seek succeeds and reports 0, yet the write below still lands after "hello", because append
  // mode picks the end at each write.
  EXPECT_EQ(sceLseek(fd, 0, SCE_SEEK_SET), 0);
  EXPECT_EQ(sceWrite(fd, "abc", 3), 3);
  EXPECT_EQ(sceRead(fd, nullptr, 0), -SCE_EBADF);  // write-only
  sceClose(fd);
  EXPECT_EQ(get("host0/a.txt"), "helloabc");

  fd = sceOpen("host0:/a.txt", SCE_RDONLY);
  char b[16];
  EXPECT_EQ(sceWrite(fd, "x", 1), -SCE_EBADF);      // read-only
  // The file is now the 8 bytes "helloabc", so three back from the end is offset 5. The read then
  // returns the 3 bytes left, not the 16 asked for.
  EXPECT_EQ(sceLseek(fd, -3, SCE_SEEK_END), 5);
  EXPECT_EQ(sceRead(fd, b, 16), 3);
  EXPECT_EQ(std::string(b, 3), "abc");
  EXPECT_EQ(sceRead(fd, b, 16), 0);                 // end of file
  EXPECT_EQ(sceLseek(fd, 2, SCE_SEEK_SET), 2);
  EXPECT_EQ(sceLseek(fd, 1, SCE_SEEK_CUR), 3);
  EXPECT_EQ(sceLseek64(fd, 0, SCE_SEEK_END), 8);
  // An unknown origin is refused, as is a negative length on the next line, while the descriptor
  // is still open.
  EXPECT_EQ(sceLseek(fd, 0, 7), -SCE_EINVAL);
  EXPECT_EQ(sceRead(fd, b, -1), -SCE_EINVAL);
  EXPECT_EQ(sceClose(fd), 0);
  // A closed descriptor is dead at once: closing or reading it again gives -SCE_EBADF, the same
  // answer as for -1.
  EXPECT_EQ(sceClose(fd), -SCE_EBADF);
  EXPECT_EQ(sceRead(fd, b, 1), -SCE_EBADF);
  EXPECT_EQ(sceRead(-1, b, 1), -SCE_EBADF);

  fd = sceOpen("host0:/a.txt", SCE_RDWR | SCE_TRUNC);
  EXPECT_EQ(sceWrite(fd, "xy", 2), 2);
  EXPECT_EQ(sceLseek(fd, 0, SCE_SEEK_SET), 0);
  EXPECT_EQ(sceRead(fd, b, 16), 2);
  sceClose(fd);
  EXPECT_EQ(get("host0/a.txt"), "xy");

  // The descriptor table is finite.
  std::vector<int> fds;
  int last = 0;
  // Stops at the first refusal and leaves its code in last. The bound of 64 ends the loop even if
  // no limit were met. The table holds 32 descriptors, and closing them makes room again, as the
  // open after the loop shows.
  for (int i = 0; i < 64 && (last = sceOpen("host0:/a.txt", SCE_RDONLY)) >= 0; ++i) fds.push_back(last);
  EXPECT_EQ(last, -SCE_EMFILE);
  EXPECT_EQ(fds.size(), 32u);
  for (int f : fds) sceClose(f);
  fd = sceOpen("host0:/a.txt", SCE_RDONLY);
  EXPECT_GE(fd, 0);
  sceClose(fd);
}

TEST_F(IoTest, DirectoriesAndStatus) {
  ASSERT_EQ(sceMkdir("mc0:/SAVE", 0777), 0);
  EXPECT_EQ(sceMkdir("mc0:/SAVE", 0777), -SCE_EEXIST);
  // Only the final directory is created; a missing parent is an error.
  EXPECT_EQ(sceMkdir("mc0:/A/B", 0777), -SCE_ENOENT);
  int fd = sceOpen("mc0:/SAVE/b.dat", SCE_WRONLY | SCE_CREAT, 0644);
  sceWrite(fd, "12345", 5);
  sceClose(fd);
  ASSERT_EQ(sceMkdir("mc0:/SAVE/sub", 0755), 0);
  fd = sceOpen("mc0:/SAVE/a.dat", SCE_WRONLY | SCE_CREAT, 0600);
  sceClose(fd);

  int d = sceDopen("mc0:/SAVE");
  ASSERT_GE(d, 0);
  std::vector<std::string> names;
  IoDirent e;
  int r;
  // sceDread returns the length of the name, 0 at the end and a negative code on failure. The loop
  // ends on both of the last two, so r is checked afterwards to tell them apart.
  while ((r = sceDread(d, &e)) > 0) {
    EXPECT_EQ(r, int(std::strlen(e.name)));
    names.push_back(e.name);
    if (std::string(e.name) == "b.dat") {
      EXPECT_EQ(e.stat.size, 5u);
      // The top four bits of the mode hold the file type, and the rest hold the permissions.
      EXPECT_EQ(e.stat.mode & 0xF000, SCE_STM_FREG);
      EXPECT_EQ(e.stat.mode & (SCE_STM_RUSR | SCE_STM_WUSR), SCE_STM_RUSR | SCE_STM_WUSR);
    }
    if (std::string(e.name) == "sub") {
      EXPECT_EQ(e.stat.mode & 0xF000, SCE_STM_FDIR);
    }
  }
  EXPECT_EQ(r, 0);
  // Entries come sorted, with "." and ".." first. They were created in the order b.dat, sub,
  // a.dat, so creation order does not show.
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", "a.dat", "b.dat", "sub"}));
  EXPECT_EQ(sceDclose(d), 0);
  EXPECT_EQ(sceDclose(d), -SCE_EBADF);
  EXPECT_EQ(sceDopen("mc0:/NONE"), -SCE_ENOENT);
  EXPECT_EQ(sceDopen("host0:/link"), -SCE_ENOENT);  // a link out is no directory of ours

  // The console's time record, set and read back.
  IoStat st;
  ASSERT_EQ(sceGetstat("mc0:/SAVE/b.dat", &st), 0);
  EXPECT_EQ(st.size, 5u);
  IoStat ch;
  ch.mtime = IoTime{0, 30, 15, 9, 24, 12, 2004};
  ch.mode = 0444;
  // The mask says which parts of the record to apply, here modification time and mode. The other
  // members of ch are left unset and must not be selected.
  ASSERT_EQ(sceChstat("mc0:/SAVE/b.dat", &ch, SCE_CST_MT | SCE_CST_MODE), 0);
  ASSERT_EQ(sceGetstat("mc0:/SAVE/b.dat", &st), 0);
  EXPECT_EQ(st.mtime.year, 2004);
  EXPECT_EQ(st.mtime.month, 12);
  EXPECT_EQ(st.mtime.day, 24);
  EXPECT_EQ(st.mtime.hour, 9);
  EXPECT_EQ(st.mtime.minute, 15);
  EXPECT_EQ(st.mtime.second, 30);
  // Only permission bits were given, and the regular file type is kept beside them.
  EXPECT_EQ(st.mode, SCE_STM_FREG | 0444u);
  const u8* raw = reinterpret_cast<const u8*>(&st.mtime);
  // 2004 is 0x07D4, so byte 6 holds 0xD4 and byte 7 holds 0x07.
  EXPECT_EQ(raw[6] | raw[7] << 8, 2004);  // year little-endian in bytes 6 and 7
  EXPECT_EQ(sceGetstat("mc0:/SAVE/none", &st), -SCE_ENOENT);
  ASSERT_EQ(sceGetstat("host0:/leak.txt", &st), 0);  // the link itself, not its target
  EXPECT_EQ(st.mode & 0xF000, SCE_STM_FLNK);

  // Removal, renaming, working directory.
  EXPECT_EQ(sceRmdir("mc0:/SAVE"), -SCE_ENOTEMPTY);
  EXPECT_EQ(sceRemove("mc0:/SAVE/sub"), -SCE_EISDIR);
  EXPECT_EQ(sceRename("mc0:/SAVE/a.dat", "mc0:/SAVE/c.dat"), 0);
  EXPECT_TRUE(exists("mc0/SAVE/c.dat"));
  // A rename stays within one device. The file remains where it was, so the relative remove below
  // still finds c.dat.
  EXPECT_EQ(sceRename("mc0:/SAVE/c.dat", "host0:/c.dat"), -SCE_EXDEV);
  EXPECT_EQ(sceRename("host0:/a.txt", "host0:/../../stolen.txt"), 0);  // lands inside host0
  EXPECT_TRUE(exists("host0/stolen.txt"));
  // From here a path with no slash after the colon starts in SAVE, so "mc0:c.dat" means
  // /SAVE/c.dat.
  EXPECT_EQ(sceChdir("mc0:/SAVE"), 0);
  EXPECT_EQ(sceRemove("mc0:c.dat"), 0);
  EXPECT_EQ(sceRmdir("mc0:sub"), 0);
  // The failed change leaves the working directory alone, as the next line shows by still finding
  // b.dat in SAVE.
  EXPECT_EQ(sceChdir("mc0:/SAVE/b.dat"), -SCE_ENOTDIR);
  EXPECT_EQ(sceRemove("mc0:b.dat"), 0);
  // Works now because c.dat, sub and b.dat are gone. The same call gave -SCE_ENOTEMPTY earlier.
  EXPECT_EQ(sceRmdir("mc0:/SAVE"), 0);
  EXPECT_EQ(sceRemove("cdrom0:\\MODULES\\SYSTEM.RMP"), -SCE_EACCES);
  EXPECT_EQ(sceRemove("host0:/leak.txt"), 0);  // removes the link, never its target
  EXPECT_EQ(get("secret.txt"), "outside");
}

// The disc's ";N" version is dropped from a name before the name is looked at: "..;1" climbs
// like "..", never out of the disc, and is never handed to the host as a name.
TEST_F(IoTest, DiscVersionsNeverLeadOutOfTheDisc) {
  put("cdrom0/etc/hostname", "disc");  // what "etc/hostname" must find, whatever the depth
  // Ten climbs are more than the depth of the temporary root, so a climb that left the disc would
  // end at the host's own root, where etc/hostname could be a different file.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(sceChdir("cdrom0:..;1"), 0);
  EXPECT_EQ(readAll("cdrom0:etc/hostname"), "disc");
  EXPECT_EQ(readAll("cdrom0:secret.txt"), "error -2");
  EXPECT_EQ(readAll("cdrom0:MODULES\\SYSTEM.RMP;1"), "system");  // still at the disc's root

  int d = sceDopen("cdrom0:..;1");
  ASSERT_GE(d, 0);
  std::vector<std::string> names;
  IoDirent e;
  while (sceDread(d, &e) > 0) names.push_back(e.name);
  sceDclose(d);
  // The listing is the disc's root, not its parent, which would show secret.txt and the device
  // directories. Names sort by byte value, so capitals come before "etc".
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", "Data", "MODULES", "etc"}));

  struct Case {
    const char* path;
    std::string expect;  // contents, or "error N"
  } cases[] = {
      {"cdrom0:\\..;1\\secret.txt;1", "error -2"},
      {"cdrom0:\\MODULES\\..;1\\..;1\\secret.txt", "error -2"},
      {"cdrom0:..;01/..;1/secret.txt", "error -2"},
      {"cdrom0:.;1\\..;1\\secret.txt", "error -2"},
      {"cdrom0:\\MODULES\\..;1\\..;1\\MODULES\\SYSTEM.RMP;1", "system"},
      {"cdrom0:\\MODULES;1\\SYSTEM.RMP;1", "system"},  // a version on a directory's name too
      {"cdrom0:\\MODULES\\;1", "error -2"},            // a name that is only a version
      {"cdrom0:\\MODULES\\..;\\SYSTEM.RMP", "error -2"},  // no digits: an ordinary name
  };
  // The version goes first and ".." is applied after that, part by part.
  // "\MODULES\..;1\..;1\MODULES\SYSTEM.RMP;1" climbs to the root, stays there on the second climb,
  // and then finds the file.
  for (const Case& c : cases) EXPECT_EQ(readAll(c.path), c.expect) << c.path;
  // An empty result means that no such file is on the disc. In the next line the path is found
  // whatever its letter case, and comes back with the names as the host spells them.
  EXPECT_EQ(io::discHostPath("..;1\\secret.txt"), "");
  EXPECT_EQ(io::discHostPath("\\MODULES\\..;1\\Data\\LOWER.IRX;1"), root_ + "/cdrom0/Data/lower.irx");
}

// A link in the drive's directory, in place of a partition's file system or its metadata is
// never followed: nothing outside the partitions is served, formatted or removed.
TEST_F(IoTest, LinksAtThePartitionLevelAreNeverFollowed) {
  // The metadata is well formed, so a refusal below has to come from the link and not from the
  // contents.
  const std::string meta = "type=PFS\npiece=2097152\nformatted=1\nzone=8192\nsalt=\nfull=\nread=\n";
  put("outside/partition.inf", meta);
  put("outside/pfs/keep.txt", "precious");
  ASSERT_EQ(::symlink((root_ + "/outside").c_str(), (root_ + "/hdd0/EVIL").c_str()), 0);
  // Also creates the META directory, which must exist before a link can be placed in it. META is
  // therefore a real directory with only its metadata linked, whereas EVIL is a link as a whole.
  put("hdd0/META/attr.bin", "");
  ASSERT_EQ(::symlink((root_ + "/outside/partition.inf").c_str(), (root_ + "/hdd0/META/partition.inf").c_str()), 0);

  // GOOD is mounted, then its file system is swapped for a link out.
  makeMounted("GOOD", "pw", "pfs1:");
  // The swap comes after the mount, so the cases on pfs1: show that links are checked at each use
  // and not only when mounting.
  std::filesystem::remove_all(root_ + "/hdd0/GOOD/pfs");
  ASSERT_EQ(::symlink((root_ + "/outside/pfs").c_str(), (root_ + "/hdd0/GOOD/pfs").c_str()), 0);

  struct Case {
    const char* what;
    // The calls are stored as functions so that they run in the loop, in table order, and not
    // while the table is built. The order counts: pfs1: has to be unmounted before the last case
    // tries to mount GOOD again.
    std::function<int()> call;
    int expect;
  } cases[] = {
      {"mount a linked partition", [] { return sceMount("pfs0:", "hdd0:EVIL,", 0, nullptr, 0); }, -SCE_ENOENT},
      {"format a linked partition", [] { return sceFormat("pfs2:", "hdd0:EVIL,", nullptr, 0); }, -SCE_ENOENT},
      {"remove a linked partition", [] { return sceRemove("hdd0:EVIL,"); }, -SCE_ENOENT},
      {"open a linked partition", [] { return sceOpen("hdd0:EVIL,", SCE_RDONLY); }, -SCE_ENOENT},
      {"make one over the link", [] { return sceOpen("hdd0:EVIL,a,a,1G,PFS", SCE_RDWR | SCE_CREAT); }, -SCE_EEXIST},
      {"linked metadata", [] { return sceOpen("hdd0:META,", SCE_RDONLY); }, -SCE_ENOENT},
      {"a file through a linked file system", [] { return sceOpen("pfs1:keep.txt", SCE_RDONLY); }, -SCE_ENOENT},
      {"list a linked file system", [] { return sceDopen("pfs1:"); }, -SCE_ENOENT},
      {"free zones of a linked file system", [] { return sceDevctl("pfs1:", SCE_PFS_ZONE_FREE, nullptr, 0, nullptr, 0); }, -SCE_EIO},
      {"unmount", [] { return sceUmount("pfs1:"); }, 0},
      {"mount a linked file system", [] { return sceMount("pfs1:", "hdd0:GOOD,pw", 0, nullptr, 0); }, -SCE_EINVAL},
  };
  for (const Case& c : cases) EXPECT_EQ(c.call(), c.expect) << c.what;

  int d = sceDopen("hdd0:");
  ASSERT_GE(d, 0);
  std::vector<std::string> names;
  IoDirent e;
  while (sceDread(d, &e) > 0) names.push_back(e.name);
  sceDclose(d);
  // Both the linked partition and the one with linked metadata are left out of the listing.
  EXPECT_EQ(names, std::vector<std::string>{"GOOD"});

  // Formatting replaces the link with a file system of the partition's own; removing the
  // partition removes a link inside it, not what it points at.
  ASSERT_EQ(sceFormat("pfs:", "hdd0:GOOD,pw", nullptr, 0), 0);
  EXPECT_FALSE(std::filesystem::is_symlink(root_ + "/hdd0/GOOD/pfs"));
  EXPECT_TRUE(std::filesystem::is_directory(root_ + "/hdd0/GOOD/pfs"));
  // A link placed inside the partition's file system points at the directory outside. Removing the
  // partition must delete the link without descending through it, which the two contents checks at
  // the end confirm.
  ASSERT_EQ(::symlink((root_ + "/outside").c_str(), (root_ + "/hdd0/GOOD/pfs/out").c_str()), 0);
  EXPECT_EQ(sceRemove("hdd0:GOOD,pw"), 0);
  EXPECT_FALSE(exists("hdd0/GOOD"));
  EXPECT_EQ(get("outside/pfs/keep.txt"), "precious");
  EXPECT_EQ(get("outside/partition.inf"), meta);
}

TEST_F(IoTest, PartitionsWithPasswords) {
  EXPECT_EQ(sceDevctl("hdd0:", SCE_HDD_STATUS, nullptr, 0, nullptr, 0), 0);
  // Without a drive.inf the drive has 40 << 21 = 83886080 sectors, which is 40 GiB at 512 bytes
  // each. Both "hdd:" and "hdd0:" reach it.
  EXPECT_EQ(sceDevctl("hdd:", SCE_HDD_TOTAL_SECTORS, nullptr, 0, nullptr, 0), 40 << 21);
  EXPECT_EQ(sceDevctl("hdd:", SCE_HDD_POWER_DOWN, nullptr, 0, nullptr, 0), 0);

  int fd = sceOpen("hdd0:GAME,secret1,secret1,1G,PFS", SCE_RDWR | SCE_CREAT);
  ASSERT_GE(fd, 0);
  // The length of 3 counts the terminating zero of "1G". The sub-partition adds to GAME's size,
  // while 3G is not an accepted size.
  EXPECT_EQ(sceIoctl2(fd, SCE_HDD_ADD_SUB, "1G", 3, nullptr, 0), 0);
  EXPECT_EQ(sceIoctl2(fd, SCE_HDD_ADD_SUB, "3G", 3, nullptr, 0), -SCE_EINVAL);
  EXPECT_EQ(sceClose(fd), 0);
  EXPECT_EQ(sceOpen("hdd0:GAME,secret1,secret1,1G,PFS", SCE_RDWR | SCE_CREAT), -SCE_EEXIST);
  // Reads the metadata file straight from the host, since the console calls do not show how the
  // passwords are kept.
  std::string meta = get("hdd0/GAME/partition.inf");
  EXPECT_NE(meta.find("full="), std::string::npos);
  EXPECT_EQ(meta.find("secret1"), std::string::npos);  // only a digest is kept

  // The drive lists its partitions with their type and size in sectors.
  int d = sceDopen("hdd0:");
  ASSERT_GE(d, 0);
  IoDirent e;
  bool seen = false;
  while (sceDread(d, &e) > 0)
    if (std::string(e.name) == "GAME") {
      seen = true;
      EXPECT_EQ(e.stat.mode, 0x0100u);
      // The partition of 1G and its sub-partition of 1G, at 1 << 21 sectors each, make 4194304.
      EXPECT_EQ(e.stat.size, 2u * (1u << 21));
    }
  sceDclose(d);
  EXPECT_TRUE(seen);

  // Attribute area: written with the full password, read with either.
  fd = sceOpen("hdd0:GAME,secret1,secret1", SCE_RDWR);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(sceWrite(fd, "icon", 4), 4);
  sceClose(fd);
  EXPECT_EQ(sceOpen("hdd0:GAME,wrong", SCE_RDONLY), -SCE_EACCES);

  // The zone size is passed as four little-endian bytes, so the 0x01 in the third place is 1 <<
  // 16.
  u8 zone[4] = {0x00, 0x00, 0x01, 0x00};  // 65536
  EXPECT_EQ(sceMount("pfs1:", "hdd0:GAME,secret1", 0, nullptr, 0), -SCE_EINVAL);  // unformatted
  // The wrong password is turned away before the right one is used, so a refused format is seen to
  // leave the partition usable.
  EXPECT_EQ(sceFormat("pfs:", "hdd0:GAME,wrong", zone, 4), -SCE_EACCES);
  ASSERT_EQ(sceFormat("pfs:", "hdd0:GAME,secret1", zone, 4), 0);

  struct MountCase {
    const char* fsdev;
    const char* blockdev;
    int expect;
  } mounts[] = {
      {"pfs1:", "hdd0:GAME,wrong", -SCE_EACCES},
      {"pfs1:", "hdd0:GAME", -SCE_EACCES},
      {"pfs1:", "hdd0:NONE,secret1", -SCE_ENOENT},
      {"pfs7:", "hdd0:GAME,secret1", -SCE_ENODEV},
      {"pfs1:", "hdd0:../GAME,secret1", -SCE_EINVAL},
      {"pfs1:", "hdd0:GAME,secret1", 0},
      {"pfs2:", "hdd0:GAME,secret1", -SCE_EBUSY},  // mounted already
  };
  for (auto& m : mounts) {
    SCOPED_TRACE(std::string(m.fsdev) + " " + m.blockdev);
    // The cases share state and run in order. The refused ones leave pfs1: free, the sixth mounts
    // GAME there, and the seventh fails because a partition can be mounted in one place only.
    EXPECT_EQ(sceMount(m.fsdev, m.blockdev, 0, nullptr, 0), m.expect);
  }

  EXPECT_EQ(sceDevctl("pfs1:", SCE_PFS_ZONE_SIZE, nullptr, 0, nullptr, 0), 65536);
  int freeBefore = sceDevctl("pfs1:", SCE_PFS_ZONE_FREE, nullptr, 0, nullptr, 0);
  EXPECT_GT(freeBefore, 0);
  // 1G divided into 64 KiB zones is 16384, and the sub-partition doubles it. The free count may be
  // lower but never higher.
  EXPECT_LE(freeBefore, 2 * 16384);
  fd = sceOpen("pfs1:/data.bin", SCE_WRONLY | SCE_CREAT | SCE_TRUNC, 0777);
  ASSERT_GE(fd, 0);
  // One byte more than a zone, so the file takes two zones and the free count below falls by 2.
  std::vector<char> blob(65537, 'x');
  EXPECT_EQ(sceWrite(fd, blob.data(), int(blob.size())), int(blob.size()));
  EXPECT_EQ(sceDevctl("pfs1:", SCE_PFS_ZONE_FREE, nullptr, 0, nullptr, 0), freeBefore - 2);
  EXPECT_EQ(sceUmount("pfs1:"), -SCE_EBUSY);           // a file is open on it
  EXPECT_EQ(sceRemove("hdd0:GAME,secret1"), -SCE_EBUSY);
  // Ends the busy state without the test closing fd. The descriptor becomes invalid, and after
  // that the unmount is allowed.
  EXPECT_EQ(sceDevctl("pfs1:", SCE_PFS_CLOSE_ALL, nullptr, 0, nullptr, 0), 0);
  EXPECT_EQ(sceWrite(fd, "x", 1), -SCE_EBADF);          // closed by the close-all
  EXPECT_EQ(sceSync("pfs1:", 0), 0);
  // One sync has reached pfs1 so far.
  EXPECT_EQ(io::syncCount("pfs1"), 1);
  EXPECT_EQ(sceUmount("pfs1:"), 0);
  EXPECT_EQ(sceUmount("pfs1:"), -SCE_ENODEV);
  EXPECT_EQ(sceOpen("pfs1:/data.bin", SCE_RDONLY), -SCE_ENODEV);
  EXPECT_EQ(sceSync("pfs1:", 0), -SCE_ENODEV);

  // Mounted again elsewhere, the data is still there.
  ASSERT_EQ(sceMount("pfs0:", "hdd0:GAME,secret1", 0, nullptr, 0), 0);
  IoStat st;
  EXPECT_EQ(sceGetstat("pfs0:/data.bin", &st), 0);
  EXPECT_EQ(st.size, 65537u);
  ASSERT_EQ(sceUmount("pfs0:"), 0);

  // A wrong password removes nothing, and the partition is still there for the right one on the
  // next line.
  EXPECT_EQ(sceRemove("hdd0:GAME,wrong"), -SCE_EACCES);
  EXPECT_EQ(sceRemove("hdd0:GAME,secret1"), 0);
  EXPECT_FALSE(exists("hdd0/GAME"));
  EXPECT_EQ(sceRemove("hdd0:GAME,secret1"), -SCE_ENOENT);
}

TEST_F(IoTest, ReadPasswordAndReadOnlyMount) {
  // The full and read passwords differ here. The read password cannot format, and it can mount
  // only when SCE_MT_RDONLY is given.
  int fd = sceOpen("hdd0:P,full1234,read5678,128M,PFS", SCE_RDWR | SCE_CREAT);
  ASSERT_GE(fd, 0);
  sceClose(fd);
  ASSERT_EQ(sceFormat("pfs:", "hdd0:P,full1234", nullptr, 0), 0);
  EXPECT_EQ(sceFormat("pfs:", "hdd0:P,read5678", nullptr, 0), -SCE_EACCES);
  EXPECT_EQ(sceMount("pfs0:", "hdd0:P,read5678", 0, nullptr, 0), -SCE_EACCES);
  ASSERT_EQ(sceMount("pfs0:", "hdd0:P,read5678", SCE_MT_RDONLY, nullptr, 0), 0);
  // A read-only mount refuses new files and new directories with -SCE_EACCES, whatever the flags
  // of the open.
  EXPECT_EQ(sceOpen("pfs0:/x", SCE_WRONLY | SCE_CREAT), -SCE_EACCES);
  EXPECT_EQ(sceMkdir("pfs0:/d", 0777), -SCE_EACCES);
  // The format was given no arguments, so the zone size is the default of 8192.
  EXPECT_EQ(sceDevctl("pfs0:", SCE_PFS_ZONE_SIZE, nullptr, 0, nullptr, 0), 8192);
  EXPECT_EQ(sceUmount("pfs0:"), 0);

  // A partition made without a password opens without one.
  fd = sceOpen("hdd0:__sysconf,,,128M,PFS", SCE_RDWR | SCE_CREAT);
  ASSERT_GE(fd, 0);
  sceClose(fd);
  ASSERT_EQ(sceFormat("pfs:", "hdd0:__sysconf", nullptr, 0), 0);
  EXPECT_EQ(sceMount("pfs0:", "hdd0:__sysconf", 0, nullptr, 0), 0);
}

TEST_F(IoTest, DriveStatusAndSpace) {
  // The host file sets the drive's size, replacing the default. It is small enough that a few
  // partitions fill it.
  put("hdd0/drive.inf", "sectors=2000000\nformatted=1\n");
  EXPECT_EQ(sceDevctl("hdd0:", SCE_HDD_TOTAL_SECTORS, nullptr, 0, nullptr, 0), 2000000);
  int fd = sceOpen("hdd0:A,p,p,512M,PFS", SCE_RDWR | SCE_CREAT);  // 1048576 sectors
  ASSERT_GE(fd, 0);
  // 2000000 - 1048576 leaves 951424 sectors. Another 512M does not fit, but 256M, or 524288
  // sectors, does, and 427136 remain.
  EXPECT_EQ(sceIoctl2(fd, SCE_HDD_ADD_SUB, "512M", 5, nullptr, 0), -SCE_ENOSPC);
  EXPECT_EQ(sceIoctl2(fd, SCE_HDD_ADD_SUB, "256M", 5, nullptr, 0), 0);
  sceClose(fd);
  EXPECT_EQ(sceOpen("hdd0:B,p,p,512M,PFS", SCE_RDWR | SCE_CREAT), -SCE_ENOSPC);
  // A creation refused for lack of space must leave no directory behind, or the name would later
  // seem taken.
  EXPECT_FALSE(exists("hdd0/B"));
  // 100M is refused as a size, not for space: 204800 sectors would fit in what remains. The slash
  // in the next line's name is refused as well, since a partition's name is also a directory's
  // name on the host.
  EXPECT_EQ(sceOpen("hdd0:B,p,p,100M,PFS", SCE_RDWR | SCE_CREAT), -SCE_EINVAL);
  EXPECT_EQ(sceOpen("hdd0:B/x,p,p,128M,PFS", SCE_RDWR | SCE_CREAT), -SCE_EINVAL);
  fd = sceOpen("hdd0:A,p", SCE_RDONLY);  // a sub-partition needs write access
  // 128M is 262144 sectors and would fit, so the refusal comes from the read-only descriptor.
  EXPECT_EQ(sceIoctl2(fd, SCE_HDD_ADD_SUB, "128M", 5, nullptr, 0), -SCE_EACCES);
  sceClose(fd);

  // Rewriting the file while the test runs changes the next answer: status 1 for an unformatted
  // drive, then 3 once the drive's directory is gone.
  put("hdd0/drive.inf", "formatted=0\n");
  EXPECT_EQ(sceDevctl("hdd0:", SCE_HDD_STATUS, nullptr, 0, nullptr, 0), 1);
  std::filesystem::remove_all(root_ + "/hdd0");
  EXPECT_EQ(sceDevctl("hdd0:", SCE_HDD_STATUS, nullptr, 0, nullptr, 0), 3);
  EXPECT_EQ(sceDopen("hdd0:"), -SCE_ENODEV);
}

TEST_F(IoTest, InjectedErrors) {
  makeMounted("GAME", "pw", "pfs1:");
  int fd = sceOpen("pfs1:/f", SCE_RDWR | SCE_CREAT);
  ASSERT_GE(fd, 0);
  sceWrite(fd, "abcdef", 6);
  sceLseek(fd, 0, SCE_SEEK_SET);

  // The third read on pfs1: answers -5 twice; reads elsewhere are untouched.
  io::injectFault({io::Call::read, "pfs1", 2, 2, -SCE_EIO});
  char b[2];
  std::vector<int> results;
  // A second descriptor on another device is read in step with the first. "hello" has five bytes,
  // enough for exactly the five reads in the loop.
  int host = sceOpen("host0:/a.txt", SCE_RDONLY);
  for (int i = 0; i < 5; ++i) {
    results.push_back(sceRead(fd, b, 1));
    EXPECT_EQ(sceRead(host, b, 1), 1);
  }
  // Skip 2 lets two reads through, times 2 fails the next two, and the fifth works again.
  EXPECT_EQ(results, (std::vector<int>{1, 1, -5, -5, 1}));
  char c;
  sceLseek(fd, 2, SCE_SEEK_SET);
  EXPECT_EQ(sceRead(fd, &c, 1), 1);
  EXPECT_EQ(c, 'c');  // a failed call moved nothing

  io::clearFaults();
  // Call::any matches the directory open below. With skip 0 and times 1 the first call fails, and
  // the same call then succeeds.
  io::injectFault({io::Call::any, "cdrom0", 0, 1, -SCE_EIO});
  EXPECT_EQ(sceDopen("cdrom0:"), -SCE_EIO);
  int d = sceDopen("cdrom0:");
  EXPECT_GE(d, 0);
  sceDclose(d);
  io::clearFaults();
  io::injectFault({io::Call::open, "", 0, 1, -SCE_ENODEV});
  EXPECT_EQ(sceOpen("host0:/a.txt", SCE_RDONLY), -SCE_ENODEV);
  sceClose(fd);
  sceClose(host);
}

// A fault's text (the --io-fault option) names its call, device, skip, times and code; each
// call name reaches its own call.
TEST(FaultText, ReadsEachPartAndRefusesBadOnes) {
  struct Good {
    const char* text;
    io::Call call;
    const char* device;
    int skip, times, code;
  };
  // Times and code may be left out, and then they are 1 and -SCE_EIO: "write,pfs1,2" skips two
  // writes and fails one. "sync,pfs1,0,1,-22" gives all five parts.
  const Good good[] = {
      {"write,pfs1,2", io::Call::write, "pfs1", 2, 1, -SCE_EIO},
      {"any,,0,3", io::Call::any, "", 0, 3, -SCE_EIO},
      {"sync,pfs1,0,1,-22", io::Call::sync, "pfs1", 0, 1, -22},
      {"open,host0,5,2,-19", io::Call::open, "host0", 5, 2, -19},
      {"devctl,hdd0,1", io::Call::devctl, "hdd0", 1, 1, -SCE_EIO},
      {"dread,cdrom0,0", io::Call::dread, "cdrom0", 0, 1, -SCE_EIO},
      {"umount,pfs0,0", io::Call::umount, "pfs0", 0, 1, -SCE_EIO},
  };
  for (const Good& g : good) {
    io::Fault f;
    std::string error;
    ASSERT_TRUE(io::parseFault(g.text, &f, &error)) << g.text << ": " << error;
    EXPECT_EQ(f.call, g.call) << g.text;
    EXPECT_EQ(f.device, g.device) << g.text;
    EXPECT_EQ(f.skip, g.skip) << g.text;
    EXPECT_EQ(f.times, g.times) << g.text;
    EXPECT_EQ(f.code, g.code) << g.text;
  }
  // Refused are missing parts, unknown call names, a negative or non-numeric skip, trailing
  // characters as in "2x", and a number too large to hold. So are zero times, a code that is not
  // negative, and a sixth part.
  const char* bad[] = {"",           "write",          "write,pfs1",       "fly,pfs1,0",  "write,pfs1,-1",
                       "write,pfs1,x", "write,pfs1,0,0", "write,pfs1,0,1,5", "write,pfs1,0,1,0",
                       "write,pfs1,0,1,-5,9", "write,pfs1,2x", "write,pfs1,99999999999"};
  for (const char* text : bad) {
    std::string error;
    EXPECT_FALSE(io::parseFault(text, nullptr, &error)) << text;
    // The error quotes the text it refused, so a user can see which option was wrong.
    EXPECT_NE(error.find(text), std::string::npos) << error;
  }
}

TEST_F(IoTest, NoWaitRequestsArePolled) {
  eetest::Scenario s;
  std::string got;
  std::vector<int> seen;
  s.run([&] {
    // Polls a descriptor until its request is no longer running, then returns the request's
    // result. Waiting for the vertical sync between polls lets time pass for the I/O side; one
    // poll is the most it should take.
    auto wait = [&](int fd) {
      int result = 0;
      int polls = 0;
      while (sceIoctl(fd, SCE_FS_EXECUTING, &result) == 1) {
        ++polls;
        sceGsSyncV(0);
      }
      EXPECT_LE(polls, 1);  // the stepped clock waits for the I/O side
      return result;
    };
    int fd = sceOpen("host0:/a.txt", SCE_RDONLY | SCE_NOWAIT);
    ASSERT_GE(fd, 0);
    seen.push_back(wait(fd));
    // Zeroed, so that the five bytes read are followed by a terminator and the buffer can be used
    // as a string.
    char buf[16] = {};
    seen.push_back(sceRead(fd, buf, 16));
    seen.push_back(wait(fd));
    // Copied only after the wait, because the read has merely been started when sceRead returns 0.
    got = buf;
    // The seek answers with the new offset directly, so no wait follows it.
    seen.push_back(sceLseek(fd, 1, SCE_SEEK_SET));
    EXPECT_EQ(sceClose(fd), 0);

    // Opening a missing file still returns a descriptor. The error appears as the result of the
    // wait, reads then give -SCE_EBADF, and the descriptor still has to be closed.
    int bad = sceOpen("host0:/none.txt", SCE_RDONLY | SCE_NOWAIT);
    ASSERT_GE(bad, 0);
    seen.push_back(wait(bad));
    seen.push_back(sceRead(bad, buf, 1));
    EXPECT_EQ(sceClose(bad), 0);
  });
  // An ASSERT that fails inside the function above leaves only that function. The count is checked
  // here before the results are indexed.
  ASSERT_GE(seen.size(), 6u);
  EXPECT_GT(seen[0], 0);          // the open's result is the descriptor
  EXPECT_EQ(seen[1], 0);          // started
  EXPECT_EQ(seen[2], 5);          // bytes read
  EXPECT_EQ(got, "hello");
  EXPECT_EQ(seen[3], 1);
  EXPECT_EQ(seen[4], -SCE_ENOENT);
  EXPECT_EQ(seen[5], -SCE_EBADF);
}

TEST(Sha256, KnownAnswers) {
  struct Case {
    std::string in;
    const char* hex;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
  };
  for (auto& c : cases) {
    auto d = console::digest::sha256(c.in.data(), c.in.size());
    EXPECT_EQ(console::digest::toHex(d.data(), d.size()), c.hex);
  }
}

}  // namespace
