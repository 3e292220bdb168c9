# Installation: the programs on the path, the books and the ECO file in the
# folder the engine looks in by default, and a learning file that every user
# of the machine can update.
#
# The two data folders are where the engine looks without options or
# environment variables; they are absolute on purpose (a DESTDIR staging
# install still works).
set(VANTREL_LIB_DIR "/usr/local/lib/vantrel" CACHE PATH "Folder of the books and the ECO file")
set(VANTREL_VAR_DIR "/var/local/lib/vantrel" CACHE PATH "Folder of the learning file")

foreach(prog vantrel vantrel-tune)
  if(TARGET ${prog})
    install(TARGETS ${prog} RUNTIME DESTINATION bin)
  endif()
endforeach()

install(FILES
  ${CMAKE_CURRENT_LIST_DIR}/pbook.vantrel
  ${CMAKE_CURRENT_LIST_DIR}/sbook.vantrel
  ${CMAKE_CURRENT_LIST_DIR}/eco.vantrel
  DESTINATION ${VANTREL_LIB_DIR}
  PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# The learning folder is writable by everyone, with the sticky bit so that
# nobody removes another's files.  A new learning file (65536 zero words) is
# put there once; a later install keeps what the engine has learnt.
install(DIRECTORY DESTINATION ${VANTREL_VAR_DIR}
  DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
                        GROUP_READ GROUP_WRITE GROUP_EXECUTE
                        WORLD_READ WORLD_WRITE WORLD_EXECUTE)
install(CODE "
  set(dir \"\$ENV{DESTDIR}${VANTREL_VAR_DIR}\")
  execute_process(COMMAND chmod 1777 \"\${dir}\")
  if(NOT EXISTS \"\${dir}/learn.vantrel\")
    message(STATUS \"Creating: \${dir}/learn.vantrel\")
    execute_process(COMMAND head -c 262144 /dev/zero OUTPUT_FILE \"\${dir}/learn.vantrel\")
    file(CHMOD \"\${dir}/learn.vantrel\" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ GROUP_WRITE WORLD_READ WORLD_WRITE)
  endif()
")
