// areatool render DIR -o FILE [--time HH:MM] [--scale N]: the panel of an area as the full
// redraw draws it at the initial state, written to a BMP or PNG file without a window.

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include "Commands.h"
#include "core/Cp1250.h"
#include "core/TextFields.h"
#include "data/Topology.h"
#include "panel/Panel.h"
#include "platform/headless/HeadlessPlatform.h"
#include "screen/Fonts.h"
#include "screen/ImageFiles.h"
#include "shell/Paths.h"
#include "world/World.h"

namespace verno::areatool {
namespace {

constexpr std::string_view kUsage = "usage: areatool render DIR -o FILE [--time HH:MM] [--scale N]\n";
constexpr int kMaxScale = 8;

struct RenderOptions {
  std::filesystem::path area, file;
  int hour = 12, minute = 0;
  int scale = 1;
  bool png = false;
};

// Takes digits only, so "-1", "+5" and " 7" give nullopt before ParseNumber is reached; low and
// high are themselves accepted.
std::optional<int> NumberIn(std::string_view text, int low, int high) {
  if (text.empty() || !std::all_of(text.begin(), text.end(),
                                   [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
    return std::nullopt;
  const std::int32_t value = ParseNumber(text);
  if (value < low || value > high) return std::nullopt;
  return value;
}

// The options, or a message saying what is wrong with them.
std::optional<RenderOptions> ParseOptions(const Args& args, std::string& problem) {
  const auto fail = [&problem](std::string text) {
    problem = std::move(text);
    return std::optional<RenderOptions>();
  };
  RenderOptions o;
  if (args.empty()) return fail("no area folder");
  o.area = args[0];
  // Options come as name and value pairs, so i always stands on a name. The value is taken as it
  // is, even if it looks like an option, and a repeated option overrides the earlier one.
  for (std::size_t i = 1; i < args.size(); i += 2) {
    const std::string& name = args[i];
    if (i + 1 >= args.size()) return fail(name + " needs a value");
    const std::string& value = args[i + 1];
    if (name == "-o") {
      o.file = value;
    } else if (name == "--time") {
      // The length is tested before substr, which would throw if it started past the end of a
      // short value. "07:45" gives 7 and 45; "7:45" has four characters and is refused.
      const auto hour =
          value.size() == 5 && value[2] == ':' ? NumberIn(value.substr(0, 2), 0, 23) : std::nullopt;
      // The colon is tested only for the hour; without it hour is empty and the check below fails
      // anyway.
      const auto minute = value.size() == 5 ? NumberIn(value.substr(3, 2), 0, 59) : std::nullopt;
      if (!hour || !minute) return fail("--time wants HH:MM, not " + value);
      o.hour = *hour, o.minute = *minute;
    } else if (name == "--scale") {
      const auto scale = NumberIn(value, 1, kMaxScale);
      if (!scale) return fail("--scale wants 1.." + std::to_string(kMaxScale) + ", not " + value);
      o.scale = *scale;
    } else {
      return fail("unknown option " + name);
    }
  }
  if (o.file.empty()) return fail("no output file (-o FILE)");
  // The extension alone picks the format, in either case: "PANEL.PNG" is written as PNG.
  const std::string extension = AsciiLower(o.file.extension().string());
  if (extension != ".bmp" && extension != ".png") return fail("the output file must end in .bmp or .png");
  o.png = extension == ".png";
  return o;
}

// ---- Enlarged images ------------------------------------------------------------------------------

void PutLittle(std::string& out, std::uint32_t value, int bytes) {
  // Lowest byte first, as BMP fields need: 54 in 4 bytes becomes 36 00 00 00 in hex.
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}
// Highest byte first, as PNG fields need: 13 becomes 00 00 00 0D in hex.
void PutBig(std::string& out, std::uint32_t value) {
  for (int i = 3; i >= 0; --i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The surface enlarged by scale, nearest neighbour: its rows from the top, RGB bytes.
std::string ScaledRows(const Surface& surface, int scale, bool filterBytes) {
  std::string rows;
  for (int y = 0; y < kScreenHeight * scale; ++y) {
    // Each PNG row starts with a filter type byte; 0 means the pixel bytes follow unfiltered. BMP
    // rows have no such byte.
    if (filterBytes) rows.push_back('\0');
    for (int x = 0; x < kScreenWidth * scale; ++x) {
      // Integer division repeats source pixels: at scale 3, x = 0, 1 and 2 all read column 0, and
      // y repeats rows in the same way.
      const Rgb rgb = surface.RgbAt(x / scale, y / scale);
      rows.push_back(static_cast<char>(rgb >> 16)), rows.push_back(static_cast<char>(rgb >> 8));
      rows.push_back(static_cast<char>(rgb));
    }
  }
  return rows;
}

std::string ScaledBmp(const Surface& surface, int scale) {
  const std::uint32_t width = kScreenWidth * scale, height = kScreenHeight * scale;
  // BMP rows are padded to a multiple of 4 bytes: a width of 10 needs 30 bytes, and (30 + 3) / 4 *
  // 4 gives 32.
  const std::uint32_t stride = (width * 3 + 3) / 4 * 4;
  const std::string rows = ScaledRows(surface, scale, false);
  std::string out = "BM";
  // The pixels start at byte 54, after a 14-byte file header and a 40-byte info header. The order
  // and width of these writes are the file layout, so none can be moved or resized.
  PutLittle(out, 54 + stride * height, 4), PutLittle(out, 0, 4), PutLittle(out, 54, 4);
  PutLittle(out, 40, 4), PutLittle(out, width, 4), PutLittle(out, height, 4), PutLittle(out, 1, 2);
  PutLittle(out, 24, 2), PutLittle(out, 0, 4), PutLittle(out, stride * height, 4);
  PutLittle(out, 2835, 4), PutLittle(out, 2835, 4), PutLittle(out, 0, 4), PutLittle(out, 0, 4);
  // y is unsigned, so it is tested before the decrement: the body sees height - 1 down to 0, and
  // the loop ends without using a wrapped value.
  for (std::uint32_t y = height; y-- > 0;) {  // bottom row first, blue first
    const char* row = rows.data() + static_cast<std::size_t>(y) * width * std::size_t{3};
    for (std::size_t x = 0; x < width; ++x) out.append({row[3 * x + 2], row[3 * x + 1], row[3 * x]});
    out.append(stride - width * 3, '\0');
  }
  return out;
}

// The length counts the data alone, while the checksum covers type and data together. An empty
// chunk such as IEND therefore has length 0 but still carries a checksum of its four type letters.
void PutChunk(std::string& out, std::string_view type, const std::string& data) {
  PutBig(out, static_cast<std::uint32_t>(data.size()));
  const std::string body = std::string(type) + data;
  out += body;
  PutBig(out, static_cast<std::uint32_t>(
                  crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

std::optional<std::string> ScaledPng(const Surface& surface, int scale) {
  const std::string rows = ScaledRows(surface, scale, true);
  // size goes in as the room available, the worst case for this input, and comes back as the bytes
  // really written; the resize below cuts off the unused tail.
  uLongf size = compressBound(static_cast<uLong>(rows.size()));
  std::string packed(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(rows.data()),
                static_cast<uLong>(rows.size()), Z_BEST_COMPRESSION) != Z_OK)
    return std::nullopt;
  packed.resize(size);
  std::string header;
  PutBig(header, kScreenWidth * scale), PutBig(header, kScreenHeight * scale);
  // The explicit length 5 keeps the zero bytes; without it the string would end after the second
  // byte.
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, no interlace
  std::string out = "\x89PNG\r\n\x1a\n";
  PutChunk(out, "IHDR", header);
  PutChunk(out, "IDAT", packed);
  PutChunk(out, "IEND", "");
  return out;
}

// Scale 1 goes through the shared image writers; larger scales are built completely in memory
// first. If packing the PNG fails, ReplaceFile is not called and the result is false.
bool WriteImage(const Surface& surface, const RenderOptions& o) {
  if (o.scale == 1) return o.png ? WritePng(surface, o.file) : WriteBmp(surface, o.file);
  if (!o.png) return ReplaceFile(o.file, ScaledBmp(surface, o.scale));
  const std::optional<std::string> png = ScaledPng(surface, o.scale);
  return png && ReplaceFile(o.file, *png);
}

}  // namespace

// Bad arguments return 2 with the usage line, before anything is loaded; a failed load, missing
// fonts or a failed write return 1. The steps depend on each other: paths, topology, fonts and
// clock have to be in the world before the redraw, and the redraw has to fill the surface before
// it is written.
int RenderCommand(const Args& args, std::ostream& out, std::ostream& err) {
  std::string problem;
  const std::optional<RenderOptions> options = ParseOptions(args, problem);
  if (!options) {
    err << "areatool render: " << problem << '\n' << kUsage;
    return 2;
  }

  auto world = std::make_unique<World>();
  world->paths.areaDir = options->area;
  world->paths.assetDir = BundledDir(Bundled::Assets, RunningProgramFile(nullptr).parent_path());
  const Result loaded = LoadRunnableTopology(*world);
  if (!loaded) {
    err << "areatool render: " << Cp1250ToUtf8(loaded.Message()) << '\n';
    return 1;
  }
  InstallPanelFonts(*world);
  if (world->screen.fonts.empty()) {
    err << "areatool render: no fonts in " << (world->paths.assetDir / "fonts").string() << '\n';
    return 1;
  }

  // The clock of the run at the chosen time; the sky follows it and today's date.
  ClockState& clock = world->clock;
  // The time is held both as numbers and as text, so both are set from the same options: 7 and 5
  // give SimTimeText "07:05:00".
  clock.SimHour = static_cast<std::uint8_t>(options->hour);
  clock.SimMinute = static_cast<std::uint8_t>(options->minute);
  clock.SimSecond = 0;
  clock.SimTimeText = ZeroPadded(options->hour, 2) + ":" + ZeroPadded(options->minute, 2) + ":00";
  const std::time_t now = std::time(nullptr);
  std::tm today{};
  localtime_r(&now, &today);
  // tm_year counts from 1900 and tm_mon from 0, hence the additions; tm_mday already starts at 1.
  clock.wall.WallYear = static_cast<std::uint16_t>(today.tm_year + 1900);
  clock.wall.WallMonth = static_cast<std::uint8_t>(today.tm_mon + 1);
  clock.wall.WallDay = static_cast<std::uint8_t>(today.tm_mday);

  HeadlessPlatform platform(HeadlessOptions{});
  RedrawPanel(*world, platform);
  if (!WriteImage(world->screen.surface, *options)) {
    err << "areatool render: cannot write " << options->file.string() << '\n';
    return 1;
  }
  // Reports the size of the written image, with the scale applied, not that of the surface.
  out << "rendered " << options->file.string() << " (" << kScreenWidth * options->scale << " x "
      << kScreenHeight * options->scale << ")\n";
  return 0;
}

}  // namespace verno::areatool
