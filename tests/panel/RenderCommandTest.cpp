// areatool render: the panel of an area folder drawn into an image file.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "PanelFixture.h"
#include "core/Files.h"
#include "screen/Palette.h"
#include "tools/areatool/Commands.h"

namespace verno {
namespace {

namespace fs = std::filesystem;

// Each test works in a folder of its own under the system's temp path, with an area folder inside
// that holds the fixture panel. Render runs the tool in this process; the tests then judge its
// return code, its error stream and the bytes of the picture it wrote.
class RenderCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / ("verno-render-" + std::string(info->name()));
    // A run that was broken off leaves its folder behind; an old picture in it could pass for a
    // new one.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "area");
    // The unnamed stream closes at the end of the statement, so the data is on disk before Render
    // reads it.
    std::ofstream(dir_ / "area" / "topoQ7.dat", std::ios::binary) << testing::ReadFixture("panel.dat");
  }
  void TearDown() override {
    // With an error code remove_all reports a failure instead of throwing it out of TearDown.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  // Returns the tool's exit code. Both streams are emptied first, so a test that calls it in a
  // loop sees the messages of the last call only.
  int Render(std::vector<std::string> options) {
    areatool::Args args = {"render", (dir_ / "area").string()};
    args.insert(args.end(), options.begin(), options.end());
    out_.str(""), err_.str("");
    return areatool::RunAreaTool(args, out_, err_);
  }
  fs::path File(std::string_view name) const { return dir_ / std::string(name); }

  static std::string Bytes(const fs::path& file) { return ReadWholeFile(file).value_or(""); }
  // The bytes pass through uint8_t because a signed char of 0x80 or more would spread its sign
  // over the higher bytes. 20 03 00 00 gives 0x320, which is 800.
  static std::uint32_t Little(const std::string& b, std::size_t at) {
    return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8 |
           static_cast<std::uint8_t>(b[at + 2]) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 3])) << 24;
  }
  static std::uint32_t Big(const std::string& b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at])) << 24 |
           static_cast<std::uint8_t>(b[at + 1]) << 16 | static_cast<std::uint8_t>(b[at + 2]) << 8 |
           static_cast<std::uint8_t>(b[at + 3]);
  }
  // Colour of pixel (x, y) of a 24-bit BMP as 0xRRGGBB.
  static std::uint32_t BmpPixel(const std::string& bmp, int x, int y) {
    const std::uint32_t width = Little(bmp, 18), height = Little(bmp, 22);
    // BMP rows are padded to a multiple of four bytes: 5 pixels take 15 bytes and are stored in
    // 16.
    const std::uint32_t stride = (width * 3 + 3) / 4 * 4;
    // Rows are stored bottom up, so y = 0 is the last one; at 800 x 600 it starts 599 * 2400 bytes
    // after the pixel data begins.
    const std::size_t at = Little(bmp, 10) + (height - 1 - static_cast<std::uint32_t>(y)) * stride + 3 * x;
    return static_cast<std::uint8_t>(bmp[at + 2]) << 16 | static_cast<std::uint8_t>(bmp[at + 1]) << 8 |
           static_cast<std::uint8_t>(bmp[at]);
  }

  fs::path dir_;
  std::ostringstream out_, err_;
};

TEST_F(RenderCommand, WrongArgumentsAreAUsageError) {
  // In order: no output, an option without its value, a scale alone, an unsupported file type, two
  // bad times, two bad scales and an unknown option.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"-o"},
      {"--scale", "2"},
      {"-o", File("a.jpg").string()},
      {"-o", File("a.png").string(), "--time", "25:00"},
      {"-o", File("a.png").string(), "--time", "1200"},
      {"-o", File("a.png").string(), "--scale", "0"},
      {"-o", File("a.png").string(), "--scale", "x"},
      {"-o", File("a.png").string(), "--colour", "1"},
  };
  for (const auto& options : cases) {
    EXPECT_EQ(Render(options), 2) << ::testing::PrintToString(options);
    EXPECT_NE(err_.str().find("usage: areatool render"), std::string::npos);
  }
  EXPECT_FALSE(fs::exists(File("a.png")));
}

