// Start-up and shut-down of the application state.
#pragma once
#include "app/app_state.h"

ErrorCode AppStartup(AppState* app);
// Frees everything the state owns; safe on a partly built state.
void AppRelease(AppState* app);

// The program's identification, which string 0 of the string file must equal.
inline constexpr char16_t kProgramIdentification[] = u"Kestrix Ver 1.1.1";
