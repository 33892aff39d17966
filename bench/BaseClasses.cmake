include(${ZZ_ROOT}/tests/support/ClassStartup.cmake)
zz_add_benchmark(NAME baseclasses_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/BaseClassesBench.cpp DEPS runtime_baseclasses zz_class_startup_support)
