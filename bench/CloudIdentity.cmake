zz_add_benchmark(NAME cloud_identity_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/CloudIdentityBench.cpp
  DEPS source_talmor_identity)
