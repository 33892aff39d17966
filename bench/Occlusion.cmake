zz_add_benchmark(NAME occlusion_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/OcclusionBench.cpp
  DEPS runtime_rendering platform_umbra runtime_math)
