/*
 * Compiles the text form of a splash picture into the bytes of a splash file. Run feeds the source
 * line by line to Line, which either obeys a directive or, while a section still lacks rows,
 * passes the line to Row. Rows gather as characters and colour letters in two separate lists, and
 * only after Finish has accepted the whole source are they joined through the palette into cells.
 * The first fault stops the reading and is reported with the current line number.
 */
#include "res/splash_source.h"

#include <array>
#include <optional>

#include "res/cp437_source.h"
#include "res/splash_file.h"
#include "res/source_lines.h"

namespace {

enum class Section { None, Picture, Colours };

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The blank-separated words of a line, up to a word that starts a comment.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    const size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    // Only a '#' that begins a word ends the line: "size 80 25 # wide" gives three words, while
    // "a#b" stays one word.
    if (i > start && line[start] == '#') break;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

bool Decimal(std::string_view s, uint32_t* value) {
  // Five digits keep v at 99999 or less, far from overflow; leading zeros count as digits, so
  // "000080" is refused.
  if (s.empty() || s.size() > 5) return false;
  uint32_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint32_t>(c - '0');
  }
  *value = v;
  return true;
}

bool Attribute(std::string_view s, uint8_t* attr) {
  if (s.size() != 2) return false;
  uint32_t v = 0;
  for (char c : s) {
    // Both letter cases are accepted: "1F" and "1f" give 1 * 16 + 15 = 31. The -1 marks a
    // character that is no hex digit.
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (d < 0) return false;
    v = v * 16 + static_cast<uint32_t>(d);
  }
  *attr = static_cast<uint8_t>(v);
  return true;
}

class Compiler : SourceCompiler {
 public:
  bool Run(std::string_view source, std::vector<uint8_t>* image, std::string* error) {
    if (!ReadLines(source, [this](std::string_view line) { return Line(line); })) return Fail(error);
    // Faults found only at the end carry the number of the last line read, or 0 for an empty
    // source.
    if (!Finish()) return Fail(error);
    std::vector<uint8_t> cells;
    cells.reserve(static_cast<size_t>(width_) * height_ * kSplashCellBytes);
    for (size_t i = 0; i < chars_.size(); ++i) {
      // Without a colours section letters_ is empty, so every cell counts as blank and takes the
      // clear attribute.
      const uint8_t letter = i < letters_.size() ? letters_[i] : ' ';
      // The palette entry is known to be set, because Row accepts only defined letters and no
      // entry is ever removed. Attributes are looked up only now, so a clear or colour line placed
      // after the sections still changes their cells.
      SplashPutCell(cells, letter == ' ' ? clear_ : *palette_[letter], chars_[i]);
    }
    *image = SplashFileBuild(static_cast<uint16_t>(width_), static_cast<uint16_t>(height_), clear_, cells);
    return true;
  }

 private:

  bool Line(std::string_view line) {
    // This test must come first: inside a section a line that is empty or starts with '#' is a
    // faulty row, not something to skip.
    if (section_ != Section::None && rowsRead_ < height_) return Row(line);
    section_ = Section::None;
    if (line.empty() || line.front() == '#') return true;
    const std::vector<std::string_view> w = Words(line);
    if (w.empty()) return true;
    if (w[0] == "size") {
      // A width of 0 means that no size has been read yet, which is why a size line may not give
      // 0.
      if (width_ != 0) return Error("a second size");
      if (w.size() != 3 || !Decimal(w[1], &width_) || !Decimal(w[2], &height_) || width_ == 0 ||
          height_ == 0 || width_ * height_ > kSplashMaxCells)
        return Error("size needs a width and a height of at least 1 with at most 65535 cells");
      return true;
    }
    if (width_ == 0) return Error("the size must come first");
    if (w[0] == "clear") {
      if (w.size() != 2 || !Attribute(w[1], &clear_)) return Error("clear needs an attribute of two hex digits");
      return true;
    }
    if (w[0] == "colour") {
      if (w.size() != 3 || w[1].size() != 1 || w[1][0] < '!' || w[1][0] > '~')
        return Error("colour needs a letter (printable ASCII, not a blank) and an attribute");
      uint8_t attr = 0;
      if (!Attribute(w[2], &attr)) return Error("colour needs an attribute of two hex digits");
      // The range test above keeps the index within the 128 entries. A repeated letter takes the
      // attribute of its latest line.
      palette_[static_cast<uint8_t>(w[1][0])] = attr;
      return true;
    }
    if (w.size() == 1 && (w[0] == "picture" || w[0] == "colours")) {
      const bool picture = w[0] == "picture";
      // A completed section has left at least one cell, since width and height are at least 1, so
      // a filled list shows that the section was already there.
      if ((picture && !chars_.empty()) || (!picture && !letters_.empty())) return Error("a second section of that name");
      section_ = picture ? Section::Picture : Section::Colours;
      rowsRead_ = 0;
      return true;
    }
    return Error("unknown line (known: size, clear, colour, picture, colours)");
  }

  bool Row(std::string_view line) {
    // The length test keeps a single "|" from serving as both bars. Bars further in are data:
    // "|a|b|" holds the three cells a, | and b.
    if (line.size() < 2 || line.front() != '|' || line.back() != '|')
      return Error("a picture or colour row is written between two bars: |...|");
    line = line.substr(1, line.size() - 2);
    uint32_t count = 0;
    // i moves through bytes while count moves through cells, so a character of several UTF-8 bytes
    // counts once against the width.
    for (size_t i = 0; i < line.size(); ++count) {
      uint8_t byte = 0;
      if (section_ == Section::Picture) {
        if (!Cp437FromUtf8(line, &i, &byte)) return Error("a character the text screen cannot show (or not UTF-8)");
        chars_.push_back(byte);
      } else {
        byte = static_cast<uint8_t>(line[i++]);
        // The test for 0x80 must precede the lookup, as the palette has only 128 entries. A letter
        // must be defined above the row that uses it; a blank needs no definition.
        if (byte != ' ' && (byte >= 0x80 || !palette_[byte])) return Error("a letter that no colour line defines");
        letters_.push_back(byte);
      }
    }
    if (count != width_) return Error("a row must hold exactly as many cells as the width");
    ++rowsRead_;
    return true;
  }

  bool Finish() {
    // section_ stays set after the last row if no other line follows, so the row count must be
    // tested as well.
    if (section_ != Section::None && rowsRead_ < height_) return Error("the section ends before its last row");
    if (width_ == 0) return Error("no size");
    if (chars_.empty()) return Error("no picture");
    return true;
  }

  uint32_t width_ = 0, height_ = 0;
  uint8_t clear_ = 0x07;
  // An empty entry means an undefined letter, which keeps it apart from a letter defined with
  // attribute 00.
  std::array<std::optional<uint8_t>, 128> palette_{};
  Section section_ = Section::None;
  uint32_t rowsRead_ = 0;
  std::vector<uint8_t> chars_;
  std::vector<uint8_t> letters_;
};

}  // namespace

// *image is written only on success and *error only on failure.
bool CompileSplashSource(std::string_view source, std::vector<uint8_t>* image, std::string* error) {
  Compiler compiler;
  return compiler.Run(source, image, error);
}
