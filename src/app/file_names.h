// The Linux file-name rule as the batch save and the file dialog say it.
#pragma once
#include <string>

#include "base/path_text.h"

// The message for a name that breaks the rule (empty for None), naming the
// limit broken.
std::u16string PathNameProblemText(PathNameProblem problem);
