# The help file zavavad.hlp, compiled from the English help source beside the binary.
set(KESTRIX_HELP_SOURCE ${CMAKE_CURRENT_LIST_DIR}/help/en_US.txt)
add_custom_command(
  OUTPUT ${KESTRIX_OUT}/zavavad.hlp
  COMMAND hlpc ${KESTRIX_HELP_SOURCE} ${KESTRIX_OUT}/zavavad.hlp
  DEPENDS hlpc ${KESTRIX_HELP_SOURCE}
  COMMENT "Compiling the help file zavavad.hlp"
  VERBATIM)
add_custom_target(help_file ALL DEPENDS ${KESTRIX_OUT}/zavavad.hlp)
add_dependencies(kestrix help_file)
install(FILES ${KESTRIX_OUT}/zavavad.hlp DESTINATION share/kestrix)

# The unit tests and the help demo read the built file.
function(kestrix_tests_need_help_file)
  foreach(target kestrix_unit_tests help_demo)
    if(TARGET ${target})
      add_dependencies(${target} help_file)
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL kestrix_tests_need_help_file)
