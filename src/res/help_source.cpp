/*
 * Compiles the help source in one pass over its lines, then hands the collected chapters and
 * topics to HelpFileBuild. Line sorts each line into comment, directive or text; Directive opens
 * titles, chapters and topics, and text goes to the last topic opened. block_ and blankPending_
 * carry the layout from one line to the next, and EndTopic clears them at each directive. Finish
 * makes the checks that need the whole source, and the image is built only after it succeeds.
 */
#include "res/help_source.h"

#include <optional>

#include "res/cp437_source.h"
#include "res/help_file.h"
#include "res/source_lines.h"

namespace {

constexpr size_t kTitleMax = kHelpChapterMaxUnits - 1;
constexpr size_t kNameMax = kHelpNameFieldUnits - 1;
constexpr size_t kTopicsMax = 65535;

enum class Block { None, Paragraph, Item, Verbatim };

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Length of the mark that starts a list item ("- ", or a number, a full
// stop and a blank: "12. "), or 0.
size_t ItemMark(std::string_view line) {
  if (line.substr(0, 2) == "- ") return 2;
  size_t digits = 0;
  while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
  // The blank is required, so "3.5" starts no item, but a paragraph line that begins with "12. "
  // does.
  if (digits > 0 && line.substr(digits, 2) == ". ") return digits + 2;
  return 0;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

class Compiler : SourceCompiler {
 public:
  bool Run(std::string_view source, std::vector<uint8_t>* image, std::string* error) {
    if (!ReadLines(source, [this](std::string_view line) { return Line(line); })) return Fail(error);
    if (!Finish()) return Fail(error);
    std::vector<HelpChapterSpec> chapters;
    // The title comes first whatever its place in the source, and its value, the topic count, is
    // known only now. Finish has made sure that title_ is set.
    chapters.push_back({*title_, static_cast<uint32_t>(topics_.size())});
    chapters.insert(chapters.end(), chapters_.begin(), chapters_.end());
    *image = HelpFileBuild(chapters, topics_);
    return true;
  }

 private:

  // Appends the characters of text to out, as code page 437 bytes.
  bool Append(std::string_view text, std::u16string* out) {
    for (size_t i = 0; i < text.size();) {
      uint8_t byte = 0;
      if (!Cp437FromUtf8(text, &i, &byte))
        return Error("a character the text screen cannot show (or not UTF-8; no TABs)");
      out->push_back(byte);
    }
    return true;
  }

  bool Line(std::string_view line) {
    // Leaves block_ alone, so a paragraph goes on across a comment.
    if (!line.empty() && line.front() == '#') return true;
    if (!line.empty() && line.front() == '@') return Directive(line.substr(1));
    if (Trim(line).empty()) {
      block_ = Block::None;
      // Only noted here and written by NewLine: several empty lines become one, and those before
      // or after a topic's text vanish.
      if (!topics_.empty() && !topics_.back().text.empty()) blankPending_ = true;
      return true;
    }
    if (topics_.empty()) return Error("text before the first @topic");
    std::u16string& text = topics_.back().text;
    if (line.front() == '|') {
      line.remove_prefix(1);
      // Drops a single blank; further ones are indentation and stay.
      if (!line.empty() && line.front() == ' ') line.remove_prefix(1);
      NewLine(Block::Verbatim);
      return Append(line, &text);
    }
    if (const size_t mark = ItemMark(line)) {
      NewLine(Block::Item);
      return Append(line.substr(0, mark), &text) && Append(Trim(line.substr(mark)), &text);
    }
    // A paragraph takes in any plain line, an item only an indented one: "- one" and "  two" give
    // "- one two". A verbatim line is never continued.
    const bool continues = block_ == Block::Paragraph || (block_ == Block::Item && IsBlank(line.front()));
    if (continues) text.push_back(u' ');
    else NewLine(Block::Paragraph);
    return Append(Trim(line), &text);
  }

  // Starts a line of the current topic's text.
  void NewLine(Block block) {
    // With an empty line between them, "A" and "B" become "A", two line feeds, "B"; the first line
    // of a topic gets no line feed.
    std::u16string& text = topics_.back().text;
    if (!text.empty()) text.push_back(u'\n');
    if (blankPending_) text.push_back(u'\n');
    blankPending_ = false;
    block_ = block;
  }

  bool Directive(std::string_view rest) {
    size_t word = 0;
    while (word < rest.size() && !IsBlank(rest[word])) ++word;
    const std::string_view keyword = rest.substr(0, word);
    std::string_view argument = Trim(rest.substr(word));
    // Quotes keep the blanks of a title that sits on a frame: " Help ".
    if (argument.size() >= 2 && argument.front() == '"' && argument.back() == '"')
      argument = argument.substr(1, argument.size() - 2);
    // Comes before the keyword is examined, so every directive closes the topic above it.
    if (!EndTopic()) return false;
    std::u16string text;
    if (!Append(argument, &text)) return false;
    if (keyword == "title" || keyword == "chapter") {
      if (text.empty() || text.size() > kTitleMax) return Error("a title or chapter needs 1 to 254 characters");
      if (keyword == "title") {
        if (title_) return Error("a second @title");
        title_ = text;
      } else {
        // The id the next topic will get: after 3 topics the value is 4.
        chapters_.push_back({text, static_cast<uint32_t>(topics_.size() + 1)});
        chapterLine_ = lineNumber_;
      }
      return true;
    }
    if (keyword == "topic") {
      if (text.empty() || text.size() > kNameMax) return Error("a topic name needs 1 to 65 characters");
      if (topics_.size() >= kTopicsMax) return Error("more than 65535 topics");
      topics_.push_back({static_cast<uint32_t>(topics_.size() + 1), text, {}});
      topicLine_ = lineNumber_;
      return true;
    }
    return Error("unknown directive (known: @title, @chapter, @topic)");
  }

  // The topic before a directive must have a text.
  bool EndTopic() {
    block_ = Block::None;
    blankPending_ = false;
    if (!topics_.empty() && topics_.back().text.empty()) {
      // Moves the reported line back to the @topic itself, since the fault shows only at a later
      // directive or at the end.
      lineNumber_ = topicLine_;
      return Error("a topic without text");
    }
    return true;
  }

  bool Finish() {
    if (!EndTopic()) return false;
    // Chapter values never fall, so testing the last one covers them all: value 4 with only 3
    // topics is refused.
    if (!chapters_.empty() && chapters_.back().value > topics_.size()) {
      lineNumber_ = chapterLine_;
      return Error("a chapter with no topic after it");
    }
    if (topics_.empty()) return Error("no @topic");
    if (!title_) return Error("no @title");
    return true;
  }

  size_t topicLine_ = 0;
  size_t chapterLine_ = 0;
  std::optional<std::u16string> title_;
  std::vector<HelpChapterSpec> chapters_;
  std::vector<HelpTopicSpec> topics_;
  Block block_ = Block::None;
  bool blankPending_ = false;
};

}  // namespace

bool CompileHelpSource(std::string_view source, std::vector<uint8_t>* image, std::string* error) {
  Compiler compiler;
  return compiler.Run(source, image, error);
}
