# The engine with the shipped books and ECO file, in both configurations.
foreach(cfg "" "_tune")
  if(cfg STREQUAL "")
    set(prog vantrel)
  else()
    set(prog vantrel-tune)
  endif()
  if(TARGET ${prog})
    add_test(NAME book${cfg}.Engine.ShippedData
      COMMAND ${CMAKE_SOURCE_DIR}/tests/book/engine_books.sh $<TARGET_FILE:${prog}>
              ${CMAKE_SOURCE_DIR}/data ${CMAKE_BINARY_DIR}/book-e2e${cfg})
    set_tests_properties(book${cfg}.Engine.ShippedData PROPERTIES LABELS "e2e" TIMEOUT 1500)
  endif()
endforeach()
