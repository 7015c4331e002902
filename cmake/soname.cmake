# korvi_library_soname(NAME OUT [HINTS dir...]): the file name (SONAME) by
# which the program loads the shared library libNAME found here, for the
# libraries it loads only when first used, by the name of the library its
# headers were built against.
find_program(KORVI_READELF readelf REQUIRED)
function(korvi_library_soname name out)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "HINTS")
  find_library(KORVI_${name}_LIBRARY NAMES ${name} HINTS ${arg_HINTS} REQUIRED)
  file(REAL_PATH ${KORVI_${name}_LIBRARY} file)
  execute_process(COMMAND ${KORVI_READELF} -d ${file} OUTPUT_VARIABLE dynamic
                  RESULT_VARIABLE failed)
  if(failed OR NOT dynamic MATCHES "Library soname: \\[([^]]+)\\]")
    message(FATAL_ERROR "cannot read the file name (SONAME) of ${file}")
  endif()
  set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()
