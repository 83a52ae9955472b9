#pragma once
// The per-user data directory and the files the programs keep in it.
#include <string>
#include <string_view>

// HOME with a "/" added when missing, then ".zarn/.kelvado/"; "/.zarn/.kelvado/" when HOME is unset
// or empty. Only the name: nothing creates the directory here.
std::string DataDirectory();

// Throws when the data directory is missing, naming it and the command that creates it: the programs
// keep files there but never create it on their own.
void RequireDataDirectory();

// A file name as the programs use it: a name with a "/" as it stands, any other in the data directory.
std::string DataFilePath(const std::string& fileName);

// A database or table name as part of a file name: every "/" becomes "_", so the name cannot lead the
// file out of the data directory.
std::string FileNamePart(std::string_view name);

inline constexpr char LogFileName[] = "Kelvado.log";  // the wizard's saved progress log
inline constexpr char DefaultLogin[] = "root";
