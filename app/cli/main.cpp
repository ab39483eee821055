// blendcraft: the host program's command line over its library.
#include <iostream>

#include "app/cli/Cli.h"

int main(int argc, char** argv) { return RunBlendcraft(argc, argv, std::cout, std::cerr); }
