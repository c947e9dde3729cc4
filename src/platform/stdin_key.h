// One key from standard input, outside the full-screen terminal (the batch
// mode's questions).
#pragma once

// Reads one byte from standard input. A terminal gives it without echo and
// without waiting for Enter, and is put back as it was afterwards, also when
// a signal ends the process during the read. 0 at end of input or on an error.
int ReadStdinKey();

// Whether standard input is a terminal, that is, someone who can answer.
bool StdinIsTerminal();
