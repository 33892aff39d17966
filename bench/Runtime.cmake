zz_add_benchmark(NAME runtime_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/RuntimeBench.cpp DEPS platform_runtime)
