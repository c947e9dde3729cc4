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
// The description as the loader keeps it for this window.
constexpr size_t kDescriptionUnits = 255;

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
  std::u16string_view description(row.Description());
  description = description.substr(0, std::min(description.find(u'\0'), kDescriptionUnits));

  size_t count = 5 + description.size() / kTextPiece;
  for (int c : {0, 1, 2, 4}) count += fields[c].size() / kTextPiece;
  lines.reserve(count);
  lines.push_back(InfoLine(kNumberLabel, fields[0]));
  lines.push_back(InfoLine(kTimeLabel, fields[1]));
  AppendPieces(&lines, kSensorLabel, fields[2]);
  AppendPieces(&lines, kGeneratorLabel, fields[4]);
  AppendPieces(&lines, kDescriptionLabel, description);
  lines.resize(count);
  return lines;
}
