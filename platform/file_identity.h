#pragma once
// Whether two names lead to one file, however each is spelled.
#include <string>

// True when `a` and `b` name the same file: the same device and inode when both exist (through links,
// "." and "..", hard links), else the same absolute path once "." and ".." and the links of the
// folders that exist are resolved (a file not yet there). A name that exists and one that does not
// are different files.
bool SameFile(const std::string& a, const std::string& b);
