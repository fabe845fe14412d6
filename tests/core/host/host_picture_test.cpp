// Paths the host's photo picker names: plain paths are read, anything that would reach elsewhere
// is refused before a byte is read.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/host/host_picture.h"
#include "engine/debug_log.h"

namespace lumivale {
namespace {

TEST(HostPictureTest, OnlyPlainPathsAreTaken) {
  engine::LogCapture log;
  // Refused are an empty path, a ".." step, a "?" or "#", and a colon before the first slash. That
  // is why "content:x" is out while "photos/a:b.png" is taken.
  const struct {
    const char* path;
    bool taken;
  } cases[] = {
      {"/sdcard/DCIM/emblem.png", true},
      {"gang/2/4567.png", true},
      {"photos/a:b.png", true},  // a colon after a slash names no scheme
      {"", false},
      {"/sdcard/../data/x.png", false},
      {"..", false},
      {"user/1.png?default=x", false},
      {"user/1.png#top", false},
      {"file:///etc/passwd", false},
      {"http://elsewhere/x.png", false},
      {"content:x", false},
  };
  for (const auto& c : cases) EXPECT_EQ(HostPicture::acceptedPath(c.path), c.taken) << c.path;
  EXPECT_TRUE(log.contains(engine::LogChannel::Warning, "picture path refused"));
  EXPECT_EQ(HostPicture::localUrl("/a/b.png"), "file:///a/b.png");
  // Building a URL applies the same rule, so a refused path gives no URL at all.
  EXPECT_EQ(HostPicture::localUrl("../b.png"), std::nullopt);
}

TEST(HostPictureTest, ALocalFileIsReadWholeAndAMissingOrEmptyOneIsNot) {
  engine::LogCapture log;
  const auto folder = std::filesystem::temp_directory_path() / ("host-picture-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  // The length is given because the text contains a zero byte: without it the string would end
  // there after 8 of its 13 bytes.
  const std::string bytes("\x89PNG\r\n\x1a\n\0data", 13);
  std::ofstream((folder / "p.png").string(), std::ios::binary) << bytes;
  // Opening the stream without writing is enough to create an empty file.
  std::ofstream((folder / "empty.png").string(), std::ios::binary);

  auto read = HostPicture::readLocal((folder / "p.png").string());
  ASSERT_TRUE(read);
  EXPECT_EQ(std::string(read->begin(), read->end()), bytes);
  // An empty file gives the same answer as a missing one, so a caller that gets a result has at
  // least one byte.
  EXPECT_EQ(HostPicture::readLocal((folder / "empty.png").string()), std::nullopt);
  EXPECT_EQ(HostPicture::readLocal((folder / "none.png").string()), std::nullopt);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace lumivale
