#pragma once
// What the process needs before anything else runs.

namespace kv {

// Descriptors 0, 1 and 2 that were closed are opened on /dev/null, so no file the run
// opens can take their place and receive console output. SIGPIPE and SIGXFSZ are
// ignored: a broken output is no failure, and a file-size limit fails the write (disk
// full) instead of killing the run before anything is logged.
void PrepareProcess();

}  // namespace kv
