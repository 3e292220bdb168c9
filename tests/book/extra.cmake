# The engine with the shipped books and ECO file (both configurations).
foreach(cfg "" "-tune")
  if(TARGET vantrel${cfg})
    add_test(NAME book${cfg}.engine_with_shipped_data
      COMMAND ${CMAKE_SOURCE_DIR}/tests/book/engine_books.sh $<TARGET_FILE:vantrel${cfg}>
              ${CMAKE_SOURCE_DIR}/data ${CMAKE_BINARY_DIR}/book-e2e${cfg})
    set_tests_properties(book${cfg}.engine_with_shipped_data PROPERTIES LABELS "e2e" TIMEOUT 300)
  endif()
endforeach()
