# A packager's install: a separate build for a prefix, staged with DESTDIR in
# a temporary folder, the staged engine run from elsewhere, make run and
# make uninstall (tests/install/install.sh).
add_test(NAME install.StagedPrefixInstall
  COMMAND ${CMAKE_SOURCE_DIR}/tests/install/install.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/install-test)
set_tests_properties(install.StagedPrefixInstall PROPERTIES LABELS "install" TIMEOUT 900 PROCESSORS 4)

# The Makefile's help and the manual page, in the source tree and as this
# build configures it (tests/install/docs.sh).
add_test(NAME install.HelpAndManualPage
  COMMAND ${CMAKE_SOURCE_DIR}/tests/install/docs.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
set_tests_properties(install.HelpAndManualPage PROPERTIES LABELS "install" TIMEOUT 120)
