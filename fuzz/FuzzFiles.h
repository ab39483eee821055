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
// An apply of one fuzz input: options is its first byte, file the rest.
using FuzzApply = int (*)(MorphChannelMod* mod, std::uint8_t options, const std::uint8_t* file, std::size_t size);
// Applies the input, then the same one byte shorter. A reader that accepts both must
// read the same from both (the keys of channels 0 up to count): the byte it lost lies
// past everything it read, since a record cut inside its last number is refused.
// Aborts when they differ.
void ApplyWholeAndShorter(const std::uint8_t* data, std::size_t size, int count, FuzzApply apply);
