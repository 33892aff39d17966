zz_add_benchmark(NAME allocator_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/AllocatorBench.cpp DEPS foundation_allocator)
