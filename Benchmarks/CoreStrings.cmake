ostrelle_add_benchmark(CoreStringsBenchmark SOURCES ${CMAKE_CURRENT_LIST_DIR}/Core/StringsBenchmark.cpp DEPENDS Ostrelle::Core)
