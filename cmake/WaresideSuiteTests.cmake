# Registers a GoogleTest binary's tests with ctest one suite at a time: one
# ctest test (one process) per GoogleTest suite, running every test of the
# suite that the filter lets through. Included by the ctest include file that
# wareside_test() writes for a binary in per-suite mode (WARESIDE_TESTS_PER_SUITE);
# runs when ctest starts, and lists the binary's tests again only when the
# binary is newer than the list made last.
#
#
# A test named by FAN_OUT (pairs of a share count and a regex over
# "Suite.test") is a statement sweep that reads its share of the statements
# from WARESIDE_SWEEP_SHARE (tests/support/sweep_share.h): it runs in <count>
# ctest tests "Suite:share<i>of<count>" of its own, each failing every
# <count>th statement, so that ctest runs the parts side by side. The rest of
# its suite keeps the suite's name.
#
# Beside the suites, the binary is registered once whole as
# "<binary>.Shuffled": every test the filter lets through, in an order of its
# own each run (--gtest_shuffle; GoogleTest prints the seed, and
# --gtest_random_seed=<seed> runs the same order again), so that a test that
# passes only after its neighbours shows the day it is written.
#
# With NEEDS_SERVER, the suites are disabled (ctest does not start them) when
# WARESIDE_PG names no server as ctest starts: their tests would only skip.
#
# wareside_suite_tests(EXECUTABLE <file> WORKING_DIR <dir> CTEST_FILE <file>
#                      [PREFIX <text>] [FILTER <negative gtest filter>]
#                      [SLOW <regex>] [FAN_OUT <count> <regex> ...] [NEEDS_SERVER]
#                      [ENVIRONMENT <list>] [ENVIRONMENT_MODIFICATION <list>])
function(wareside_suite_tests)
  cmake_parse_arguments(ARG "NEEDS_SERVER" "EXECUTABLE;WORKING_DIR;CTEST_FILE;PREFIX;FILTER;SLOW"
                        "FAN_OUT;ENVIRONMENT;ENVIRONMENT_MODIFICATION" ${ARGN})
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
        set(rest_${suite} FALSE)
        set(fanned_${suite} "")
      endif()
      set(shares 0)
      set(pairs ${ARG_FAN_OUT})
      while(pairs)
        list(POP_FRONT pairs count pattern)
        if("${suite}.${test}" MATCHES "${pattern}")
          set(shares ${count})
          break()
        endif()
      endwhile()
      if(shares GREATER 1)
        list(APPEND fanned_${suite} "${suite}.${test}")
        set(shares_${suite}.${test} ${shares})
      else()
        set(rest_${suite} TRUE)
        if(ARG_SLOW AND "${suite}.${test}" MATCHES "${ARG_SLOW}")
          set(slow_${suite} TRUE)
        endif()
      endif()
    endif()
  endforeach()

  set(content "")
  set(names "")
  # One ctest test `name` running the tests `filter` lets through, with the
  # binary's further arguments in ARGN; `share` ("i/n") is the part of the
  # sweeps it runs.
  macro(add_suite_test name filter slow share)
    set(more_arguments "")
    foreach(argument ${ARGN})
      string(APPEND more_arguments " [==[${argument}]==]")
    endforeach()
    string(APPEND content
           "add_test([==[${name}]==] [==[${ARG_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==]${more_arguments})\n"
           "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${ARG_WORKING_DIR}]==]")
    if(ARG_ENVIRONMENT_MODIFICATION)
      string(APPEND content " ENVIRONMENT_MODIFICATION [==[${ARG_ENVIRONMENT_MODIFICATION}]==]")
    endif()
    set(environment ${ARG_ENVIRONMENT})
    if(NOT "${share}" STREQUAL "")
      list(APPEND environment "WARESIDE_SWEEP_SHARE=${share}")
    endif()
    if(environment)
      string(APPEND content " ENVIRONMENT [==[${environment}]==]")
    endif()
    if(${slow})
      string(APPEND content " COST 10000")
    endif()
    string(APPEND content ")\n")
    list(APPEND names "${name}")
  endmacro()
  foreach(suite IN LISTS suites)
    set(filter "${ARG_FILTER}")
    foreach(fanned IN LISTS fanned_${suite})
      if(filter STREQUAL "")
        set(filter "-${fanned}")
      else()
        string(APPEND filter ":${fanned}")
      endif()
    endforeach()
    if(rest_${suite})
      add_suite_test("${ARG_PREFIX}${suite}" "${suite}.*${filter}" slow_${suite} "")
    endif()
    foreach(fanned IN LISTS fanned_${suite})
      set(count ${shares_${fanned}})
      string(REGEX REPLACE "^[^.]*\\." "" test "${fanned}")
      foreach(share RANGE 1 ${count})
        set(fan_slow TRUE)
        add_suite_test("${ARG_PREFIX}${suite}:${test}:share${share}of${count}" "${fanned}" fan_slow "${share}/${count}")
      endforeach()
    endforeach()
  endforeach()
  if(names)
    # A random seed each run (0 takes it from the clock), printed by the
    # binary.
    set(whole "*")
    if(ARG_FILTER)
      set(whole "*${ARG_FILTER}")
    endif()
    set(shuffled_slow TRUE)
    add_suite_test("${ARG_PREFIX}${binary_name}.Shuffled" "${whole}" shuffled_slow "" --gtest_shuffle
                   --gtest_random_seed=0)
  endif()
  if(ARG_NEEDS_SERVER AND names)
    string(APPEND content "if(\"\$ENV{WARESIDE_PG}\" STREQUAL \"\")\n"
                          "  set_tests_properties(")
    foreach(name IN LISTS names)
      string(APPEND content "[==[${name}]==] ")
    endforeach()
    string(APPEND content "PROPERTIES DISABLED TRUE)\nendif()\n")
  endif()
  file(WRITE "${ARG_CTEST_FILE}" "${content}")
endfunction()
