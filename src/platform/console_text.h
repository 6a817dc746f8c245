// The messages of the command-line runs are written in UTF-8. A console that
// shows another code page (a Windows console, say) is switched to UTF-8 until
// the process ends, so that accented letters show as written; elsewhere, and
// when no console is attached, nothing changes.
#pragma once

void Console_ShowUtf8();
