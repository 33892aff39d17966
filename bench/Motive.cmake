zz_add_benchmark(NAME motive_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/MotiveBench.cpp
  DEPS runtime_motive_evaluation runtime_math)
