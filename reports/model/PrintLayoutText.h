#pragma once

#include <QString>

// Layout texts keep characters that a template cannot hold literally as codes: "@#" followed by a
// decimal number, or by "x" and a hexadecimal one, and ";". Each code is replaced by its one
// character, in place; a decimal number that cannot be read gives a blank, a hexadecimal one the
// character 0. Everything from "@#" to the next ";" is replaced and the search goes on after the
// inserted character; a "@#" with no ";" after it ends the decoding.
void DecodeTextCodes(QString &aText);
