/*
 * Tests the reader of compiled help files together with the compiler and builder that produce
 * them. HelpFileBuild or CompileHelpSource makes a byte image, Write puts it in the scratch
 * directory, and HelpFileOpen returns a slot for the title and topic look-ups, or -1. The refusal
 * tests start from one valid image and damage it by byte offset. Open files count against one
 * limit for the whole process, so the fixture closes the slots after each test.
 */
#include "res/help_file.h"

#include <gtest/gtest.h>

#include <memory>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/mem.h"
#include "base/wide.h"
#include "res/help_source.h"
#include "support/scratch_dir.h"
#include "ui/keyboard.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Header fields and topic record fields by byte offset.
constexpr size_t kChapterCount = 260, kChapterTable = 264, kTopicCount = 268, kTopicTable = 272;
// A topic record has 144 bytes: the id at 0, a name field of 66 units or 132 bytes at 4, then the
// text's offset at 136 and its length at 140.
constexpr size_t kId = 0, kName = 4, kTextOffset = 136, kTextLength = 140;

// Low byte first. The top byte is cast before the shift because a byte promotes to int, and 0x80
// or more shifted by 24 would not fit a signed int.
uint32_t Get32(const Bytes& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
void Set32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void SetUnit(Bytes& b, size_t at, char16_t u) {
  b[at] = static_cast<uint8_t>(u);
  b[at + 1] = static_cast<uint8_t>(u >> 8);
}
// Takes the table's offset from the header on each call, so a case must call it while that field
// is still intact. Record 1 starts 144 bytes after the table does.
size_t Record(const Bytes& b, uint32_t t) { return Get32(b, kTopicTable) + 144 * t; }

class HelpFileTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Allocation failure is switched off first because a test may leave it on, as the
    // out-of-memory test does, and it would then reach the next test.
    MemFailAfter(-1);
    HelpFileCloseAll();
  }
  std::string Write(const Bytes& bytes, const std::string& name = "test.hlp") {
    dir.Write(name, std::string(bytes.begin(), bytes.end()));
    return dir.File(name);
  }
  // Opens the image and closes it again: the slot, or -1.
  int32_t OpenImage(const Bytes& bytes) {
    const int32_t slot = HelpFileOpen(Write(bytes).c_str());
    // Closing -1 is ignored, so a refused image needs no branch. The slot returned is closed
    // already and only tells whether the file was accepted.
    HelpFileClose(slot);
    return slot;
  }
  // Two chapters and three topics, the second topic's text the longest.
  static Bytes Valid() {
    // The number beside the first entry is the topic count and the one beside the second is that
    // chapter's first topic, as HelpFileGetTitle reports them.
    return HelpFileBuild({{u" Help ", 3}, {u"Second chapter", 2}},
                         {{1, u"First", u"one"}, {2, u"Second", u"two, the longest text"}, {3, u"Third", u"three"}});
  }
  ScratchDir dir;
};

TEST_F(HelpFileTest, CompiledSourceGivesTitleTopicsAndTextsAsWritten) {
  // The source exercises the text rules: lines join with one space, a run of blank lines gives one
  // empty line, a dash or a number with a dot starts a new line, and a bar keeps its line as
  // written. One line ends in CR LF. Quotes keep the outer spaces of Tasks, while the unquoted
  // title and topic names are trimmed.
  const char* source =
      "# a comment\n"
      "@title  Kestrix Help\n"
      "@chapter Start\n"
      "@topic Welcome\n"
      "Words on one line\n"
      "  joined with the next.\r\n"
      "\n"
      "\n"
      "Second paragraph.\n"
      "- an item\n"
      "  continued\n"
      "- another\n"
      "12. numbered\n"
      "   item\n"
      "| kept   as  is\n"
      "|\n"
      "| second kept\n"
      "\n"
      "@chapter \" Tasks \"\n"
      "@topic Saving  \n"
      "Box \xE2\x94\x82 bar and caf\xC3\xA9.\n";
  Bytes image;
  std::string error;
  ASSERT_TRUE(CompileHelpSource(source, &image, &error)) << error;
  const int32_t slot = HelpFileOpen(Write(image).c_str());
  ASSERT_GE(slot, 0);

  char16_t title[kHelpTitleUnits];
  uint32_t value = 0;
  // Entry 0 is the title and the chapters follow from 1, so Start is 1, Tasks is 2 and 3 is the
  // first that does not exist.
  ASSERT_EQ(HelpFileGetTitle(slot, 0, title, &value), kHelpOk);
  EXPECT_EQ(std::u16string(title), u"Kestrix Help");
  EXPECT_EQ(value, 2u);  // the number of topics
  ASSERT_EQ(HelpFileGetTitle(slot, 2, title, &value), kHelpOk);
  EXPECT_EQ(std::u16string(title), u" Tasks ");
  EXPECT_EQ(value, 2u);  // its first topic
  EXPECT_EQ(HelpFileGetTitle(slot, 3, title, &value), kHelpNoChapter);

  char16_t name[kHelpNameFieldUnits];
  std::u16string text;
  uint32_t length = 0;
  ASSERT_EQ(HelpFileGetTopic(slot, 1, name, kHelpNameFieldUnits, &text, &length), kHelpOk);
  EXPECT_EQ(std::u16string(name), u"Welcome");
  EXPECT_EQ(text,
            u"Words on one line joined with the next.\n\nSecond paragraph.\n- an item continued\n- another\n"
            u"12. numbered item\n"
            u"kept   as  is\n\nsecond kept");
  // The stored length counts the terminator, which the size of the string leaves out.
  EXPECT_EQ(length, text.size() + 1);
  ASSERT_EQ(HelpFileGetTopic(slot, 2, name, kHelpNameFieldUnits, &text, &length), kHelpOk);
  EXPECT_EQ(std::u16string(name), u"Saving");
  EXPECT_EQ(text, u"Box \xB3 bar and caf\x82.");  // code page 437 bytes
  EXPECT_EQ(HelpFileGetTopic(slot, 3, name, kHelpNameFieldUnits, &text, &length), kHelpNoTopic);
}

