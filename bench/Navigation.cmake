if(ZZ_BUILD_TESTS OR ZZ_BUILD_BENCHMARKS)
  include(${ZZ_ROOT}/tests/Runtime/Navigation/Fixtures.cmake)
endif()
zz_add_benchmark(NAME navigation_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/NavigationBench.cpp
  DEPS runtime_navigation nav_test_tiles)
