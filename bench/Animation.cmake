include(${ZZ_ROOT}/tests/support/ClassStartup.cmake)
zz_add_benchmark(NAME animation_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/AnimationBench.cpp
  DEPS runtime_animation zz_class_startup_support)
