# What an installation holds beside the program and the three resource files:
# the manual page (compressed, as man finds it), the commented sample
# sel.ini, and the copyright and changelog a Debian package carries (made
# from resources/debian/*.in by the top CMakeLists.txt).
find_program(KESTRIX_GZIP gzip REQUIRED)
set(KESTRIX_MAN_PAGE ${CMAKE_SOURCE_DIR}/docs/kestrix.1)
add_custom_command(
  OUTPUT ${KESTRIX_OUT}/kestrix.1.gz ${KESTRIX_OUT}/changelog.gz
  COMMAND ${KESTRIX_GZIP} -9nc ${KESTRIX_MAN_PAGE} > ${KESTRIX_OUT}/kestrix.1.gz
  COMMAND ${KESTRIX_GZIP} -9nc ${KESTRIX_CHANGELOG} > ${KESTRIX_OUT}/changelog.gz
  DEPENDS ${KESTRIX_MAN_PAGE} ${KESTRIX_CHANGELOG}
  COMMENT "Compressing the manual page and the changelog")
add_custom_target(install_docs ALL DEPENDS ${KESTRIX_OUT}/kestrix.1.gz ${KESTRIX_OUT}/changelog.gz)

install(FILES ${KESTRIX_OUT}/kestrix.1.gz DESTINATION share/man/man1)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/sel.ini.sample ${KESTRIX_COPYRIGHT} ${KESTRIX_OUT}/changelog.gz
        DESTINATION share/doc/kestrix)

# Shell completion: the options, and file names after /save.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/completion/kestrix.bash DESTINATION share/bash-completion/completions
        RENAME kestrix)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/completion/_kestrix DESTINATION share/zsh/vendor-completions)

# The /watch service, disabled: its ExecStart names the program where this
# installation puts it (CPack installs with its own prefix). Each install
# configures its copy under a name of its own destination, so that two
# installs from one build never mix.
install(CODE "
  set(KESTRIX_BINDIR \"\${CMAKE_INSTALL_PREFIX}/bin\")
  string(MD5 kestrix_unit_tag \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  set(kestrix_unit_dir \"${KESTRIX_OUT}/installed/\${kestrix_unit_tag}\")
  configure_file(\"${CMAKE_CURRENT_LIST_DIR}/kestrix-watch.service\"
                 \"\${kestrix_unit_dir}/kestrix-watch.service\" @ONLY)
  file(INSTALL \"\${kestrix_unit_dir}/kestrix-watch.service\"
       DESTINATION \"\${CMAKE_INSTALL_PREFIX}/lib/systemd/system\")
  file(REMOVE_RECURSE \"\${kestrix_unit_dir}\")
")
