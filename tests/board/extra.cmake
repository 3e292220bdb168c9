# Perft runs of the vantrel-perft tool: the last line printed must be the
# published count.  The deep runs take tens of seconds and carry the label
# "slow", which `make test` skips.
if(TARGET vantrel-perft)
  function(vt_perft_test name depth nodes fen labels)
    add_test(NAME board.perft_tool.${name}
      COMMAND sh -c "out=$(\"$1\" ${depth} \"$2\" | tail -n 1); test \"$out\" = ${nodes} || { echo \"got $out, want ${nodes}\"; exit 1; }"
              sh $<TARGET_FILE:vantrel-perft> "${fen}")
    set_tests_properties(board.perft_tool.${name} PROPERTIES LABELS "${labels}")
  endfunction()

  # The six standard positions of perft_standard.epd, each at its base depth
  # (the deepest count of at most five million leaves) and one deeper (slow).
  set(vt_names start kiwipete pos3 pos4 pos5 pos6)
  file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/perft_standard.epd vt_lines REGEX "^[^#]")
  foreach(vt_line IN LISTS vt_lines)
    list(POP_FRONT vt_names vt_name)
    string(REGEX MATCH "^[^;]*" vt_fen "${vt_line}")
    set(vt_base 1)
    foreach(d RANGE 1 15)
      string(REGEX MATCH "; D${d} ([0-9]+)" vt_hit "${vt_line}")
      if(vt_hit)
        set(vt_count_${d} ${CMAKE_MATCH_1})
        if(CMAKE_MATCH_1 LESS_EQUAL 5000000)
          set(vt_base ${d})
        endif()
      else()
        unset(vt_count_${d})
      endif()
    endforeach()
    math(EXPR vt_deep "${vt_base} + 1")
    vt_perft_test(${vt_name}_d${vt_base} ${vt_base} ${vt_count_${vt_base}} "${vt_fen}" "perft")
    vt_perft_test(${vt_name}_d${vt_deep} ${vt_deep} ${vt_count_${vt_deep}} "${vt_fen}" "perft;slow")
  endforeach()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/perft_standard.epd)

  # The tool's --divide output: one line per root move, then the total.
  add_test(NAME board.perft_tool.divide
    COMMAND sh -c "out=$(\"$1\" --divide 2); echo \"$out\" | grep -qx 'e2e4 20' && test \"$(echo \"$out\" | wc -l)\" = 21 && test \"$(echo \"$out\" | tail -n 1)\" = 400"
            sh $<TARGET_FILE:vantrel-perft>)
  # Bad arguments and a bad FEN are refused with a message and a failing status.
  add_test(NAME board.perft_tool.bad_input
    COMMAND sh -c "! \"$1\" x >/dev/null && ! \"$1\" >/dev/null && \"$1\" 2 '8/8/8 w' | grep -qx 'Illegal position' && ! \"$1\" 2 '8/8/8 w' >/dev/null"
            sh $<TARGET_FILE:vantrel-perft>)
  set_tests_properties(board.perft_tool.divide board.perft_tool.bad_input PROPERTIES LABELS "perft")
endif()
