// The readers that the Load command and the module's whole-file reading share: the
// animation data file's header and channel blocks, and a channel file's records.
#pragma once
#include <vector>

#include "files/TextReader.h"
#include "model/MorphChannelMod.h"
#include "plugin/DataFileReader.h"

// Line 1 and, for an animation data file, the header lines and the channel names,
// into header (firstLine, version, start, end, ticksPerFrame, count, names) as far as
// they read.
DataFileHeader ReadDataFileHeader(TextReader& in, DataFileContents& header);

// One channel block of the file, read whole before its channel changes.
struct Block {
  bool wanted = false;
  bool read = false;
  std::vector<ParameterRecord> records;
};

// One pass over the file from its start: its header again (which must still be of
// incomingCount channels), then block by block, each a count and that many
// parameter records, up to the last wanted block; the wanted ones are kept, their
// key times rescaled from fileTicks to sceneTicks per frame. A block whose numbers
// do not read ends the pass, since the blocks after it cannot be found.
void ReadBlocks(TextReader& in, int incomingCount, int sceneTicks, int fileTicks, std::vector<Block>& blocks);

// Reads a channel file from its start: the Percent keys of its records at
// ticksPerFrame, of keyType (0 Bezier with inType and outType, 1 TCB, 2 Linear);
// records counts the records read, a failing one not included.
bool ReadChannelFileKeys(TextReader& in, int ticksPerFrame, int keyType, int inType, int outType,
                         std::vector<FileKey>& keys, int& records);
