zz_add_benchmark(NAME utilities_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/UtilitiesBench.cpp DEPS runtime_utilities)
