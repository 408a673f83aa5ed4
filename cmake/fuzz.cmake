# SKIDLINE_FUZZ: the scene file loader under libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer (clang only). Its seeds are the JSON files of assets/ and of the
# loader's test fixtures: .ci/run passes both folders as corpus folders.
if(NOT SKIDLINE_FUZZ)
  return()
endif()
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "SKIDLINE_FUZZ needs clang: configure with CC=clang CXX=clang++")
endif()
# Coverage feedback from the whole library, not only from the target's own file.
get_property(skidline_fuzz_modules GLOBAL PROPERTY SKIDLINE_MODULES)
foreach(m ${skidline_fuzz_modules})
  target_compile_options(skidline_${m} PRIVATE -fsanitize=fuzzer-no-link)
endforeach()
add_executable(scene_loader_fuzz ${CMAKE_SOURCE_DIR}/fuzz/scene_loader_fuzz.cpp
                                 ${CMAKE_SOURCE_DIR}/tests/support/probe.cpp
                                 ${CMAKE_SOURCE_DIR}/tests/support/field_zoo.cpp)
target_include_directories(scene_loader_fuzz PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_compile_options(scene_loader_fuzz PRIVATE -fsanitize=fuzzer)
target_link_options(scene_loader_fuzz PRIVATE -fsanitize=fuzzer)
skidline_link_modules(scene_loader_fuzz)
set_target_properties(scene_loader_fuzz PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

