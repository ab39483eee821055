# One interface target carries the warning, floating-point and sanitizer flags
# that every Blendcraft target links.
add_library(blendcraft_flags INTERFACE)
target_compile_options(blendcraft_flags INTERFACE
  -Wall -Wextra -Wpedantic -Wnon-virtual-dtor
  $<IF:$<CXX_COMPILER_ID:GNU>,-Wshadow=local,-Wshadow-uncaptured-local>
  -ffp-contract=off -fno-fast-math)
if(BLENDCRAFT_WERROR)
  # g++ 12 at -O3 reports std::string concatenations as overlapping copies (a
  # false -Wrestrict from its own headers); it stays a warning there.
  target_compile_options(blendcraft_flags INTERFACE -Werror $<$<CXX_COMPILER_ID:GNU>:-Wno-error=restrict>)
endif()
if(BLENDCRAFT_SANITIZE)
  target_compile_options(blendcraft_flags INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(blendcraft_flags INTERFACE -fsanitize=address,undefined)
endif()
