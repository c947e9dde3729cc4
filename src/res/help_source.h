// Compiles the readable help source into a help file image (res/help_file.h).
//
// Source, UTF-8, one directive or text line a line (CR LF read as LF):
//   # ...            a comment (a '#' in the first column)
//   @title TEXT      chapter 0: the title of the help box. Its value is the
//                    number of topics, which the viewer lists.
//   @chapter TEXT    a further chapter: a heading for the topics after it;
//                    its value is the id of the first of them.
//   @topic NAME      starts a topic; topics get the ids 1, 2, ... in order.
// A TEXT or NAME in double quotes keeps its leading and trailing blanks.
// The lines after @topic up to the next directive are the topic's text:
//   words            lines of words are joined with single blanks into one
//                    paragraph, which the viewer wraps to its width
//   (an empty line)  ends a paragraph; the text keeps one empty line there
//   - words          starts a list item (one line of the text), and so does
//   1. words         a number with a full stop; lines that start with a
//                    blank continue it
//   | text           a line kept exactly as written after "| " (tables of
//                    keys, examples); "|" alone is an empty line
// Characters are those of the code page 437 screen (ASCII, box drawing,
// accented letters, ...). Limits: a title or chapter of 1 to 254
// characters, a topic name of 1 to 65, at least one topic, at most 65535.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// False with "line N: why" in *error when the source breaks a rule above.
bool CompileHelpSource(std::string_view source, std::vector<uint8_t>* image, std::string* error);
