// The viewer's live SEL: while the table shows the BMC's SEL and nothing
// covers it, the SEL is polled when the keys are idle; new entries join the
// table at the end, and a SEL cleared by another program is loaded anew.
#pragma once
#include <cstdint>

#include "app/app_state.h"

// Idle time between polls: 10 s (scaled by KESTRIX_WATCH_SECOND_MS).
uint32_t LivePollIntervalMs();

// One poll; does nothing unless the table shows the BMC's SEL.
void LiveSelPoll(AppState* app);
// Polls for `app` whenever the keys have been idle for the interval; null
// stops it.
void LiveSelAttach(AppState* app);
