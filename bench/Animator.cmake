include(${ZZ_ROOT}/tests/support/ClassStartup.cmake)
include(${ZZ_ROOT}/tests/support/AllocationCount.cmake)
zz_add_benchmark(NAME animator_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/AnimatorBench.cpp
  DEPS runtime_motive_animator runtime_animation zz_object_test_support zz_allocation_count_support)
