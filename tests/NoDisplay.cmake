# SPDX-License-Identifier: GPL-3.0-or-later
# Where the game cannot open a window it says what is missing, in Japanese and English, and ends
# with status 1: without any display; and on a Wayland desktop whose compositor does not answer
# (naming it, or Qt's Wayland plugin where that is not installed).
# Usage: cmake -DGAME=<program> -P NoDisplay.cmake
function(expect_message case)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=XDG_SESSION_TYPE
            --unset=QT_QPA_PLATFORM ${ARGN} ${GAME}
    RESULT_VARIABLE status
    OUTPUT_VARIABLE output
    ERROR_VARIABLE errors
    TIMEOUT 30)
  if(NOT status EQUAL 1)
    message(FATAL_ERROR "${case}: expected exit status 1, got '${status}'; standard error:\n${errors}")
  endif()
  string(REGEX MATCHALL "\n" lines "${errors}")
  list(LENGTH lines count)
  if(count GREATER 2)
    message(FATAL_ERROR "${case}: more than the two-line message on standard error:\n${errors}")
  endif()
  set(errors "${errors}" PARENT_SCOPE)
endfunction()

expect_message("no display" QT_QPA_PLATFORM=xcb)
if(NOT errors MATCHES "画面に接続できない" OR NOT errors MATCHES "no display is available")
  message(FATAL_ERROR "no display: the message is missing; standard error:\n${errors}")
endif()

string(RANDOM LENGTH 12 folder)
set(runtime "${CMAKE_CURRENT_BINARY_DIR}/no-compositor-${folder}")
file(MAKE_DIRECTORY "${runtime}")
expect_message("Wayland without a compositor" XDG_RUNTIME_DIR=${runtime} WAYLAND_DISPLAY=zamiroka-no-compositor)
file(REMOVE_RECURSE "${runtime}")
if(NOT errors MATCHES "zamiroka-no-compositor に接続できない" AND NOT errors MATCHES "sudo apt install qt6-wayland")
  message(FATAL_ERROR "Wayland without a compositor: neither the display nor the plugin is named; standard error:\n${errors}")
endif()
