# The benchmark run of the fixed configuration: ten positions at 30 seconds
# of processor time each, so it is labelled slow (make test-slow runs it).
# The progress bar ends with ten '+' and the rate follows right-aligned.
if(TARGET vantrel)
  add_test(NAME shell.bench.run COMMAND vantrel bench)
  set_tests_properties(shell.bench.run PROPERTIES
    LABELS "slow"
    TIMEOUT 900
    PASS_REGULAR_EXPRESSION "this will take 5 minutes of CPU time\\.\n----------[^\n]*\\+\\+\\+\\+\\+\\+\\+\\+\\+\\+\n +[0-9]+ nodes per second\n$")
endif()

# The same benchmark cut short through VANTRELBENCHTIME (centiseconds of
# processor time a position), in both configurations and with every test
# run: ten searches of 0.2 seconds, the progress bar and the rate.
foreach(cfg "" "_tune")
  if(cfg STREQUAL "")
    set(prog vantrel)
  else()
    set(prog vantrel-tune)
  endif()
  if(TARGET ${prog})
    add_test(NAME shell${cfg}.bench.short COMMAND ${prog} bench)
    set_tests_properties(shell${cfg}.bench.short PROPERTIES
      ENVIRONMENT "VANTRELBENCHTIME=20"
      LABELS "e2e"
      TIMEOUT 300
      PASS_REGULAR_EXPRESSION "this will take 2\\.00 seconds of CPU time\\.\n----------[^\n]*\\+\\+\\+\\+\\+\\+\\+\\+\\+\\+\n +[0-9]+ nodes per second\n$")
  endif()
endforeach()