TEST_F(RenderCommand, AnAreaWithoutATopologyFileFails) {
  // The folder itself stays, so the arguments are valid and the exit code is 1, not the 2 of a
  // usage error.
  fs::remove(dir_ / "area" / "topoQ7.dat");
  EXPECT_EQ(Render({"-o", File("a.bmp").string()}), 1);
  EXPECT_FALSE(fs::exists(File("a.bmp")));
}

// Scale 2 repeats every pixel of the scale-1 picture in a block of 2 x 2.
TEST_F(RenderCommand, EnlargedPictureRepeatsEveryPixel) {
  ASSERT_EQ(Render({"-o", File("one.bmp").string()}), 0) << err_.str();
  ASSERT_EQ(Render({"--scale", "2", "-o", File("two.bmp").string()}), 0) << err_.str();
  const std::string one = Bytes(File("one.bmp")), two = Bytes(File("two.bmp"));
  ASSERT_EQ(Little(one, 18), 800u);
  ASSERT_EQ(Little(two, 18), 1600u);
  ASSERT_EQ(Little(two, 22), 1200u);
  int lit = 0;
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 800; ++x) {
      const std::uint32_t p = BmpPixel(one, x, y);
      // Counts the pixels that are not black; two wholly black pictures would pass the comparison
      // below.
      lit += p != 0;
      // Pixel (30, 150), for example, must reappear at (60, 300), (61, 300), (60, 301) and (61,
      // 301).
      for (const auto& [dx, dy] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}})
        ASSERT_EQ(BmpPixel(two, 2 * x + dx, 2 * y + dy), p) << x << ',' << y;
    }
  }
  EXPECT_GT(lit, 500);  // the station is there
  EXPECT_EQ(BmpPixel(one, 30, 150), kDefaultPalette[8]) << "the free track the fixture draws at y = 150";
}

TEST_F(RenderCommand, PngAtScaleThreeHoldsWholeRows) {
  // The extension is in capitals here, and must still select PNG.
  ASSERT_EQ(Render({"-o", File("three.PNG").string(), "--scale", "3", "--time", "06:30"}), 0) << err_.str();
  const std::string png = Bytes(File("three.PNG"));
  ASSERT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n"));
  ASSERT_EQ(png.substr(12, 4), "IHDR");
  EXPECT_EQ(Big(png, 16), 2400u);
  EXPECT_EQ(Big(png, 20), 1800u);
  const std::size_t idat = png.find("IDAT");
  ASSERT_NE(idat, std::string::npos);
  // A PNG chunk is its length, its type and then its data, so the length stands four bytes before
  // the type. Only this one chunk is unpacked, so it has to hold the whole picture.
  const std::uint32_t length = Big(png, idat - 4);
  // Each row is one filter byte and 2400 pixels of three bytes, 7201 bytes in all.
  std::string rows(1800 * (1 + 2400 * 3), '\0');
  // Goes in as the room in the buffer and comes back as the bytes unpacked. Too much data makes
  // uncompress fail, too little shows in the comparison of sizes.
  uLongf size = rows.size();
  ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(rows.data()), &size,
                       reinterpret_cast<const Bytef*>(png.data() + idat + 4), length),
            Z_OK);
  EXPECT_EQ(size, rows.size());
}

// The clock shows the chosen time; nothing else changes with it.
TEST_F(RenderCommand, TheTimeShowsOnTheClockOnly) {
  ASSERT_EQ(Render({"-o", File("noon.bmp").string()}), 0);
  ASSERT_EQ(Render({"--time", "06:30", "-o", File("morning.bmp").string()}), 0);
  const std::string noon = Bytes(File("noon.bmp")), morning = Bytes(File("morning.bmp"));
  int clockDiffers = 0;
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 800; ++x) {
      if (BmpPixel(noon, x, y) == BmpPixel(morning, x, y)) continue;
      // The clock lies in the top left corner, 64 pixels wide and 16 high.
      ASSERT_TRUE(x < 64 && y < 16) << x << ',' << y;
      ++clockDiffers;
    }
  }
  // Without this the test would also pass if the time option had no effect.
  EXPECT_GT(clockDiffers, 0);
}

}  // namespace
}  // namespace verno
