// Loading the BMC's SEL as data, in the text or the hex form.
#pragma once
#include <cstdint>
#include <functional>

#include "base/error_codes.h"
#include "sel/decoder.h"
#include "sel/sel_log.h"
#include "sel/sel_source.h"

// Both loads fill `log` anew: the SEL information, then the entries from the
// first one until the id FFFFh or as many rows as the SEL information counts,
// `progress` advancing per entry. A failed read keeps the rows made before it
// and returns its code; an empty SEL is result 2.

// A whole load has a deadline of kLoadBaseMs plus kLoadPerEntryMs for every
// entry the SEL information announces, on the system clock from its answer
// (the SDR that a text load reads right after it has a bound of its own,
// kSdrReadBaseMs in sdr_load.h); past it the load
// ends as a failed read does (result -21, the rows read stay). `stop`, asked
// before every exchange, ends it the same way (the operator cancelled, the
// program is asked to quit).
inline constexpr uint64_t kLoadBaseMs = 10000;
inline constexpr uint64_t kLoadPerEntryMs = 100;
using LoadStop = std::function<bool()>;

// One row of five cell texts per decodable record. Results besides those
// above: 3/4/5 records skipped for an unknown event message revision / record
// type / both; -5.
ErrorCode LoadSelText(SelSource& source, Decoder& decoder, const TableLayout& layout, SelLog* log,
                      const LoadProgress& progress, const LoadStop& stop = {});

// One hex row per entry, whatever its type.
ErrorCode LoadSelHex(SelSource& source, const TableLayout& layout, SelLog* log,
                     const LoadProgress& progress, const LoadStop& stop = {});
