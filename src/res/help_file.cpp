/*
 * Loads the binary help format into memory, answers look-ups from it, and writes the same format.
 * HelpFile::Open reads the bytes and runs both parsers, which check the offsets and lengths and
 * note where each text lies. GetTitle and GetTopic then decode straight from bytes_ without
 * checking again, so bytes_ must not change after parsing. The slot functions keep open files in
 * one program-wide vector, while a separate shared counter limits how many exist, with or without
 * a slot.
 */
#include "res/help_file.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "base/mem.h"
#include "base/wide.h"
#include "platform/regular_file.h"

namespace {

// HelpFileBuild puts this at the start of the header; Open does not compare it.
constexpr char kSignature[] = "Kestrix help file\r\n\x1A";
constexpr uint32_t kChapterCountAt = 260;
constexpr uint32_t kChapterTableAt = 264;
constexpr uint32_t kTopicCountAt = 268;
constexpr uint32_t kTopicTableAt = 272;
constexpr uint32_t kTopicNameAt = 4;
constexpr uint32_t kTopicTextOffsetAt = 136;
constexpr uint32_t kTopicTextLengthAt = 140;
constexpr uint32_t kChapterMinBytes = 2 + 4;  // a terminator and the value
constexpr char16_t kLineFeed = u'\n';

// Help files open now: HelpFile's constructor and destructor keep it.
int32_t& OpenHelpFiles() {
  static int32_t open = 0;
  return open;
}

// The files behind the numbered slots, for the whole program: index = slot.
std::vector<std::unique_ptr<HelpFile>>& SlotFiles() {
  static std::vector<std::unique_ptr<HelpFile>> files;
  return files;
}

// Null both for a number out of range and for a released slot, so callers answer kHelpBadSlot to
// either.
const HelpFile* SlotFile(int32_t slot) {
  const std::vector<std::unique_ptr<HelpFile>>& files = SlotFiles();
  if (slot < 0 || static_cast<size_t>(slot) >= files.size()) return nullptr;
  return files[static_cast<size_t>(slot)].get();
}

// Checks no bounds: the caller makes sure that at + 3 lies within b.
uint32_t U32At(const std::vector<uint8_t>& b, uint64_t at) {
  return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
         static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

char16_t UnitAt(const std::vector<uint8_t>& b, uint64_t at) {
  return static_cast<char16_t>(b[at] | b[at + 1] << 8);
}

void PutU32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void SetU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

void PutUnit(std::vector<uint8_t>& b, char16_t u) {
  b.push_back(static_cast<uint8_t>(u));
  b.push_back(static_cast<uint8_t>(u >> 8));
}

}  // namespace

HelpFile::HelpFile() { ++OpenHelpFiles(); }

HelpFile::~HelpFile() { --OpenHelpFiles(); }

int32_t HelpFile::OpenCount() { return OpenHelpFiles(); }

std::unique_ptr<HelpFile> HelpFile::Open(const char* path) {
  // Files opened without a slot count too, so they can use up the limit for HelpFileOpen.
  if (OpenHelpFiles() >= kHelpSlotCount || !path) return nullptr;
  std::unique_ptr<HelpFile> help;
  // The constructor counts the file from here on; an early return below destroys help, which takes
  // it off the count again.
  if (!MemTry([&] { help.reset(new HelpFile()); })) return nullptr;
  const File file = OpenTrustedFile(path, kHelpFileMaxBytes).file;
  if (ReadWholeFile(file.get(), kHelpFileMaxBytes, &help->bytes_) != WholeFile::Read) return nullptr;
  // Puts the header fields, the last of which ends at byte 275, in range for both parsers.
  if (help->bytes_.size() < kHelpHeaderBytes) return nullptr;
  bool parsed = false;
  if (!MemTry([&] { parsed = help->ParseChapters() && help->ParseTopics(); }) || !parsed) return nullptr;
  return help;
}

bool HelpFile::ParseChapters() {
  const std::vector<uint8_t>& b = bytes_;
  const uint64_t size = b.size();
  const uint32_t count = U32At(b, kChapterCountAt);
  // Held in 64 bits so that a large offset plus count times 6 cannot wrap around and pass the
  // check below.
  uint64_t at = U32At(b, kChapterTableAt);
  // Every chapter takes at least a terminator and its value.
  if (at + static_cast<uint64_t>(count) * kChapterMinBytes > size) return false;
  // The check above bounds count, to 699050 for a file of 4 MiB, so a wrong count cannot ask for a
  // huge reserve.
  chapters_.reserve(count);
  for (uint32_t c = 0; c < count; ++c) {
    const uint64_t textAt = at;
    uint32_t units = 0;
    bool ended = false;
    // 255 units without a terminator leave ended false, and the file is refused. "Help" ended by a
    // line feed counts 5 units, ended by a zero 4.
    while (!ended && units < kHelpChapterMaxUnits) {
      if (at + 2 > size) return false;
      const char16_t u = UnitAt(b, at);
      at += 2;
      ++units;
      ended = u == 0 || u == kLineFeed;
      if (u == 0) --units;  // the zero is not part of the text
    }
    if (!ended || at + 4 > size) return false;
    chapters_.push_back({static_cast<uint32_t>(textAt), static_cast<uint16_t>(units), U32At(b, at)});
    // Chapters differ in length, so the next one is found only by walking past this one's value.
    at += 4;
  }
  return true;
}

bool HelpFile::ParseTopics() {
  const std::vector<uint8_t>& b = bytes_;
  const uint64_t size = b.size();
  const uint32_t count = U32At(b, kTopicCountAt);
  const uint64_t table = U32At(b, kTopicTableAt);
  if (table + static_cast<uint64_t>(count) * kHelpTopicRecordBytes > size) return false;
  topics_.reserve(count);
  byId_.reserve(count);
  // Texts may not claim more bytes together than the file holds, so no file
  // can make the reader copy the same bytes once per topic.
  uint64_t claimed = 0;
  for (uint32_t t = 0; t < count; ++t) {
    const uint64_t record = table + static_cast<uint64_t>(t) * kHelpTopicRecordBytes;
    bool named = false;
    // GetTopic relies on this zero: apart from nameMax it has no other bound when it copies the
    // name.
    for (uint32_t k = 0; k < kHelpNameFieldUnits && !named; ++k)
      named = UnitAt(b, record + kTopicNameAt + 2 * k) == 0;
    if (!named) return false;
    const uint32_t textAt = U32At(b, record + kTopicTextOffsetAt);
    const uint32_t textLength = U32At(b, record + kTopicTextLengthAt);
    if (textLength == 0) return false;  // the length counts the terminator
    // Without the terminator, so a text may run to the very end of the file. A length of 0 would
    // wrap here, hence the test before it.
    const uint64_t textBytes = 2 * (static_cast<uint64_t>(textLength) - 1);
    claimed += textBytes;
    if (static_cast<uint64_t>(textAt) + textBytes > size || claimed > size) return false;
    // An early zero shortens textUnits but not textLength: a recorded length of 6 over "Hi", a
    // zero and more gives 2 and 6.
    uint32_t units = 0;
    while (units < textLength - 1 && UnitAt(b, textAt + 2 * static_cast<uint64_t>(units)) != 0) ++units;
    topics_.push_back({U32At(b, record), static_cast<uint32_t>(record), textAt, units, textLength});
    byId_.emplace_back(U32At(b, record), t);
  }
  // Pairs sort by id, then by table index: ids 7, 3, 7 become (3,1), (7,0), (7,2).
  std::sort(byId_.begin(), byId_.end());
  return true;
}

// Does not check the size of out: a chapter of 255 units and the added zero fill all 256 units of
// kHelpTitleUnits.
int32_t HelpFile::GetTitle(uint32_t index, char16_t* out, uint32_t* value) const {
  if (index >= chapters_.size()) return kHelpNoChapter;
  const Chapter& c = chapters_[index];
  for (uint32_t k = 0; k < c.units; ++k) out[k] = UnitAt(bytes_, c.textAt + 2 * static_cast<uint64_t>(k));
  out[c.units] = 0;
  if (value) *value = c.value;
  return kHelpOk;
}

int32_t HelpFile::GetTopic(uint32_t id, char16_t* nameOut, uint32_t nameMax, std::u16string* textOut,
                           uint32_t* lengthOut) const {
  // Index 0 is the lowest possible, so the search lands on the first record of the id, or on a
  // larger id when there is none.
  const auto found = std::lower_bound(byId_.begin(), byId_.end(), std::make_pair(id, 0u));
  if (found == byId_.end() || found->first != id) return kHelpNoTopic;
  const Topic& t = topics_[found->second];
  if (nameOut && nameMax > 0) {
    uint32_t k = 0;
    // Keeps one unit for the zero: "Keys" with nameMax 4 becomes "Key".
    for (; k + 1 < nameMax; ++k) {
      const char16_t u = UnitAt(bytes_, t.recordAt + kTopicNameAt + 2 * static_cast<uint64_t>(k));
      if (u == 0) break;
      nameOut[k] = u;
    }
    nameOut[k] = 0;
  }
  if (textOut) {
    // On this failure the name has already been written, but *lengthOut has not.
    if (!MemTry([&] { textOut->resize(t.textUnits); })) return kHelpNoMemory;
    for (uint32_t k = 0; k < t.textUnits; ++k)
      (*textOut)[k] = UnitAt(bytes_, t.textAt + 2 * static_cast<uint64_t>(k));
  }
  if (lengthOut) *lengthOut = t.textLength;
  return kHelpOk;
}

int32_t HelpFileOpen(const char* path) {
  std::vector<std::unique_ptr<HelpFile>>& files = SlotFiles();
  size_t free = 0;
  while (free < files.size() && files[free]) ++free;
  // Loaded before the vector grows, so a refused file leaves the slots as they were.
  std::unique_ptr<HelpFile> help = HelpFile::Open(path);
  if (!help) return -1;
  // Open succeeds only while fewer than 16 files exist, so at most 15 slots are taken before this
  // one and the result stays within 0 to 15.
  if (free == files.size() && !MemTry([&] { files.emplace_back(); })) return -1;
  files[free] = std::move(help);
  return static_cast<int32_t>(free);
}

int32_t HelpFileGetTitle(int32_t slot, uint32_t index, char16_t* out, uint32_t* value) {
  const HelpFile* help = SlotFile(slot);
  return help ? help->GetTitle(index, out, value) : kHelpBadSlot;
}

int32_t HelpFileGetTopic(int32_t slot, uint32_t id, char16_t* nameOut, uint32_t nameMax,
                         std::u16string* textOut, uint32_t* lengthOut) {
  const HelpFile* help = SlotFile(slot);
  return help ? help->GetTopic(id, nameOut, nameMax, textOut, lengthOut) : kHelpBadSlot;
}

void HelpFileClose(int32_t slot) {
  std::vector<std::unique_ptr<HelpFile>>& files = SlotFiles();
  // The emptied entry stays in the vector: the other slots keep their numbers, and HelpFileOpen
  // can fill this one again.
  if (slot >= 0 && static_cast<size_t>(slot) < files.size()) files[static_cast<size_t>(slot)].reset();
}

void HelpFileCloseAll() { SlotFiles().clear(); }

int32_t HelpFileSlotsInUse() {
  int32_t n = 0;
  for (const auto& help : SlotFiles()) n += help ? 1 : 0;
  return n;
}

// Builds front to back and patches the header once each position is known. Places in b are kept as
// offsets, not pointers, because appending may move the buffer.
std::vector<uint8_t> HelpFileBuild(const std::vector<HelpChapterSpec>& chapters,
                                   const std::vector<HelpTopicSpec>& topics) {
  std::vector<uint8_t> b(kHelpHeaderBytes, 0);
  std::copy(kSignature, kSignature + sizeof kSignature - 1, b.begin());
  SetU32(b, kChapterCountAt, static_cast<uint32_t>(chapters.size()));
  SetU32(b, kChapterTableAt, static_cast<uint32_t>(b.size()));
  for (const HelpChapterSpec& c : chapters) {
    // A line feed ends a chapter text and is kept; otherwise a zero does.
    bool fed = false;
    // Stops at 254 units so that the zero still fits within the 255 the reader accepts; text after
    // a line feed is dropped.
    for (size_t k = 0; k < c.text.size() && k + 1 < kHelpChapterMaxUnits && !fed; ++k) {
      const char16_t u = c.text[k];
      if (u == 0) break;
      PutUnit(b, u);
      fed = u == kLineFeed;
    }
    if (!fed) PutUnit(b, 0);
    PutU32(b, c.value);
  }
  SetU32(b, kTopicCountAt, static_cast<uint32_t>(topics.size()));
  const size_t table = b.size();
  SetU32(b, kTopicTableAt, static_cast<uint32_t>(table));
  // The zero fill also terminates the names, since the copy below leaves at least the last of the
  // 66 units alone.
  b.resize(table + topics.size() * kHelpTopicRecordBytes, 0);
  for (size_t t = 0; t < topics.size(); ++t) {
    const HelpTopicSpec& topic = topics[t];
    const size_t record = table + t * kHelpTopicRecordBytes;
    SetU32(b, record, topic.id);
    for (size_t k = 0; k < topic.name.size() && k + 1 < kHelpNameFieldUnits; ++k) {
      b[record + kTopicNameAt + 2 * k] = static_cast<uint8_t>(topic.name[k]);
      b[record + kTopicNameAt + 2 * k + 1] = static_cast<uint8_t>(topic.name[k] >> 8);
    }
    // The text is appended next, so the present end of b is its offset. "Hi" is recorded as length
    // 3 and takes 6 bytes.
    SetU32(b, record + kTopicTextOffsetAt, static_cast<uint32_t>(b.size()));
    SetU32(b, record + kTopicTextLengthAt, static_cast<uint32_t>(topic.text.size() + 1));
    for (char16_t u : topic.text) PutUnit(b, u);
    PutUnit(b, 0);
  }
  return b;
}
