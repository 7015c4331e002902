# cmake -DFILES=a,b,... -DLIBRARY=name -P checknotlinked.cmake
# Fails when one of the programs FILES (comma-separated) needs the shared
# library LIBRARY (a name's start, such as libQt6Widgets), read from the
# libraries its dynamic section names.
find_program(READELF readelf REQUIRED)
string(REPLACE "," ";" files "${FILES}")
set(failed "")
foreach(file IN LISTS files)
  execute_process(COMMAND ${READELF} -d ${file} OUTPUT_VARIABLE dynamic RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cannot read ${file}")
  endif()
  if(dynamic MATCHES "\\[${LIBRARY}")
    list(APPEND failed ${file})
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "linked with ${LIBRARY}: ${failed}")
endif()
list(LENGTH files count)
message(STATUS "no ${LIBRARY} in ${count} programs")
