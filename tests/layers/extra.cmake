# The layers enforced at link time.  The engine's libraries are static, so a
# call from a lower layer up into a higher one goes unnoticed as long as the
# whole engine is linked together: the linker finds the upper layer too.  Here
# each layer is linked alone, whole (every object of its archive kept), with
# only the layers below it, into a program that does nothing.  A function of
# the board that calls into the search, say, leaves an undefined reference and
# the build stops at that program.  The test then only runs it, so that the
# check shows in the test list of both configurations.

# The layer and every layer below it, lowest last.
function(vt_layer_closure sub out)
  set(result ${sub})
  foreach(below ${VT_BELOW_${sub}})
    vt_layer_closure(${below} sub_result)
    list(APPEND result ${sub_result})
  endforeach()
  list(REMOVE_DUPLICATES result)
  set(${out} ${result} PARENT_SCOPE)
endfunction()

find_package(Threads REQUIRED)
set(vt_layer_main ${CMAKE_BINARY_DIR}/layer_link_main.cpp)
file(WRITE ${vt_layer_main} "int main() { return 0; }\n")

foreach(cfg "" "_tune")
  foreach(sub ${VT_SUBSYSTEMS})
    vt_layer_closure(${sub} layers)
    set(archives "")
    set(deps "")
    foreach(layer ${layers})
      list(APPEND archives $<TARGET_FILE:vt_${layer}${cfg}>)
      list(APPEND deps vt_${layer}${cfg})
    endforeach()
    set(exe layer_link_${sub}${cfg})
    add_executable(${exe} ${vt_layer_main})
    add_dependencies(${exe} ${deps})
    target_link_libraries(${exe} PRIVATE -Wl,--whole-archive ${archives} -Wl,--no-whole-archive Threads::Threads)
    add_test(NAME layers${cfg}.link.${sub} COMMAND ${exe})
    set_tests_properties(layers${cfg}.link.${sub} PROPERTIES LABELS "unit")
  endforeach()
endforeach()
