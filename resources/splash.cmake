# The splash file zavavad.sph, compiled from the text picture beside the binary.
set(KESTRIX_SPLASH_SOURCE ${CMAKE_CURRENT_LIST_DIR}/splash/kestrix.txt)
add_custom_command(
  OUTPUT ${KESTRIX_OUT}/zavavad.sph
  COMMAND sphc ${KESTRIX_SPLASH_SOURCE} ${KESTRIX_OUT}/zavavad.sph
  DEPENDS sphc ${KESTRIX_SPLASH_SOURCE}
  COMMENT "Compiling the splash file zavavad.sph"
  VERBATIM)
add_custom_target(splash_file ALL DEPENDS ${KESTRIX_OUT}/zavavad.sph)
add_dependencies(kestrix splash_file)
install(FILES ${KESTRIX_OUT}/zavavad.sph DESTINATION share/kestrix)

function(kestrix_tests_need_splash_file)
  foreach(target kestrix_unit_tests help_demo)
    if(TARGET ${target})
      add_dependencies(${target} splash_file)
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL kestrix_tests_need_splash_file)
