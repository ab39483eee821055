// File names made from names inside data (a node's name, a channel's): such a
// name never chooses a folder, however it is spelled.
#pragma once
#include <string>

// name as one file name, to be put inside the folder the user named. Every byte
// that could make it a path or hide it is written %XX (two upper-case hex
// digits): '/', '\\', '%' itself, control characters (below 0x20, and 0x7F),
// bytes that are not part of valid UTF-8, and a leading '.' (so "." and ".."
// name no folder). Everything else stays as it is; the empty name is "%00".
// Different names give different file names, and decoding the %XX gives the
// name back.
std::string SafeFileName(const std::string& name);
