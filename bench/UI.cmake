include(${ZZ_ROOT}/tests/Runtime/UI/UIFixtures.cmake)
include(${ZZ_ROOT}/tests/support/AllocationCount.cmake)
if(TARGET ui_test_fixtures)
  zz_add_benchmark(NAME ui_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/UIBench.cpp
    DEPS ui_test_fixtures zz_allocation_count_support)
endif()
