# Removes what `make install` put in place, as its manifest lists it:
#   cmake -DMANIFEST=build/install_manifest.txt [-DDESTDIR=STAGE] [-DPREFIX=P] -P data/uninstall.cmake
# (the Makefile keeps a manifest for each prefix installed under, and names
# the prefix, for the message when there is none).  The manifest holds the
# paths under the prefix; a staged install is removed from the same DESTDIR
# (given as above or in the environment).
# The folders named vantrel that the files were in (lib/vantrel,
# share/doc/vantrel) go too when nothing else is left in them.  A learning
# file is never installed, so none is ever listed or removed here.
# No record for the prefix (an install made before records were kept, or
# by cmake --install): the last install's manifest (LAST) is used when all
# its files lie under the prefix.
if(NOT EXISTS "${MANIFEST}" AND DEFINED PREFIX AND DEFINED LAST AND EXISTS "${LAST}")
  file(STRINGS "${LAST}" last_files)
  set(under_prefix TRUE)
  string(REGEX REPLACE "/+$" "" bare_prefix "${PREFIX}")
  foreach(listed ${last_files})
    string(FIND "${listed}" "${bare_prefix}/" at)
    if(NOT at EQUAL 0)
      set(under_prefix FALSE)
    endif()
  endforeach()
  if(under_prefix AND last_files)
    set(MANIFEST "${LAST}")
  endif()
endif()
if(NOT EXISTS "${MANIFEST}")
  if(DEFINED PREFIX)
    message(FATAL_ERROR "uninstall: no record of an install under ${PREFIX} (${MANIFEST} is missing); "
                        "run it from the build folder that installed there")
  endif()
  message(FATAL_ERROR "uninstall: no record of an install (${MANIFEST} is missing); "
                      "run it from the build folder that installed")
endif()
if(NOT DEFINED DESTDIR)
  set(DESTDIR "$ENV{DESTDIR}")
endif()
file(STRINGS "${MANIFEST}" files)
set(folders "")
foreach(listed ${files})
  set(f "${DESTDIR}${listed}")
  get_filename_component(name "${f}" NAME)
  if(name STREQUAL "learn.vantrel")
    continue()
  endif()
  if(EXISTS "${f}" OR IS_SYMLINK "${f}")
    message(STATUS "Removing: ${f}")
    file(REMOVE "${f}")
  endif()
  get_filename_component(dir "${f}" DIRECTORY)
  get_filename_component(dname "${dir}" NAME)
  if(dname STREQUAL "vantrel")
    list(APPEND folders "${dir}")
  endif()
endforeach()
list(REMOVE_DUPLICATES folders)
foreach(d ${folders})
  file(GLOB left "${d}/*" "${d}/.*")
  if(IS_DIRECTORY "${d}" AND NOT left)
    message(STATUS "Removing: ${d}")
    file(REMOVE_RECURSE "${d}")
  endif()
endforeach()
