# Modules: every folder of src/ (and of src/platform/) that holds code is one module, built as
# its own object library from the folder's CMakeLists.txt, which is one line:
#
#   skidline_module(USES core io render vehicle LIBS PkgConfig::SDL2)
#
# The module is named after its folder (src/garage -> "garage", target skidline_garage). USES
# names the modules whose headers its files include; LIBS the libraries it links, PRIVATE, so
# that their headers reach only this module's files. EXCLUDE lists files of the folder that are
# not part of the module. A new module is a new folder with that one file: nothing else to edit.
#
# The build checks the rules before compiling (cmake/check_modules.cmake):
#   - a file includes headers of its own module and of the modules its module USES, only;
#   - a platform module uses platform modules only;
#   - a header whose opening comment says "Platform-internal" is included from src/platform only;
#   - no file outside src/platform includes a library header (SDL, Bullet, GL, ImGui, OpenAL,
#     SQLite, stb);
#   - the modules do not use each other in a circle.
# Beside it, every header is compiled alone (skidline_header_check, below).
# Object libraries keep every object file of every module in the game, the tests and the
# benchmarks, so self-registering components and devices are always there.

add_library(skidline_base INTERFACE)
target_include_directories(skidline_base INTERFACE ${CMAKE_SOURCE_DIR}/src)
target_compile_definitions(skidline_base INTERFACE SKIDLINE_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
target_link_libraries(skidline_base INTERFACE Threads::Threads)
if(TARGET glm::glm)
  target_link_libraries(skidline_base INTERFACE glm::glm)
endif()

function(skidline_module)
  cmake_parse_arguments(M "" "" "USES;LIBS;EXCLUDE" ${ARGN})
  get_filename_component(name ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  file(RELATIVE_PATH dir ${CMAKE_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  get_property(known GLOBAL PROPERTY SKIDLINE_MODULES)
  if(name IN_LIST known)
    message(FATAL_ERROR "src/${dir}: a module named \"${name}\" exists already; rename the folder")
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(x ${M_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${x})
  endforeach()
  # A subfolder with a CMakeLists.txt of its own is a module of its own.
  file(GLOB_RECURSE inner LIST_DIRECTORIES false ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(f ${inner})
    get_filename_component(sub ${f} DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${sub}/")
  endforeach()
  if(NOT sources)
    message(FATAL_ERROR "src/${dir}: a module needs at least one .cpp file")
  endif()
  set(target skidline_${name})
  add_library(${target} OBJECT ${sources})
  target_link_libraries(${target} PUBLIC skidline_base)
  foreach(use ${M_USES})
    target_link_libraries(${target} PRIVATE skidline_${use})
  endforeach()
  if(M_LIBS)
    target_link_libraries(${target} PRIVATE ${M_LIBS})
  endif()
  add_dependencies(${target} skidline_module_check)
  skidline_header_check(${name} ${dir} "${M_USES}" "${M_LIBS}")
  set_property(GLOBAL APPEND PROPERTY SKIDLINE_MODULES ${name})
  list(JOIN M_USES " " uses)
  set_property(GLOBAL APPEND PROPERTY SKIDLINE_MODULE_LINES "${name} ${dir} ${uses}")
  set_property(GLOBAL APPEND PROPERTY SKIDLINE_MODULE_SOURCES ${sources})
endfunction()

# Each header of a module compiled alone, in a file of its own with the module's USES and LIBS,
# so that a header that leans on what its includers happened to include first fails here, by
# name, rather than in the next file that includes it. Built with everything else.
function(skidline_header_check name dir uses libs)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  file(GLOB_RECURSE inner LIST_DIRECTORIES false ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(f ${inner})
    get_filename_component(sub ${f} DIRECTORY)
    list(FILTER headers EXCLUDE REGEX "^${sub}/")
  endforeach()
  if(NOT headers)
    return()
  endif()
  set(checks "")
  foreach(h ${headers})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/src ${h})
    string(REGEX REPLACE "\\.h$" ".cpp" out ${CMAKE_BINARY_DIR}/header_check/${rel})
    file(CONFIGURE OUTPUT ${out} CONTENT "#include \"${rel}\"\n")
    list(APPEND checks ${out})
  endforeach()
  set(target skidline_${name}_headers)
  add_library(${target} OBJECT ${checks})
  target_link_libraries(${target} PRIVATE skidline_base)
  foreach(use ${uses})
    target_link_libraries(${target} PRIVATE skidline_${use})
  endforeach()
  if(libs)
    target_link_libraries(${target} PRIVATE ${libs})
  endif()
  # What the module's file adds after the skidline_module line (library include folders).
  target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:skidline_${name},INCLUDE_DIRECTORIES>)
  target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:skidline_${name},COMPILE_DEFINITIONS>)
  add_dependencies(${target} skidline_module_check)
endfunction()

# Every module's folder, platform modules first; a folder with code but without a module file
# is an error rather than code silently left out of the build.
function(skidline_add_modules)
  file(GLOB dirs LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/src/platform/* ${CMAKE_SOURCE_DIR}/src/*)
  list(REMOVE_ITEM dirs ${CMAKE_SOURCE_DIR}/src/platform)
  foreach(d ${dirs})
    if(NOT IS_DIRECTORY ${d})
      continue()
    endif()
    if(EXISTS ${d}/CMakeLists.txt)
      add_subdirectory(${d})
    else()
      file(GLOB_RECURSE code ${d}/*.cpp ${d}/*.h)
      if(code)
        file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${d})
        message(FATAL_ERROR "${rel} holds code but no CMakeLists.txt: add one line, "
                            "skidline_module(USES <modules it includes> LIBS <libraries>)")
      endif()
    endif()
  endforeach()
  get_property(lines GLOBAL PROPERTY SKIDLINE_MODULE_LINES)
  get_property(sources GLOBAL PROPERTY SKIDLINE_MODULE_SOURCES)
  list(JOIN lines "\n" text)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/module_graph.txt CONTENT "${text}\n")
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.h)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/module_check.stamp
    COMMAND ${CMAKE_COMMAND} -DSRC=${CMAKE_SOURCE_DIR}/src -DGRAPH=${CMAKE_BINARY_DIR}/module_graph.txt
            -DSTAMP=${CMAKE_BINARY_DIR}/module_check.stamp -P ${CMAKE_SOURCE_DIR}/cmake/check_modules.cmake
    DEPENDS ${CMAKE_BINARY_DIR}/module_graph.txt ${CMAKE_SOURCE_DIR}/cmake/check_modules.cmake
            ${sources} ${headers}
    COMMENT "Checking the module rules"
    VERBATIM)
endfunction()
add_custom_target(skidline_module_check DEPENDS ${CMAKE_BINARY_DIR}/module_check.stamp)

# Links every module into an executable (the game, the tests, a benchmark).
function(skidline_link_modules target)
  get_property(names GLOBAL PROPERTY SKIDLINE_MODULES)
  foreach(n ${names})
    target_link_libraries(${target} PRIVATE skidline_${n})
  endforeach()
endfunction()
