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
