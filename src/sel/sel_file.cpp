#include "sel/sel_file.h"

#include "res/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/app_state.h"
#include "base/wide.h"
#include "res/string_ids.h"
#include "sel/column_text.h"
#include "sel/pattern_scan.h"
#include "sel/sel_load_lines.h"
#include "sel/table_rebuild.h"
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

// The file being written: a new file beside the target, renamed over it when
// complete. Devices and other special files are written in place.
class SaveTarget {
 public:
  explicit SaveTarget(const char* path) : path_(path) {}
  ~SaveTarget() { Abort(); }

  bool Open() {
    if (path_.empty()) return false;
    // Through a symbolic link the file it names is replaced, as a write in
    // place would do; a link to nothing yet is written through.
    struct stat link {};
    if (::lstat(path_.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
      char* resolved = ::realpath(path_.c_str(), nullptr);
      if (!resolved) return OpenInPlace();
      path_ = resolved;
      std::free(resolved);
    }
    struct stat st {};
    const bool exists = ::stat(path_.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) return OpenInPlace();
    // A file this process may not write is not replaced either.
    if (exists && ::faccessat(AT_FDCWD, path_.c_str(), W_OK, AT_EACCESS) != 0) return false;
    std::string pattern = path_ + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back(0);
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return OpenInPlace();
    mode_t mode;
    if (exists) {
      // The new file keeps the owner of the old one where the process may
      // give it (root may); the mode is set after, as a change of owner can
      // clear its set-id bits.
      if (::fchown(fd, st.st_uid, st.st_gid) != 0) {
      }
      mode = st.st_mode & 07777;
    } else {
      const mode_t mask = ::umask(0);
      ::umask(mask);
      mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
      ::close(fd);
      ::unlink(name.data());
      return OpenInPlace();
    }
    temp_ = name.data();
    return true;
  }

  bool Write(const std::string& bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size() &&
           std::fwrite(kLineEnd, 1, sizeof kLineEnd - 1, file_) == sizeof kLineEnd - 1;
  }

  bool Commit() {
    const bool flushed = std::fflush(file_) == 0 && (temp_.empty() || ::fsync(::fileno(file_)) == 0);
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!flushed || !closed) return false;
    if (temp_.empty()) return true;
    if (::rename(temp_.c_str(), path_.c_str()) != 0) return false;
    temp_.clear();
    return true;
  }

  // Closes what was written; a new file beside the target is removed, so an
  // existing file stays as it was.
  void Abort() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
  }

 private:
  bool OpenInPlace() {
    file_ = std::fopen(path_.c_str(), "wb");
    return file_ != nullptr;
  }

  std::string path_;
  std::string temp_;
  std::FILE* file_ = nullptr;
};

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

class FileCloser {
 public:
  explicit FileCloser(std::FILE* f) : f_(f) {}
  ~FileCloser() {
    if (f_) std::fclose(f_);
  }
  FileCloser(const FileCloser&) = delete;
  FileCloser& operator=(const FileCloser&) = delete;

 private:
  std::FILE* f_;
};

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

ErrorCode SaveSelFile(AppState* app) {
  const AppConfig& config = *app->config;
  const size_t lineBytes = static_cast<size_t>(config.columnWidthSum) + 5;
  const bool textForm = app->textMode != 0;
  SaveTarget target(app->options->fileName8);
  if (!target.Open()) return kErrFileOpen;

  char16_t local[5][kSelTextUnits];
  char16_t* header[5];
  for (int k = 0; k < 5; ++k)
    header[k] = app->workBuffers && app->workBuffers[k] ? app->workBuffers[k] : local[k];
  const SelInfo& info = *app->selInfo;
  char16_t addTime[kSelTextUnits];
  char16_t eraseTime[kSelTextUnits];
  TimestampText(addTime, info.lastAddTime);
  TimestampText(eraseTime, info.lastEraseTime);
  TextWrite(header[0], kFmtVersion, info.selVersion & 0x0F, info.selVersion >> 4);
  TextWrite(header[1], kFmtEntries, app->tableLineCount);
  TextWrite(header[2], kFmtLastAdd, addTime);
  TextWrite(header[3], kFmtLastErase, eraseTime);
  TextWrite(header[4], kFmtFreeSpace, info.freeSpace);
  for (char16_t* line : header)
    if (!target.Write(SelFileBytes(line, kHeaderLineBytes))) return kErrFileWrite;
  if (!target.Write(std::string())) return kErrFileWrite;
  if (textForm && !target.Write(SelFileBytes(TitleLine().c_str(), lineBytes))) return kErrFileWrite;

  size_t tabs[kColumnCount - 1];
  TabPositions(config.columnWidth, tabs);
  const Window* window = app->tableWindow;
  const int32_t count = window ? std::min<int32_t>(app->tableLineCount, static_cast<int32_t>(window->lineCount)) : 0;
  for (int32_t j = 0; j < count; ++j) {
    SelProgress(app, j + 1, app->tableLineCount);
    std::string bytes = SelFileBytes(window->lines[j], lineBytes);
    if (textForm)
      for (size_t position : tabs)
        if (position < bytes.size()) bytes[position] = '\t';
    if (!target.Write(bytes)) return kErrFileWrite;
  }
  return target.Commit() ? kOk : kErrFileWrite;
}

