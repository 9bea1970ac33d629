# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a comment explains the game by another program or platform instead of giving the
# game's own reason ("as the original did", "the classic control", "as before", "div").
# Usage: cmake -DSOURCE_DIR=<project> -P CommentWords.cmake
cmake_minimum_required(VERSION 3.25)
file(GLOB_RECURSE code
  ${SOURCE_DIR}/model/*.h ${SOURCE_DIR}/model/*.cpp
  ${SOURCE_DIR}/ui/*.h ${SOURCE_DIR}/ui/*.cpp
  ${SOURCE_DIR}/sound/*.h ${SOURCE_DIR}/sound/*.cpp
  ${SOURCE_DIR}/app/*.h ${SOURCE_DIR}/app/*.cpp
  ${SOURCE_DIR}/resources/*.h ${SOURCE_DIR}/resources/*.cpp ${SOURCE_DIR}/resources/*.in
  ${SOURCE_DIR}/tools/*.cpp ${SOURCE_DIR}/bench/*.cpp
  ${SOURCE_DIR}/tests/*.h ${SOURCE_DIR}/tests/*.cpp)
file(GLOB_RECURSE scripts
  ${SOURCE_DIR}/CMakeLists.txt ${SOURCE_DIR}/*/CMakeLists.txt ${SOURCE_DIR}/*/*/CMakeLists.txt
  ${SOURCE_DIR}/cmake/*.cmake ${SOURCE_DIR}/tests/*.cmake
  ${SOURCE_DIR}/tools/*.sh ${SOURCE_DIR}/tools/*/*.sh ${SOURCE_DIR}/debian/rules)
# Only the project's own build folders are left out: the source tree itself may lie in a folder
# named build (a package build's does).
set(kept "")
foreach(script IN LISTS scripts)
  file(RELATIVE_PATH relative ${SOURCE_DIR} ${script})
  if(NOT relative MATCHES "^build/")
    list(APPEND kept ${script})
  endif()
endforeach()
set(scripts ${kept})
list(REMOVE_ITEM scripts ${CMAKE_CURRENT_LIST_FILE})
set(words "([Oo]riginal|[Cc]lassic|[Aa]s before|[Aa]s ever|[^A-Za-z_]div[^A-Za-z_])")
set(found "")
foreach(source IN LISTS code scripts)
  if(source IN_LIST code)
    set(comment "//")
  else()
    set(comment "#")
  endif()
  file(STRINGS ${source} lines REGEX "${comment}.*${words}")
  foreach(line IN LISTS lines)
    string(APPEND found "${source}: ${line}\n")
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "Comments that explain by another program instead of the game's own reason:\n${found}")
endif()
