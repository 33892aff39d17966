include(${ZZ_ROOT}/tests/Runtime/Player/Fixtures/CMakeLists.txt)
include(${ZZ_ROOT}/tests/support/AllocationCount.cmake)
zz_add_benchmark(NAME player_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/PlayerBench.cpp
  DEPS player_test_fixtures runtime_player classes_app zz_allocation_count_support)