ErrorCode ReadSelFile(AppState* app) {
  std::FILE* file = OpenRegularFile(app->options->fileName8);
  if (!file) return kErrFileOpen;
  FileCloser closer(file);
  LineReader reader(file);
  std::string line;

  int64_t n = 0;
  if (!reader.Next(&line)) return kErrNotSelFile;
  if (!HeaderLineMatches(reader, kFmtEntries, &n)) return kErrNotSelFile;
  if (n == 0) return kErrFileEmpty;
  if (n < 0 || n > kMaxEntries) return kErrNotSelFile;
  if (!HeaderLineMatches(reader, kFmtLastAdd, nullptr) ||
      !HeaderLineMatches(reader, kFmtLastErase, nullptr) ||
      !HeaderLineMatches(reader, kFmtFreeSpace, nullptr))
    return kErrNotSelFile;
  if (!reader.Next(&line) || line[0] != kCr) return kErrNotSelFile;

  Window* window = app->tableWindow;
  if (!window) return kErrWindow;
  bool textForm = false;
  bool separatorError = false;
  uint32_t width = 0;
  size_t fieldLengths[kColumnCount] = {};
  int32_t j = 0;
  while (j < n && reader.Next(&line)) {
    if (j == 0) {
      textForm = IsTitleLine(line);
      if (textForm) {
        if (!reader.Next(&line)) return kErrNotSelFile;
        size_t field = 0;
        size_t start = 0;
        for (; field < kColumnCount; ++field) {
          if (start > line.size()) break;
          const size_t tab = line.find('\t', start);
          const size_t end = tab == std::string::npos ? line.size() : tab;
          fieldLengths[field] = end - start;
          start = end + 1;
          if (tab == std::string::npos) {
            ++field;
            break;
          }
        }
        if (field < kColumnCount) return kErrNotSelFile;
        size_t sum = 0;
        for (size_t length : fieldLengths) sum += length;
        if (sum > static_cast<size_t>(kMaxFieldSum)) return kErrLinesTooLong;
        width = static_cast<uint32_t>(sum);
      } else {
        width = static_cast<uint32_t>(app->config->lineWidth);
      }
      const ErrorCode allocated = LinesAllocate(window, static_cast<uint32_t>(n), width);
      if (allocated != kOk) {
        app->tableLineCount = 0;  // the previous lines are gone
        return allocated;
      }
    }
    const size_t cut = line.find_first_of("\r\n");
    if (cut != std::string::npos) line.resize(cut);
    if (textForm) {
      size_t position = 0;
      for (int c = 0; c < kColumnCount - 1 && !separatorError; ++c) {
        position += fieldLengths[c];
        if (position >= line.size() || line[position] != '\t') separatorError = true;
        else line[position] = ' ';
        position += 1;
      }
      if (separatorError) break;
    }
    char16_t* target = window->lines[j];
    const size_t units = std::min<size_t>(line.size(), width + 5);
    for (size_t k = 0; k < units; ++k) target[k] = static_cast<unsigned char>(line[k]);
    ++j;
    SelProgress(app, j, n);
  }

  app->tableLineCount = j;
  app->loadedFileIsText = textForm ? 1 : 0;
  LinesTruncate(window, static_cast<uint32_t>(j));
  const ErrorCode rebuilt = RebuildTableWindow(app, textForm);
  if (rebuilt != kOk) return rebuilt;
  return separatorError ? kErrBadSeparators : kOk;
}
