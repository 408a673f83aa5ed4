# The installed game plays a round on its own data (tests/packaging/installed_round.sh).
add_test(NAME installed_round
         COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/installed_round.sh ${CMAKE_BINARY_DIR}
                 ${CMAKE_SOURCE_DIR} ${CMAKE_CROSSCOMPILING_EMULATOR})
set_tests_properties(installed_round PROPERTIES SKIP_RETURN_CODE 77 LABELS packaging)
