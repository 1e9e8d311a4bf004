# Core containers and strings against the standard library.
ostrelle_add_benchmark(CoreBenchmarks
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Core/ContainersBenchmark.cpp ${CMAKE_CURRENT_LIST_DIR}/Core/StringsBenchmark.cpp
  DEPENDS Ostrelle::Core)
