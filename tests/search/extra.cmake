# The strong search in whole games through the real front ends, headless:
# the same runs as the classic search's (tests/e2e, tests/proto), with the
# engine started as `vantrel -a strong`.  A run whose tools are missing exits
# 77 (skipped) unless VANTREL_REQUIRE_E2E=1 is set.
if(TARGET vantrel)
  set(strong_engine ${CMAKE_BINARY_DIR}/vantrel-strong)
  file(GENERATE OUTPUT ${strong_engine}
       CONTENT "#!/bin/sh\nexec \"$<TARGET_FILE:vantrel>\" -a strong \"$@\"\n"
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(e2e_script ${CMAKE_SOURCE_DIR}/tests/e2e/xboard_e2e.sh)
  set(proto_script ${CMAKE_SOURCE_DIR}/tests/proto/proto_e2e.sh)
  set(work ${CMAKE_BINARY_DIR}/e2e_strong)
  add_test(NAME e2e.strong.xboard.match COMMAND ${e2e_script} match ${strong_engine} ${work}/match 2 0)
  add_test(NAME e2e.strong.xboard.match_ponder COMMAND ${e2e_script} match ${strong_engine} ${work}/ponder 2 1)
  add_test(NAME e2e.strong.xboard.analyze COMMAND ${e2e_script} analyze ${strong_engine} ${work}/analyze)
  add_test(NAME e2e.strong.xboard_st1_ponder
           COMMAND ${proto_script} xboard ${strong_engine} ${work}/xboard_st1_ponder 1 st1 1)
  add_test(NAME e2e.strong.polyglot_inc_ponder
           COMMAND ${proto_script} polyglot ${strong_engine} ${work}/polyglot_inc_ponder 1 inc 1)
  set_tests_properties(e2e.strong.xboard.match e2e.strong.xboard.match_ponder e2e.strong.xboard.analyze
                       e2e.strong.xboard_st1_ponder e2e.strong.polyglot_inc_ponder
                       PROPERTIES LABELS "e2e" SKIP_RETURN_CODE 77 TIMEOUT 1500 PROCESSORS 2)
endif()

# A short game of the engine against itself on three search threads, in each
# search (tests/search/threaded_game.py).
if(TARGET vantrel)
  add_test(NAME e2e.threads.game
           COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/search/threaded_game.py $<TARGET_FILE:vantrel> 3 12 1)
  set_tests_properties(e2e.threads.game PROPERTIES LABELS "e2e" TIMEOUT 600 PROCESSORS 3)
endif()
