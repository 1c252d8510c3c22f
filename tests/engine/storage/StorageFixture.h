/*
 * Base for storage tests that work on real files: SetUp makes a uniquely named folder, TearDown
 * deletes it with its contents, and two static helpers read and write whole files as raw bytes.
 */
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/log/Logger.h"

namespace haunt::test {

// A fresh folder per test and a logger whose lines can be counted.
class StorageFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "haunt-storage-XXXXXX").string();
    // mkdtemp replaces the XXXXXX inside the buffer itself, so dir is taken from tmpl after the
    // call.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  int Count(LogLevel level) const {
    int n = 0;
    for (auto& line : log.Recent()) n += line.level == level;
    return n;
  }

  static std::string Slurp(const std::filesystem::path& p) {
    // A file that can't be opened reads as an empty string.
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static void Spit(const std::filesystem::path& p, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // the function returns.
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
  }

  std::filesystem::path dir;
  Logger log;
};

}  // namespace haunt::test
