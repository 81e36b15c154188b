// A console root in a fresh temporary directory, with helpers to lay out host files.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "console/io/io.h"

namespace iotest {

class RootFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tzvm-io-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    for (const char* d : {"cdrom0", "host0", "mc0", "hdd0"})
      std::filesystem::create_directory(root_ + "/" + d);
    console::io::reset();
    console::io::setRoot(root_);
  }
  void TearDown() override {
    console::io::reset();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  // Writes a host file below the root (making its directories).
  void put(const std::string& rel, const std::string& data) {
    std::filesystem::path p = root_ + "/" + rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << data;
  }
  std::string get(const std::string& rel) {
    std::ifstream in(root_ + "/" + rel, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool exists(const std::string& rel) { return std::filesystem::exists(root_ + "/" + rel); }

  // Creates, formats and mounts partition NAME (password pw) on "pfs1:"; the host directory
  // "pfs1:" then shows.
  std::string mountPartition(const std::string& name, const std::string& pw) {
    std::string spec = "hdd0:" + name + "," + pw + "," + pw + ",1G,PFS";
    int fd = sceOpen(spec.c_str(), SCE_RDWR | SCE_CREAT);
    EXPECT_GE(fd, 0);
    sceClose(fd);
    std::string block = "hdd0:" + name + "," + pw;
    EXPECT_EQ(sceFormat("pfs:", block.c_str(), nullptr, 0), 0);
    EXPECT_EQ(sceMount("pfs1:", block.c_str(), 0, nullptr, 0), 0);
    return console::io::deviceDirectory("pfs1");
  }

  std::string root_;
};

}  // namespace iotest
