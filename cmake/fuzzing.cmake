# Fuzz targets.
#
# A fuzz target is one source file that defines
#   extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
# plus a folder of seed inputs. Add one, from any CMakeLists.txt under tests/, with
#
#   korvi_add_fuzz_target(my_reader_fuzzer
#     SOURCES my_reader_fuzzer.cpp          # the entry point and any helpers
#     LIBS    korvi_report_model            # the project libraries under test
#     CORPUS  ${CMAKE_CURRENT_SOURCE_DIR}/corpus/my_reader)
#
# Every build makes the target and registers a test of the same name,
# labelled "input" and "fuzz", that feeds it every file of the CORPUS folder
# once; undefined behaviour aborts it (-fno-sanitize-recover=undefined), and
# the sanitizer build of scripts/test.sh replays it under AddressSanitizer
# too. Keep in the corpus the inputs that once broke the reader.
#
# To fuzz for real, configure a separate build with clang and KORVI_FUZZ=ON
# (scripts/test.sh does, and replays every corpus there too; clang's warnings
# are not errors, the GCC builds keep that line):
#   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DKORVI_FUZZ=ON -DKORVI_WERROR=OFF
#   cmake --build build-fuzz --target my_reader_fuzzer
#   cp -r tests/fuzz/corpus/my_reader /tmp/corpus   # new inputs land in the first folder
#   build-fuzz/tests/my_reader_fuzzer -max_total_time=60 /tmp/corpus
# There the whole project is compiled with AddressSanitizer/UBSan and the
# code under test with coverage instrumentation (fuzzcoverage-ignorelist.txt
# names what is left uncounted), so coverage inside the libraries guides the
# fuzzer, and the target links libFuzzer's own driver. scripts/fuzz-speed.sh
# prints how many inputs a second the targets run. Without KORVI_FUZZ the target
# links a plain driver (tests/fuzz/replay.cpp) that replays files and
# folders given on its command line.

option(KORVI_FUZZ "Build the fuzz targets with libFuzzer (clang) and instrument the project for it" OFF)

set(KORVI_FUZZ_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=undefined
    -fno-omit-frame-pointer)

if(KORVI_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "KORVI_FUZZ needs clang (CC=clang CXX=clang++)")
  endif()
  # Every library and program is instrumented; only the fuzz targets link
  # libFuzzer's driver. Coverage is counted in the code under test alone:
  # fuzzcoverage-ignorelist.txt names what is left uncounted. Its copy's name
  # carries its contents' hash, so the compiler cache, which sees only the
  # command line, takes a changed list for a changed command.
  file(MD5 ${CMAKE_CURRENT_LIST_DIR}/fuzzcoverage-ignorelist.txt korvi_fuzz_ignore_hash)
  set(KORVI_FUZZ_IGNORELIST ${CMAKE_BINARY_DIR}/fuzzcoverage-ignorelist-${korvi_fuzz_ignore_hash}.txt)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/fuzzcoverage-ignorelist.txt ${KORVI_FUZZ_IGNORELIST}
                 COPYONLY)
  add_compile_options(-fsanitize=fuzzer-no-link -fsanitize-coverage-ignorelist=${KORVI_FUZZ_IGNORELIST}
                      ${KORVI_FUZZ_SANITIZERS})
  add_link_options(-fsanitize=address,undefined)
endif()

set(KORVI_FUZZ_REPLAY_DRIVER ${CMAKE_CURRENT_LIST_DIR}/../tests/fuzz/replay.cpp)

# korvi_add_fuzz_target(NAME SOURCES ... [LIBS ...] CORPUS folder)
function(korvi_add_fuzz_target name)
  cmake_parse_arguments(F "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  if(NOT F_SOURCES OR NOT F_CORPUS)
    message(FATAL_ERROR "korvi_add_fuzz_target(${name}): SOURCES and CORPUS are required")
  endif()
  if(NOT IS_DIRECTORY ${F_CORPUS})
    message(FATAL_ERROR "korvi_add_fuzz_target(${name}): no corpus folder ${F_CORPUS}")
  endif()
  if(KORVI_FUZZ)
    add_executable(${name} ${F_SOURCES})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    # libFuzzer runs every corpus file once and stops.
    set(replay ${name} -runs=0 ${F_CORPUS})
  else()
    add_executable(${name} ${F_SOURCES} ${KORVI_FUZZ_REPLAY_DRIVER})
    if(NOT KORVI_SANITIZE)
      target_compile_options(${name} PRIVATE -fsanitize=undefined -fno-sanitize-recover=undefined)
      target_link_options(${name} PRIVATE -fsanitize=undefined)
    endif()
    set(replay ${name} ${F_CORPUS})
  endif()
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${replay} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    LABELS "input;fuzz")
endfunction()

# A unity build (KORVI_UNITY) compiles a batch of sources from a file of its
# own, the one the ignore list's "src:" lines are matched against: a folder's
# line still matches its batches (they are built under the same folder name),
# but a line naming one source would match nothing. Those sources are
# compiled on their own. Called once every folder is added.
function(korvi_fuzz_keep_ignored_sources_apart)
  if(NOT KORVI_FUZZ OR NOT KORVI_UNITY)
    return()
  endif()
  file(STRINGS ${CMAKE_SOURCE_DIR}/cmake/fuzzcoverage-ignorelist.txt lines REGEX "^src:\\*/[^*]+$")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^src:\\*/" "" path "${line}")
    get_filename_component(dir ${path} DIRECTORY)
    if(EXISTS ${CMAKE_SOURCE_DIR}/${path})
      set_source_files_properties(${CMAKE_SOURCE_DIR}/${path} DIRECTORY ${CMAKE_SOURCE_DIR}/${dir}
                                  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()
