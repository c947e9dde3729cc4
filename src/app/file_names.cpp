/*
 * Maps a name or path problem to its string-table message, formatting in the byte limit where
 * length was at fault.
 */
#include "app/file_names.h"

#include "base/wide_format.h"
#include "res/string_ids.h"
#include "res/string_table.h"

std::u16string PathNameProblemText(PathNameProblem problem) {
  switch (problem) {
    case PathNameProblem::BadCharacter: return Str(S::ErrNameBadCharacter);
    case PathNameProblem::NameTooLong:
      return WideFormatString(Str(S::ErrNameComponentTooLong), static_cast<int>(kNameMaxBytes));
    case PathNameProblem::PathTooLong:
      // The length named is one byte below the constant.
      return WideFormatString(Str(S::ErrPathTooLong), static_cast<int>(kPathMaxBytes - 1));
    case PathNameProblem::None: break;
  }
  return {};
}
