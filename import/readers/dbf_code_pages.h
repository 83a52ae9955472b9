#pragma once
// The code page of a DBF table's text, named by the language-driver byte of its header (offset 29)
// as dBase, FoxPro and Visual FoxPro write it.
#include <cstdint>

// The code page number (437, 850, 1252, ...); 0 for a byte that names none (0 included).
int DbfCodePage(uint8_t languageDriver);
