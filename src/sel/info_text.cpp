#include "sel/info_text.h"
std::vector<std::u16string> InfoWindowLines(const SelLog&, const SelRow& row) {
  std::vector<std::u16string> out;
  for (const auto& c : row.cells) out.push_back(c);
  return out;
}
