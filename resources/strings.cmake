# The string file zavavad.str, compiled from the English source beside the
# binary, and the header of string names (res/string_ids.h in the build tree)
# that every library source may include. strc rewrites the header only when a
# name or number changes, so a change of wording recompiles nothing (make then
# repeats the quick header step on each build until the header changes).
set(KESTRIX_STRING_SOURCE ${CMAKE_CURRENT_LIST_DIR}/en_US)
set(KESTRIX_GENERATED_INCLUDE ${CMAKE_BINARY_DIR}/generated)
set(KESTRIX_STRING_IDS ${KESTRIX_GENERATED_INCLUDE}/res/string_ids.h)
file(MAKE_DIRECTORY ${KESTRIX_GENERATED_INCLUDE}/res)
add_custom_command(
  OUTPUT ${KESTRIX_OUT}/zavavad.str
  COMMAND strc ${KESTRIX_STRING_SOURCE} ${KESTRIX_OUT}/zavavad.str
  DEPENDS strc ${KESTRIX_STRING_SOURCE}
  COMMENT "Compiling the string file zavavad.str"
  VERBATIM)
# Its own command, so that the header keeps its time stamp when strc leaves it
# alone (a second output of one command would be touched by make).
add_custom_command(
  OUTPUT ${KESTRIX_STRING_IDS}
  COMMAND strc --ids ${KESTRIX_STRING_SOURCE} ${KESTRIX_STRING_IDS}
  DEPENDS strc ${KESTRIX_STRING_SOURCE}
  COMMENT "Writing the string names res/string_ids.h"
  VERBATIM)
add_custom_target(string_file ALL DEPENDS ${KESTRIX_OUT}/zavavad.str ${KESTRIX_STRING_IDS})
# The libraries whose sources include the header are built after it, so it
# exists before the first of them is compiled.
foreach(target kestrix_res kestrix_sel kestrix_app kestrix)
  add_dependencies(${target} string_file)
endforeach()
target_include_directories(kestrix_res PUBLIC ${KESTRIX_GENERATED_INCLUDE})
install(FILES ${KESTRIX_OUT}/zavavad.str DESTINATION share/kestrix)

# The unit tests read the built file too; the test targets are made after this
# directory, so the dependency is added at the end of the top-level directory.
function(kestrix_tests_need_string_file)
  if(TARGET kestrix_unit_tests)
    add_dependencies(kestrix_unit_tests string_file)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL kestrix_tests_need_string_file)
