#pragma once
// Whether this build runs under AddressSanitizer (CMake option KV_SANITIZE). Its shadow memory takes
// terabytes of address space, so tests that run under an address-space limit (ulimit -v) skip there.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
inline constexpr char kNoAddressLimitUnderSanitizer[] = "AddressSanitizer needs more address space than the limit";
