include(${ZZ_ROOT}/tests/support/ClassStartup.cmake)
zz_add_benchmark(NAME objectmodel_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ObjectModelBench.cpp DEPS runtime_baseclasses zz_class_startup_support)
