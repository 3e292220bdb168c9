# libFuzzer targets (clang, -DVANTREL_FUZZ=ON).  The engine's sources are
# compiled once with coverage instrumentation and the sanitizers, and every
# fuzz/NAME.cpp becomes the program fuzz-NAME.  Undefined behaviour stops
# the run like a crash (-fno-sanitize-recover), so that libFuzzer keeps the
# input and the run fails, instead of printing a report and going on.
file(GLOB VT_FUZZ_ENGINE CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*/*.cpp)
list(FILTER VT_FUZZ_ENGINE EXCLUDE REGEX "/src/shell/main\\.cpp$")
add_library(vt_fuzz_engine OBJECT ${VT_FUZZ_ENGINE})
target_include_directories(vt_fuzz_engine PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_compile_definitions(vt_fuzz_engine PUBLIC VANTREL_TUNE=0)
target_compile_options(vt_fuzz_engine PUBLIC -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
# The search, the evaluation and the move generator run hundreds of nodes
# per input in the targets that search; tracing their comparisons (which
# guides the fuzzer towards the values a parser compares its input with)
# costs a large part of the run there and finds nothing an input can steer.
# Their edges stay covered; the readers of text keep the tracing.
foreach(src ${VT_FUZZ_ENGINE})
  if(src MATCHES "/src/(search|eval)/" OR src MATCHES "/src/board/(attack|makemove|movegen|see|status)\\.cpp$")
    set_source_files_properties(${src} PROPERTIES COMPILE_OPTIONS -fno-sanitize-coverage=trace-cmp)
  endif()
endforeach()

file(GLOB VT_FUZZ_TARGETS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*.cpp)
foreach(src ${VT_FUZZ_TARGETS})
  get_filename_component(name ${src} NAME_WE)
  add_executable(fuzz-${name} ${src} $<TARGET_OBJECTS:vt_fuzz_engine>)
  target_include_directories(fuzz-${name} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_compile_definitions(fuzz-${name} PRIVATE VANTREL_TUNE=0 VANTREL_DATA_DIR="${CMAKE_SOURCE_DIR}/data")
  target_compile_options(fuzz-${name} PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(fuzz-${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  # The targets that run searches bound them and the hash table (session.h):
  # every call of root_search() and alloc_hash_table() reaches a wrapper.
  if(name STREQUAL "command" OR name STREQUAL "session" OR name STREQUAL "uci")
    target_link_options(fuzz-${name} PRIVATE -Wl,--wrap=_Z11root_searchPK15tsearch_request -Wl,--wrap=_Z16alloc_hash_tablev)
  endif()
  # The UCI target runs the UCI loop, which reads standard input and ends
  # with exit(): its reads (of lines and of bytes), its poll and its end
  # reach the target (uci.cpp).
  if(name STREQUAL "uci")
    target_link_options(fuzz-${name} PRIVATE -Wl,--wrap=exit -Wl,--wrap=_Z9read_linePci -Wl,--wrap=read
                        -Wl,--wrap=_Z10poll_inputv)
  endif()
endforeach()
