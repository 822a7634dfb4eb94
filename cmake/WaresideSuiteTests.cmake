# Registers a GoogleTest binary's tests with ctest one suite at a time: one
# ctest test (one process) per GoogleTest suite, running every test of the
# suite that the filter lets through. Included by the ctest include file that
# wareside_test() writes for a binary in per-suite mode (WARESIDE_TESTS_PER_SUITE);
# runs when ctest starts, and lists the binary's tests again only when the
# binary is newer than the list made last.
#
# wareside_suite_tests(EXECUTABLE <file> WORKING_DIR <dir> CTEST_FILE <file>
#                      [PREFIX <text>] [FILTER <negative gtest filter>]
#                      [SLOW <regex>] [ENVIRONMENT <list>] [ENVIRONMENT_MODIFICATION <list>])
function(wareside_suite_tests)
  cmake_parse_arguments(ARG "" "EXECUTABLE;WORKING_DIR;CTEST_FILE;PREFIX;FILTER;SLOW"
                        "ENVIRONMENT;ENVIRONMENT_MODIFICATION" ${ARGN})
  set(list_filter "*")
  if(ARG_FILTER)
    set(list_filter "*${ARG_FILTER}")
  endif()
  execute_process(COMMAND "${ARG_EXECUTABLE}" --gtest_list_tests "--gtest_filter=${list_filter}"
                  WORKING_DIRECTORY "${ARG_WORKING_DIR}"
                  TIMEOUT 60
                  OUTPUT_VARIABLE listed
                  ERROR_VARIABLE listing_error
                  RESULT_VARIABLE listing_result)
  get_filename_component(binary_name "${ARG_EXECUTABLE}" NAME)
  if(NOT listing_result EQUAL 0)
    # A binary that cannot list its tests shows as one failing test, not as none.
    file(WRITE "${ARG_CTEST_FILE}"
         "add_test([==[${ARG_PREFIX}${binary_name}_LISTING_FAILED]==] [==[${ARG_EXECUTABLE}]==] --gtest_list_tests)\n")
    return()
  endif()

  # "Suite." lines, each followed by its tests indented by two spaces; a
  # parameterised suite or test carries a "  # ..." comment after its name.
  string(REPLACE ";" "\\;" listed "${listed}")
  string(REPLACE "\n" ";" lines "${listed}")
  set(suites "")
  set(suite "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "  +#.*$" "" line "${line}")
    if(line MATCHES "^([^ ].*)\\.$")
      set(suite "${CMAKE_MATCH_1}")
    elseif(suite AND line MATCHES "^  ([^ ]+)$")
      set(test "${CMAKE_MATCH_1}")
      # Disabled tests are not run in a suite's process (the benchmarks'
      # disabled cases run only when asked for).
      if(suite MATCHES "^DISABLED_" OR test MATCHES "^DISABLED_")
        continue()
      endif()
      list(FIND suites "${suite}" known)
      if(known EQUAL -1)
        list(APPEND suites "${suite}")
        set(slow_${suite} FALSE)
      endif()
      if(ARG_SLOW AND "${suite}.${test}" MATCHES "${ARG_SLOW}")
        set(slow_${suite} TRUE)
      endif()
    endif()
  endforeach()

  set(content "")
  foreach(suite IN LISTS suites)
    set(name "${ARG_PREFIX}${suite}")
    string(APPEND content
           "add_test([==[${name}]==] [==[${ARG_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*${ARG_FILTER}]==])\n"
           "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${ARG_WORKING_DIR}]==]")
    if(ARG_ENVIRONMENT_MODIFICATION)
      string(APPEND content " ENVIRONMENT_MODIFICATION [==[${ARG_ENVIRONMENT_MODIFICATION}]==]")
    endif()
    if(ARG_ENVIRONMENT)
      string(APPEND content " ENVIRONMENT [==[${ARG_ENVIRONMENT}]==]")
    endif()
    if(slow_${suite})
      string(APPEND content " COST 10000")
    endif()
    string(APPEND content ")\n")
  endforeach()
  file(WRITE "${ARG_CTEST_FILE}" "${content}")
endfunction()
