// hlpc: compiles a readable help source into a help file.
//
//   hlpc SOURCE OUTPUT
//
// The source, UTF-8, one directive or text line a line:
//
//   # a comment (a '#' in the first column)
//   @title " Kestrix Help "   the title of the help box (chapter 0; its value
//                             becomes the number of topics); quotes keep blanks
//   @chapter Using the viewer a heading for the topics after it (a further
//                             chapter; its value is the id of its first topic)
//   @topic Saving the table   a topic; ids 1, 2, ... in source order, and the
//                             lines up to the next directive are its text:
//
//   Lines of words are joined into one paragraph, which the viewer wraps.
//   An empty line ends a paragraph and stays as one empty line.
//   - A line starting "- " (or "1. ", a number and a full stop) is a list
//     item; lines starting with a blank continue it.
//   | A line starting "| " is kept exactly as written (tables, examples).
//
// Characters must be ones the code page 437 screen shows. Names hold 1 to 65
// characters, titles and chapters 1 to 254.
//
// Exit status 0 on success, 1 on a source error (the message names the line),
// 2 on a usage or file error. The output is replaced only when the whole
// source compiled and the new file is completely written.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/tool_file.h"
#include "res/help_source.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: hlpc SOURCE OUTPUT\n");
    return 2;
  }
  std::string source;
  if (!ToolReadWhole(argv[1], &source)) {
    std::fprintf(stderr, "hlpc: cannot read %s: %s\n", argv[1], std::strerror(errno));
    return 2;
  }
  std::vector<uint8_t> image;
  std::string error;
  if (!CompileHelpSource(source, &image, &error)) {
    std::fprintf(stderr, "hlpc: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  if (!ToolWriteReplacing(argv[2], image)) {
    std::fprintf(stderr, "hlpc: cannot write %s: %s\n", argv[2], std::strerror(errno));
    return 2;
  }
  return 0;
}
