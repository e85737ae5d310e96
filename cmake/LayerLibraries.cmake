# One library per line of the layer table (cmake/layers.cmake): engine/X is
# engine_X, Classes/X is app_X, each linking only the layers it may use and
# its system libraries. `engine` (the engine but its test harness) and `app`
# (every subsystem) gather them for the programs and tests. The include check
# runs before any of them compiles.
include(${CMAKE_CURRENT_LIST_DIR}/LayerTable.cmake)
if(FENNORY_LAYER_ERRORS)
  list(JOIN FENNORY_LAYER_ERRORS "\n" _errors)
  message(FATAL_ERROR "${_errors}")
endif()

function(fennory_layer_target folder out)
  string(REGEX REPLACE "^engine/" "engine_" t "${folder}")
  string(REGEX REPLACE "^Classes/" "app_" t "${t}")
  set(${out} ${t} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE _layer_files CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/engine/*.h ${CMAKE_SOURCE_DIR}/engine/*.cpp
     ${CMAKE_SOURCE_DIR}/Classes/*.h ${CMAKE_SOURCE_DIR}/Classes/*.cpp)
set(_layer_stamp ${CMAKE_BINARY_DIR}/layer-check.stamp)
add_custom_command(OUTPUT ${_layer_stamp}
  COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_SOURCE_DIR} -DSTAMP=${_layer_stamp}
          -P ${CMAKE_SOURCE_DIR}/cmake/check-layers.cmake
  DEPENDS ${_layer_files} ${CMAKE_SOURCE_DIR}/cmake/check-layers.cmake
          ${CMAKE_SOURCE_DIR}/cmake/LayerTable.cmake ${FENNORY_LAYER_TABLE}
  COMMENT "Checking the includes against the layer table"
  VERBATIM)
add_custom_target(layer_check ALL DEPENDS ${_layer_stamp})

foreach(_layer IN LISTS FENNORY_LAYERS)
  fennory_layer_target(${_layer} _t)
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${_layer}/*.cpp)
  if(_sources)
    add_library(${_t} STATIC ${_sources})
    set(_scope PUBLIC)
    add_dependencies(${_t} layer_check)
  else()
    add_library(${_t} INTERFACE)
    set(_scope INTERFACE)
  endif()
  # One include root for the engine ("engine/core/Log.h"), one for the app
  # ("shell/User.h"); the check keeps each within its layer's uses.
  target_include_directories(${_t} ${_scope} ${CMAKE_SOURCE_DIR})
  if(_layer MATCHES "^Classes/")
    target_include_directories(${_t} ${_scope} ${CMAKE_SOURCE_DIR}/Classes)
  endif()
  set(_deps "")
  foreach(_d IN LISTS FENNORY_LAYER_${_layer}_USES FENNORY_LAYER_${_layer}_OPENS)
    fennory_layer_target(${_d} _dt)
    list(APPEND _deps ${_dt})
  endforeach()
  target_link_libraries(${_t} ${_scope} ${_deps} ${FENNORY_LAYER_${_layer}_LIBS})
endforeach()

add_library(engine INTERFACE)
foreach(_layer IN LISTS FENNORY_ENGINE_LAYERS)
  fennory_layer_target(${_layer} _t)
  target_link_libraries(engine INTERFACE ${_t})
endforeach()
add_library(app INTERFACE)
target_link_libraries(app INTERFACE engine)
foreach(_layer IN LISTS FENNORY_LAYERS)
  if(_layer MATCHES "^Classes/")
    fennory_layer_target(${_layer} _t)
    target_link_libraries(app INTERFACE ${_t})
  endif()
endforeach()
