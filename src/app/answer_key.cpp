// One key for the overwrite question, read without echo.
#include "app/batch.h"
#include "platform/stdin_key.h"

int ReadAnswerKey() { return ReadStdinKey(); }
