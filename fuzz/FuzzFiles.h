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
