#include "res/help_file.h"


#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <new>
#include <utility>

#include "base/mem.h"
#include "base/wide.h"
#include "platform/regular_file.h"

namespace {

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

struct ChapterRef {
  uint32_t textAt;  // byte offset of the text
  uint16_t units;   // text units, a line feed that ended it included
  uint32_t value;
};

struct TopicRef {
  uint32_t id;
  uint32_t recordAt;  // byte offset of the record
  uint32_t textAt;
  uint32_t textUnits;   // up to the first zero, at most textLength - 1
  uint32_t textLength;  // as recorded
};

struct HelpFileSlot {
  std::vector<uint8_t> bytes;
  std::vector<ChapterRef> chapters;
  std::vector<TopicRef> topics;
  // (id, index) sorted, so the first record of an id in table order is found
  // without walking the table once per id.
  std::vector<std::pair<uint32_t, uint32_t>> byId;
};

std::array<std::unique_ptr<HelpFileSlot>, kHelpSlotCount> g_slots;

uint32_t U32At(const std::vector<uint8_t>& b, uint64_t at) {
  return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
         static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

char16_t UnitAt(const std::vector<uint8_t>& b, uint64_t at) {
  return static_cast<char16_t>(b[at] | b[at + 1] << 8);
}

bool ReadWholeFile(const char* path, std::vector<uint8_t>* bytes) {
  std::FILE* file = OpenTrustedFile(path, kHelpFileMaxBytes).file;
  if (!file) return false;
  const uint64_t size = OpenFileSize(file);
  bool ok = size <= kHelpFileMaxBytes && !MemInjectedFailure();
  if (ok) {
    try {
      bytes->resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
      ok = false;
    }
  }
  if (ok && !bytes->empty()) ok = std::fread(bytes->data(), 1, bytes->size(), file) == bytes->size();
  // A file that grew after the stat is not the one that was measured.
  if (ok) ok = std::fgetc(file) == EOF;
  std::fclose(file);
  return ok;
}

bool ParseChapters(HelpFileSlot* slot) {
  const std::vector<uint8_t>& b = slot->bytes;
  const uint64_t size = b.size();
  const uint32_t count = U32At(b, kChapterCountAt);
  uint64_t at = U32At(b, kChapterTableAt);
  // Every chapter takes at least a terminator and its value.
  if (at + static_cast<uint64_t>(count) * kChapterMinBytes > size) return false;
  slot->chapters.reserve(count);
  for (uint32_t c = 0; c < count; ++c) {
    const uint64_t textAt = at;
    uint32_t units = 0;
    bool ended = false;
    while (!ended && units < kHelpChapterMaxUnits) {
      if (at + 2 > size) return false;
      const char16_t u = UnitAt(b, at);
      at += 2;
      ++units;
      ended = u == 0 || u == kLineFeed;
      if (u == 0) --units;  // the zero is not part of the text
    }
    if (!ended || at + 4 > size) return false;
    slot->chapters.push_back(
        {static_cast<uint32_t>(textAt), static_cast<uint16_t>(units), U32At(b, at)});
    at += 4;
  }
  return true;
}

bool ParseTopics(HelpFileSlot* slot) {
  const std::vector<uint8_t>& b = slot->bytes;
  const uint64_t size = b.size();
  const uint32_t count = U32At(b, kTopicCountAt);
  const uint64_t table = U32At(b, kTopicTableAt);
  if (table + static_cast<uint64_t>(count) * kHelpTopicRecordBytes > size) return false;
  slot->topics.reserve(count);
  slot->byId.reserve(count);
  // Texts may not claim more bytes together than the file holds, so no file
  // can make the reader copy the same bytes once per topic.
  uint64_t claimed = 0;
  for (uint32_t t = 0; t < count; ++t) {
    const uint64_t record = table + static_cast<uint64_t>(t) * kHelpTopicRecordBytes;
    bool named = false;
    for (uint32_t k = 0; k < kHelpNameFieldUnits && !named; ++k)
      named = UnitAt(b, record + kTopicNameAt + 2 * k) == 0;
    if (!named) return false;
    const uint32_t textAt = U32At(b, record + kTopicTextOffsetAt);
    const uint32_t textLength = U32At(b, record + kTopicTextLengthAt);
    if (textLength == 0) return false;  // the length counts the terminator
    const uint64_t textBytes = 2 * (static_cast<uint64_t>(textLength) - 1);
    claimed += textBytes;
    if (static_cast<uint64_t>(textAt) + textBytes > size || claimed > size) return false;
    uint32_t units = 0;
    while (units < textLength - 1 && UnitAt(b, textAt + 2 * static_cast<uint64_t>(units)) != 0) ++units;
    slot->topics.push_back({U32At(b, record), static_cast<uint32_t>(record), textAt, units, textLength});
    slot->byId.emplace_back(U32At(b, record), t);
  }
  std::sort(slot->byId.begin(), slot->byId.end());
  return true;
}

HelpFileSlot* SlotAt(int32_t slot) {
  if (slot < 0 || slot >= kHelpSlotCount) return nullptr;
  return g_slots[static_cast<size_t>(slot)].get();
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

int32_t HelpFileOpen(const char* path) {
  int32_t free = -1;
  for (int32_t i = 0; i < kHelpSlotCount && free < 0; ++i)
    if (!g_slots[static_cast<size_t>(i)]) free = i;
  if (free < 0 || !path) return -1;
  std::unique_ptr<HelpFileSlot> slot = MemNew<HelpFileSlot>();
  if (!slot || !ReadWholeFile(path, &slot->bytes)) return -1;
  if (slot->bytes.size() < kHelpHeaderBytes) return -1;
  try {
    if (MemInjectedFailure() || !ParseChapters(slot.get()) || !ParseTopics(slot.get())) return -1;
  } catch (const std::bad_alloc&) {
    return -1;
  }
  g_slots[static_cast<size_t>(free)] = std::move(slot);
  return free;
}

int32_t HelpFileGetTitle(int32_t slot, uint32_t index, char16_t* out, uint32_t* value) {
  const HelpFileSlot* s = SlotAt(slot);
  if (!s) return kHelpBadSlot;
  if (index >= s->chapters.size()) return kHelpNoChapter;
  const ChapterRef& c = s->chapters[index];
  for (uint32_t k = 0; k < c.units; ++k) out[k] = UnitAt(s->bytes, c.textAt + 2 * static_cast<uint64_t>(k));
  out[c.units] = 0;
  if (value) *value = c.value;
  return kHelpOk;
}

int32_t HelpFileGetTopic(int32_t slot, uint32_t id, char16_t* nameOut, uint32_t nameMax,
                         std::u16string* textOut, uint32_t* lengthOut) {
  const HelpFileSlot* s = SlotAt(slot);
  if (!s) return kHelpBadSlot;
  const auto found = std::lower_bound(s->byId.begin(), s->byId.end(), std::make_pair(id, 0u));
  if (found == s->byId.end() || found->first != id) return kHelpNoTopic;
  const TopicRef& t = s->topics[found->second];
  if (nameOut && nameMax > 0) {
    uint32_t k = 0;
    for (; k + 1 < nameMax; ++k) {
      const char16_t u = UnitAt(s->bytes, t.recordAt + kTopicNameAt + 2 * static_cast<uint64_t>(k));
      if (u == 0) break;
      nameOut[k] = u;
    }
    nameOut[k] = 0;
  }
  if (textOut) {
    if (MemInjectedFailure()) return kHelpNoMemory;
    try {
      textOut->resize(t.textUnits);
    } catch (const std::bad_alloc&) {
      return kHelpNoMemory;
    }
    for (uint32_t k = 0; k < t.textUnits; ++k)
      (*textOut)[k] = UnitAt(s->bytes, t.textAt + 2 * static_cast<uint64_t>(k));
  }
  if (lengthOut) *lengthOut = t.textLength;
  return kHelpOk;
}

void HelpFileClose(int32_t slot) {
  if (slot >= 0 && slot < kHelpSlotCount) g_slots[static_cast<size_t>(slot)].reset();
}

void HelpFileCloseAll() {
  for (auto& s : g_slots) s.reset();
}

int32_t HelpFileSlotsInUse() {
  int32_t n = 0;
  for (const auto& s : g_slots) n += s ? 1 : 0;
  return n;
}

std::vector<uint8_t> HelpFileBuild(const std::vector<HelpChapterSpec>& chapters,
                                   const std::vector<HelpTopicSpec>& topics) {
  std::vector<uint8_t> b(kHelpHeaderBytes, 0);
  std::copy(kSignature, kSignature + sizeof kSignature - 1, b.begin());
  SetU32(b, kChapterCountAt, static_cast<uint32_t>(chapters.size()));
  SetU32(b, kChapterTableAt, static_cast<uint32_t>(b.size()));
  for (const HelpChapterSpec& c : chapters) {
    // A line feed ends a chapter text and is kept; otherwise a zero does.
    bool fed = false;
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
  b.resize(table + topics.size() * kHelpTopicRecordBytes, 0);
  for (size_t t = 0; t < topics.size(); ++t) {
    const HelpTopicSpec& topic = topics[t];
    const size_t record = table + t * kHelpTopicRecordBytes;
    SetU32(b, record, topic.id);
    for (size_t k = 0; k < topic.name.size() && k + 1 < kHelpNameFieldUnits; ++k) {
      b[record + kTopicNameAt + 2 * k] = static_cast<uint8_t>(topic.name[k]);
      b[record + kTopicNameAt + 2 * k + 1] = static_cast<uint8_t>(topic.name[k] >> 8);
    }
    SetU32(b, record + kTopicTextOffsetAt, static_cast<uint32_t>(b.size()));
    SetU32(b, record + kTopicTextLengthAt, static_cast<uint32_t>(topic.text.size() + 1));
    for (char16_t u : topic.text) PutUnit(b, u);
    PutUnit(b, 0);
  }
  return b;
}
