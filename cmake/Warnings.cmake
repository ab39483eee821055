# One interface target carries the warning, floating-point and sanitizer flags
# that every Blendcraft target links.
add_library(blendcraft_flags INTERFACE)
target_compile_options(blendcraft_flags INTERFACE
  -Wall -Wextra -Wpedantic -Wnon-virtual-dtor
  $<IF:$<CXX_COMPILER_ID:GNU>,-Wshadow=local,-Wshadow-uncaptured-local>
  -ffp-contract=off -fno-fast-math)
# g++ 12 with optimisation reports "literal" + std::string as an overlapping or
# oversized copy inside its own headers (-Wrestrict, -Wstringop-overflow), a fault
# of that compiler fixed in g++ 13; those two stay off there, so that a Release
# build says nothing (at link time too, where link-time optimisation compiles).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(blendcraft_flags INTERFACE -Wno-restrict -Wno-stringop-overflow)
  target_link_options(blendcraft_flags INTERFACE -Wno-restrict -Wno-stringop-overflow)
endif()
if(BLENDCRAFT_WERROR)
  target_compile_options(blendcraft_flags INTERFACE -Werror)
endif()
if(BLENDCRAFT_SANITIZE)
  target_compile_options(blendcraft_flags INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(blendcraft_flags INTERFACE -fsanitize=address,undefined)
endif()
