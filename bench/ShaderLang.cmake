zz_add_benchmark(NAME shaderlang_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ShaderLangBench.cpp DEPS runtime_shaders_shaderlang)
