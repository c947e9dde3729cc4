#include "app/app_state.h"

#include <gtest/gtest.h>

#include "app/exit_codes.h"
#include "base/mem.h"

namespace {

TEST(ExitCodeFromError, Table) {
  const struct {
    ErrorCode code;
    int exit;
  } cases[] = {
      {0, 0},    {2, 2},    {-1, 6},   {-2, 6},   {-5, 7},   {-6, 7},    {-7, 7},
      {-11, 4},  {-17, 4},  {-20, 1},  {-21, 3},  {-26, 5},  {-27, 5},   {1, 8},
      {3, 8},    {4, 8},    {5, 8},    {-3, 8},   {-4, 8},   {-12, 8},   {-16, 8},
      {-18, 8},  {-19, 8},  {-30, 8},  {-400, 8}, {-504, 8}, {-505, 8},  {255, 8},
      {-31, 4},  // an existing file kept because nobody answered
  };
  for (const auto& c : cases) EXPECT_EQ(ToInt(ExitCodeFromError(c.code)), c.exit) << c.code;
}

TEST(WindowLines, AllocateFillsWithBlanks) {
  Window w;
  ASSERT_EQ(LinesAllocate(&w, 3, 4), 0);
  ASSERT_EQ(w.lineCount, 3u);
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(std::u16string(w.lines[i]), u"         ");
  // Reallocating releases the old lines first.
  ASSERT_EQ(LinesAllocate(&w, 1, 0), 0);
  EXPECT_EQ(std::u16string(w.lines[0]), u"     ");
  LinesFree(&w);
  EXPECT_EQ(w.lines, nullptr);
  EXPECT_EQ(w.lineCount, 0u);
}

TEST(WindowLines, FailuresLeaveNoLines) {
  Window w;
  ASSERT_EQ(LinesAllocate(&w, 2, 4), 0);
  EXPECT_EQ(LinesAllocate(&w, 0, 4), -5);
  EXPECT_EQ(w.lines, nullptr);
  EXPECT_EQ(w.lineCount, 0u);
  for (long failAt : {0L, 1L, 3L}) {  // the array, the first line, a later line
    MemFailAfter(failAt);
    EXPECT_EQ(LinesAllocate(&w, 5, 10), -5) << failAt;
    EXPECT_EQ(w.lines, nullptr);
    EXPECT_EQ(w.lineCount, 0u);
  }
  MemFailAfter(-1);
}

TEST(WindowLines, Truncate) {
  Window w;
  ASSERT_EQ(LinesAllocate(&w, 4, 2), 0);
  char16_t** array = w.lines;
  LinesTruncate(&w, 4);
  LinesTruncate(&w, 9);
  EXPECT_EQ(w.lineCount, 4u);
  LinesTruncate(&w, 2);
  EXPECT_EQ(w.lineCount, 2u);
  EXPECT_EQ(w.lines, array);  // the array itself is kept
  LinesTruncate(&w, 0);
  EXPECT_EQ(w.lines, nullptr);
  EXPECT_EQ(w.lineCount, 0u);
}

}  // namespace
