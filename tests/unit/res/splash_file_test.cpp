/*
 * Feeds the splash loader pictures built in memory, whole or damaged in one place, and checks the
 * compiler that makes such pictures from text. The fixture writes the bytes to a scratch file,
 * converts its path to UTF-16 and loads into its own members, so a test sees the result code and
 * also whether the outputs were touched. A cell takes four bytes, with the attribute in byte 1 and
 * the character in byte 2. The last test reads a picture from the build directory, which must
 * exist before the tests run.
 */
#include "res/splash_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/mem.h"
#include "base/wide.h"
#include "res/splash_source.h"
#include "support/scratch_dir.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Stores the low byte first, as the header has it: 300 becomes 2C 01. The vector must already
// reach to at + 1.
void Set16(Bytes& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// w x h cells, cell i holding character 'a' + i % 26 in attribute i.
Bytes Picture(uint16_t w, uint16_t h, uint8_t colour = 0x17) {
  Bytes cells;
  // w is widened first because two 16-bit values would otherwise be multiplied as int, which 65535
  // x 65535 overflows. The attribute is the low byte of i, so it repeats after 256 cells.
  for (uint32_t i = 0; i < static_cast<uint32_t>(w) * h; ++i)
    SplashPutCell(cells, static_cast<uint8_t>(i), static_cast<uint8_t>('a' + i % 26));
  return SplashFileBuild(w, h, colour, cells);
}

class SplashFileTest : public ::testing::Test {
 protected:
  // The no-memory check leaves a failure set, which would otherwise hit the next test.
  void TearDown() override { MemFailAfter(-1); }
  int32_t Load(const Bytes& bytes) {
    dir.Write("test.sph", std::string(bytes.begin(), bytes.end()));
    return LoadPath(dir.File("test.sph"));
  }
  // Takes any path, so a test can also name a missing file, a directory or a compiled picture.
  int32_t LoadPath(const std::string& path) {
    const std::u16string wide = WideFromNarrow(path);
    return SplashLoad(wide.c_str(), &cells, &colour, &width, &height);
  }
  ScratchDir dir;
  Bytes cells;
  uint8_t colour = 0;
  uint16_t width = 0, height = 0;
};

TEST_F(SplashFileTest, APictureLoadsWithItsHeaderAndCellsAsStored) {
  Bytes file = Picture(80, 25, 0x1F);
  file.push_back(0xEE);  // bytes after the cells are not read
  ASSERT_EQ(Load(file), kSplashOk);
  EXPECT_EQ(width, 80);
  EXPECT_EQ(height, 25);
  EXPECT_EQ(colour, 0x1F);
  ASSERT_EQ(cells.size(), 2000u * 4);
  // Cell 81 is row 1, column 1 of an 80-column picture, so this also shows that cells run row by
  // row. Its attribute is byte 325 of the data.
  EXPECT_EQ(cells[4 * 81 + 1], 81);   // attribute of cell 81
  EXPECT_EQ(cells[4 * 81 + 2], 'a' + 81 % 26);
}

// Each way a file can be unusable, with the result it gives; the outputs
// stay as they were.
TEST_F(SplashFileTest, BadFilesAreRefusedWithTheirCodes) {
  // Each change is made to a valid 4 x 3 picture. The magic fills bytes 0 to 7, the version is
  // byte 8, the width starts at 9 and the height at 11. A size above 65535 cells is a bad file,
  // found by the full product and not its low 16 bits; 65535 x 1 is still allowed and fails only
  // because its cells are missing.
  struct Case {
    const char* what;
    std::function<void(Bytes&)> change;
    int32_t result;
  } cases[] = {
      {"wrong magic", [](Bytes& b) { b[3] = 'l'; }, kSplashBadFile},
      {"version 0", [](Bytes& b) { b[8] = 0; }, kSplashBadVersion},
      {"version 2", [](Bytes& b) { b[8] = 2; }, kSplashBadVersion},
      {"width 0 (no cell to place)", [](Bytes& b) { Set16(b, 9, 0); }, kSplashBadFile},
      {"height 0", [](Bytes& b) { Set16(b, 11, 0); }, kSplashBadFile},
      {"256 x 256: 65536 cells, 0 modulo 65536", [](Bytes& b) { Set16(b, 9, 256); Set16(b, 11, 256); },
       kSplashBadFile},
      {"300 x 300: 90000 cells, 24464 modulo 65536", [](Bytes& b) { Set16(b, 9, 300); Set16(b, 11, 300); },
       kSplashBadFile},
      {"65535 cells announced, fewer stored", [](Bytes& b) { Set16(b, 9, 65535); Set16(b, 11, 1); },
       kSplashReadError},
      {"the last cell short by one byte", [](Bytes& b) { b.pop_back(); }, kSplashReadError},
      {"header only", [](Bytes& b) { b.resize(kSplashHeaderBytes); }, kSplashReadError},
      {"cut inside the header", [](Bytes& b) { b.resize(12); }, kSplashReadError},
      {"magic only", [](Bytes& b) { b.resize(8); }, kSplashReadError},
      {"empty", [](Bytes& b) { b.clear(); }, kSplashReadError},
  };
  for (const Case& c : cases) {
    Bytes file = Picture(4, 3);
    c.change(file);
    // Markers no load of this picture would produce together, set again for each case so that a
    // partly stored result shows.
    cells.assign(1, 0x5A);
    colour = 0x42;
    width = height = 7;
    EXPECT_EQ(Load(file), c.result) << c.what;
    EXPECT_EQ(cells, Bytes{0x5A}) << c.what;
    EXPECT_EQ(colour, 0x42) << c.what;
    EXPECT_EQ(width + height, 14) << c.what;
  }
  for (size_t i = 0; i < 8; ++i) {
    Bytes file = Picture(4, 3);
    // Flipping one bit is sure to change the byte, so this proves that all eight are compared, not
    // only a prefix.
    file[i] ^= 0x20;
    EXPECT_EQ(Load(file), kSplashBadFile) << "magic byte " << i;
  }
  EXPECT_EQ(LoadPath(dir.File("missing.sph")), kSplashReadError);
  EXPECT_EQ(LoadPath(dir.path()), kSplashReadError);  // a directory
  // The name holds U+0100, a character that does not fit in one byte; the result is the same as
  // for an unreadable file.
  EXPECT_EQ(SplashLoad(u"\x100.sph", &cells, &colour, &width, &height), kSplashReadError);
  EXPECT_EQ(SplashLoad(nullptr, &cells, &colour, &width, &height), kSplashReadError);
  // The very first allocation fails. The picture is valid, so the code can only come from the lack
  // of memory.
  MemFailAfter(0);
  EXPECT_EQ(Load(Picture(4, 3)), kSplashNoMemory);
}

TEST_F(SplashFileTest, TheCompilerTurnsCharactersAndPaletteLettersIntoCells) {
  // Each letter in the colours rows picks the attribute for the character at the same place in the
  // picture rows; a blank there takes the clear colour, 17.
  const char* source =
      "# three by two\n"
      "size 3 2\n"
      "clear 17\n"
      "colour Y 1E   # yellow on blue\n"
      "colour r 4F\n"
      "picture\n"
      "|A\xE2\x96\x88 |\n"  // A, a full block, a blank
      "|xyz|\n"
      "colours\n"
      "|Yr |\n"
      "| rY|\n";
  Bytes image;
  std::string error;
  ASSERT_TRUE(CompileSplashSource(source, &image, &error)) << error;
  dir.Write("c.sph", std::string(image.begin(), image.end()));
  ASSERT_EQ(LoadPath(dir.File("c.sph")), kSplashOk);
  EXPECT_EQ(width, 3);
  EXPECT_EQ(height, 2);
  EXPECT_EQ(colour, 0x17);
  // Four bytes per cell: 0, attribute, character, 0. The full block, three bytes in UTF-8, becomes
  // the single code page 437 byte DB, and "Yr " gives 1E, 4F and 17.
  const Bytes expected = {0, 0x1E, 'A', 0, 0, 0x4F, 0xDB, 0, 0, 0x17, ' ', 0,
                          0, 0x17, 'x', 0, 0, 0x4F, 'y', 0, 0, 0x1E, 'z', 0};
  EXPECT_EQ(cells, expected);
}

TEST_F(SplashFileTest, SourceErrorsNameTheirLine) {
  const std::string head = "size 2 1\n";
  struct Case {
    // An error found only at the end of the source carries the number of the last line, which is 0
    // for an empty source.
    std::string source;
    std::string line;
  } cases[] = {
      {"clear 17\n", "line 1: the size must come first"},
      {"size 0 5\n", "line 1: size needs"},
      {"size 256 256\n", "line 1: size needs"},
      {"size 80\n", "line 1: size needs"},
      {head + "size 2 1\n", "line 2: a second size"},
      {head + "clear 1G\n", "line 2: clear needs"},
      {head + "colour  1E\n", "line 2: colour needs"},
      {head + "colour YY 1E\n", "line 2: colour needs"},
      {head + "picture\n|abc|\n", "line 3: a row must hold exactly"},
      {head + "picture\n|a|\n", "line 3: a row must hold exactly"},
      {head + "picture\nab\n", "line 3: a picture or colour row"},
      {head + "picture\n|a\xE2\x82\xAC|\n", "line 3: a character the text screen cannot show"},
      {head + "picture\n|ab|\ncolours\n|aQ|\n", "line 5: a letter that no colour line defines"},
      {head + "picture\n", "line 2: the section ends before its last row"},
      {head + "picture\n|ab|\npicture\n|cd|\n", "line 4: a second section"},
      {head + "colours\n|  |\n", "line 3: no picture"},
      {head + "drawing\n", "line 2: unknown line"},
      {"", "line 0: no size"},
  };
  for (const Case& c : cases) {
    Bytes image;
    std::string error;
    EXPECT_FALSE(CompileSplashSource(c.source, &image, &error)) << c.source;
    // rfind with position 0 can match only at the start, so this tests for a prefix and leaves the
    // rest of the message free.
    EXPECT_EQ(error.rfind(c.line, 0), 0u) << c.source << " gave: " << error;
  }
}

// The picture the build puts beside the program fills the 80 x 25 text
// screen, names the version, and leaves its never-drawn last cell blank.
TEST_F(SplashFileTest, TheBuiltSplashIsAnEightyByTwentyFivePictureOfTheVersion) {
  ASSERT_EQ(LoadPath(KESTRIX_BUILD_DIR "/zavavad.sph"), kSplashOk);
  EXPECT_EQ(width, 80);
  EXPECT_EQ(height, 25);
  std::string text;
  // Joins the character bytes of all rows without separators, so the version is found wherever it
  // stands, and the last character is cell 1999.
  for (size_t i = 0; i < cells.size(); i += 4) text.push_back(static_cast<char>(cells[i + 2]));
  EXPECT_NE(text.find("Version 1.1.1"), std::string::npos);
  EXPECT_EQ(text.back(), ' ');
}

}  // namespace
