include(${ZZ_ROOT}/tests/support/ClassStartup.cmake)
zz_add_benchmark(NAME meshes_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/MeshesBench.cpp DEPS runtime_meshes zz_class_startup_support)
