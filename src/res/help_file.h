// The help file: a binary UTF-16 file with a table of chapters and a table of
// topics, read completely into memory and checked before use.
//
// Layout (integers u32 little-endian, texts UTF-16LE, offsets in bytes from
// the start of the file):
//   0    260 bytes free (a signature)
//   260  chapterCount        264  chapterTableOffset
//   268  topicCount          272  topicTableOffset      276  8 bytes free
// Chapter: a text up to and including its terminator (a zero unit, or a line
// feed that stays part of the text), at most 255 units, then a u32 value.
// Chapter 0 is the title of the help box; its value is the number of topics
// listed, with ids 1 to N.
// Topic record, 144 bytes: id; name of up to 65 units, zero-terminated within
// its 132 bytes; textOffset; textLength (units, the terminator included).
// A topic's text is up to textLength - 1 units at textOffset, ending early at
// a zero unit.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

inline constexpr uint32_t kHelpHeaderBytes = 284;
inline constexpr uint32_t kHelpSignatureBytes = 260;
inline constexpr uint32_t kHelpTopicRecordBytes = 144;
inline constexpr uint32_t kHelpNameFieldUnits = 66;   // 65 units and a zero
inline constexpr uint32_t kHelpChapterMaxUnits = 255;  // terminator included
inline constexpr uint32_t kHelpTitleUnits = 256;       // HelpFileGetTitle's buffer
inline constexpr int32_t kHelpSlotCount = 16;
// Larger files are refused: the reader holds the whole file in memory.
inline constexpr uint32_t kHelpFileMaxBytes = 4u << 20;

// Results of the reader's look-ups.
inline constexpr int32_t kHelpOk = 0;
inline constexpr int32_t kHelpNoMemory = 4;
inline constexpr int32_t kHelpBadSlot = 5;
inline constexpr int32_t kHelpNoChapter = 6;
inline constexpr int32_t kHelpNoTopic = 7;

// One help file, loaded and checked whole; at most kHelpSlotCount are open
// at a time.
class HelpFile {
 public:
  // Null when kHelpSlotCount help files are open already, or the file cannot
  // be opened or read, is larger than kHelpFileMaxBytes, or any table, name,
  // text or length does not fit it. Every size is checked against the
  // file's in 64-bit arithmetic; the file is closed before this returns.
  static std::unique_ptr<HelpFile> Open(const char* path);
  ~HelpFile();
  HelpFile(const HelpFile&) = delete;
  HelpFile& operator=(const HelpFile&) = delete;

  // Text of chapter `index` (a line feed that ended it included) into out
  // (kHelpTitleUnits units) and its value: kHelpOk or kHelpNoChapter.
  int32_t GetTitle(uint32_t index, char16_t* out, uint32_t* value) const;
  // The first topic record with `id`, in table order: its name into nameOut
  // (nameMax units with the terminator, cut to fit), its text into *textOut
  // and its textLength into *lengthOut: kHelpOk, kHelpNoMemory or kHelpNoTopic.
  int32_t GetTopic(uint32_t id, char16_t* nameOut, uint32_t nameMax, std::u16string* textOut,
                   uint32_t* lengthOut) const;

  // Help files open now, in this process.
  static int32_t OpenCount();

 private:
  struct Chapter {
    uint32_t textAt;  // byte offset of the text
    uint16_t units;   // text units, a line feed that ended it included
    uint32_t value;
  };
  struct Topic {
    uint32_t id;
    uint32_t recordAt;  // byte offset of the record
    uint32_t textAt;
    uint32_t textUnits;   // up to the first zero, at most textLength - 1
    uint32_t textLength;  // as recorded
  };

  HelpFile();
  bool ParseChapters();
  bool ParseTopics();

  std::vector<uint8_t> bytes_;
  std::vector<Chapter> chapters_;
  std::vector<Topic> topics_;
  // (id, index) sorted, so the first record of an id in table order is found
  // without walking the table once per id.
  std::vector<std::pair<uint32_t, uint32_t>> byId_;
};

// The numbered slots callers without a HelpFile of their own use: a slot
// stands for one open HelpFile.
//
// Loads the file into the lowest free slot: the slot 0..15, or -1 when
// HelpFile::Open fails; a failure leaves no slot taken.
int32_t HelpFileOpen(const char* path);
// HelpFile::GetTitle of the slot's file, or 5 (bad slot).
int32_t HelpFileGetTitle(int32_t slot, uint32_t index, char16_t* out, uint32_t* value);
// HelpFile::GetTopic of the slot's file, or 5 (bad slot).
int32_t HelpFileGetTopic(int32_t slot, uint32_t id, char16_t* nameOut, uint32_t nameMax,
                         std::u16string* textOut, uint32_t* lengthOut);
// Releases the slot; a bad or free slot is ignored.
void HelpFileClose(int32_t slot);
// Releases every slot (tests, shut-down).
void HelpFileCloseAll();
// Number of slots in use.
int32_t HelpFileSlotsInUse();

// Writer, for the compiler and tests: chapters and topics in table order;
// every text gets its terminator (chapter texts a zero unit).
struct HelpChapterSpec {
  std::u16string text;
  uint32_t value = 0;
};
struct HelpTopicSpec {
  uint32_t id = 0;
  std::u16string name;
  std::u16string text;
};
// The file image: header (with a signature), chapter table, topic table,
// then the texts. Names longer than 65 units and chapter texts longer than
// 254 units are cut; the caller checks its limits first.
std::vector<uint8_t> HelpFileBuild(const std::vector<HelpChapterSpec>& chapters,
                                   const std::vector<HelpTopicSpec>& topics);
