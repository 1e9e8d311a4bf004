# The Json library against nlohmann/json and RapidJSON: parse, condensed and pretty writing, and the memory
# of a parsed document. Built only when both peers are found.
find_package(nlohmann_json QUIET)
find_path(OSTRELLE_RAPIDJSON_INCLUDE_DIR rapidjson/document.h)
set(MissingPeers "")
if(NOT nlohmann_json_FOUND)
  list(APPEND MissingPeers nlohmann-json3-dev)
endif()
if(NOT OSTRELLE_RAPIDJSON_INCLUDE_DIR)
  list(APPEND MissingPeers rapidjson-dev)
endif()
if(MissingPeers)
  ostrelle_optional_part_off(JsonBenchmarks ${MissingPeers})
  return()
endif()
ostrelle_add_benchmark(JsonBenchmarks SOURCES ${CMAKE_CURRENT_LIST_DIR}/JsonBenchmarks.cpp
  DEPENDS Ostrelle::Json nlohmann_json::nlohmann_json)
target_include_directories(JsonBenchmarks SYSTEM PRIVATE ${OSTRELLE_RAPIDJSON_INCLUDE_DIR})
