#pragma once
// A write past the user's file-size limit (ulimit -f) raises SIGXFSZ, which ends the process without a
// word and leaves its files behind. Ignored, the write fails with EFBIG instead and takes the road of
// a full disk: a reason, the clean-up, the counts.
#include <csignal>

inline void IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }
