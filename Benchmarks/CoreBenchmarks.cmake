# Core containers, strings and memory against the standard library.
ostrelle_add_benchmark(CoreBenchmarks
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Core/ContainersBenchmark.cpp ${CMAKE_CURRENT_LIST_DIR}/Core/StringsBenchmark.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Core/MemoryBenchmark.cpp
  DEPENDS Ostrelle::Core)
