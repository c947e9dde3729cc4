#include "sel/sel_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

#include "base/clean_text.h"
#include "base/mem.h"
#include "base/wide.h"
#include "platform/regular_file.h"
#include "platform/replace_file.h"
#include "res/string_ids.h"
#include "sel/column_text.h"
#include "sel/table_line.h"
#include "sel/pattern_scan.h"
#include "sel/text_buffer.h"

namespace {

constexpr uint32_t kFmtVersion = S::FileHeaderVersion;
constexpr uint32_t kFmtEntries = S::FileHeaderEntries;
constexpr uint32_t kFmtLastAdd = S::FileHeaderLastAdd;
constexpr uint32_t kFmtLastErase = S::FileHeaderLastErase;
constexpr uint32_t kFmtFreeSpace = S::FileHeaderFreeSpace;
constexpr uint32_t kColumnTitles[kColumnCount] = {S::ColumnTitleNumber, S::ColumnTitleTimeStamp,
                                                  S::ColumnTitleSensor, S::ColumnTitleEvent,
                                                  S::MenuSortGenerator};
constexpr char16_t kTitleFormat[] = u"%s \t%s \t%s \t%s \t%s";

constexpr size_t kHeaderLineBytes = 256;
constexpr size_t kReadLineBytes = 255;
constexpr int32_t kMaxFieldSum = 250;
constexpr int64_t kMaxEntries = 0xFFFF;  // a SEL counts its entries in 16 bits
constexpr char kLineEnd[] = "\r\r\n";
constexpr int kCr = 0x0D;
constexpr int kLf = 0x0A;
constexpr int kEndOfFile = 0x1A;

std::u16string TitleLine() {
  return WideFormatString(kTitleFormat, Str(kColumnTitles[0]), Str(kColumnTitles[1]),
                          Str(kColumnTitles[2]), Str(kColumnTitles[3]), Str(kColumnTitles[4]));
}

// Byte positions of the four TABs for the given widths.
void TabPositions(const int32_t widths[kColumnCount], size_t positions[kColumnCount - 1]) {
  size_t position = 0;
  for (int c = 0; c < kColumnCount - 1; ++c) {
    position += static_cast<size_t>(widths[c]);
    positions[c] = position;
    position += 1;
  }
}

// Lines as the file's text mode reads them: a CR is dropped and the byte after
// it kept as it is; 1Ah ends the file; a line ends after LF or at 255 bytes.
class LineReader {
 public:
  explicit LineReader(std::FILE* file) : file_(file) {}
  bool Next(std::string* line) {
    line->clear();
    while (line->size() < kReadLineBytes) {
      int c = Get();
      if (c == kCr) c = Get();
      if (c == EOF) break;
      line->push_back(static_cast<char>(c));
      if (c == kLf) break;
    }
    return !line->empty();
  }

 private:
  int Get() {
    if (ended_) return EOF;
    const int c = std::fgetc(file_);
    if (c == EOF || c == kEndOfFile) {
      ended_ = true;
      return EOF;
    }
    return c;
  }
  std::FILE* file_;
  bool ended_ = false;
};

// The column title line as the writer wrote it: whole, or cut at the line
// width of narrow columns.
bool IsTitleLine(const std::string& line) {
  const std::string title = SelFileBytes(TitleLine().c_str(), kHeaderLineBytes);
  if (line.compare(0, title.size(), title) == 0 && line.size() >= title.size()) return true;
  const std::string text = line.substr(0, line.find_first_of("\r\n"));
  return text.size() > 4 && title.compare(0, text.size(), text) == 0;
}

bool HeaderLineMatches(LineReader& reader, uint32_t stringNumber, int64_t* value) {
  std::string line;
  if (!reader.Next(&line)) return false;
  const std::string pattern = NarrowFromWide(Str(stringNumber));
  int64_t scanned = 0;
  if (PatternScan(line.c_str(), pattern.c_str(), &scanned) != 1) return false;
  if (value) *value = scanned;
  return true;
}

}  // namespace

std::string SelFileBytes(const char16_t* text, size_t maxBytes) {
  std::string out;
  for (size_t i = 0; text[i]; ++i) {
    const char16_t u = text[i];
    if (u < 0x100) {
      if (out.size() + 1 > maxBytes) break;
      out.push_back(static_cast<char>(u));
    } else {
      if (out.size() + 2 > maxBytes) break;
      out.push_back(static_cast<char>(u >> 8));
      out.push_back(static_cast<char>(u & 0xFF));
    }
  }
  return out;
}

