zz_add_benchmark(NAME bindings_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/BindingsBench.cpp DEPS bindings_managed)
