include(${ZZ_ROOT}/tests/support/ClassStartup.cmake)
include(${ZZ_ROOT}/tests/support/AllocationCount.cmake)
# Heap allocations are counted at the engine's labelled allocation entry points.
zz_add_benchmark(NAME particles_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/ParticlesBench.cpp
  DEPS runtime_particles runtime_meshes runtime_rendering_loops runtime_mono zz_gfx_test_support
       zz_class_startup_support zz_allocation_count_support)
