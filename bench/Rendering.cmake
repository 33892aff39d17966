include(${ZZ_ROOT}/tests/support/RenderingStartup.cmake)
include(${ZZ_ROOT}/tests/support/AllocationCount.cmake)
# Heap allocations are counted at the engine's labelled allocation entry points.
zz_add_benchmark(NAME rendering_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/RenderingBench.cpp
  DEPS zz_rendering_startup_support zz_gfx_test_support zz_allocation_count_support runtime_gfxdevice_threaded)
