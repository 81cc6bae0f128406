/*
 * Converts between the panel's pixel planes and image files. Each output is built completely in
 * memory and then handed over for replacement in one step, so an encoding failure leaves the
 * target untouched. The BMP writers and the reader share one header structure and one list of its
 * fields, which keeps both directions on the same layout. Whole-panel images come from the RGB
 * plane, while rectangles come from the index plane by way of an IndexImage, which reads back with
 * the same size and pixels.
 */
#include "screen/ImageFiles.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <system_error>

#include "core/ByteImage.h"
#include "core/FileReplace.h"
#include "core/Files.h"
#include "screen/Palette.h"

namespace verno {
namespace {

constexpr std::uint32_t kBmpHeadersSize = 14 + 40;
constexpr Rgb kDirectColourShown = MakeRgb(255, 0, 255);

// BITMAPFILEHEADER and BITMAPINFOHEADER, little-endian and packed.
struct BmpHeaders {
  std::uint16_t Type = 0x4D42;  // "BM"
  std::uint32_t FileSize = 0;
  std::uint32_t Reserved = 0;
  std::uint32_t PixelOffset = 0;
  std::uint32_t InfoSize = 40;
  std::int32_t Width = 0;
  std::int32_t Height = 0;  // positive: rows stored from the bottom
  std::uint16_t Planes = 1;
  std::uint16_t BitsPerPixel = 0;
  std::uint32_t Compression = 0;
  std::uint32_t ImageSize = 0;
  std::int32_t XPixelsPerMetre = 2835;
  std::int32_t YPixelsPerMetre = 2835;
  std::uint32_t ColoursUsed = 0;
  std::uint32_t ColoursImportant = 0;
};

// The order of the calls is the file layout. Going field by field avoids any padding in the
// struct, and the headers are passed non-const because a reader fills them through the same list.
template <class Io>
void Fields(Io& io, BmpHeaders& h) {
  io(h.Type), io(h.FileSize), io(h.Reserved), io(h.PixelOffset);
  io(h.InfoSize), io(h.Width), io(h.Height), io(h.Planes), io(h.BitsPerPixel), io(h.Compression);
  io(h.ImageSize), io(h.XPixelsPerMetre), io(h.YPixelsPerMetre), io(h.ColoursUsed), io(h.ColoursImportant);
}

// BMP rows are padded to a multiple of four bytes: 5 pixels of 8 bits take 8 bytes, 800 pixels of
// 24 bits take exactly 2400.
std::uint32_t RowStride(int width, int bitsPerPixel) {
  return (static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(bitsPerPixel) / 8 + 3) & ~3u;
}

BmpHeaders HeadersFor(int width, int height, int bitsPerPixel, std::uint32_t colours) {
  BmpHeaders h;
  h.Width = width;
  h.Height = height;
  h.BitsPerPixel = static_cast<std::uint16_t>(bitsPerPixel);
  h.ColoursUsed = colours;
  // A colour table entry takes four bytes, so with 256 colours the pixels start at 54 + 1024 =
  // 1078.
  h.PixelOffset = kBmpHeadersSize + 4 * colours;
  h.ImageSize = RowStride(width, bitsPerPixel) * static_cast<std::uint32_t>(height);
  h.FileSize = h.PixelOffset + h.ImageSize;
  return h;
}

// Writes beside the target, then renames over it.
bool ReplaceFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
  // The qualified name is needed: a plain ReplaceFile would find this helper first, as it sits in
  // the inner namespace.
  return verno::ReplaceFile(file,
                            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void PutRgbTriple(std::vector<std::uint8_t>& out, Rgb rgb, bool blueFirst) {
  const auto r = static_cast<std::uint8_t>(rgb >> 16), g = static_cast<std::uint8_t>(rgb >> 8),
             b = static_cast<std::uint8_t>(rgb);
  // BMP stores blue first and PNG red first; 0xFF5040 is written as 40 50 FF for the former.
  if (blueFirst) {
    out.insert(out.end(), {b, g, r});
  } else {
    out.insert(out.end(), {r, g, b});
  }
}

// PNG integers have the high byte first: 800 becomes 00 00 03 20.
void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The length counts the data alone, while the checksum covers the type and the data but not the
// length. The type array's fifth character is the string terminator and is not written.
void PutPngChunk(std::vector<std::uint8_t>& out, const char (&type)[5],
                 const std::vector<std::uint8_t>& data) {
  PutBigEndian(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(crc32(0L, Z_NULL, 0), out.data() + typeAt, static_cast<uInt>(out.size() - typeAt));
  PutBigEndian(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

bool WriteBmp(const Surface& surface, const std::filesystem::path& file) {
  constexpr int w = kScreenWidth, h = kScreenHeight;
  ByteWriter writer;
  BmpHeaders headers = HeadersFor(w, h, 24, 0);
  Fields(writer, headers);
  // The pixels are appended to the writer's own buffer, so the headers must already be in it.
  std::vector<std::uint8_t>& bytes = writer.Bytes();
  bytes.reserve(headers.FileSize);
  const std::size_t padding = RowStride(w, 24) - 3 * w;
  const std::vector<Rgb>& rgb = surface.RgbPlane();
  // The positive height in the headers promises the bottom row first.
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) PutRgbTriple(bytes, rgb[y * w + x], true);
    bytes.insert(bytes.end(), padding, 0);
  }
  return ReplaceFile(file, bytes);
}

bool WritePng(const Surface& surface, const std::filesystem::path& file) {
  constexpr int w = kScreenWidth, h = kScreenHeight;
  // Each row: filter byte 0 (none), then R, G, B.
  std::vector<std::uint8_t> raw;
  raw.reserve(static_cast<std::size_t>(h) * (1 + 3 * w));
  const std::vector<Rgb>& rgb = surface.RgbPlane();
  for (int y = 0; y < h; ++y) {
    raw.push_back(0);
    for (int x = 0; x < w; ++x) PutRgbTriple(raw, rgb[y * w + x], false);
  }
  // Holds the buffer's capacity going into compress2 and the real packed length coming out, hence
  // the resize afterwards.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) !=
      Z_OK) {
    return false;
  }
  packed.resize(packedSize);

  std::vector<std::uint8_t> header;
  PutBigEndian(header, w);
  PutBigEndian(header, h);
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, adaptive filters, no interlace

  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  PutPngChunk(out, "IHDR", header);
  PutPngChunk(out, "IDAT", packed);
  PutPngChunk(out, "IEND", {});
  return ReplaceFile(file, out);
}

// The result keeps the requested size even where the rectangle leaves the surface, since IndexAt
// supplies the outside pixels. A negative width or height becomes 0, giving an empty image that
// WriteIndexImage refuses.
IndexImage IndexImageOf(const Surface& surface, int x, int y, int width, int height) {
  IndexImage image;
  image.width = std::max(width, 0);
  image.height = std::max(height, 0);
  image.pixels.reserve(static_cast<std::size_t>(image.width) * image.height);
  for (int row = 0; row < image.height; ++row) {
    for (int column = 0; column < image.width; ++column)
      image.pixels.push_back(surface.IndexAt(x + column, y + row));
  }
  return image;
}

bool WriteIndexImage(const IndexImage& image, const std::filesystem::path& file) {
  // The pixel count must agree with the size, or the row iterators below would run past the end.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * image.height) {
    return false;
  }
  ByteWriter writer;
  BmpHeaders headers = HeadersFor(image.width, image.height, 8, 256);
  Fields(writer, headers);
  std::vector<std::uint8_t>& bytes = writer.Bytes();
  for (int i = 0; i < 256; ++i) {
    // The fixed default palette is used, not the current one, so equal indices give equal files at
    // any time of day. Entries that are neither palette colours nor kDirectColour are black.
    const Rgb rgb = i < kPaletteSize ? kDefaultPalette[i] : i == kDirectColour ? kDirectColourShown : 0;
    PutRgbTriple(bytes, rgb, true);
    bytes.push_back(0);
  }
  const std::size_t padding = RowStride(image.width, 8) - image.width;
  for (int y = image.height - 1; y >= 0; --y) {
    const auto row = image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width;
    bytes.insert(bytes.end(), row, row + image.width);
    bytes.insert(bytes.end(), padding, 0);
  }
  return ReplaceFile(file, bytes);
}

bool WriteIndexImage(const Surface& surface, int x, int y, int width, int height,
                     const std::filesystem::path& file) {
  return WriteIndexImage(IndexImageOf(surface, x, y, width, height), file);
}

std::optional<IndexImage> ReadIndexImage(const std::filesystem::path& file) {
  const std::optional<std::string> text = ReadWholeFile(file);
  if (!text) return std::nullopt;
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text->data()),
                                            text->size());

