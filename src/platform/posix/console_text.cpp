// Terminals of POSIX systems take the bytes as the locale gives them.
#include "platform/console_text.h"

void Console_ShowUtf8() {}
