# orlaby_add_test(<name> <sources...>): a GoogleTest executable linked against the whole
# program (logic and windows) and the shared test support; each case is its own ctest test.
# Widget tests run on Qt's offscreen platform; nothing touches the real user's settings.
function(orlaby_add_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE orlaby_test_support orlaby_ui orlaby_logic
                        GTest::gtest Qt6::Test Orlaby::warnings)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ORLABY_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    DISCOVERY_TIMEOUT 60)
endfunction()
