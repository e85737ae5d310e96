# The layer check (cmake/check-layers.cmake) on small trees, each with one
# planted include: what the table allows passes, what points back up fails
# with a message naming the file and the layer it may not use.
#   cmake -DSOURCE=<repo> -DWORK=<scratch dir> -P check-layers-test.cmake
cmake_minimum_required(VERSION 3.16)
# File texts carry no semicolon: they pass through CMake lists.
set(screen "struct S { static std::shared_ptr<eng::Scene> scene() }")
set(failures "")

# check(name expected FILE path text [FILE path text ...] [TABLE text])
# expected: PASS, or a regular expression the check's failure must match.
function(check name expected)
  set(tree ${WORK}/${name})
  file(REMOVE_RECURSE ${tree})
  set(args ${ARGN})
  set(table_args "")
  while(args)
    list(POP_FRONT args kind path)
    if(kind STREQUAL "TABLE")
      file(WRITE ${tree}.table.cmake "${path}\n")
      set(table_args -DFENNORY_LAYER_TABLE=${tree}.table.cmake)
    else()
      list(POP_FRONT args text)
      file(WRITE ${tree}/${path} "${text}\n")
    endif()
  endwhile()
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${tree} ${table_args} -P ${SOURCE}/cmake/check-layers.cmake
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(expected STREQUAL "PASS")
    if(NOT rc EQUAL 0)
      list(APPEND failures "${name}: refused what the table allows:\n${out}")
    endif()
  elseif(rc EQUAL 0)
    list(APPEND failures "${name}: passed, expected a failure matching '${expected}'")
  elseif(NOT out MATCHES "${expected}")
    list(APPEND failures "${name}: failed without '${expected}':\n${out}")
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

check(uses_and_navigation_pass PASS
  FILE engine/scene/A.h "#include \"engine/core/Log.h\""
  FILE engine/stage/A.cpp "#include \"engine/scene/Node.h\""
  FILE Classes/orders/S.h "${screen}"
  FILE Classes/home/A.cpp "#include \"shell/User.h\"\n#include <curl/curl.h>\n#include \"orders/S.h\""
  FILE Classes/start/A.cpp "#include \"home/Anything.h\"")
check(scene_including_the_stage "engine/scene/A.cpp: includes \"engine/stage/Stage.h\": engine/scene may not use engine/stage"
  FILE engine/scene/A.cpp "#include \"engine/stage/Stage.h\"")
check(renderer_including_the_node_tree "engine/render/A.h: includes \"engine/scene/Node.h\": engine/render may not use engine/scene"
  FILE engine/render/A.h "  #  include <engine/scene/Node.h>")
check(engine_including_the_app "engine/core/A.h: includes \"shell/User.h\": engine/core may not use Classes/shell"
  FILE Classes/shell/User.h "struct User {}"
  FILE engine/core/A.h "#include \"shell/User.h\"")
check(engine_including_the_tests "engine/net/A.cpp: includes \"tests/support/ServiceStub.h\": engine/net may not use tests"
  FILE engine/net/A.cpp "#include \"tests/support/ServiceStub.h\"")
check(app_including_the_harness "Classes/shell/A.cpp: includes \"engine/testing/Harness.h\": Classes/shell may not use engine/testing"
  FILE Classes/shell/A.cpp "#include \"engine/testing/Harness.h\"")
check(shell_including_a_subsystem "Classes/shell/A.cpp: includes \"home/S.h\": Classes/shell may not use Classes/home"
  FILE Classes/home/S.h "${screen}"
  FILE Classes/shell/A.cpp "#include \"home/S.h\"")
check(subsystem_including_one_it_does_not_open "Classes/account/A.cpp: includes \"orders/S.h\": Classes/account may not use Classes/orders"
  FILE Classes/orders/S.h "${screen}"
  FILE Classes/account/A.cpp "#include \"orders/S.h\"")
check(navigation_to_a_header_that_is_no_screen "Classes/orders/A.cpp: includes \"home/Helper.h\": Classes/orders only opens Classes/home's screens"
  FILE Classes/home/Helper.h "int helper()"
  FILE Classes/orders/A.cpp "#include \"home/Helper.h\"")
check(navigation_from_a_header "Classes/orders/A.h: includes \"home/S.h\": a header opens no screens"
  FILE Classes/home/S.h "${screen}"
  FILE Classes/orders/A.h "#include \"home/S.h\"")
check(folder_without_a_line "engine/extra/ has no line in the layer table"
  FILE engine/extra/A.h "int a")
check(table_using_a_layer_below_it "engine/core uses scene, which has no line above it"
  FILE engine/core/A.h "int a"
  TABLE "fennory_layer(engine/core USES scene)\nfennory_layer(engine/scene USES core)")

if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${text}")
endif()
message(STATUS "layer check: every planted include judged as expected")
