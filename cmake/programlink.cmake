# How the programs link; the top CMakeLists.txt includes this once it knows
# KORVI_LLD.
#
# The program, and the benchmarks that start it as it starts, are linked for
# a start that reads and keeps little of the program file
# (korvi_link_program marks one):
# - their relative relocations packed (DT_RELR): the start reads a few
#   kilobytes of them where it read over a megabyte, and keeps none;
# - the functions the start runs side by side ahead of the rest of the code
#   (app/main/startorder.ld, written by scripts/start-order.py): the start
#   touches about half the program's code pages. A Release build compiles
#   each function into a section of its own, so the list places every
#   function by name rather than whole sources: about 2 MB less of the
#   program is resident at the main window's first paint, for about 5% more
#   processor time in a cold build and a few seconds more per link.
# lld learns to pack them in version 15 only, so these few programs link
# with the system's linker where it knows it.
include(CheckLinkerFlag)
set(CMAKE_REQUIRED_LINK_OPTIONS -fuse-ld=bfd)
check_linker_flag(CXX -Wl,-z,pack-relative-relocs KORVI_BFD_PACKS_RELOCATIONS)
unset(CMAKE_REQUIRED_LINK_OPTIONS)
set(KORVI_START_ORDER ${CMAKE_SOURCE_DIR}/app/main/startorder.ld)
add_compile_options($<$<CONFIG:Release>:-ffunction-sections>)
if(KORVI_BFD_PACKS_RELOCATIONS)
  # The linker's own script with the list included at the head of the code
  # section, after the static constructors (the code stays one section, as
  # debuggers and profilers expect).
  execute_process(
    COMMAND ${CMAKE_CXX_COMPILER} -fuse-ld=bfd -Wl,-z,pack-relative-relocs -Wl,--verbose
            -x c++ /dev/null -o /dev/null
    OUTPUT_VARIABLE korvi_linker_says ERROR_QUIET)
  set(korvi_rule "==================================================")
  string(FIND "${korvi_linker_says}" "${korvi_rule}\n" korvi_from)
  string(FIND "${korvi_linker_says}" "\n${korvi_rule}" korvi_to REVERSE)
  set(korvi_hot "    *(.text.hot .text.hot.*)\n")
  if(korvi_from GREATER -1 AND korvi_to GREATER korvi_from)
    string(LENGTH "${korvi_rule}\n" korvi_skip)
    math(EXPR korvi_from "${korvi_from} + ${korvi_skip}")
    math(EXPR korvi_length "${korvi_to} - ${korvi_from}")
    string(SUBSTRING "${korvi_linker_says}" ${korvi_from} ${korvi_length} korvi_script)
    string(FIND "${korvi_script}" "${korvi_hot}" korvi_at)
    if(korvi_at GREATER -1)
      string(REPLACE "${korvi_hot}" "${korvi_hot}    INCLUDE \"${KORVI_START_ORDER}\"\n"
             korvi_script "${korvi_script}")
      # Written again only when it changes, so a new configuration does not
      # relink the programs.
      set(KORVI_PROGRAM_SCRIPT ${CMAKE_BINARY_DIR}/program.ld)
      file(WRITE ${KORVI_PROGRAM_SCRIPT}.new "${korvi_script}")
      configure_file(${KORVI_PROGRAM_SCRIPT}.new ${KORVI_PROGRAM_SCRIPT} COPYONLY)
    endif()
  endif()
  if(NOT KORVI_PROGRAM_SCRIPT)
    message(STATUS "The program's start-up code is not gathered: the linker's script was not read")
  endif()
endif()
set(korvi_program_link $<BOOL:$<TARGET_PROPERTY:KORVI_PROGRAM_LINK>>)
function(korvi_link_program target)
  if(KORVI_BFD_PACKS_RELOCATIONS)
    set_property(TARGET ${target} PROPERTY KORVI_PROGRAM_LINK ON)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${KORVI_START_ORDER}
                                                               ${KORVI_PROGRAM_SCRIPT})
  endif()
endfunction()
if(KORVI_LLD)
  add_link_options($<IF:${korvi_program_link},-fuse-ld=bfd,-fuse-ld=lld>)
  # The static constructors kept together, as the system's linker keeps
  # them (the compiler puts them in .text.startup): run before main, they
  # then touch a few pages of a program rather than pages all over its code.
  add_link_options($<$<NOT:${korvi_program_link}>:-Wl,-z,keep-text-section-prefix>)
endif()
add_link_options($<${korvi_program_link}:-Wl,-z,pack-relative-relocs>)
if(KORVI_PROGRAM_SCRIPT)
  add_link_options($<${korvi_program_link}:-Wl,-T,${KORVI_PROGRAM_SCRIPT}>)
endif()
