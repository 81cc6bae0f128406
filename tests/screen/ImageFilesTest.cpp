/*
 * Checks the image writers by taking their files apart byte by byte, and the palettised reader by
 * round trips and damaged files. ReadAll loads a file, and the small Le and Be helpers pick
 * numbers out of it, since BMP stores the low byte first and PNG the high byte first. CornerWorld
 * supplies the picture for both full-colour formats, with a different colour in each corner so
 * that swapped rows, columns or colour channels show. Files are written into a ScratchDir, which
 * is deleted with its object and so must outlive their use.
 */
#include "screen/ImageFiles.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "core/Files.h"
#include "screen/Draw.h"
#include "world/World.h"

namespace verno {
namespace {

using testing::ScratchDir;
using Bytes = std::vector<std::uint8_t>;

// A file that cannot be read gives an empty buffer. The helpers below do not check bounds, so the
// format tests assert the size before they read fields.
Bytes ReadAll(const std::filesystem::path& file) {
  const std::string bytes = ReadWholeFile(file).value_or("");
  return Bytes(bytes.begin(), bytes.end());
}

// Bytes 20 03 00 00 (hex) give 32 + 3 * 256 = 800. The top byte is widened to unsigned before the
// shift, because a byte of 0x80 or more shifted by 24 does not fit a signed int.
std::uint32_t Le32(const Bytes& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint16_t Le16(const Bytes& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
// The same number with the high byte first: 00 00 03 20 (hex) gives 800.
std::uint32_t Be32(const Bytes& b, std::size_t at) {
  return (static_cast<std::uint32_t>(b[at]) << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
}

// A surface with a known pixel in each corner.
World CornerWorld() {
  World world;
  FilledBox(world, 0, 0, 799, 599, 1);
  PutPixelRgb(world, 0, 0, MakeRgb(10, 20, 30));
  PutPixelRgb(world, 799, 0, MakeRgb(40, 50, 60));
  PutPixelRgb(world, 0, 599, MakeRgb(70, 80, 90));
  // This corner is drawn by palette index, the others by RGB, so the files must show the right
  // colour for both kinds of pixel.
  PutPixel(world, 799, 599, 12);
  return world;
}

TEST(WriteBmp, TwentyFourBitBottomUp) {
  ScratchDir dir;
  const World world = CornerWorld();
  const auto file = dir.Path() / "panel.bmp";
  ASSERT_TRUE(WriteBmp(world.screen.surface, file));
  const Bytes b = ReadAll(file);
  // A row takes 2400 bytes, already a multiple of four, so it needs no padding. The whole file is
  // 54 + 2400 * 600 = 1,440,054 bytes.
  constexpr std::size_t kRow = 800 * 3;
  ASSERT_EQ(b.size(), 54 + kRow * 600);
  EXPECT_EQ(b[0], 'B');
  EXPECT_EQ(b[1], 'M');
  EXPECT_EQ(Le32(b, 2), b.size());
  EXPECT_EQ(Le32(b, 10), 54u) << "pixels follow the headers";
  EXPECT_EQ(Le32(b, 14), 40u) << "BITMAPINFOHEADER";
  EXPECT_EQ(Le32(b, 18), 800u);
  EXPECT_EQ(Le32(b, 22), 600u) << "positive height: bottom-up";
  EXPECT_EQ(Le16(b, 26), 1);
  EXPECT_EQ(Le16(b, 28), 24);
  EXPECT_EQ(Le32(b, 30), 0u) << "uncompressed";

  // Rows are counted as stored, from the bottom: stored row 599 is the top of the screen and
  // stored row 0 is screen row 599.
  const auto pixel = [&](int x, int storedRow) {
    const std::size_t at = 54 + storedRow * kRow + x * 3;
    return MakeRgb(b[at + 2], b[at + 1], b[at]);  // stored blue, green, red
  };
  EXPECT_EQ(pixel(0, 599), MakeRgb(10, 20, 30));
  EXPECT_EQ(pixel(799, 599), MakeRgb(40, 50, 60));
  EXPECT_EQ(pixel(0, 0), MakeRgb(70, 80, 90));
  EXPECT_EQ(pixel(799, 0), kDefaultPalette[12]);
  EXPECT_EQ(pixel(400, 300), kDefaultPalette[1]);
}

TEST(WritePng, ValidChunksAndTheSurfacePixels) {
  ScratchDir dir;
  const World world = CornerWorld();
  const auto file = dir.Path() / "panel.png";
  ASSERT_TRUE(WritePng(world.screen.surface, file));
  const Bytes b = ReadAll(file);
  ASSERT_GT(b.size(), 8u);
  EXPECT_EQ(Bytes(b.begin(), b.begin() + 8), (Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));

  std::vector<std::string> types;
  Bytes header, packed;
  // Walks the chunks after the 8-byte signature. Each takes 12 bytes besides its data: length,
  // type and checksum with 4 each. The length is checked against the file size before the data is
  // copied, so a wrong length ends the test instead of reading past the buffer.
  for (std::size_t at = 8; at + 12 <= b.size();) {
    const std::uint32_t length = Be32(b, at);
    ASSERT_LE(at + 12 + length, b.size());
    const std::string type(b.begin() + at + 4, b.begin() + at + 8);
    const Bytes data(b.begin() + at + 8, b.begin() + at + 8 + length);
    // The checksum covers the type and the data but not the length field, hence the start at + 4
    // and the 4 extra bytes.
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), b.data() + at + 4, 4 + length);
    EXPECT_EQ(Be32(b, at + 8 + length), crc) << type;
    if (type == "IHDR") header = data;
    if (type == "IDAT") packed.insert(packed.end(), data.begin(), data.end());
    types.push_back(type);
    at += 12 + length;
  }
  EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
  ASSERT_EQ(header.size(), 13u);
  EXPECT_EQ(Be32(header, 0), 800u);
  EXPECT_EQ(Be32(header, 4), 600u);
  EXPECT_EQ(Bytes(header.begin() + 8, header.end()), (Bytes{8, 2, 0, 0, 0})) << "8-bit RGB";

  // Each row starts with a filter byte, so it is 2401 bytes long and the unpacked picture
  // 1,440,600.
  constexpr std::size_t kRow = 1 + 800 * 3;
  Bytes raw(kRow * 600);
  // uncompress takes the room in the buffer from rawSize and puts the unpacked length back there,
  // so it must be set before the call and compared after it.
  uLongf rawSize = raw.size();
  ASSERT_EQ(uncompress(raw.data(), &rawSize, packed.data(), packed.size()), Z_OK);
  ASSERT_EQ(rawSize, raw.size());
  const auto pixel = [&](int x, int y) {
    const std::size_t at = y * kRow + 1 + x * 3;
    // Filter 0 means the row's bytes are the colours themselves; with another filter the values
    // read below would be differences.
    EXPECT_EQ(raw[y * kRow], 0) << "filter of row " << y;
    return MakeRgb(raw[at], raw[at + 1], raw[at + 2]);
  };
  EXPECT_EQ(pixel(0, 0), MakeRgb(10, 20, 30));
  EXPECT_EQ(pixel(799, 0), MakeRgb(40, 50, 60));
  EXPECT_EQ(pixel(0, 599), MakeRgb(70, 80, 90));
  EXPECT_EQ(pixel(799, 599), kDefaultPalette[12]);
}

TEST(ImageFiles, FailedWriteLeavesNoFileAndReplacingLeavesNoLeftover) {
  ScratchDir dir;
  const World world = CornerWorld();
  // The parent folder does not exist. The write must report failure and must not create the
  // folder.
  EXPECT_FALSE(WriteBmp(world.screen.surface, dir.Path() / "missing" / "panel.bmp"));
  EXPECT_FALSE(WritePng(world.screen.surface, dir.Path() / "missing" / "panel.png"));
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "missing"));

