/*
 * Checks how font files become faces in a World. InstallFont reads a file from the fonts folder
 * under assetDir, FindFont looks the face up by family name, and RemoveFont takes it away by file
 * name. FontInstalled tells how an install ended, and a file that is no font is reported in the
 * journal. Tests that read the journal set workDir and call OpenJournal before the first install.
 */
#include "screen/Fonts.h"

#include <gtest/gtest.h>

#include <bit>
#include <fstream>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "core/Cp1250.h"
#include "data/Journal.h"
#include "screen/BitmapFont.h"
#include "world/World.h"

namespace verno {
namespace {

using testing::AssetDir;
using testing::JournalText;
using testing::ScratchDir;

TEST(InstallFont, PanelFontsAreFoundByFamilyInAnyCase) {
  ScratchDir work;
  World world;
  world.paths.assetDir = AssetDir();
  world.paths.workDir = work.Path();
  OpenJournal(world);
  InstallPanelFonts(world);
  EXPECT_TRUE(world.screen.FontInstalled);
  // "Nezaveden" begins the report of a refused font, so its absence means that no panel font was
  // refused.
  EXPECT_EQ(JournalText(world).find("Nezaveden"), std::string::npos);
  ASSERT_EQ(world.screen.fonts.size(), 3u);

  // The expected measures of a face. Each name is also a lookup key, with the case varied on
  // purpose, and the advance must hold for a plain and an accented letter alike.
  struct Face {
    const char* name;
    int advance, ascent, descent;
  };
  for (const Face& face : {Face{"SPEC8", 6, 7, 2}, Face{"fixedsys", 8, 11, 2}, Face{"terminal", 5, 7, 1}}) {
    const BitmapFont* font = FindFont(world, face.name);
    ASSERT_NE(font, nullptr) << face.name;
    EXPECT_EQ(font->glyphs['A'].advance, face.advance) << face.name;
    EXPECT_EQ(font->glyphs[0xC8].advance, face.advance)
        << face.name << ": a Windows-1250 letter (C with caron)";
    EXPECT_EQ(font->ascent, face.ascent) << face.name;
    EXPECT_EQ(font->descent, face.descent) << face.name;
  }
  // Compares pointers: both spellings must lead to the same face, not to two equal ones.
  EXPECT_EQ(FindFont(world, "Fixedsys"), FindFont(world, "FIXEDSYS"));
  EXPECT_EQ(FindFont(world, "Arial"), nullptr);

  RemovePanelFonts(world);
  EXPECT_TRUE(world.screen.fonts.empty());
}

TEST(InstallFont, GlyphsAreRenderedOnceIntoTheCache) {
  World world;
  world.paths.assetDir = AssetDir();
  InstallFont(world, "spec8.bdf");
  const BitmapFont* font = FindFont(world, "spec8");
  ASSERT_NE(font, nullptr);
  // Counts the lit pixels of a glyph. Its rows lie one after another in the font's bits, one
  // 32-bit word a row starting at firstRow, so the set bits of g.rows words are summed.
  const auto lit = [&](unsigned char code) {
    const Glyph& g = font->glyphs[code];
    int count = 0;
    for (int r = 0; r < g.rows; ++r) count += std::popcount(font->bits[g.firstRow + r]);
    return count;
  };
  EXPECT_EQ(lit(' '), 0);
  EXPECT_GT(lit('A'), 5);
  EXPECT_GT(lit(0xC8), lit('C')) << "the caron adds pixels";
  EXPECT_EQ(font->glyphs[0x81].advance, 6) << "a code without a letter still has the cell width";
}

TEST(InstallFont, SameFileTwiceKeepsOneFace) {
  World world;
  world.paths.assetDir = AssetDir();
  InstallFont(world, "terminal.bdf");
  InstallFont(world, "terminal.bdf");
  EXPECT_EQ(world.screen.fonts.size(), 1u);
  // One removal is enough after two installs: installs of the same file are not counted.
  RemoveFont(world, "terminal.bdf");
  EXPECT_TRUE(world.screen.fonts.empty());
}

// The check screen and every run install the same files: each is read the first time only, and a
// file that is no font is reported again at every install, as before it was read once.
TEST(InstallFont, EachFileIsReadOnceAProgram) {
  // Works on a copy of the font in a scratch folder, because the test overwrites the file later.
  ScratchDir dir;
  std::filesystem::create_directories(dir.Path() / "fonts");
  const std::filesystem::path spec8 = dir.Path() / "fonts" / "spec8.bdf";
  std::filesystem::copy_file(AssetDir() / "fonts" / "spec8.bdf", spec8);
  std::ofstream(dir.Path() / "fonts" / "broken.bdf") << "STARTFONT 2.1\nthis is not a font\n";
  World world;
  world.paths.assetDir = dir.Path();
  world.paths.workDir = dir.Path();
  OpenJournal(world);

  InstallFont(world, "spec8.bdf");
  // Copied by value, so the comparison below does not depend on the face that is removed next.
  const std::vector<std::uint32_t> bits = FindFont(world, "spec8")->bits;
  RemoveFont(world, "spec8.bdf");
  // From here on the file on disk is no font. The second install can succeed only with what was
  // kept from the first reading.
  std::ofstream(spec8) << "STARTFONT 2.1\nno longer a font\n";
  InstallFont(world, "spec8.bdf");
  ASSERT_NE(FindFont(world, "spec8"), nullptr) << "the face read the first time";
  EXPECT_TRUE(world.screen.FontInstalled);
  EXPECT_EQ(FindFont(world, "spec8")->bits, bits);

  for (int i = 0; i < 2; ++i) InstallFont(world, "broken.bdf");
  EXPECT_FALSE(world.screen.FontInstalled);
  const std::string journal = JournalText(world);
  // The first and the last occurrence differ only if the report stands in the journal at least
  // twice.
  EXPECT_NE(journal.find("Nezaveden font"), journal.rfind("Nezaveden font")) << "reported at both installs";
  // One entry for each of the two files, though each was installed twice; the refused file is
  // remembered as well.
  EXPECT_EQ(world.screen.fontFiles.size(), 2u);
}

TEST(InstallFont, MissingFileIsSkippedSilently) {
  ScratchDir dir;
  World world;
  world.paths.assetDir = dir.Path();
  world.paths.workDir = dir.Path();
  OpenJournal(world);
  // Both starting values are tried, so an install that simply set the flag to true or to false
  // would fail one round.
  for (bool before : {false, true}) {
    world.screen.FontInstalled = before;
    InstallFont(world, "spec8.bdf");
    EXPECT_EQ(world.screen.FontInstalled, before);
  }
  EXPECT_TRUE(world.screen.fonts.empty());
  EXPECT_EQ(JournalText(world).find("Nezaveden"), std::string::npos);
  RemoveFont(world, "spec8.bdf");  // nothing to remove
}

TEST(InstallFont, FileThatIsNoBitmapFontIsReportedInTheJournal) {
  ScratchDir dir;
  std::filesystem::create_directories(dir.Path() / "fonts");
  std::ofstream(dir.Path() / "fonts" / "broken.bdf") << "STARTFONT 2.1\nthis is not a font\n";
  std::filesystem::copy_file(AssetDir() / "fonts" / "spec8.bdf", dir.Path() / "fonts" / "spec8.bdf");

  World world;
  world.paths.assetDir = dir.Path();
  world.paths.workDir = dir.Path();
  OpenJournal(world);
  InstallFont(world, "spec8.bdf");
  // The flag must be true first, otherwise the false below would not show that the broken file
  // cleared it.
  ASSERT_TRUE(world.screen.FontInstalled);
  InstallFont(world, "broken.bdf");
  EXPECT_FALSE(world.screen.FontInstalled);
  const std::string line = "Nezaveden font " + (dir.Path() / "fonts" / "broken.bdf").string();
  // The scratch path may make the report longer than a journal line, so the expected text is cut
  // the same way. The line breaks on both sides make it match a whole line, which also means
  // another line must come before it.
  std::string cutLine(1, '\n');
  cutLine += line.substr(0, kJournalLineLength);
  cutLine += '\n';
  EXPECT_NE(JournalText(world).find(cutLine), std::string::npos) << "journal lines are cut to 100 characters";
  EXPECT_EQ(world.screen.fonts.size(), 1u) << "the good face stays";
}

}  // namespace
}  // namespace verno