TEST_F(HelpFileTest, SourceErrorsNameTheirLine) {
  const std::string title = "@title T\n";
  // A fault seen only at the end carries the last line's number, as a missing @title does, but a
  // topic without text or an empty chapter points to its own line. The name of 66 and the title of
  // 255 characters are one over the 65 and 254 units that the file can hold.
  struct Case {
    std::string source;
    std::string line;
  } cases[] = {
      {"@topic A\ntext\n", "line 2: no @title"},
      {title, "line 1: no @topic"},
      {title + "text\n", "line 2: text before the first @topic"},
      {title + "@topic A\n@topic B\nx\n", "line 2: a topic without text"},
      {title + "@topic A\n", "line 2: a topic without text"},
      {title + "@topic " + std::string(66, 'n') + "\nx\n", "line 2: a topic name needs"},
      {title + "@topic\nx\n", "line 2: a topic name needs"},
      {"@title " + std::string(255, 't') + "\n@topic A\nx\n", "line 1: a title or chapter needs"},
      {title + "@title U\n", "line 2: a second @title"},
      {title + "@topic A\nx\n@chapter Empty\n", "line 4: a chapter with no topic after it"},
      {title + "@topic A\nx\ty\n", "line 3: a character the text screen cannot show"},
      {title + "@topic A\n\xE2\x82\xAC\n", "line 3: a character the text screen cannot show"},  // euro sign
      {title + "@topic A\n\xC3\n", "line 3: a character the text screen cannot show"},  // cut UTF-8
      {title + "@topics A\nx\n", "line 2: unknown directive"},
  };
  for (const Case& c : cases) {
    Bytes image;
    std::string error;
    EXPECT_FALSE(CompileHelpSource(c.source, &image, &error)) << c.source;
    EXPECT_EQ(error.rfind(c.line, 0), 0u) << c.source << " gave: " << error;
  }
}

