zz_add_benchmark(NAME math_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/MathBench.cpp DEPS runtime_math)
