include(${ZZ_ROOT}/tests/support/AllocationCount.cmake)
zz_add_benchmark(NAME managed_ui_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ManagedUIBench.cpp
  DEPS tools_databuilder managed_ui managed_engine bindings_engine runtime_player zz_allocation_count_support)
