# End-to-end runs under the real xboard (headless), in both configurations.
# A run whose tools are missing exits 77 and is reported as skipped; with
# VANTREL_REQUIRE_E2E=1 in the environment it fails instead.
foreach(cfg "" "_tune")
  if(cfg STREQUAL "")
    set(exe vantrel)
  else()
    set(exe vantrel-tune)
  endif()
  if(NOT TARGET ${exe})
    continue()
  endif()
  set(script ${CMAKE_SOURCE_DIR}/tests/e2e/xboard_e2e.sh)
  set(work ${CMAKE_BINARY_DIR}/e2e${cfg})
  add_test(NAME e2e${cfg}.xboard.match
           COMMAND ${script} match $<TARGET_FILE:${exe}> ${work}/match 2 0)
  add_test(NAME e2e${cfg}.xboard.match_ponder
           COMMAND ${script} match $<TARGET_FILE:${exe}> ${work}/ponder 2 1)
  add_test(NAME e2e${cfg}.xboard.analyze
           COMMAND ${script} analyze $<TARGET_FILE:${exe}> ${work}/analyze)
  set_tests_properties(e2e${cfg}.xboard.match e2e${cfg}.xboard.match_ponder e2e${cfg}.xboard.analyze
                       PROPERTIES LABELS "e2e" SKIP_RETURN_CODE 77 TIMEOUT 1500 PROCESSORS 2)
endforeach()
