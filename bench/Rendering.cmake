zz_add_benchmark(NAME rendering_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/RenderingBench.cpp
  DEPS runtime_rendering_loops runtime_mono zz_gfx_test_support)
if(TARGET rendering_bench)
  # Heap allocations are counted at the engine's labelled allocation entry points.
  target_link_options(rendering_bench PRIVATE -Wl,--wrap=_Z15MallocWithLabelmmiiPKci
                      -Wl,--wrap=_Z16ReallocWithLabelPvmmiiPKci -Wl,--wrap=_Z12NewWithLabelmibmPKci)
endif()
