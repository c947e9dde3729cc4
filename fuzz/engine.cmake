# Included by the top CMakeLists.txt before src/: with -DKESTRIX_FUZZ=ON and
# a compiler that links -fsanitize=fuzzer (clang), the whole project is built
# with the fuzzer's coverage instrumentation and ASan + UBSan, and the
# targets in fuzz/ become libFuzzer fuzzers. Otherwise the targets are small
# programs that replay their inputs once (fuzz/replay_main.cpp).
option(KESTRIX_FUZZ "Build the fuzz targets as libFuzzer fuzzers (needs clang)" OFF)
set(KESTRIX_FUZZ_ENGINE OFF)
if(KESTRIX_FUZZ)
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_FLAGS -fsanitize=fuzzer)
  check_cxx_source_compiles(
    "#include <cstddef>\n#include <cstdint>\nextern \"C\" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }"
    KESTRIX_HAVE_LIBFUZZER)
  unset(CMAKE_REQUIRED_FLAGS)
  if(KESTRIX_HAVE_LIBFUZZER)
    set(KESTRIX_FUZZ_ENGINE ON)
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
  else()
    message(STATUS "No libFuzzer (clang's -fsanitize=fuzzer): the fuzz targets only replay their inputs")
  endif()
endif()
