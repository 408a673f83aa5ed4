# scripts/apt-mirror reads the mirror from apt's own sources, one-line and deb822 alike.
add_test(NAME apt_mirror COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/apt_mirror_test.sh
                                 ${CMAKE_SOURCE_DIR}/scripts/apt-mirror)
