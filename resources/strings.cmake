# The string file zavavad.str, compiled from the English source beside the binary.
set(KESTRIX_STRING_SOURCE ${CMAKE_CURRENT_LIST_DIR}/en_US)
add_custom_command(
  OUTPUT ${KESTRIX_OUT}/zavavad.str
  COMMAND strc ${KESTRIX_STRING_SOURCE} ${KESTRIX_OUT}/zavavad.str
  DEPENDS strc ${KESTRIX_STRING_SOURCE}
  COMMENT "Compiling the string file zavavad.str"
  VERBATIM)
add_custom_target(string_file ALL DEPENDS ${KESTRIX_OUT}/zavavad.str)
add_dependencies(kestrix string_file)
install(FILES ${KESTRIX_OUT}/zavavad.str DESTINATION share/kestrix)

# The unit tests read the built file too; the test targets are made after this
# directory, so the dependency is added at the end of the top-level directory.
function(kestrix_tests_need_string_file)
  if(TARGET kestrix_unit_tests)
    add_dependencies(kestrix_unit_tests string_file)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL kestrix_tests_need_string_file)
