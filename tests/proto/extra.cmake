# Games through the real front ends, headless: xboard with the engine's own
# protocol (ping, memory, options, done=1), and xboard -> polyglot -> the
# engine in UCI mode.  One short game each, in the fixed configuration only;
# the long runs are made by hand with the same script.  A run whose tools
# are missing exits 77 (skipped) unless VANTREL_REQUIRE_E2E=1 is set.
if(TARGET vantrel)
  set(script ${CMAKE_SOURCE_DIR}/tests/proto/proto_e2e.sh)
  set(work ${CMAKE_BINARY_DIR}/e2e_proto)
  set(runs
    "xboard_st1_ponder|xboard|st1|1"
    "xboard_inc_ponder|xboard|inc|1"
    "polyglot_inc_ponder|polyglot|inc|1"
    "polyglot_moves|polyglot|moves|0")
  foreach(run ${runs})
    string(REPLACE "|" ";" f "${run}")
    list(GET f 0 name)
    list(GET f 1 front)
    list(GET f 2 control)
    list(GET f 3 ponder)
    add_test(NAME proto.e2e.${name}
             COMMAND ${script} ${front} $<TARGET_FILE:vantrel> ${work}/${name} 1 ${control} ${ponder})
    set_tests_properties(proto.e2e.${name} PROPERTIES
                         LABELS "e2e" SKIP_RETURN_CODE 77 TIMEOUT 600 PROCESSORS 2)
  endforeach()
endif()

# A UCI client library from the npm registry drives MultiPV analysis
# (tests/proto/node_uci_multipv.js).  Skipped where node or the library is
# missing; the library goes into the build folder:
#   npm install --prefix build/node-uci node-uci
find_program(VT_NODE node)
if(TARGET vantrel)
  if(VT_NODE)
    add_test(NAME proto.node_uci.MultiPv
             COMMAND ${VT_NODE} ${CMAKE_SOURCE_DIR}/tests/proto/node_uci_multipv.js $<TARGET_FILE:vantrel>
                     ${CMAKE_BINARY_DIR}/node-uci ${CMAKE_BINARY_DIR}/node-uci-work)
  else()
    add_test(NAME proto.node_uci.MultiPv COMMAND sh -c "echo 'node is not installed: skipped'; exit 77")
  endif()
  set_tests_properties(proto.node_uci.MultiPv PROPERTIES LABELS "e2e" SKIP_RETURN_CODE 77 TIMEOUT 300)
endif()
