# The tests must never change the machine's own /etc: whatever rewrites /etc/hosts works inside a
# private mount namespace, over a scratch folder. Run before every test with MODE=record and after
# all of them with MODE=check, this fails when /etc has an entry it did not have before.
#   cmake -DMODE=record|check -DLISTING=<file> -P etc_guard.cmake
cmake_minimum_required(VERSION 3.25)
file(GLOB entries LIST_DIRECTORIES true "/etc/*" "/etc/.*")
list(SORT entries)
if(MODE STREQUAL "record")
  file(WRITE "${LISTING}" "${entries}")
  return()
endif()
file(READ "${LISTING}" before)
set(added "")
foreach(entry IN LISTS entries)
  if(NOT entry IN_LIST before)
    list(APPEND added "${entry}")
  endif()
endforeach()
if(added)
  message(FATAL_ERROR "the tests left new entries in the real /etc: ${added}")
endif()
message(STATUS "the real /etc has no new entries")
