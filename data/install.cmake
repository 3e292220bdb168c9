# Installation under the prefix (CMAKE_INSTALL_PREFIX, and DESTDIR for a
# staging folder):
#
#   bin/vantrel, bin/vantrel-tune          the two configurations
#   lib/vantrel/pbook.vantrel, sbook.vantrel, eco.vantrel
#                                          books and ECO file, read only
#   lib/vantrel/SOURCES.md                 where the books come from, licences
#   share/man/man6/vantrel.6               the manual page
#   share/doc/vantrel/LICENSE, README.md   the licence of the program, the guide
#
# No learning file and no writable folder are installed: every user's engine
# makes its own learning file on first use (see the manual page).  The books'
# folder is the one fixed in the program at build time (VT_DATA_DIR); when it
# lies under the prefix it is installed relative to it, so a DESTDIR staging
# install and `cmake --install --prefix` put it beside the programs.
file(RELATIVE_PATH VT_DATA_UNDER_PREFIX ${VT_PREFIX} ${VT_DATA_DIR})
if(VT_DATA_UNDER_PREFIX MATCHES "^\\.\\./" OR IS_ABSOLUTE "${VT_DATA_UNDER_PREFIX}")
  set(VT_DATA_DEST ${VT_DATA_DIR})
else()
  set(VT_DATA_DEST ${VT_DATA_UNDER_PREFIX})
endif()

set(VT_READ_ONLY OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
set(VT_PROGRAM OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Folders the install makes are 0755 whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${VT_PROGRAM})

foreach(prog vantrel vantrel-tune)
  if(TARGET ${prog})
    install(TARGETS ${prog} RUNTIME DESTINATION bin PERMISSIONS ${VT_PROGRAM})
  endif()
endforeach()

install(FILES
  ${CMAKE_CURRENT_LIST_DIR}/pbook.vantrel
  ${CMAKE_CURRENT_LIST_DIR}/sbook.vantrel
  ${CMAKE_CURRENT_LIST_DIR}/eco.vantrel
  ${CMAKE_CURRENT_LIST_DIR}/SOURCES.md
  DESTINATION ${VT_DATA_DEST}
  PERMISSIONS ${VT_READ_ONLY})

# The manual page carries the version and the folders of this build: the
# page in doc/ defines them as roff strings with the values of a default
# build (so that it reads well as it stands), and the build's copy,
# build/vantrel.6, gets this build's values in those definitions.
file(READ ${CMAKE_SOURCE_DIR}/doc/vantrel.6 VT_MAN_PAGE)
foreach(def "vv \" ${PROJECT_VERSION}" "dd ${VT_DATA_DIR}" "db ${VT_DATA_FROM_BIN}" "ld ${VT_LEARN_DIR}")
  string(SUBSTRING "${def}" 0 2 name)
  string(REGEX REPLACE "\n\\.ds ${name}[^\n]*" "\n.ds ${def}" VT_MAN_PAGE "${VT_MAN_PAGE}")
endforeach()
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/vantrel.6 CONTENT "${VT_MAN_PAGE}" @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/doc/vantrel.6)
install(FILES ${CMAKE_BINARY_DIR}/vantrel.6 DESTINATION share/man/man6 PERMISSIONS ${VT_READ_ONLY})
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/README.md
  DESTINATION share/doc/vantrel PERMISSIONS ${VT_READ_ONLY})

# `make uninstall` (the uninstall target): removes the files listed in the
# manifest of the last install from this build folder (below DESTDIR when
# set), then the folders the install made when they are empty.  A learning file is never in the
# manifest, so it stays, and so does the folder that holds it.
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt
          -P ${CMAKE_CURRENT_LIST_DIR}/uninstall.cmake
  COMMENT "Removing the installed files")
