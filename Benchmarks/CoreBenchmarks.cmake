ostrelle_add_benchmark(CoreBenchmarks SOURCES CoreBenchmarks.cpp DEPENDS Ostrelle::Core)
