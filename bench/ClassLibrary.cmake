zz_add_benchmark(NAME class_library_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ClassLibraryBench.cpp
  DEPS platform_runtime)
