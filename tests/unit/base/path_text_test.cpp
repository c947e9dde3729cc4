/*
 * Checks the text side of path handling: splitting, resolving, shortening, checking and matching
 * names, all without touching the file system. Paths are UTF-16 strings, and the narrow form
 * serves for failure messages and for names given as bytes. Each test runs a table of inputs and
 * expected results through one or two functions, so a new rule usually means a new row.
 * Directories are written with a closing slash, and NormalizePath adds one where the input has
 * none.
 */
#include "base/path_text.h"

#include <string>

#include <gtest/gtest.h>

#include "base/wide.h"

namespace {

std::u16string W(const std::string& s) { return WideFromNarrow(s); }
// Failure messages go to a narrow stream, which can't print a UTF-16 string.
std::string N(const std::u16string& s) { return NarrowFromWide(s); }

TEST(WideSplitPath, CutsAfterTheLastSeparator) {
  struct Case {
    std::u16string path, directory, name;
  } cases[] = {
      {u"/home/j.doe/sel.txt", u"/home/j.doe/", u"sel.txt"},
      {u"sub/*.txt", u"sub/", u"*.txt"},
      {u"../x", u"../", u"x"},
      {u"name", u"", u"name"},
      {u"dir/", u"dir/", u""},
      {u"/", u"/", u""},
      {u"a\\b", u"", u"a\\b"},  // a backslash is part of a Linux name
      {u"", u"", u""},
  };
  for (const Case& c : cases) {
    // The slash stays with the directory, so directory and name put together give the path again.
    // With no slash the directory is empty, and with a slash at the end the name is.
    const PathParts parts = WideSplitPath(c.path);
    EXPECT_EQ(parts.directory, c.directory) << N(c.path);
    EXPECT_EQ(parts.name, c.name) << N(c.path);
  }
  // The full stop of the default extension is looked for in the name only.
  EXPECT_FALSE(NameHasFullStop(WideSplitPath(u"/home/j.doe/log").name));
  EXPECT_TRUE(NameHasFullStop(u"log.txt"));
  EXPECT_TRUE(NameHasFullStop(u".profile"));
}

// A relative path is applied to the base one component at a time, and one that starts with a slash
// replaces the base. From /A/ the path ../../B/ first drops A, then stays at the root, then adds
// B, giving /B/. Empty components and single dots vanish, but "..." is an ordinary name.
TEST(NormalizePath, ResolvesComponents) {
  // The component of 300 units is longer than a file name may be. Resolving applies no limit, as
  // CheckPathName is the one that reports lengths.
  const std::u16string deep = u"/" + std::u16string(300, u'a') + u"/";
  struct Case {
    std::u16string base, path, expected;
  } cases[] = {
      {u"/A/", u"../../B/", u"/B/"},  // the second step up stops at the root
      {u"/A/", u"B///C//", u"/A/B/C/"},
      {u"/A/", u"/X/", u"/X/"},
      {u"/A/", u"./B/./", u"/A/B/"},
      {u"/A/B/", u"../", u"/A/"},
      {u"/", u"../../", u"/"},
      {u"/A/", u"..", u"/"},
      {u"/A/", u"", u"/A/"},
      {u"/A", u"B", u"/A/B/"},
      {u"/A/", u"x..y/.../", u"/A/x..y/.../"},
      {u"/home/u/", u"../x/", u"/home/x/"},
      {u"/home/u/", u"/etc//ssh/./", u"/etc/ssh/"},
      {u"/A/", u"a b/\u00e9t\u00e9/", u"/A/a b/\u00e9t\u00e9/"},
      {deep, u"b/", deep + u"b/"},  // nothing is cut
  };
  for (const Case& c : cases) EXPECT_EQ(NormalizePath(c.base, c.path), c.expected) << N(c.base) << " + " << N(c.path);
}

TEST(NormalizePath, ParentsAndHome) {
  struct Parent {
    std::u16string directory, parent;
  } parents[] = {{u"/A/B/", u"/A/"}, {u"/A/", u"/"}, {u"/", u"/"}, {u"/A/B", u"/A/"}};
  // The last component goes whether or not a slash follows it, and the root is its own parent.
  for (const Parent& p : parents) EXPECT_EQ(ParentDirectory(p.directory), p.parent) << N(p.directory);

  // The tilde counts only at the start and only when it stands alone or before a slash, so ~u/x
  // stays as typed. A home with a closing slash must not lead to a double one.
  struct Home {
    std::u16string text, home, expected;
  } homes[] = {
      {u"~/x.txt", u"/home/u", u"/home/u/x.txt"},
      {u"~/x.txt", u"/home/u/", u"/home/u/x.txt"},
      {u"~", u"/home/u", u"/home/u"},
      {u"~/", u"/", u"/"},
      {u"~u/x", u"/home/u", u"~u/x"},
      {u"a~/x", u"/home/u", u"a~/x"},
      {u"~/x", u"", u"~/x"},  // no home known: the text as typed
  };
  for (const Home& h : homes) EXPECT_EQ(ExpandHome(h.text, h.home), h.expected) << N(h.text);
}

TEST(ShortenPath, KeepsHeadAndTailAndNeverCutsTheText) {
  const std::u16string tail = W(std::string("dir1/dir2/") + std::string(57, 'x'));
  const std::u16string path = u"/" + tail;  // 68 units
  const std::u16string flat(60, u'f');
  // The result fills the limit exactly. For 55 units the leading slash and two dots take 3, which
  // leaves the last 52 of the path; without a leading slash the dots take 2 and 53 remain. At a
  // limit of 1 there is no room for dots, and only the last unit is shown.
  struct Case {
    std::u16string path;
    size_t max;
    std::u16string expected;
  } cases[] = {
      {path, 55, u"/.." + tail.substr(tail.size() - 52)},
      {path, 68, path},
      {flat, 55, u".." + flat.substr(7)},
      {u"ABCDEFGH/xyz", 5, u"..xyz"},
      {u"abc", 1, u"c"},
  };
  for (const Case& c : cases) {
    const std::u16string shown = ShortenPath(c.path, c.max);
    EXPECT_EQ(shown, c.expected) << N(c.path) << " " << c.max;
    EXPECT_LE(shown.size(), c.max);
  }

  // An empty path and repeated slashes count as the root too.
  struct Root {
    std::u16string path;
    bool root;
  } roots[] = {{u"/", true}, {u"//", true}, {u"", true}, {u"/home", false}, {u"/home/", false}};
  for (const Root& r : roots) EXPECT_EQ(IsRootPath(r.path), r.root) << N(r.path);
}

TEST(CheckPathName, SaysWhichLimitIsBroken) {
  const std::u16string name255(255, u'n');
  const std::u16string component = u"/" + std::u16string(200, u'd');  // 201 units
  std::u16string longest;  // 4095 units in components of 201 and less
  while (longest.size() + component.size() <= kPathMaxBytes - 1) longest += component;
  // Fills up to the limit exactly. With a limit of 4096 the loop stops after 20 components, 4020
  // units, and a slash with 74 letters makes 4095. The last component stays far below 255, so one
  // more letter breaks the path limit and not the name limit.
  longest += u"/" + std::u16string(kPathMaxBytes - 2 - longest.size(), u'e');
  ASSERT_EQ(longest.size(), kPathMaxBytes - 1);
  // The limit of 255 holds for directories as well as for the final name. The text with a NUL
  // gives its length, since a plain literal would end there and pass as "a".
  struct Case {
    std::u16string path;
    PathNameProblem problem;
  } cases[] = {
      {u"/var/tmp/sel-2026-12-22.txt", PathNameProblem::None},
      {u"verylongname.txt", PathNameProblem::None},
      {u"log.text", PathNameProblem::None},
      {u"a b;c!d*e?f..g", PathNameProblem::None},
      {W("caf\xc3\xa9.txt"), PathNameProblem::None},
      {u"/tmp/" + name255, PathNameProblem::None},
      {u"/tmp/" + name255 + u"x", PathNameProblem::NameTooLong},
      {u"/" + name255 + u"x/a.txt", PathNameProblem::NameTooLong},
      {longest, PathNameProblem::None},
      {longest + u"e", PathNameProblem::PathTooLong},
      {std::u16string(u"a\0b", 3), PathNameProblem::BadCharacter},
      {u"\u0100.txt", PathNameProblem::BadCharacter},
  };
  // The longest paths have over 4000 units, so only the start is printed.
  for (const Case& c : cases) EXPECT_EQ(CheckPathName(c.path), c.problem) << N(c.path).substr(0, 60);
}

TEST(PatternMatches, ShellStyleAndStarDotStar) {
  // The whole name has to match: "*a*b" fails on xxaxxbxxc because of the c at the end. A question
  // mark takes exactly one character, a bracket placed first in a set is a member of it, and a
  // backslash makes a star literal.
  struct Case {
    std::u16string pattern, name;
    bool match;
  } cases[] = {
      {u"*.*", u"README", true},  // every file, as on DOS
      {u"*.*", u"a.txt", true},
      {u"*.txt", u"sel.txt", true},
      {u"*.txt", u"sel.TXT", false},  // case-sensitive
      {u"*.txt", u"sel.txt.bak", false},
      {u"*", u"anything at all", true},
      {u"s?l.*", u"sel.hex", true},
      {u"s?l.*", u"sl.hex", false},
      {u"*a*b*", u"xxaxxbxx", true},
      {u"*a*b", u"xxaxxbxxc", false},
      {u"[abc]*", u"bee", true},
      {u"[!abc]*", u"bee", false},
      {u"[^abc]*", u"dee", true},
      {u"log[0-9].txt", u"log7.txt", true},
      {u"log[0-9].txt", u"logx.txt", false},
      {u"[]]x", u"]x", true},
      {u"[x", u"[x", true},  // no closing bracket: a plain '['
      {u"\\*.txt", u"*.txt", true},
      {u"\\*.txt", u"a.txt", false},
      {u"a b *", u"a b c", true},
      {W("*\xc3\xa9*"), W("caf\xc3\xa9.txt"), true},
      {u"", u"", true},
      {u"", u"a", false},
  };
  for (const Case& c : cases) EXPECT_EQ(PatternMatches(c.pattern, c.name), c.match) << N(c.pattern) << " ~ " << N(c.name);
}

}  // namespace
