/*
 * Checks which exit status each internal result code gives. Neighbouring codes can differ: -19
 * gives 8, -20 gives 1 and -21 gives 3, so the table lists codes one by one.
 */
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

}  // namespace
