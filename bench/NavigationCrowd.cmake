if(ZZ_BUILD_TESTS OR ZZ_BUILD_BENCHMARKS)
  include(${ZZ_ROOT}/tests/Runtime/Navigation/Fixtures.cmake)
endif()
zz_add_benchmark(NAME navigation_crowd_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/NavigationCrowdBench.cpp
  DEPS runtime_navigation_components nav_test_tiles)
