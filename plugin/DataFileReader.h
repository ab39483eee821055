// The module's reading of animation data files and channel files, offered to the
// host program through the modifier's GetInterface(I_DATAFILEREADER), so that a
// host describing such a file takes it exactly as the Load command does.
#pragma once
#include <string>
#include <vector>

#include "host/MaxTypes.h"

constexpr ULONG I_DATAFILEREADER = 0x29E50100;

// One key as the files hold it; the fields its kind does not use stay 0.
struct FileKey {
  TimeValue time = 0;
  float value = 0.0f;
  int inType = 0, outType = 0;                              // Bezier
  float tens = 0, cont = 0, bias = 0, easeIn = 0, easeOut = 0;  // TCB
};

// The keys of one channel value: param 0 Percent, 1 Progression, 2 Smoothing;
// kind 1 Bezier, 2 TCB, 3 Linear.
struct ParameterRecord {
  int param = 0;
  int kind = 0;
  std::vector<FileKey> keys;
};

enum DataFileRead {
  kReadAnimationData = 0,    // the header and every channel block read
  kReadChannelFile = 1,      // the records read
  kReadCannotOpen = 2,
  kReadNotRecognised = 3,    // neither kind
  kReadOtherVersion = 4,     // an animation data file of a version other than 1.2, or none
  kReadTooManyChannels = 5,  // more than 100
  kReadDamagedHeader = 6,    // a header number or a channel name does not read
  kReadDamagedBlock = 7,     // the block of channel failedChannel does not read
  kReadDamagedRecords = 8,   // no first record at frame 0 on line 4, or a damaged record
  kReadTooLarge = 9,         // the file goes on past the readers' size limit
};

// What a file holds, as far as it was read. For a channel file, channels holds the
// one incoming channel with the Percent keys a Load makes, in file order, at the
// host's ticks per frame (given in ticksPerFrame), and records counts the records read.
struct DataFileContents {
  DataFileRead result = kReadCannotOpen;
  std::string firstLine;  // as read, at most 256 characters
  float version = 0.0f;
  int start = 0, end = 0, ticksPerFrame = 0, count = 0;
  std::vector<std::string> names;
  std::vector<std::vector<ParameterRecord>> channels;
  int failedChannel = -1;
  int records = 0;
};

class IDataFileReader {
 public:
  virtual ~IDataFileReader() = default;
  // Reads the file at path whole, with the readers of the Load command: the header
  // as the Load dialog reads it when it opens, each channel block as its OK reads
  // a linked channel, but with key times kept in the file's ticks. Answers
  // contents.result; contents holds what was read up to a failure.
  virtual DataFileRead ReadDataFile(const char* path, DataFileContents& contents) = 0;
};
