#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/ByteReader.h"
#include "common/FileImage.h"
#include "support/TempDir.h"

namespace qln {
namespace {

std::span<const std::uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t *>(text.data()), text.size()};
}

TEST(FileImage, ReadsTheWholeFile) {
  test::TempDir dir;
  std::string content(100000, 'x');
  content[0] = 'A';
  content.back() = 'Z';
  FileImage image;
  ASSERT_EQ(image.Load(dir.WriteText("movie.ild", content).c_str()), FileImage::Result::Read);
  ASSERT_EQ(image.Bytes().size(), content.size());
  EXPECT_EQ(image.Bytes().front(), 'A');
  EXPECT_EQ(image.Bytes().back(), 'Z');
}

TEST(FileImage, MissingEmptyAndDirectoryYieldNoBytes) {
  test::TempDir dir;
  FileImage image;
  EXPECT_EQ(image.Load(dir.File("missing.ild").c_str()), FileImage::Result::NoBytes);
  EXPECT_FALSE(std::filesystem::exists(dir.File("missing.ild"))) << "reading must not create the file";
  EXPECT_EQ(image.Load(dir.WriteText("empty.ild", "").c_str()), FileImage::Result::NoBytes);
  EXPECT_EQ(image.Load(dir.Path().string().c_str()), FileImage::Result::NoBytes);
  EXPECT_TRUE(image.Bytes().empty());
}

TEST(WriteWholeFile, ReplacesAnExistingFileAndLeavesNoTemporary) {
  test::TempDir dir;
  const std::string path = dir.WriteText("out.zpm", "old content that is longer");
  ASSERT_TRUE(WriteWholeFile(path.c_str(), AsBytes("new")));
  EXPECT_EQ(test::ReadBytes(path), "new");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(WriteWholeFile, FailsWithoutTouchingAnythingWhenTheFolderIsMissing) {
  test::TempDir dir;
  EXPECT_FALSE(WriteWholeFile(dir.File("no/such/folder/out.zpm").c_str(), AsBytes("data")));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 0);
}

TEST(ByteReader, NeverHandsOutBytesBeyondTheEnd) {
  const std::uint8_t bytes[] = {1, 2, 3, 4, 5};
  ByteReader reader(bytes);
  EXPECT_EQ(reader.Take(2).size(), 2u);
  EXPECT_TRUE(reader.Take(4).empty()) << "only three bytes are left";
  EXPECT_EQ(reader.Position(), 2u) << "a refused take consumes nothing";
  const auto rest = reader.Take(3);
  ASSERT_EQ(rest.size(), 3u);
  EXPECT_EQ(rest[2], 5);
  EXPECT_TRUE(reader.AtEnd());
}

}  // namespace
}  // namespace qln
