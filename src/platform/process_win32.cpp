#include <windows.h>

#include "platform/process.h"

namespace kv {

// Windows numbers no handles, so a closed standard output is never taken by a file the
// run opens: writes to it just fail, and the console ignores that. There are no signals
// to ignore. What must not happen is a dialog box: a drive that is not ready or a missing
// medium fails the call instead (codes 71 and 68), with no one at the console to answer.
void PrepareProcess() { ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX); }

}  // namespace kv
