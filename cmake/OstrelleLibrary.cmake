# Shared settings for every target of the project.
function(ostrelle_target_settings Target)
  target_compile_options(${Target} PRIVATE -Wall -Wextra -Wpedantic)
  if(OSTRELLE_WARNINGS_AS_ERRORS)
    target_compile_options(${Target} PRIVATE -Werror)
  endif()
endfunction()

# Settings of a library that is loaded as a module. GCC gives static locals of inline functions unique
# binding, which makes the dynamic linker keep the library loaded for good; a module must unload (and run
# its load-time destructors) when the module manager closes it.
function(ostrelle_module_settings Target)
  target_compile_options(${Target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-fno-gnu-unique>)
endfunction()

# Installed libraries find each other, and installed programs find them, by a path relative to where
# they lie, so an install works wherever it is put.
file(RELATIVE_PATH OstrelleBinToLib /${CMAKE_INSTALL_BINDIR} /${CMAKE_INSTALL_LIBDIR})

# ostrelle_add_library(Name [DEPENDS Lib...])
# A shared library from Public (installed headers) and Private (sources and private headers) of the
# current folder. Sources are globbed so that adding a file needs no edit here. The library also gets
# one header that includes its whole public API and that of the libraries it builds on: Ostrelle<Name>.h
# (Ostrelle.h for the converter), written at configure time from the same glob.
function(ostrelle_add_library Name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE Sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/Private/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Private/*.h
    ${CMAKE_CURRENT_SOURCE_DIR}/Public/*.h)
  # A shared library needs something to compile; one without would vanish, and so would everything
  # that links against it.
  if(NOT Sources MATCHES "\\.cpp")
    message(FATAL_ERROR "Library ${Name} has no sources: ${CMAKE_CURRENT_SOURCE_DIR}/Private holds no .cpp file.")
  endif()
  add_library(${Name} SHARED ${Sources})
  add_library(Ostrelle::${Name} ALIAS ${Name})
  # The ABI may change with every minor version before 1.0, as the package's version file assumes.
  set_target_properties(${Name} PROPERTIES OUTPUT_NAME Ostrelle${Name} EXPORT_NAME ${Name}
    VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}
    INSTALL_RPATH "$ORIGIN")
  ostrelle_write_library_header(${Name} "${ARG_DEPENDS}")
  target_include_directories(${Name}
    PUBLIC $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/Public>
           $<BUILD_INTERFACE:${CMAKE_CURRENT_BINARY_DIR}/LibraryHeader>
           $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/Ostrelle/${Name}>
    PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/Private)
  target_link_libraries(${Name} PUBLIC ${ARG_DEPENDS})
  # The headers need C++20; a project that links a library gets it without asking.
  target_compile_features(${Name} PUBLIC cxx_std_20)
  ostrelle_target_settings(${Name})
  install(TARGETS ${Name} EXPORT OstrelleTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/Ostrelle/${Name})
  install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/Public/ ${CMAKE_CURRENT_BINARY_DIR}/LibraryHeader/
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/Ostrelle/${Name} FILES_MATCHING PATTERN "*.h")
endfunction()

# Writes <binary dir>/LibraryHeader/<the library's header> (only when its text changes, so that
# configuring again rebuilds nothing) and records its name on the target for the libraries above.
function(ostrelle_write_library_header Name Depends)
  if(Name STREQUAL "Ostrelle")
    set(Header Ostrelle.h)
  else()
    set(Header Ostrelle${Name}.h)
  endif()
  set_target_properties(${Name} PROPERTIES OSTRELLE_LIBRARY_HEADER ${Header})
  set(Includes "")
  foreach(Dependency ${Depends})
    if(TARGET ${Dependency})
      get_target_property(DependencyHeader ${Dependency} OSTRELLE_LIBRARY_HEADER)
      if(DependencyHeader)
        string(APPEND Includes "#include \"${DependencyHeader}\"\n")
      endif()
    endif()
  endforeach()
  file(GLOB_RECURSE PublicHeaders CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/Public ${CMAKE_CURRENT_SOURCE_DIR}/Public/*.h)
  list(SORT PublicHeaders)
  foreach(PublicHeader ${PublicHeaders})
    string(APPEND Includes "#include \"${PublicHeader}\"\n")
  endforeach()
  file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/LibraryHeader/${Header} @ONLY CONTENT
"// The whole public API of the ${Name} library and of the libraries it builds on, in one include.
// Written by the build from the library's Public folder.
#pragma once

@Includes@")
endfunction()

# ostrelle_add_program(Name SOURCES... [DEPENDS Lib...])
function(ostrelle_add_program Name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${Name} ${ARG_SOURCES})
  target_link_libraries(${Name} PRIVATE ${ARG_DEPENDS})
  set_target_properties(${Name} PROPERTIES INSTALL_RPATH "$ORIGIN/${OstrelleBinToLib}")
  ostrelle_target_settings(${Name})
endfunction()
