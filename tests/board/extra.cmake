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

  set(vt_startpos "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1")
  set(vt_kiwipete "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1")
  set(vt_pos3 "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1")
  set(vt_pos4 "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1")
  set(vt_pos5 "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8")
  set(vt_pos6 "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10")

  vt_perft_test(start5 5 4865609 "${vt_startpos}" "perft")
  vt_perft_test(kiwipete4 4 4085603 "${vt_kiwipete}" "perft")
  vt_perft_test(pos3_5 5 674624 "${vt_pos3}" "perft")
  vt_perft_test(pos4_4 4 422333 "${vt_pos4}" "perft")
  vt_perft_test(pos5_4 4 2103487 "${vt_pos5}" "perft")
  vt_perft_test(pos6_4 4 3894594 "${vt_pos6}" "perft")

  vt_perft_test(start6 6 119060324 "${vt_startpos}" "perft;slow")
  vt_perft_test(kiwipete5 5 193690690 "${vt_kiwipete}" "perft;slow")
  vt_perft_test(pos3_6 6 11030083 "${vt_pos3}" "perft;slow")
  vt_perft_test(pos4_5 5 15833292 "${vt_pos4}" "perft;slow")
  vt_perft_test(pos5_5 5 89941194 "${vt_pos5}" "perft;slow")
  vt_perft_test(pos6_5 5 164075551 "${vt_pos6}" "perft;slow")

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
