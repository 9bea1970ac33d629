# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-building for 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64-posix).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# The POSIX thread model: std::thread and std::mutex need it.
set(ZAMIROKA_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZAMIROKA_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZAMIROKA_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${ZAMIROKA_MINGW_PREFIX}-windres)

# Libraries and headers come from the mingw sysroot and the folders the caller adds (a
# GoogleTest or Qt built for Windows); programs (moc, compilers) come from the host.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${ZAMIROKA_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests and tools run under Wine when there is one, without address randomisation: now and then
# a randomly placed mapping holds the fixed address of Wine's shared user data, and the program
# then never starts (tools/windows/wine.sh).
find_program(ZAMIROKA_WINE NAMES wine64 wine)
find_program(ZAMIROKA_SETARCH setarch)
if(ZAMIROKA_WINE AND ZAMIROKA_SETARCH)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZAMIROKA_SETARCH} -R ${ZAMIROKA_WINE})
elseif(ZAMIROKA_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZAMIROKA_WINE})
endif()
