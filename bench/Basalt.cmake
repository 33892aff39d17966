zz_add_benchmark(NAME basalt_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/BasaltBench.cpp
  DEPS basalt_source_util basalt_source_lang platform_crypto)