// Every field out of range, every product that wraps in 32 bits, every
// unterminated text: the file is refused and no slot stays taken. Each
// case also has a neighbour at the limit that is accepted.
TEST_F(HelpFileTest, FieldsThatDoNotFitTheFileAreRefused) {
  // Wrapped products look small: 0x2AAAAAAB * 6 is 2 above 2^32, 29826162 * 144 is 32 above it,
  // and a length of 0x80000001 gives (length - 1) * 2 = 2^32, which wraps to 0. A size check done
  // in 32 bits would let them pass.
  struct Case {
    const char* what;
    std::function<void(Bytes&)> change;
    bool accepted;
  } cases[] = {
      {"the valid file", [](Bytes&) {}, true},
      {"shorter than its header", [](Bytes& b) { b.resize(kHelpHeaderBytes - 1); }, false},
      {"header only, no tables", [](Bytes& b) {
         b.resize(kHelpHeaderBytes);
         Set32(b, kChapterCount, 0);
         Set32(b, kTopicCount, 0);
         Set32(b, kTopicTable, kHelpHeaderBytes);
       }, true},
      {"chapter count past the file", [](Bytes& b) { Set32(b, kChapterCount, 0xFFFFFFFF); }, false},
      {"chapter count whose 6-byte entries wrap to 2 in 32 bits",
       [](Bytes& b) { Set32(b, kChapterCount, 0x2AAAAAAB); }, false},
      {"chapter table past the end", [](Bytes& b) { Set32(b, kChapterTable, static_cast<uint32_t>(b.size())); }, false},
      {"chapter table offset that wraps", [](Bytes& b) { Set32(b, kChapterTable, 0xFFFFFFFE); }, false},
      {"chapter text without terminator up to the end of the file",
       [](Bytes& b) {
         Set32(b, kChapterCount, 1);
         // b.size() is read before the units are appended, so it is the offset at which the new
         // entry will begin; the other chapter cases rely on the same order.
         Set32(b, kChapterTable, static_cast<uint32_t>(b.size()));
         for (int i = 0; i < 10; ++i) b.insert(b.end(), {'x', 0});
       }, false},
      {"chapter text of 255 units without terminator",
       [](Bytes& b) {
         Set32(b, kChapterCount, 1);
         Set32(b, kChapterTable, static_cast<uint32_t>(b.size()));
         for (int i = 0; i < 255; ++i) b.insert(b.end(), {'x', 0});
         // The terminator and the 4-byte value 1 do follow here, so the end of the file is not the
         // fault: 255 units are one more than allowed.
         b.insert(b.end(), {0, 0, 1, 0, 0, 0});
       }, false},
      {"chapter text of 254 units and its terminator",
       [](Bytes& b) {
         Set32(b, kChapterCount, 1);
         Set32(b, kChapterTable, static_cast<uint32_t>(b.size()));
         for (int i = 0; i < 254; ++i) b.insert(b.end(), {'x', 0});
         b.insert(b.end(), {0, 0, 1, 0, 0, 0});
       }, true},
      {"chapter value cut by the end of the file",
       [](Bytes& b) {
         Set32(b, kChapterCount, 1);
         Set32(b, kChapterTable, static_cast<uint32_t>(b.size()));
         b.insert(b.end(), {'x', 0, 0, 0, 1, 0, 0});
       }, false},
      {"topic count past the file", [](Bytes& b) { Set32(b, kTopicCount, Get32(b, kTopicCount) + 1000); }, false},
      {"topic count whose 144-byte records wrap to 32 in 32 bits",
       [](Bytes& b) { Set32(b, kTopicCount, 29826162); }, false},
      {"topic table past the end", [](Bytes& b) { Set32(b, kTopicTable, static_cast<uint32_t>(b.size()) - 100); }, false},
      {"topic table offset that wraps", [](Bytes& b) { Set32(b, kTopicTable, 0xFFFFFF00); }, false},
      {"name without terminator in its field",
       [](Bytes& b) {
         for (size_t k = 0; k < kHelpNameFieldUnits; ++k) SetUnit(b, Record(b, 0) + kName + 2 * k, u'n');
       }, false},
      {"name of 65 units and its terminator",
       [](Bytes& b) {
         for (size_t k = 0; k + 1 < kHelpNameFieldUnits; ++k) SetUnit(b, Record(b, 0) + kName + 2 * k, u'n');
       }, true},
      {"text length 0", [](Bytes& b) { Set32(b, Record(b, 1) + kTextLength, 0); }, false},
      {"text length past the file", [](Bytes& b) { Set32(b, Record(b, 1) + kTextLength, 1000); }, false},
      {"text length whose bytes wrap to 0 in 32 bits",
       [](Bytes& b) { Set32(b, Record(b, 1) + kTextLength, 0x80000001); }, false},
      {"text length 0xFFFFFFFF", [](Bytes& b) { Set32(b, Record(b, 1) + kTextLength, 0xFFFFFFFF); }, false},
      {"text offset past the end", [](Bytes& b) { Set32(b, Record(b, 1) + kTextOffset, static_cast<uint32_t>(b.size())); }, false},
      {"text offset that wraps", [](Bytes& b) { Set32(b, Record(b, 1) + kTextOffset, 0xFFFFFFFE); }, false},
      {"text ending at the last byte of the file, without its terminator",
       [](Bytes& b) {
         const uint32_t length = Get32(b, Record(b, 2) + kTextLength);
         // The text "three" has length 6, so its 5 units take the last 10 bytes and the terminator
         // need not be in the file. The next case adds 1 to the offset and so runs one byte past
         // the end.
         Set32(b, Record(b, 2) + kTextOffset, static_cast<uint32_t>(b.size() - 2 * (length - 1)));
       }, true},
      {"text one byte past the end of the file",
       [](Bytes& b) {
         const uint32_t length = Get32(b, Record(b, 2) + kTextLength);
         Set32(b, Record(b, 2) + kTextOffset, static_cast<uint32_t>(b.size() - 2 * (length - 1) + 1));
       }, false},
      {"texts that together claim more bytes than the file holds",
       [](Bytes& b) {
         // Every topic points at the whole tail of the file.
         const uint32_t from = Get32(b, kTopicTable);
         // Each text alone fits exactly and ends with the file; only the total of the three is too
         // large.
         const uint32_t length = static_cast<uint32_t>((b.size() - from) / 2) + 1;
         for (uint32_t t = 0; t < 3; ++t) {
           Set32(b, Record(b, t) + kTextOffset, from);
           Set32(b, Record(b, t) + kTextLength, length);
         }
       }, false},
  };
  for (const Case& c : cases) {
    Bytes image = Valid();
    c.change(image);
    const int32_t slot = OpenImage(image);
    EXPECT_EQ(slot >= 0, c.accepted) << c.what;
    EXPECT_EQ(HelpFileSlotsInUse(), 0) << c.what;
  }
}

