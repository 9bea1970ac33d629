# SPDX-License-Identifier: GPL-3.0-or-later
# Without any display the game says so in Japanese and English and ends with status 1.
# Usage: cmake -DGAME=<program> -P NoDisplay.cmake
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb ${GAME}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors
  TIMEOUT 30)
if(NOT status EQUAL 1)
  message(FATAL_ERROR "expected exit status 1, got '${status}'; standard error:\n${errors}")
endif()
if(NOT errors MATCHES "画面に接続できない" OR NOT errors MATCHES "no display is available")
  message(FATAL_ERROR "the message is missing; standard error:\n${errors}")
endif()
string(REGEX MATCHALL "\n" lines "${errors}")
list(LENGTH lines count)
if(count GREATER 2)
  message(FATAL_ERROR "more than the two-line message on standard error:\n${errors}")
endif()
