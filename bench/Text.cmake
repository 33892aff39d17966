include(${ZZ_ROOT}/tests/support/ClassStartup.cmake)
zz_add_benchmark(NAME text_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/TextBench.cpp
  DEPS runtime_text zz_class_startup_support)