namespace {

// The saved bytes, gathered and handed to the output 64 KiB at a time.
class SaveBuffer {
 public:
  static constexpr size_t kChunk = 64 * 1024;

  explicit SaveBuffer(const SelOutput& output) : output_(output) { Reserve(2 * kChunk); }
  // Room for n more bytes at the end, to be filled by the caller.
  char* Extend(size_t n) {
    if (size_ + n > capacity_) Reserve(size_ + n);
    char* at = bytes_.get() + size_;
    size_ += n;
    return at;
  }
  void Add(std::string_view bytes) {
    if (!bytes.empty()) std::memcpy(Extend(bytes.size()), bytes.data(), bytes.size());
  }
  size_t size() const { return size_; }
  void Truncate(size_t size) { size_ = std::min(size, size_); }
  // Hands on every whole chunk; false once the output refused one.
  bool Pass() {
    size_t done = 0;
    while (!failed_ && size_ - done >= kChunk) {
      failed_ = !output_(std::string_view(bytes_.get() + done, kChunk));
      done += kChunk;
    }
    if (done > 0) {
      std::memmove(bytes_.get(), bytes_.get() + done, size_ - done);
      size_ -= done;
    }
    return !failed_;
  }
  // Hands on the rest.
  bool Finish() {
    if (!Pass()) return false;
    if (size_ > 0) failed_ = !output_(std::string_view(bytes_.get(), size_));
    size_ = 0;
    return !failed_;
  }

 private:
  // Unfilled storage: every byte is written before it is handed on.
  void Reserve(size_t capacity) {
    capacity = std::max(capacity, 2 * capacity_);
    std::unique_ptr<char[]> grown(new char[capacity]);
    if (size_ > 0) std::memcpy(grown.get(), bytes_.get(), size_);
    bytes_ = std::move(grown);
    capacity_ = capacity;
  }

  const SelOutput& output_;
  std::unique_ptr<char[]> bytes_;
  size_t size_ = 0;
  size_t capacity_ = 0;
  bool failed_ = false;
};

// Whether every cell of the layout lies whole in the line (no negative
// width, the line within its 255 units): the lines can then be written
// cell by cell.
bool PlainLayout(const TableLayout& layout) {
  for (int32_t w : layout.widths)
    if (w < 0) return false;
  return static_cast<int64_t>(layout.WidthSum()) + 4 <= static_cast<int64_t>(kHeaderLineBytes) - 1;
}

// A text row of a plain layout straight into the buffer: each cell cut or
// padded to its width, a TAB after the first four, a blank and the line's
// end after the last. False (nothing written) when a cell holds a unit from
// 100h on, which takes two bytes in the file.
bool PutTextRow(SaveBuffer& out, const SelRow& row, const TableLayout& layout, size_t lineBytes) {
  const size_t mark = out.size();
  char* p = out.Extend(lineBytes + sizeof kLineEnd - 1);
  for (int c = 0; c < kColumnCount; ++c) {
    const size_t width = static_cast<size_t>(layout.widths[c]);
    const std::u16string& text = row.cells[c];
    const size_t n = std::min(width, text.size());
    size_t i = 0;
    for (; i < n; ++i) {
      const char16_t u = text[i];
      if (u == 0) break;  // the text ends there, as its c_str() does
      if (u >= 0x100) {
        out.Truncate(mark);
        return false;
      }
      p[i] = static_cast<char>(u);
    }
    std::memset(p + i, ' ', width - i);
    p += width;
    *p++ = c < kColumnCount - 1 ? '\t' : ' ';
  }
  std::memcpy(p, kLineEnd, sizeof kLineEnd - 1);
  return true;
}

// The same for a hex row: its units up to the hex line width + 5, the
// file's line bytes and its end; false for a unit from 100h on.
bool PutHexRow(SaveBuffer& out, const SelRow& row, const TableLayout& layout, size_t lineBytes) {
  const int64_t units = static_cast<int64_t>(layout.lineWidth) + 5;
  size_t n = units > 0 ? std::min(row.hex.size(), static_cast<size_t>(units)) : 0;
  n = std::min(n, lineBytes);
  for (size_t i = 0; i < n; ++i) {
    if (row.hex[i] == 0) {
      n = i;
      break;
    }
    if (row.hex[i] >= 0x100) return false;
  }
  char* p = out.Extend(n + sizeof kLineEnd - 1);
  for (size_t i = 0; i < n; ++i) *p++ = static_cast<char>(row.hex[i]);
  std::memcpy(p, kLineEnd, sizeof kLineEnd - 1);
  return true;
}

}  // namespace

