# `cmake --install`: the engine core as a library for programs of their own (component `library`:
# its public headers, its static libraries, a CMake package ThinSheet with the imported target
# thinsheet::core, and the pkg-config file thinsheet.pc), and the suite's programs (component
# `programs`).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# The core and every library of the suite that it links, each before the libraries it needs (the
# order of a static link): engine_core → thinsheet::core, libthinsheet_core.a, and so on.
function(thinsheet_visit target)
  if(target IN_LIST thinsheet_visited)
    return()
  endif()
  list(APPEND thinsheet_visited ${target})
  get_target_property(deps ${target} LINK_LIBRARIES)
  foreach(dep IN LISTS deps)
    if(TARGET ${dep})
      get_target_property(imported ${dep} IMPORTED)
      if(NOT imported)
        thinsheet_visit(${dep})
      endif()
    endif()
  endforeach()
  list(PREPEND thinsheet_libraries ${target})
  set(thinsheet_visited ${thinsheet_visited} PARENT_SCOPE)
  set(thinsheet_libraries ${thinsheet_libraries} PARENT_SCOPE)
endfunction()
set(thinsheet_visited "")
set(thinsheet_libraries "")
thinsheet_visit(engine_core)
set(thinsheet_export_names "")
foreach(lib IN LISTS thinsheet_libraries)
  string(REGEX REPLACE "^(engine|common)_" "" name ${lib})
  set_target_properties(${lib} PROPERTIES EXPORT_NAME ${name} OUTPUT_NAME thinsheet_${name})
  list(APPEND thinsheet_export_names ${name})
endforeach()
target_compile_features(engine_core PUBLIC cxx_std_20)

# The public headers: the interface of engine/core/ and the headers outside it that they include.
# A public header that includes one more must name it here; the installed-package test compiles
# every installed header against the installed tree alone and fails until it does.
set(thinsheet_include_dir ${CMAKE_INSTALL_INCLUDEDIR}/thinsheet)
set(thinsheet_public_headers engine/core/error.hpp engine/core/model.hpp engine/core/operator.hpp
    engine/core/solve.hpp engine/core/responses.hpp common/errors.hpp)
foreach(header IN LISTS thinsheet_public_headers)
  get_filename_component(dir ${header} DIRECTORY)
  install(FILES ${header} DESTINATION ${thinsheet_include_dir}/${dir} COMPONENT library)
endforeach()

set(thinsheet_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/ThinSheet)
install(TARGETS ${thinsheet_libraries} EXPORT ThinSheetTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library
        INCLUDES DESTINATION ${thinsheet_include_dir})
install(EXPORT ThinSheetTargets NAMESPACE thinsheet:: DESTINATION ${thinsheet_cmake_dir}
        COMPONENT library)
configure_package_config_file(cmake/ThinSheetConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/package/ThinSheetConfig.cmake
                              INSTALL_DESTINATION ${thinsheet_cmake_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/ThinSheetConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/package/ThinSheetConfig.cmake
              ${PROJECT_BINARY_DIR}/package/ThinSheetConfigVersion.cmake
        DESTINATION ${thinsheet_cmake_dir} COMPONENT library)

# The pkg-config file finds the prefix from its own place, so that the installed tree may move.
file(RELATIVE_PATH thinsheet_pc_to_prefix /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" thinsheet_pc_to_prefix "${thinsheet_pc_to_prefix}")
list(TRANSFORM thinsheet_export_names PREPEND -lthinsheet_ OUTPUT_VARIABLE thinsheet_pc_libs)
list(JOIN thinsheet_pc_libs " " thinsheet_pc_libs)
configure_file(cmake/thinsheet.pc.in ${PROJECT_BINARY_DIR}/package/thinsheet.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/package/thinsheet.pc
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT library)

foreach(program IN ITEMS sheetmodel fieldmap respdiagram sheetbatch sheetexport)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT programs)
  endif()
endforeach()