TEST_F(HelpFileTest, FilesThatCannotBeReadAreRefused) {
  EXPECT_EQ(HelpFileOpen(dir.File("missing.hlp").c_str()), -1);
  EXPECT_EQ(HelpFileOpen(dir.path().c_str()), -1);  // a directory
  EXPECT_EQ(HelpFileOpen(nullptr), -1);
  Bytes big = Valid();
  // Zeros after the valid content do no harm, as the accepted file at the limit shows, so the one
  // byte too many is the only reason for this refusal.
  big.resize(kHelpFileMaxBytes + 1, 0);
  EXPECT_EQ(OpenImage(big), -1);
  big.resize(kHelpFileMaxBytes);
  EXPECT_GE(OpenImage(big), 0);
  EXPECT_EQ(HelpFileSlotsInUse(), 0);
}

TEST_F(HelpFileTest, SixteenSlotsThenNoneUntilOneIsClosed) {
  const std::string path = Write(Valid());
  // The lowest free slot is given out, so they come in order here, and closing 5 makes 5 the next
  // one.
  for (int32_t i = 0; i < kHelpSlotCount; ++i) EXPECT_EQ(HelpFileOpen(path.c_str()), i);
  EXPECT_EQ(HelpFileOpen(path.c_str()), -1);
  HelpFileClose(5);
  EXPECT_EQ(HelpFileOpen(path.c_str()), 5);
  HelpFileClose(-1);  // ignored
  HelpFileClose(kHelpSlotCount);
  EXPECT_EQ(HelpFileSlotsInUse(), kHelpSlotCount);
}

TEST_F(HelpFileTest, SixteenOpenAtATimeCountsEveryOwner) {
  // Files held as objects and files held by slot share the one limit.
  const std::string path = Write(Valid());
  std::vector<std::unique_ptr<HelpFile>> held;
  // These objects take no slot, so the next two opens get slots 0 and 1 and bring the total to the
  // limit. After that an open by slot fails too, although other slots are free.
  for (int32_t i = 0; i < kHelpSlotCount - 2; ++i) held.push_back(HelpFile::Open(path.c_str()));
  EXPECT_EQ(HelpFileOpen(path.c_str()), 0);
  EXPECT_EQ(HelpFileOpen(path.c_str()), 1);
  EXPECT_EQ(HelpFile::OpenCount(), kHelpSlotCount);
  EXPECT_EQ(HelpFile::Open(path.c_str()), nullptr);
  EXPECT_EQ(HelpFileOpen(path.c_str()), -1);
  held.pop_back();
  const std::unique_ptr<HelpFile> again = HelpFile::Open(path.c_str());
  ASSERT_NE(again, nullptr);
  char16_t title[kHelpTitleUnits];
  EXPECT_EQ(again->GetTitle(0, title, nullptr), kHelpOk);
  EXPECT_EQ(again->GetTitle(99, title, nullptr), kHelpNoChapter);
  HelpFileCloseAll();
  held.clear();
  // The two slots and the objects in held are closed by now, which leaves the one in again.
  EXPECT_EQ(HelpFile::OpenCount(), 1);
}

