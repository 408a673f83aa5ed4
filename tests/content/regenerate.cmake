# The generated content is what its scripts write, byte for byte.
find_package(Python3 COMPONENTS Interpreter QUIET)
if(Python3_FOUND)
  add_test(NAME content_regenerates
           COMMAND ${CMAKE_SOURCE_DIR}/tests/content/regenerate.sh ${CMAKE_SOURCE_DIR})
endif()
