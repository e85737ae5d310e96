# Reads the layer table (cmake/layers.cmake) for the build and for the
# include check. After include():
#   FENNORY_LAYERS              the folders, in the table's order
#   FENNORY_LAYER_<folder>_USES  the folders it may use, "engine" spelled out
#   FENNORY_LAYER_<folder>_OPENS the subsystems whose screens it opens
#   FENNORY_LAYER_<folder>_LIBS  its system libraries
#   FENNORY_LAYER_<folder>_TESTS_ONLY  true for the tests' harness
#   FENNORY_LAYER_ERRORS        what is wrong with the table itself
if(NOT DEFINED FENNORY_LAYER_TABLE)
  set(FENNORY_LAYER_TABLE ${CMAKE_CURRENT_LIST_DIR}/layers.cmake)
endif()
set(FENNORY_LAYERS "")
set(FENNORY_LAYER_ERRORS "")
# The engine's folders an app folder's "engine" stands for.
set(_fennory_engine_public "")

macro(_fennory_layer_error text)
  list(APPEND FENNORY_LAYER_ERRORS "${FENNORY_LAYER_TABLE}: ${text}")
  set(FENNORY_LAYER_ERRORS "${FENNORY_LAYER_ERRORS}" PARENT_SCOPE)
endmacro()

function(fennory_layer folder)
  cmake_parse_arguments(L "TESTS_ONLY" "" "USES;OPENS;LIBS" ${ARGN})
  if(NOT folder MATCHES "^(engine|Classes)/[A-Za-z0-9_]+$")
    _fennory_layer_error("${folder} is not a folder of engine/ or Classes/")
    return()
  endif()
  string(REGEX REPLACE "/.*" "" root "${folder}")
  if(folder IN_LIST FENNORY_LAYERS)
    _fennory_layer_error("${folder} has two lines")
  endif()
  set(uses "")
  foreach(u IN LISTS L_USES)
    if(root STREQUAL "Classes" AND u STREQUAL "engine")
      list(APPEND uses ${_fennory_engine_public})
    elseif("${root}/${u}" IN_LIST FENNORY_LAYERS)
      list(APPEND uses "${root}/${u}")
    else()
      _fennory_layer_error("${folder} uses ${u}, which has no line above it")
    endif()
  endforeach()
  set(opens "")
  foreach(o IN LISTS L_OPENS)
    if(NOT root STREQUAL "Classes")
      _fennory_layer_error("${folder}: only app subsystems open screens")
    else()
      list(APPEND opens "Classes/${o}")
    endif()
  endforeach()
  list(APPEND FENNORY_LAYERS ${folder})
  if(root STREQUAL "engine" AND NOT L_TESTS_ONLY)
    list(APPEND _fennory_engine_public ${folder})
  endif()
  set(FENNORY_LAYERS "${FENNORY_LAYERS}" PARENT_SCOPE)
  set(_fennory_engine_public "${_fennory_engine_public}" PARENT_SCOPE)
  set(FENNORY_LAYER_${folder}_USES "${uses}" PARENT_SCOPE)
  set(FENNORY_LAYER_${folder}_OPENS "${opens}" PARENT_SCOPE)
  set(FENNORY_LAYER_${folder}_LIBS "${L_LIBS}" PARENT_SCOPE)
  set(FENNORY_LAYER_${folder}_TESTS_ONLY "${L_TESTS_ONLY}" PARENT_SCOPE)
endfunction()

include(${FENNORY_LAYER_TABLE})

# Subsystems a line opens must have lines of their own (anywhere).
foreach(_layer IN LISTS FENNORY_LAYERS)
  foreach(_o IN LISTS FENNORY_LAYER_${_layer}_OPENS)
    if(NOT _o IN_LIST FENNORY_LAYERS)
      list(APPEND FENNORY_LAYER_ERRORS "${FENNORY_LAYER_TABLE}: ${_layer} opens ${_o}, which has no line")
    endif()
  endforeach()
endforeach()
set(FENNORY_ENGINE_LAYERS ${_fennory_engine_public})
