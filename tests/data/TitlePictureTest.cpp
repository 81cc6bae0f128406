/*
 * Exercises DecodeJpeg and DrawTitlePicture on pictures that libjpeg compresses in memory, so no
 * image file has to be kept with the tests. MakeJpeg turns a colour function into JPEG bytes,
 * which go to the decoder directly or, through files in a temporary folder, to the drawing
 * function. JPEG is lossy, so picture colours are compared through Near, while sizes, limits and
 * the pixels around the picture are compared exactly.
 */
#include "data/TitlePicture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include "world/World.h"

namespace verno {
namespace {

// Red sits in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: 0xff8000 splits into 255, 128
// and 0.
int RedOf(Rgb c) {
  return static_cast<int>((c >> 16) & 0xff);
}
int GreenOf(Rgb c) {
  return static_cast<int>((c >> 8) & 0xff);
}
int BlueOf(Rgb c) {
  return static_cast<int>(c & 0xff);
}

// A baseline JPEG of width x height pixels coloured by colour(x, y), at the best quality.
std::string MakeJpeg(int width, int height, const std::function<Rgb(int, int)>& colour) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  // A null buffer of size 0 makes libjpeg allocate the output with malloc and enlarge it as
  // needed. The memory then belongs to this function; jpeg_destroy_compress does not free it.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space, so that is set first; the quality follows because the
  // defaults set the quantization tables anew.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 100, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * 3);
  while (info.next_scanline < info.image_height) {
    const int y = static_cast<int>(info.next_scanline);
    for (int x = 0; x < width; ++x) {
      const Rgb c = colour(x, y);
      row[3 * x] = static_cast<JSAMPLE>(RedOf(c));
      row[3 * x + 1] = static_cast<JSAMPLE>(GreenOf(c));
      row[3 * x + 2] = static_cast<JSAMPLE>(BlueOf(c));
    }
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // buffer and size are final only after jpeg_finish_compress, so the copy cannot be taken
  // earlier.
  std::string bytes(reinterpret_cast<const char*>(buffer), size);
  std::free(buffer);
  return bytes;
}

// Red on the left half, blue on the right: blocks of 8 pixels keep the halves clean.
Rgb Halves(int x, int width) {
  return x < width / 2 ? MakeRgb(255, 0, 0) : MakeRgb(0, 0, 255);
}

bool Near(Rgb a, Rgb b) {
  // Allows 8 steps in each channel: 247 still passes for 255, 246 does not.
  auto close = [](int p, int q) { return std::abs(p - q) <= 8; };
  return close(RedOf(a), RedOf(b)) && close(GreenOf(a), GreenOf(b)) && close(BlueOf(a), BlueOf(b));
}

TEST(TitlePicture, AJpegDecodesToItsSizeAndColours) {
  const std::string jpeg = MakeJpeg(32, 16, [](int x, int) { return Halves(x, 32); });
  std::string error;
  const auto picture = DecodeJpeg(jpeg, 720, 560, error);
  ASSERT_TRUE(picture) << error;
  EXPECT_EQ(picture->width, 32);
  EXPECT_EQ(picture->height, 16);
  ASSERT_EQ(picture->pixels.size(), 32u * 16u);
  EXPECT_TRUE(Near(picture->pixels[2], MakeRgb(255, 0, 0)));
  // Pixels lie row by row from the top: 15 * 32 + 29 is column 29 of the last row.
  EXPECT_TRUE(Near(picture->pixels[15 * 32 + 29], MakeRgb(0, 0, 255)));
}

TEST(TitlePicture, WhatLibjpegCannotDecodeOrWhatDoesNotFitGivesNone) {
  const std::string good = MakeJpeg(64, 64, [](int x, int) { return Halves(x, 64); });
  struct Case {
    const char* what;
    std::string bytes;
    int maxWidth, maxHeight;
  };
  // The PNG bytes contain zeros, hence the explicit length 16. When data end early, libjpeg only
  // warns and supplies an end marker itself, so refusing the truncated file and the one without
  // its marker takes more than waiting for a libjpeg error. 721 and 561 are one pixel over the
  // limits.
  const Case cases[] = {
      {"empty", "", 720, 560},
      {"text", "this is not a picture", 720, 560},
      {"a PNG", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), 720, 560},
      {"header only", good.substr(0, 200), 720, 560},
      {"truncated", good.substr(0, good.size() / 2), 720, 560},
      {"no end marker", good.substr(0, good.size() - 2), 720, 560},
      {"too wide", MakeJpeg(721, 8, [](int, int) { return MakeRgb(9, 9, 9); }), 720, 560},
      {"too high", MakeJpeg(8, 561, [](int, int) { return MakeRgb(9, 9, 9); }), 720, 560},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(DecodeJpeg(c.bytes, c.maxWidth, c.maxHeight, error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  std::string error;
  EXPECT_TRUE(DecodeJpeg(MakeJpeg(720, 560, [](int, int) { return MakeRgb(9, 9, 9); }), 720, 560, error))
      << "the largest picture that fits: " << error;
}

TEST(TitlePicture, IsDrawnPixelByPixelAt80And40AndABadFileDrawsNothing) {
  // The process id keeps test processes that run at the same time out of each other's folder.
  const auto dir =
      std::filesystem::temp_directory_path() / ("verno-title-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string jpeg = MakeJpeg(16, 8, [](int x, int) { return Halves(x, 16); });
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // read.
  std::ofstream(dir / "good.jpg", std::ios::binary) << jpeg;
  std::ofstream(dir / "cut.jpg", std::ios::binary) << jpeg.substr(0, jpeg.size() / 2);

  World world;
  ASSERT_TRUE(DrawTitlePicture(world, dir / "good.jpg"));
  const Surface& s = world.screen.surface;
  // 16 x 8 pixels from (80, 40) cover columns 80 to 95 and rows 40 to 47: two opposite corners are
  // checked, then the nearest pixels outside, which must still be 0.
  EXPECT_TRUE(Near(s.RgbAt(80, 40), MakeRgb(255, 0, 0)));
  EXPECT_TRUE(Near(s.RgbAt(95, 47), MakeRgb(0, 0, 255)));
  EXPECT_EQ(s.RgbAt(79, 40), 0u);
  EXPECT_EQ(s.RgbAt(96, 47), 0u);
  EXPECT_EQ(s.RgbAt(80, 48), 0u);

  World other;
  const std::uint64_t before = other.screen.surface.Version();
  for (const char* name : {"cut.jpg", "missing.jpg"}) {
    EXPECT_FALSE(DrawTitlePicture(other, dir / name)) << name;
  }
  EXPECT_EQ(other.screen.surface.Version(), before) << "not a pixel drawn";
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace verno
