/*
 * Turns bitmap font files into in-memory glyph tables and keeps the list of installed faces that
 * text drawing searches by family name. An install resolves the file name, takes the face from the
 * per-file cache or has FreeType render it on first use, and puts a copy into the installed list.
 * Removal touches only that list, so installing the same file again needs no parsing. Pointers
 * returned by the lookup point into the list and must not be kept across an install or removal.
 */
#include "screen/Fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <system_error>

#include "core/Cp1250.h"
#include "data/Journal.h"
#include "world/World.h"

namespace verno {
namespace {

constexpr std::array<std::string_view, 3> kPanelFontFiles = {"spec8.bdf", "fixedsys.bdf", "terminal.bdf"};

std::filesystem::path FontPath(const World& world, std::string_view fileName) {
  return world.paths.assetDir / "fonts" / fileName;
}

bool SameName(std::string_view a, std::string_view b) {
  // Folds ASCII letters only; bytes above 127 must match exactly.
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// Copies the rendered one-bit glyph into rows of bits.
void StoreGlyph(const FT_GlyphSlot slot, BitmapFont& font, Glyph& glyph) {
  const FT_Bitmap& bitmap = slot->bitmap;
  // FreeType gives the advance in 1/64 pixel, so 512 becomes 8 pixels.
  glyph.advance = static_cast<std::int16_t>(slot->advance.x >> 6);
  glyph.left = static_cast<std::int16_t>(slot->bitmap_left);
  glyph.top = static_cast<std::int16_t>(slot->bitmap_top);
  glyph.rows = static_cast<std::uint16_t>(bitmap.rows);
  glyph.firstRow = static_cast<std::uint32_t>(font.bits.size());
  // A row is one 32-bit word, so columns past the 32nd are cut off.
  const unsigned columns = std::min(bitmap.width, 32u);
  for (unsigned r = 0; r < bitmap.rows; ++r) {
    const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(r) * bitmap.pitch;
    std::uint32_t bits = 0;
    for (unsigned c = 0; c < columns; ++c) {
      // FreeType puts the leftmost pixel in the top bit of a byte; here column c becomes bit c, so
      // a row byte 0xA0 is stored as 5 (columns 0 and 2).
      if (row[c / 8] & (0x80u >> (c % 8))) bits |= 1u << c;
    }
    font.bits.push_back(bits);
  }
}

// Reads a fixed-size font into a glyph cache; nothing when FreeType cannot use it as one.
std::optional<BitmapFont> LoadBitmapFont(FT_Library library, const std::filesystem::path& path) {
  FT_Face face = nullptr;
  if (FT_New_Face(library, path.c_str(), 0, &face) != 0) return std::nullopt;
  // Closes the face on every return below, and so before the caller shuts down the library that
  // owns it.
  struct FaceCloser {
    FT_Face face;
    ~FaceCloser() { FT_Done_Face(face); }
  } closer{face};

  if (!FT_HAS_FIXED_SIZES(face) || face->num_fixed_sizes < 1 || face->family_name == nullptr)
    return std::nullopt;
  // The panel fonts carry one charmap whose codes are the Windows-1250 bytes; FreeType does
  // not select it by itself.
  if (face->charmap == nullptr && face->num_charmaps > 0 && FT_Set_Charmap(face, face->charmaps[0]) != 0) {
    return std::nullopt;
  }
  if (FT_Select_Size(face, 0) != 0) return std::nullopt;

  BitmapFont font;
  font.family = face->family_name;
  font.file = path;
  font.ascent = static_cast<int>(face->size->metrics.ascender >> 6);
  // The descender is negative below the baseline; -128 in 1/64 pixel is stored as 2.
  font.descent = static_cast<int>(-(face->size->metrics.descender >> 6));
  for (unsigned code = 0; code < 256; ++code) {
    // Index 0 is the font's default glyph, which codes without a glyph of their own show.
    const FT_UInt index = FT_Get_Char_Index(face, code);
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) continue;
    // A glyph without rows, such as a space, is accepted whatever its pixel mode, since there are
    // no bits to read.
    if (face->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_MONO && face->glyph->bitmap.rows > 0)
      return std::nullopt;
    StoreGlyph(face->glyph, font, font.glyphs[code]);
  }
  return font;
}

std::optional<BitmapFont> LoadBitmapFont(const std::filesystem::path& path) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return std::nullopt;
  auto font = LoadBitmapFont(library, path);
  FT_Done_FreeType(library);
  return font;
}

// The font of a file, read the first time it is asked for: the check screen and every run
// install the same three files.
const std::optional<BitmapFont>& ReadFont(World& world, const std::filesystem::path& path) {
  std::vector<ReadFontFile>& files = world.screen.fontFiles;
  const auto read =
      std::find_if(files.begin(), files.end(), [&](const ReadFontFile& f) { return f.path == path; });
  if (read != files.end()) return read->font;
  // A failed read is cached too, so a bad file is not tried again. The reference lasts only until
  // the next new file is added, which may move the vector's elements.
  return files.emplace_back(ReadFontFile{path, LoadBitmapFont(path)}).font;
}

}  // namespace

void InstallFont(World& world, std::string_view fileName) {
  const std::filesystem::path path = FontPath(world, fileName);
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return;

  // Copies the face, because the cache entry must survive the move into the installed list below.
  std::optional<BitmapFont> font = ReadFont(world, path);
  if (!font) {
    world.screen.FontInstalled = false;
    JournalWrite(world, std::string("Nezaveden font "_cz.View()) + Utf8ToCp1250(path.string()), false);
    return;
  }
  auto& fonts = world.screen.fonts;
  // Must run before the move, as the comparison uses the new face's family. A reinstalled face
  // goes to the end of the list, which can change which face is first.
  std::erase_if(fonts,
                [&](const BitmapFont& f) { return SameName(f.family, font->family) || f.file == path; });
  fonts.push_back(std::move(*font));
  world.screen.FontInstalled = true;
}

void RemoveFont(World& world, std::string_view fileName) {
  const std::filesystem::path path = FontPath(world, fileName);
  std::erase_if(world.screen.fonts, [&](const BitmapFont& f) { return f.file == path; });
}

void InstallPanelFonts(World& world) {
  for (std::string_view file : kPanelFontFiles) InstallFont(world, file);
}

void RemovePanelFonts(World& world) {
  for (std::string_view file : kPanelFontFiles) RemoveFont(world, file);
}

const BitmapFont* FindFont(const World& world, std::string_view family) {
  for (const BitmapFont& font : world.screen.fonts) {
    if (SameName(font.family, family)) return &font;
  }
  return nullptr;
}

}  // namespace verno
