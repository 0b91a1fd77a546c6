# Unity builds: each target's sources are compiled a few at a time, each batch
# as one translation unit, so the headers they share (Qt's above all) are parsed
# once per batch instead of once per source. With the precompiled headers this
# is most of what a clean build saves.
#
# The price: the file-local names (anonymous namespace, static) of the sources
# of one batch meet, and two equal ones no longer compile. The rule that follows:
# a helper needed in two files goes into a shared header of its subsystem (or
# of util), never into a renamed copy. Names that are only file-local by
# accident of the moment (a constant, a small class of one window) need to
# differ from those of the other sources of their target.
#
# A Debug build, what a developer edits in, compiles file by file
# (-DZV_UNITY=ON gives it batches); every other build batches, the README's
# commands and .ci/run included, so a clash shows there before a merge.
if(CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(ZV_UNITY_DEFAULT OFF)
else()
  set(ZV_UNITY_DEFAULT ON)
endif()
option(ZV_UNITY "Compile each target's sources in batches (unity build)" ${ZV_UNITY_DEFAULT})
set(ZV_UNITY_BATCH 8 CACHE STRING "Sources per unity batch")
set(CMAKE_UNITY_BUILD ${ZV_UNITY})
set(CMAKE_UNITY_BUILD_BATCH_SIZE ${ZV_UNITY_BATCH})
