// What the file fuzzers share: one modifier for the whole run and a file of this
// process to hand the readers that open a path.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

class MorphChannelMod;

// The modifier every input is read into; made on first use, kept for the run.
MorphChannelMod* FuzzModifier();
// Writes bytes to the process's own input file and answers its path.
std::string WriteFuzzFile(const std::string& prefix, const std::uint8_t* data, std::size_t size);
// The controllers and keys of the three animated values of channels 0 up to count,
// as text to compare.
std::string KeyDump(MorphChannelMod* mod, int count);
// A reader that accepts a file and the same file one byte shorter must read the same
// from both: the byte it lost lies past everything it read, since a record cut inside
// its last number is refused. Aborts when they differ.
void CheckSameRead(int fullResult, const std::string& fullKeys, int shortResult, const std::string& shortKeys);
