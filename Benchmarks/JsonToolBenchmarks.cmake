# ostrelle-json against jq and against the Json library's own parse and write, on generated documents of
# 10, 40 and 160 MB: time and peak memory, each run in a fresh process. jq is found when the benchmark
# runs; without it its columns stay empty.
ostrelle_add_benchmark(JsonToolBenchmarks SOURCES ${CMAKE_CURRENT_LIST_DIR}/JsonToolBenchmarks.cpp DEPENDS Ostrelle::Json)
target_compile_definitions(JsonToolBenchmarks PRIVATE OSTRELLE_JSON_TOOL="$<TARGET_FILE:ostrelle-json>")
add_dependencies(JsonToolBenchmarks ostrelle-json)
