# Struct -> JSON text and JSON text -> struct: the converter beside nlohmann/json and Boost.Describe +
# Boost.JSON on the same record workload, in one program. Built only when both peers are found.
find_package(nlohmann_json 3 QUIET)
find_package(boost_json 1.81 QUIET CONFIG)
set(MissingPeers "")
if(NOT nlohmann_json_FOUND)
  list(APPEND MissingPeers nlohmann-json3-dev)
endif()
if(NOT boost_json_FOUND)
  list(APPEND MissingPeers libboost-json1.81-dev)
endif()
if(MissingPeers)
  ostrelle_optional_part_off(ConverterBenchmarks ${MissingPeers})
  return()
endif()
ostrelle_add_benchmark(ConverterBenchmarks
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ConverterBenchmarks.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ConverterImportBenchmarks.cpp
          ${CMAKE_CURRENT_LIST_DIR}/Support/RecordWorkload.cpp
          ${CMAKE_CURRENT_LIST_DIR}/Support/StdRecordWorkload.cpp
  DEPENDS Ostrelle::Ostrelle nlohmann_json::nlohmann_json Boost::json)
target_include_directories(ConverterBenchmarks PRIVATE ${CMAKE_CURRENT_LIST_DIR}/Support)
