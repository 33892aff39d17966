include(${ZZ_ROOT}/tests/support/AllocationCount.cmake)
zz_add_benchmark(NAME imgui_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/IMGUIBench.cpp
  DEPS managed_engine bindings_engine runtime_imgui zz_allocation_count_support)
