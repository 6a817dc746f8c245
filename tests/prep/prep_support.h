// Helpers of the preparation tool's tests: scratch corpora on disk and an
// independent reader of the index records.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace prep_test {

namespace fs = std::filesystem;

inline std::string readBytes(const fs::path& p) {
  std::string bytes;
  if (std::FILE* f = std::fopen(p.string().c_str(), "rb")) {
    char buf[65536];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
    std::fclose(f);
  }
  return bytes;
}

inline void writeBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A fresh directory for one test, removed at the end.
class ScratchDir {
 public:
  ScratchDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("sermota-prep-") + info->test_suite_name() + "-" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    // Unique per run: several builds of the tests may run at the same time.
    std::random_device random;
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    name += "-" + std::to_string(random()) + "-" + std::to_string(stamp);
    path_ = fs::temp_directory_path() / name;
    fs::create_directories(path_);
  }
  ~ScratchDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const fs::path& path() const { return path_; }
  std::string base(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

// One index record as the program's readers see it.
struct Record {
  std::string word;
  std::vector<std::int64_t> fields;
  std::vector<std::string> marks;  // "" where the field has no mark
  std::int64_t offset = 0;         // offset of its first byte in the file
};

// Parses ALP/HIE/FCO records ("word f[ mark]/.../*"), or H<p> records
// ("word f*") when slashFields is false.
inline std::vector<Record> parseRecords(const std::string& bytes, bool slashFields = true) {
  std::vector<Record> out;
  std::size_t i = 0;
  while (i < bytes.size()) {
    Record r;
    r.offset = static_cast<std::int64_t>(i);
    const std::size_t space = bytes.find(' ', i);
    const std::size_t star = bytes.find('*', i);
    if (space == std::string::npos || star == std::string::npos || space > star) {
      ADD_FAILURE() << "malformed record at " << i;
      return out;
    }
    r.word = bytes.substr(i, space - i);
    const std::string body = bytes.substr(space + 1, star - space - 1);
    if (slashFields) {
      std::size_t j = 0;
      while (j < body.size()) {
        const std::size_t slash = body.find('/', j);
        if (slash == std::string::npos) {
          ADD_FAILURE() << "field without slash in " << r.word;
          return out;
        }
        const std::string field = body.substr(j, slash - j);
        const std::size_t sp = field.find(' ');
        r.fields.push_back(std::stoll(field.substr(0, sp)));
        r.marks.push_back(sp == std::string::npos ? "" : field.substr(field.find_first_not_of(' ', sp)));
        j = slash + 1;
      }
    } else {
      r.fields.push_back(std::stoll(body));
      r.marks.emplace_back();
    }
    out.push_back(r);
    i = star + 1;
  }
  return out;
}

}  // namespace prep_test
