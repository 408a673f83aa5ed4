# The browser build in headless Chromium beside the native game (label "web"): they run when
# scripts/build-web has made build-web/, and are skipped otherwise. CI builds it first.
foreach(case round races touch saves hidden offline sound freeroam garage)
  add_test(NAME web_${case} COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/web/web_test.py ${case})
  set_tests_properties(web_${case} PROPERTIES LABELS web SKIP_RETURN_CODE 77 TIMEOUT 1800
    ENVIRONMENT "SKIDLINE_BINARY=$<TARGET_FILE:skidline>;SKIDLINE_WEB_SITE=${CMAKE_SOURCE_DIR}/build-web;SKIDLINE_ASSETS=${CMAKE_SOURCE_DIR}/assets")
endforeach()
