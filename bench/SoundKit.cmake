zz_add_benchmark(NAME soundkit_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/SoundKitBench.cpp DEPS platform_soundkit)
