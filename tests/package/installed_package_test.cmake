# The installed package as a user meets it: the library installed into a scratch prefix, then
# projects of their own built against it with find_package and run, every installed header compiled
# on its own against the prefix alone, and a program compiled and linked with pkg-config's flags
# and run.
#   cmake -DBUILD_DIR=… -DSCRATCH=… -DPROJECTS="dir:program;…" -DPKG_CONFIG=… -DCXX=…
#         -DGENERATOR=… -DMAKE_PROGRAM=… [-DEXTRA_FLAGS=…] -P installed_package_test.cmake
cmake_minimum_required(VERSION 3.20)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "failed (${status}): ${command}\n${out}")
  endif()
  message(STATUS "${out}")
endfunction()

file(REMOVE_RECURSE ${SCRATCH})
set(prefix ${SCRATCH}/prefix)
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} --component library)

separate_arguments(extra_flags UNIX_COMMAND "${EXTRA_FLAGS}")
foreach(project IN LISTS PROJECTS)
  string(REPLACE ":" ";" parts ${project})
  list(GET parts 0 source)
  list(GET parts 1 program)
  set(build ${SCRATCH}/build-${program})
  run(${CMAKE_COMMAND} -S ${source} -B ${build} -G ${GENERATOR} -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}
      -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=Release
      "-DCMAKE_CXX_FLAGS=${EXTRA_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${EXTRA_FLAGS}")
  run(${CMAKE_COMMAND} --build ${build})
  run(${build}/${program})
endforeach()

# pkg-config finds the installed file through PKG_CONFIG_PATH alone.
file(GLOB pc_file ${prefix}/*/pkgconfig/thinsheet.pc ${prefix}/*/*/pkgconfig/thinsheet.pc)
get_filename_component(pc_dir "${pc_file}" DIRECTORY)
set(ENV{PKG_CONFIG_PATH} ${pc_dir})
function(pkg_config_flags which var)
  execute_process(COMMAND ${PKG_CONFIG} ${which} thinsheet RESULT_VARIABLE status
                  OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "pkg-config does not know thinsheet in ${pc_dir}")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  set(${var} ${flags} PARENT_SCOPE)
endfunction()
pkg_config_flags(--cflags cflags)
pkg_config_flags(--libs libs)

# Each installed header compiles on its own: none includes a header that is not installed.
file(GLOB_RECURSE headers RELATIVE ${prefix}/include/thinsheet ${prefix}/include/thinsheet/*.hpp)
foreach(header IN LISTS headers)
  string(MAKE_C_IDENTIFIER ${header} name)
  file(WRITE ${SCRATCH}/headers/${name}.cpp "#include \"${header}\"\n")
  run(${CXX} -std=c++20 -fsyntax-only ${cflags} ${SCRATCH}/headers/${name}.cpp)
endforeach()

run(${CXX} -std=c++20 ${extra_flags} ${cflags} ${CMAKE_CURRENT_LIST_DIR}/core_smoke.cpp ${libs}
    -o ${SCRATCH}/core_smoke_pc)
run(${SCRATCH}/core_smoke_pc)