ErrorCode WriteSelFile(const SelLog& log, const SelOutput& output, const LoadProgress& progress) {
  const size_t lineBytes = static_cast<size_t>(std::max(log.layout.WidthSum(), 0)) + 5;
  SaveBuffer out(output);
  const auto writeLine = [&](const std::string& bytes) {
    out.Add(bytes);
    out.Add(std::string_view(kLineEnd, sizeof kLineEnd - 1));
    return out.Pass();
  };

  const SelInfo& info = log.info;
  const int32_t count = static_cast<int32_t>(log.rows.size());
  char16_t header[5][kSelTextUnits];
  char16_t addTime[kSelTextUnits];
  char16_t eraseTime[kSelTextUnits];
  TimestampText(addTime, info.lastAddTime);
  TimestampText(eraseTime, info.lastEraseTime);
  TextWrite(header[0], kFmtVersion, info.selVersion & 0x0F, info.selVersion >> 4);
  TextWrite(header[1], kFmtEntries, count);
  TextWrite(header[2], kFmtLastAdd, addTime);
  TextWrite(header[3], kFmtLastErase, eraseTime);
  TextWrite(header[4], kFmtFreeSpace, info.freeSpace);
  for (const char16_t* line : header)
    if (!writeLine(SelFileBytes(line, kHeaderLineBytes))) return kErrFileWrite;
  if (!writeLine(std::string())) return kErrFileWrite;
  const bool textForm = log.form == TableForm::Text;
  if (textForm && !writeLine(SelFileBytes(TitleLine().c_str(), lineBytes))) return kErrFileWrite;

  size_t tabs[kColumnCount - 1];
  TabPositions(log.layout.widths.data(), tabs);
  const bool plain = textForm && PlainLayout(log.layout);
  for (int32_t j = 0; j < count; ++j) {
    ReportProgress(progress, j + 1, count);
    const SelRow& row = log.rows[static_cast<size_t>(j)];
    if (textForm ? plain && PutTextRow(out, row, log.layout, lineBytes)
                 : PutHexRow(out, row, log.layout, lineBytes)) {
      if (!out.Pass()) return kErrFileWrite;
      continue;
    }
    // Units from 100h on, or an odd layout: the line as the table shows it.
    std::string bytes = SelFileBytes(RowLineText(log, row).c_str(), lineBytes);
    if (textForm)
      for (size_t position : tabs)
        if (position < bytes.size()) bytes[position] = '\t';
    if (!writeLine(bytes)) return kErrFileWrite;
  }
  return out.Finish() ? kOk : kErrFileWrite;
}

// The file being written is a new file beside the target, renamed over it
// when complete; devices and other special files are written in place.
ErrorCode SaveSelFile(const SelLog& log, const char* path, const LoadProgress& progress) {
  FileReplacement replacement(ReplaceFallback::WriteInPlace);
  if (!replacement.Open(path)) return kErrFileOpen;
  const ErrorCode e =
      WriteSelFile(log, [&](std::string_view bytes) { return replacement.Write(bytes); }, progress);
  if (e != kOk) return e;
  return replacement.Commit() ? kOk : kErrFileWrite;
}