  BmpHeaders headers;
  // A file shorter than the headers makes the reader throw, which counts as not being an image.
  try {
    ByteReader reader(bytes);
    Fields(reader, headers);
  } catch (const ByteImageError&) {
    return std::nullopt;
  }
  // Sizes are bounded well below anything that could overflow the arithmetic below.
  constexpr std::int32_t kLargest = 1 << 14;
  const bool bottomUp = headers.Height > 0;
  // Widened before negating, because the lowest 32-bit value has no positive counterpart. A height
  // of -480 means 480 rows stored from the top.
  const std::int64_t height = bottomUp ? headers.Height : -std::int64_t{headers.Height};
  if (headers.Type != 0x4D42 || headers.InfoSize < 40 || headers.BitsPerPixel != 8 ||
      headers.Compression != 0 || headers.Planes != 1 || headers.Width <= 0 || headers.Width > kLargest ||
      height <= 0 || height > kLargest) {
    return std::nullopt;
  }
  const std::size_t stride = RowStride(headers.Width, 8);
  // The offset is checked first so that the unsigned subtraction cannot wrap round.
  if (headers.PixelOffset > bytes.size() || bytes.size() - headers.PixelOffset < stride * height)
    return std::nullopt;

  IndexImage image;
  image.width = headers.Width;
  image.height = static_cast<int>(height);
  image.pixels.reserve(static_cast<std::size_t>(image.width) * height);
  for (int y = 0; y < image.height; ++y) {
    // Brings either row order to top-first: with 3 rows stored from the bottom, y = 0 reads stored
    // row 2.
    const std::size_t stored = bottomUp ? image.height - 1 - y : y;
    const auto row = bytes.begin() + static_cast<std::ptrdiff_t>(headers.PixelOffset + stored * stride);
    // Takes only the width, leaving the row's padding behind.
    image.pixels.insert(image.pixels.end(), row, row + image.width);
  }
  return image;
}

}  // namespace verno
