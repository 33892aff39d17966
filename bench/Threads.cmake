zz_add_benchmark(NAME threads_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ThreadsBench.cpp DEPS runtime_threads)