TEST_F(HelpFileTest, OutOfMemoryWhileOpeningTakesNoSlot) {
  const std::string path = Write(Valid());
  int32_t slot = -1;
  // Lets one more allocation succeed on each round, so that the failing points on the way are
  // reached in turn. The bound of 20 ends the loop if no open succeeds.
  for (long n = 0; slot < 0 && n < 20; ++n) {
    MemFailAfter(n);
    slot = HelpFileOpen(path.c_str());
    MemFailAfter(-1);
    if (slot < 0) {
      EXPECT_EQ(HelpFileSlotsInUse(), 0);
    }
  }
  EXPECT_EQ(slot, 0);
  std::u16string text;
  MemFailAfter(0);
  EXPECT_EQ(HelpFileGetTopic(slot, 1, nullptr, 0, &text, nullptr), kHelpNoMemory);
}

TEST_F(HelpFileTest, LookUpsOfTopicsAndChapters) {
  // The explicit size 9 keeps the zero unit and what follows it, where the literal alone would end
  // at "early". Two records share the id 7 to show which one is found.
  Bytes image = HelpFileBuild({{u"Title\n", 2}},
                              {{7, u"Seven", u"first seven"},
                               {2, u"A rather long name", std::u16string(u"early\0end", 9)},
                               {7, u"Seven again", u"second seven"}});
  const int32_t slot = HelpFileOpen(Write(image).c_str());
  ASSERT_GE(slot, 0);
  char16_t title[kHelpTitleUnits];
  ASSERT_EQ(HelpFileGetTitle(slot, 0, title, nullptr), kHelpOk);
  EXPECT_EQ(std::u16string(title), u"Title\n");  // the line feed ended it and stays
  EXPECT_EQ(HelpFileGetTitle(slot + 1, 0, title, nullptr), kHelpBadSlot);
  EXPECT_EQ(HelpFileGetTitle(-1, 0, title, nullptr), kHelpBadSlot);

  char16_t name[8];
  std::u16string text;
  uint32_t length = 0;
  ASSERT_EQ(HelpFileGetTopic(slot, 7, name, 8, &text, &length), kHelpOk);
  EXPECT_EQ(text, u"first seven");  // the first record of the id, in table order
  ASSERT_EQ(HelpFileGetTopic(slot, 2, name, 8, &text, &length), kHelpOk);
  EXPECT_EQ(std::u16string(name), u"A rathe");  // cut to 8 units with the terminator
  EXPECT_EQ(text, u"early");                     // the text ends early at a zero unit
  // The stored length still counts all 9 units and the terminator, although only 5 units come
  // back.
  EXPECT_EQ(length, 10u);
  EXPECT_EQ(HelpFileGetTopic(slot, 3, name, 8, &text, &length), kHelpNoTopic);
  EXPECT_EQ(HelpFileGetTopic(kHelpSlotCount, 7, name, 8, &text, &length), kHelpBadSlot);
  HelpFileClose(slot);
  EXPECT_EQ(HelpFileGetTopic(slot, 7, name, 8, &text, &length), kHelpBadSlot);
}

// The help the build puts beside the program: every listed topic is there,
// fits two pages of the pane of an 80 x 25 screen, and the tasks a newcomer
// looks for have a topic of their own.
TEST_F(HelpFileTest, TheBuiltHelpFileListsEveryTopicInReadableLengths) {
  const int32_t slot = HelpFileOpen(KESTRIX_BUILD_DIR "/zavavad.hlp");
  ASSERT_GE(slot, 0);
  char16_t title[kHelpTitleUnits];
  uint32_t listed = 0;
  ASSERT_EQ(HelpFileGetTitle(slot, 0, title, &listed), kHelpOk);
  EXPECT_EQ(std::u16string(title), u" Kestrix Help ");
  ASSERT_GT(listed, 20u);
  std::u16string names;
  // Topic ids run from 1 without gaps up to the count stored with the title.
  for (uint32_t id = 1; id <= listed; ++id) {
    char16_t name[kHelpNameFieldUnits];
    std::u16string text;
    uint32_t length = 0;
    ASSERT_EQ(HelpFileGetTopic(slot, id, name, kHelpNameFieldUnits, &text, &length), kHelpOk) << id;
    const std::string shown = NarrowFromWide(name);
    EXPECT_LE(WideLength(name), 40u) << shown;
    EXPECT_LE(TextWrapCount(text.c_str(), 69), 20) << shown;
    for (char16_t u : text) EXPECT_TRUE(u == u'\n' || (u >= 0x20 && u < 0x100)) << shown;
    // The bar after each name keeps a wanted name from matching across two neighbours.
    names += name;
    names += u'|';
  }
  for (const char16_t* wanted : {u"Saving the log", u"Sorting the table", u"Clearing the SEL",
                                 u"Reading an event description", u"Batch mode", u"Exit codes"})
    EXPECT_NE(names.find(wanted), std::u16string::npos) << NarrowFromWide(wanted);
}

}  // namespace