namespace {

// The five header lines and the blank line after them; the entry count in *n.
ErrorCode ReadHeader(LineReader& reader, int64_t* n) {
  std::string line;
  if (!reader.Next(&line)) return kErrNotSelFile;
  if (!HeaderLineMatches(reader, kFmtEntries, n)) return kErrNotSelFile;
  if (*n == 0) return kErrFileEmpty;
  if (*n < 0 || *n > kMaxEntries) return kErrNotSelFile;
  if (!HeaderLineMatches(reader, kFmtLastAdd, nullptr) ||
      !HeaderLineMatches(reader, kFmtLastErase, nullptr) ||
      !HeaderLineMatches(reader, kFmtFreeSpace, nullptr))
    return kErrNotSelFile;
  if (!reader.Next(&line) || line[0] != kCr) return kErrNotSelFile;
  return kOk;
}

// The field lengths of the first text line (TABs not counted; the last
// field with the line's end): the column widths of the file.
ErrorCode FieldWidths(const std::string& line, std::array<int32_t, kColumnCount>* widths) {
  size_t lengths[kColumnCount] = {};
  size_t field = 0;
  size_t start = 0;
  for (; field < kColumnCount; ++field) {
    if (start > line.size()) break;
    const size_t tab = line.find('\t', start);
    const size_t end = tab == std::string::npos ? line.size() : tab;
    lengths[field] = end - start;
    start = end + 1;
    if (tab == std::string::npos) {
      ++field;
      break;
    }
  }
  if (field < kColumnCount) return kErrNotSelFile;
  size_t sum = 0;
  for (size_t length : lengths) sum += length;
  if (sum > static_cast<size_t>(kMaxFieldSum)) return kErrLinesTooLong;
  for (int c = 0; c < kColumnCount; ++c) (*widths)[c] = static_cast<int32_t>(lengths[c]);
  return kOk;
}

std::u16string UnitsOf(const std::string& bytes) {
  std::u16string units;
  units.reserve(bytes.size());
  for (char b : bytes) units.push_back(static_cast<unsigned char>(b));
  return units;
}

// Splits a text line (its end cut off) at the TABs the widths place; false
// when one is missing.
bool SplitTextRow(const std::string& line, const TableLayout& layout, SelRow* row) {
  size_t position = 0;
  for (int c = 0; c < kColumnCount - 1; ++c) {
    const size_t width = static_cast<size_t>(layout.widths[c]);
    if (position + width >= line.size() || line[position + width] != '\t') return false;
    row->cells[c] = UnitsOf(line.substr(position, width));
    position += width + 1;
  }
  row->cells[kColumnCount - 1] = UnitsOf(line.substr(position));
  row->number = CellNumber(row->cells[0]);  // the load number the line was saved with
  return true;
}

}  // namespace

namespace {

// The n entry lines after the header into *read: its form, for the text form
// the widths, and the rows; a separator out of place ends it early.
ErrorCode ReadRows(LineReader& reader, int64_t n, const LoadProgress& progress, SelLog* read,
                   bool* separatorError) {
  std::string line;
  for (int32_t j = 0; j < n && reader.Next(&line); ++j) {
    if (j == 0) {
      read->form = IsTitleLine(line) ? TableForm::Text : TableForm::Hex;
      if (read->form == TableForm::Text) {
        if (!reader.Next(&line)) return kErrNotSelFile;
        if (ErrorCode r = FieldWidths(line, &read->layout.widths)) return r;
      }
      read->rows.reserve(static_cast<size_t>(n));
    }
    const size_t cut = line.find_first_of("\r\n");
    if (cut != std::string::npos) line.resize(cut);
    SelRow row;
    row.number = j + 1;
    if (read->form == TableForm::Hex) {
      row.hex = UnitsOf(line);
    } else if (!SplitTextRow(line, read->layout, &row)) {
      *separatorError = true;
      break;
    }
    // Whatever else the file holds, no control character is shown or saved again.
    CleanControls(&row.hex);
    for (std::u16string& cell : row.cells) CleanControls(&cell);
    read->rows.push_back(std::move(row));
    ReportProgress(progress, j + 1, n);
  }
  return kOk;
}

}  // namespace

ErrorCode ReadSelFile(const char* path, const TableLayout& configured, SelLog* log,
                      const LoadProgress& progress) {
  const File file = OpenRegularFile(path);
  if (!file) return kErrFileOpen;
  LineReader reader(file.get());
  int64_t n = 0;
  if (ErrorCode r = ReadHeader(reader, &n)) return r;

  SelLog read;
  read.layout = configured;
  bool separatorError = false;
  ErrorCode rows = kOk;
  if (!MemTry([&] { rows = ReadRows(reader, n, progress, &read, &separatorError); })) return kErrOutOfMemory;
  if (rows != kOk) return rows;
  *log = std::move(read);
  return separatorError ? kErrBadSeparators : kOk;
}
