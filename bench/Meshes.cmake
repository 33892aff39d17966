zz_add_benchmark(NAME meshes_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/MeshesBench.cpp DEPS runtime_meshes)
