// Loading the BMC's SEL into the table window in the text presentation.
#pragma once
#include "base/error_codes.h"

struct AppState;

// Reads every entry and makes one five-column line per decodable record,
// keeping the full descriptions in the description store. Results: 0; 2 empty
// SEL; 3/4/5 records skipped for an unknown event message revision / record
// type / both; -5; a SEL command's failure (the lines made so far stay).
ErrorCode LoadSelText(AppState* app);

// Builds columnHeader from the current column widths: each title cut or
// padded to its width, the first four followed by the separator.
ErrorCode BuildColumnHeader(AppState* app);
