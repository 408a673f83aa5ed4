# Every scene and template file in assets/ must load.
add_test(NAME check_assets
         COMMAND skidline --check-assets --data-dir ${CMAKE_BINARY_DIR}/check-assets-data)
set_tests_properties(check_assets PROPERTIES ENVIRONMENT "SKIDLINE_ASSETS=${CMAKE_SOURCE_DIR}/assets")
