# Shared settings for every target of the project.
function(ostrelle_target_settings Target)
  target_compile_options(${Target} PRIVATE -Wall -Wextra -Wpedantic)
  if(OSTRELLE_WARNINGS_AS_ERRORS)
    target_compile_options(${Target} PRIVATE -Werror)
  endif()
endfunction()

# ostrelle_add_library(Name DIRECTORY Dir [DEPENDS Lib...])
# A shared library from Dir/Public (installed headers) and Dir/Private (sources and private headers).
# Sources are globbed so that adding a file needs no edit here.
function(ostrelle_add_library Name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE Sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/Private/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Private/*.h
    ${CMAKE_CURRENT_SOURCE_DIR}/Public/*.h)
  if(NOT Sources MATCHES "\\.cpp")
    return() # a library without sources yet
  endif()
  add_library(${Name} SHARED ${Sources})
  add_library(Ostrelle::${Name} ALIAS ${Name})
  set_target_properties(${Name} PROPERTIES OUTPUT_NAME Ostrelle${Name} EXPORT_NAME ${Name})
  target_include_directories(${Name}
    PUBLIC $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/Public>
           $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/Ostrelle/${Name}>
    PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/Private)
  target_link_libraries(${Name} PUBLIC ${ARG_DEPENDS})
  ostrelle_target_settings(${Name})
  install(TARGETS ${Name} EXPORT OstrelleTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/Ostrelle/${Name})
  install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/Public/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/Ostrelle/${Name}
    FILES_MATCHING PATTERN "*.h")
endfunction()

# ostrelle_add_program(Name SOURCES... [DEPENDS Lib...])
function(ostrelle_add_program Name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${Name} ${ARG_SOURCES})
  target_link_libraries(${Name} PRIVATE ${ARG_DEPENDS})
  ostrelle_target_settings(${Name})
endfunction()
