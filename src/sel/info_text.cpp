#include "sel/info_text.h"

#include <algorithm>
#include <string_view>

#include "sel/table_line.h"

namespace {

constexpr std::u16string_view kNumberLabel = u"NUM               :";
constexpr std::u16string_view kTimeLabel = u"TIME STAMP        :";
constexpr std::u16string_view kSensorLabel = u"SENSOR TYPE & NUM :";
constexpr std::u16string_view kGeneratorLabel = u"GENERATOR ID      :";
constexpr std::u16string_view kDescriptionLabel = u"EVENT DESCRIPTION :";
constexpr std::u16string_view kContinuationLabel = u"                  :";

constexpr size_t kTextPiece = 58;
constexpr size_t kHexPiece = 77;
// The description as the loader keeps it for this window; one that fills
// it (the loader's text buffer cut it) ends with kMoreMark.
constexpr size_t kDescriptionUnits = 255;
constexpr std::u16string_view kMoreMark = u"...";

std::u16string InfoLine(std::u16string_view label, std::u16string_view text) {
  std::u16string line(label);
  line.append(text);
  if (line.size() > kInfoLineUnits) line.resize(kInfoLineUnits);
  return line;
}

bool IsWhite(char16_t u) { return u == u' ' || (u >= u'\t' && u <= u'\r'); }

// Trailing white space off, but never the first unit.
std::u16string TrimEnd(std::u16string text) {
  size_t end = text.size();
  while (end > 1 && IsWhite(text[end - 1])) --end;
  text.resize(end);
  return text;
}

// The first piece with `label`, each further piece as a continuation.
void AppendPieces(std::vector<std::u16string>* lines, std::u16string_view label, std::u16string_view text) {
  const size_t count = text.size() / kTextPiece;
  for (size_t m = 0; m <= count; ++m) {
    const std::u16string_view piece = m * kTextPiece < text.size() ? text.substr(m * kTextPiece, kTextPiece)
                                                                   : std::u16string_view();
    lines->push_back(InfoLine(m == 0 ? label : kContinuationLabel, piece));
  }
}

// The same in lines that end at a blank where the text has one: a piece
// that would end inside a word ends before the last blank of its 58 units
// instead, and the blank a line ends at is dropped.
void AppendWrapped(std::vector<std::u16string>* lines, std::u16string_view label, std::u16string_view text) {
  std::u16string_view rest = text;
  bool first = true;
  for (;;) {
    std::u16string_view piece = rest.substr(0, std::min(rest.size(), kTextPiece));
    if (rest.size() > kTextPiece && rest[kTextPiece] != u' ' && rest[kTextPiece - 1] != u' ') {
      const size_t blank = piece.rfind(u' ');
      if (blank != std::u16string_view::npos && blank >= 1) piece = piece.substr(0, blank);
    }
    lines->push_back(InfoLine(first ? label : kContinuationLabel, piece));
    first = false;
    if (rest.size() < kTextPiece) break;
    rest.remove_prefix(piece.size());
    // The blank the line ended at goes, when the text goes on after it.
    if (!rest.empty() && rest[0] == u' ' && rest.size() > 1) rest.remove_prefix(1);
  }
}

}  // namespace

std::vector<std::u16string> InfoWindowLines(const SelLog& log, const SelRow& row) {
  std::vector<std::u16string> lines;
  if (log.form == TableForm::Hex) {
    const std::u16string hex = HexLineView(row, log.layout);
    const size_t count = hex.size() / kHexPiece + 1;
    for (size_t k = 0; k < count; ++k)
      lines.push_back(InfoLine(u"", std::u16string_view(hex).substr(k * kHexPiece, kHexPiece)));
    return lines;
  }

  std::u16string fields[kColumnCount];
  for (int c = 0; c < kColumnCount - 1; ++c) fields[c] = TrimEnd(TableCellText(row, log.layout, c));
  // The last field runs to the end of the line, the blank that ends it included.
  if (log.layout.WidthSum() >= 0) fields[4] = TableCellText(row, log.layout, 4) + u' ';
  std::u16string_view whole(row.Description());
  whole = whole.substr(0, std::min(whole.find(u'\0'), whole.size()));
  std::u16string description(whole.substr(0, kDescriptionUnits));
  // A description that fills the decoder's 255 units was cut there.
  if (whole.size() >= kDescriptionUnits) {
    description.resize(kDescriptionUnits - kMoreMark.size());
    description.append(kMoreMark);
  }

  lines.push_back(InfoLine(kNumberLabel, fields[0]));
  lines.push_back(InfoLine(kTimeLabel, fields[1]));
  AppendPieces(&lines, kSensorLabel, fields[2]);
  AppendPieces(&lines, kGeneratorLabel, fields[4]);
  AppendWrapped(&lines, kDescriptionLabel, description);
  // Long number and time fields leave their extra lines blank at the end.
  lines.resize(lines.size() + fields[0].size() / kTextPiece + fields[1].size() / kTextPiece);
  return lines;
}
