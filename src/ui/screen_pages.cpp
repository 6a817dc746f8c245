// Cursor shapes and the copy of the visible screen into the second video page.
#include "platform/text_screen.h"
#include "platform/video.h"
#include "ui/screen.h"

void hideCursor() { Bios_SetCursorShape(0x2607); }

void showCursor() { Bios_SetCursorShape(Bios_VideoMode() == 7 ? 0x0C0D : 0x0607); }

void saveScreen() { Video_CopyPage(0, 1); }

void restoreScreen() { Video_CopyPage(1, 0); }
