# The library layers, lowest first, and the check that keeps them one-way.
#
# Each line names a folder and the folders directly below it; a folder may
# include its own headers and those of every folder it reaches downwards
# through these lines, never one above it or beside it. This table is the one
# place that says which way the layers run: a new folder or a new dependency
# is a line here (and the link line in CMakeLists.txt), and README.md and
# DEVELOPERS.md describe the result.
#
# Run by CTest:  cmake -DROOT=<source dir> -P check_layers.cmake
# It prints every include that goes up or sideways and fails if there is one.
cmake_minimum_required(VERSION 3.25)

set(LAYERS
  "platform/seams:"
  "platform/marnok:"
  "platform/vintrel:   platform/seams"
  "platform/selvik:    platform/seams"
  "core:               platform/vintrel platform/seams"
  "dialogs:            core"
  "display:            dialogs platform/marnok"
  "analysis:           display"
  "automation:         display platform/selvik"
  "mainwindow:         analysis automation"
  "controller:         automation"
  "robotsteps:         platform/seams"
  "apps/kespa:         mainwindow"
  "apps/kespamon:      controller"
  "apps/robotstep:     robotsteps"
  "apps/manual:"
)

if(NOT ROOT)
  message(FATAL_ERROR "check_layers.cmake: pass -DROOT=<source dir>")
endif()

set(_folders "")
foreach(_line IN LISTS LAYERS)
  string(REGEX MATCH "^([^:]+):(.*)$" _m "${_line}")
  set(_f "${CMAKE_MATCH_1}")
  string(STRIP "${CMAKE_MATCH_2}" _below)
  separate_arguments(_below UNIX_COMMAND "${_below}")
  list(APPEND _folders "${_f}")
  set(_below_${_f} "${_below}")
endforeach()

# What each folder may include: itself and everything below it, transitively.
# The table lists lower folders first, so one pass in its order is enough; a
# folder named before its own line is an error in the table.
foreach(_f IN LISTS _folders)
  set(_reach "${_f}")
  foreach(_b IN LISTS _below_${_f})
    if(NOT DEFINED _reach_${_b})
      message(FATAL_ERROR "check_layers.cmake: '${_f}' names '${_b}', which has no line above it")
    endif()
    list(APPEND _reach ${_reach_${_b}})
  endforeach()
  list(REMOVE_DUPLICATES _reach)
  set(_reach_${_f} "${_reach}")
endforeach()

# The folder a path belongs to: the longest folder of the table it starts with.
function(folder_of path out)
  set(_best "")
  foreach(_f IN LISTS _folders)
    string(LENGTH "${_f}" _n)
    string(LENGTH "${_best}" _bn)
    if(path MATCHES "^${_f}/" AND _n GREATER _bn)
      set(_best "${_f}")
    endif()
  endforeach()
  set(${out} "${_best}" PARENT_SCOPE)
endfunction()

set(_bad 0)
set(_checked 0)
foreach(_f IN LISTS _folders)
  file(GLOB_RECURSE _files RELATIVE "${ROOT}" "${ROOT}/${_f}/*.h" "${ROOT}/${_f}/*.cpp")
  foreach(_file IN LISTS _files)
    folder_of("${_file}" _own)
    if(NOT _own STREQUAL _f)
      continue()  # a deeper folder of the table checks it
    endif()
    math(EXPR _checked "${_checked} + 1")
    file(STRINGS "${ROOT}/${_file}" _includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(_inc IN LISTS _includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" _header "${_inc}")
      folder_of("${_header}" _to)
      if(_to STREQUAL "" OR _to IN_LIST _reach_${_own})
        continue()
      endif()
      string(REPLACE ";" ", " _may "${_reach_${_own}}")
      message("${_file} includes ${_header}: ${_own} may include only ${_may}")
      math(EXPR _bad "${_bad} + 1")
    endforeach()
  endforeach()
endforeach()

if(_bad GREATER 0)
  message(FATAL_ERROR "${_bad} include(s) against the layers (tests/layers/check_layers.cmake)")
endif()
message("Includes of ${_checked} files follow the layers")