  const auto file = dir.Path() / "panel.bmp";
  std::ofstream(file) << "old";
  ASSERT_TRUE(WriteBmp(world.screen.surface, file));
  // The full size shows that the three old bytes were replaced and not added to.
  EXPECT_EQ(std::filesystem::file_size(file), 54u + 800 * 3 * 600);
  // Counts the entries of the folder: panel.bmp alone may be there, so the failed writes above
  // must have left nothing either.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1)
      << "no temporary file left";
}

TEST(IndexImage, RoundTripThroughAPalettisedBmp) {
  ScratchDir dir;
  World world;
  FilledBox(world, 0, 0, 799, 599, 4);
  DrawLine(world, 100, 100, 112, 106, 12);
  // The area covers x 100 to 112 and y 100 to 106, so this pixel is entry 4 * 13 + 1 of the image
  // and (112,100) is entry 12. Neither lies on the line.
  PutPixelRgb(world, 101, 104, MakeRgb(1, 1, 1));
  PutPixel(world, 112, 100, 21);
  // 13 columns: rows are padded to whole words in the file.
  const auto file = dir.Path() / "area.bmp";
  ASSERT_TRUE(WriteIndexImage(world.screen.surface, 100, 100, 13, 7, file));
  const std::optional<IndexImage> read = ReadIndexImage(file);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(*read, IndexImageOf(world.screen.surface, 100, 100, 13, 7));
  EXPECT_EQ(read->pixels[0], 12);
  EXPECT_EQ(read->pixels[12], 21) << "top right";
  EXPECT_EQ(read->pixels[4 * 13 + 1], kDirectColour);

  const Bytes b = ReadAll(file);
  // Headers of 54 bytes, 256 colours of 4 bytes, and 7 rows of 13 pixels padded to 16: 54 + 1024 +
  // 112 = 1190.
  ASSERT_EQ(b.size(), 54u + 256 * 4 + 16 * 7);
  EXPECT_EQ(Le16(b, 28), 8);
  EXPECT_EQ(Le32(b, 46), 256u);
  // A table entry is stored blue, green, red and one filler byte, so the channels are turned round
  // for MakeRgb.
  const auto tableEntry = [&](int i) { return MakeRgb(b[54 + 4 * i + 2], b[54 + 4 * i + 1], b[54 + 4 * i]); };
  EXPECT_EQ(tableEntry(12), kDefaultPalette[12]);
  EXPECT_EQ(tableEntry(21), kDefaultPalette[21]);
  EXPECT_EQ(tableEntry(128), MakeRgb(255, 0, 255));
}

TEST(IndexImage, RectangleOverTheEdgeReadsZeroOutside) {
  World world;
  FilledBox(world, 0, 0, 799, 599, 9);
  // Covers x 798 to 800 and y -1 to 0. The first row lies above the surface and the last column to
  // the right of it, which leaves two pixels of colour 9.
  const IndexImage image = IndexImageOf(world.screen.surface, 798, -1, 3, 2);
  EXPECT_EQ(image.pixels, (std::vector<std::uint8_t>{0, 0, 0, 9, 9, 0}));
}

TEST(IndexImage, ReadRefusesWhatIsNotAnEightBitBmp) {
  ScratchDir dir;
  World world;
  ASSERT_TRUE(WriteIndexImage(world.screen.surface, 0, 0, 4, 4, dir.Path() / "good.bmp"));
  ASSERT_TRUE(WriteBmp(world.screen.surface, dir.Path() / "rgb.bmp"));
  const Bytes good = ReadAll(dir.Path() / "good.bmp");
  // The stream is a temporary, so the file is flushed and closed before the path is returned and
  // read.
  const auto write = [&](const char* name, const Bytes& bytes) {
    std::ofstream(dir.Path() / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return dir.Path() / name;
  };
  Bytes hugeHeight = good;
  // Sets the height, low byte first, to 0x7FFFFFFF = 2,147,483,647. With a width of 4 the pixel
  // count no longer fits 32 bits, and the file holds 16 pixels, so the reader must refuse it.
  hugeHeight[22] = 0xFF, hugeHeight[23] = 0xFF, hugeHeight[24] = 0xFF, hugeHeight[25] = 0x7F;
  EXPECT_FALSE(ReadIndexImage(dir.Path() / "rgb.bmp")) << "24 bits per pixel";
  EXPECT_FALSE(ReadIndexImage(write("short.bmp", Bytes(good.begin(), good.end() - 1))));
  EXPECT_FALSE(ReadIndexImage(write("headers.bmp", Bytes(good.begin(), good.begin() + 20))));
  EXPECT_FALSE(ReadIndexImage(write("huge.bmp", hugeHeight)));
  EXPECT_FALSE(ReadIndexImage(dir.Path() / "none.bmp"));
  // The unchanged file is still accepted, so the refusals above come from the damage and not from
  // a reader that refuses everything.
  EXPECT_TRUE(ReadIndexImage(dir.Path() / "good.bmp"));
}

}  // namespace
}  // namespace verno
