# vocara_test(<name> SOURCES <files...> LIBS <targets...> [LABELS <labels...>] [ENV <VAR=value...>])
#
# One GoogleTest executable registered with CTest as a single test, so that every module's tests
# are declared the same way. Each test runs with its own XDG_CONFIG_HOME and XDG_RUNTIME_DIR under
# the build tree, so it never touches the real user's data folder. The label "unit" marks tests
# that need neither a display nor a sound server; the sanitizer runs select them.
function(vocara_test nome)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  add_executable(${nome} ${T_SOURCES})
  target_link_libraries(${nome} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${nome} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  set(casa ${CMAKE_CURRENT_BINARY_DIR}/${nome}.home)
  add_test(NAME ${nome} COMMAND ${nome} --gtest_brief=1)
  if(NOT T_LABELS)
    set(T_LABELS unit)
  endif()
  set_tests_properties(${nome} PROPERTIES
    LABELS "${T_LABELS}"
    TIMEOUT 600
    ENVIRONMENT "HOME=${casa};XDG_CONFIG_HOME=${casa}/config;XDG_RUNTIME_DIR=${casa}/run;VOCARA_TEST_FIXTURES=${CMAKE_CURRENT_SOURCE_DIR}/fixtures;${T_ENV}")
  file(MAKE_DIRECTORY ${casa}/config ${casa}/run)
endfunction()
