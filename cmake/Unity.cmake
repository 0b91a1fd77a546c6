# Unity builds: each target's sources are compiled a few at a time, each batch
# as one translation unit, so the headers they share (Qt's above all) are parsed
# once per batch instead of once per source. With the precompiled headers this
# is most of what a clean build saves. File-local names must therefore differ
# between the sources of one target. -DZV_UNITY=OFF compiles every source on
# its own, which is quicker while editing a few files.
option(ZV_UNITY "Compile each target's sources in batches (unity build)" ON)
set(ZV_UNITY_BATCH 8 CACHE STRING "Sources per unity batch")
set(CMAKE_UNITY_BUILD ${ZV_UNITY})
set(CMAKE_UNITY_BUILD_BATCH_SIZE ${ZV_UNITY_BATCH})
