include(${ZZ_ROOT}/tests/Runtime/Player/Fixtures/CMakeLists.txt)
include(${ZZ_ROOT}/tests/support/AllocationCount.cmake)
zz_add_benchmark(NAME player_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/PlayerBench.cpp
  DEPS player_test_fixtures runtime_player classes_app zz_allocation_count_support)
# The shipped player with its heap allocations counted (bench/automated-episode.py).
if(ZZ_BUILD_BENCHMARKS)
  zz_add_executable(NAME zozez-allocations SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/PlayerAllocations.cpp
    DEPS classes_app zz_register_all_classes runtime_audio foundation_logging zz_allocation_count_support
    OUTPUT_DIR "${CMAKE_BINARY_DIR}/bench")
endif()
# The same player recording the call stacks of the levels' runs' allocations
# (bench/allocation-sites.py).
if(ZZ_BUILD_BENCHMARKS)
  zz_add_executable(NAME zozez-allocation-sites SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/PlayerAllocationSites.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/AllocationSiteRecorder.cpp
    DEPS classes_app zz_register_all_classes runtime_audio foundation_logging zz_allocation_count_support
    OUTPUT_DIR "${CMAKE_BINARY_DIR}/bench")
endif()
# The same player recording the call stacks of the allocations of a -frames run's steady
# frames, on every thread (bench/StartSceneAllocationSites.cpp).
if(ZZ_BUILD_BENCHMARKS)
  zz_add_executable(NAME zozez-start-allocation-sites SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/StartSceneAllocationSites.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/AllocationSiteRecorder.cpp
    DEPS classes_app zz_register_all_classes runtime_audio foundation_logging zz_allocation_count_support
    OUTPUT_DIR "${CMAKE_BINARY_DIR}/bench")
endif()
