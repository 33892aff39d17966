# Heap allocations counted at the labelled allocation entry points, for the tests and the
# benchmarks that check or report them. An object library, so that the wrapped entry points
# are always in the program whatever the link order.
if(NOT TARGET zz_allocation_count_support)
  add_library(zz_allocation_count_support OBJECT ${CMAKE_CURRENT_LIST_DIR}/AllocationCount.cpp)
  zz_apply_flags(zz_allocation_count_support)
  target_link_options(zz_allocation_count_support INTERFACE -Wl,--wrap=_Z15MallocWithLabelmmiiPKci
                      -Wl,--wrap=_Z16ReallocWithLabelPvmmiiPKci -Wl,--wrap=_Z12NewWithLabelmibmPKci)
endif()
