# Small helpers shared by every folder's CMakeLists.

# wareside_library(<target> SOURCES ... [DEPS ...])
# A static library whose headers are included as "platform/xml/dom.h" etc. from src/.
function(wareside_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  # The program's own libraries, for what must change whenever one of them does
  # (the stamp of the test accounts' shared templates, tests/support).
  string(FIND "${CMAKE_CURRENT_SOURCE_DIR}/" "${PROJECT_SOURCE_DIR}/src/" in_src)
  if(in_src EQUAL 0)
    set_property(GLOBAL APPEND PROPERTY WARESIDE_PROGRAM_LIBRARIES ${target})
  endif()
  if(ARG_DEPS)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# wareside_test(<target> SOURCES ... DEPS ... [POSTGRES_FILTER <patterns>] [SLOW <regex>]
#               [FAN_OUT <count> <regex> ...])
# One GoogleTest binary; each test case becomes a ctest test. Tests run with
# the offscreen Qt platform so that forms work without a display.
#
# A binary that makes its accounts through the test support (it links one of
# the libraries below) is registered a second time, its tests named
# "Postgres.<suite>.<test>", with its accounts on the PostgreSQL server that
# WARESIDE_PG names (scripts/with-postgres); without one those tests skip.
# POSTGRES_FILTER lists, as gtest patterns joined by ':', the tests that
# cannot run there; the binary's CMakeLists says why beside it. Tests already
# about PostgreSQL (with "Postgres" in their name) run once, in the first
# registration.
#
# SLOW matches the names of the binary's tests that take far longer than the
# others (the all-or-nothing sweeps): ctest starts them first, so that on a
# clean build, where ctest has no times of an earlier run to order by, none
# of them is left to run alone at the end.
#
# FAN_OUT gives pairs of a count and a regex over "Suite.test": each test it
# matches is a statement sweep that takes its share of the statements from
# tests/support/sweep_share.h, and runs as that many ctest tests side by side
# (per-suite mode only; WaresideSuiteTests.cmake). Without a server, the
# PostgreSQL registration's suites are not started at all.
#
# Each registration also runs the whole binary once, its tests shuffled
# ("<binary>.Shuffled", "Postgres.<binary>.Shuffled"): the seed is printed,
# and a new one taken each run, so that a test that passes only after its
# neighbours shows the day it is written.
#
# With WARESIDE_TESTS_PER_SUITE on (the default, as in CI), each
# registration holds one ctest test per GoogleTest suite instead of one per
# test (WaresideSuiteTests.cmake): a process per suite, so that a suite's
# tests share the process's start, its Qt and its account templates. Turn it
# off to see each test by name in ctest (-R on a single test).
option(WARESIDE_TESTS_PER_SUITE "Register one ctest test per GoogleTest suite instead of one per test" ON)
set(WARESIDE_SUITE_TESTS_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/WaresideSuiteTests.cmake")

# Writes the ctest include file of one per-suite registration of `target`.
function(wareside_register_suites target tag prefix filter slow fan_out needs_server environment modification)
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}[${tag}]")
  file(GENERATE OUTPUT "${base}_include.cmake" CONTENT
"if(EXISTS [==[$<TARGET_FILE:${target}>]==])
  if(NOT EXISTS [==[${base}_tests.cmake]==] OR
     NOT [==[${base}_tests.cmake]==] IS_NEWER_THAN [==[$<TARGET_FILE:${target}>]==] OR
     NOT [==[${base}_tests.cmake]==] IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\")
    include([==[${WARESIDE_SUITE_TESTS_SCRIPT}]==])
    wareside_suite_tests(
      EXECUTABLE [==[$<TARGET_FILE:${target}>]==]
      WORKING_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==]
      CTEST_FILE [==[${base}_tests.cmake]==]
      PREFIX [==[${prefix}]==]
      FILTER [==[${filter}]==]
      SLOW [==[${slow}]==]
      FAN_OUT [==[${fan_out}]==]
      ${needs_server}
      ENVIRONMENT [==[${environment}]==]
      ENVIRONMENT_MODIFICATION [==[${modification}]==])
  endif()
  include([==[${base}_tests.cmake]==])
else()
  add_test([==[${prefix}${target}_NOT_BUILT]==] [==[${target}_NOT_BUILT]==])
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
endfunction()

function(wareside_test target)
  cmake_parse_arguments(ARG "SERVER_TWINS" "POSTGRES_FILTER;SLOW" "SOURCES;DEPS;FAN_OUT" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  # The product's code under test keeps the build's optimisation (it comes from
  # the libraries); the tests' own files only drive it, and compile in half
  # the time at -O1.
  if(CMAKE_BUILD_TYPE MATCHES "^(RelWithDebInfo|Release)$")
    target_compile_options(${target} PRIVATE -O1)
  endif()
  set(environment "QT_QPA_PLATFORM=offscreen;WARESIDE_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data")

  set(takes_accounts FALSE)
  foreach(support ws_test_account_engine ws_test_demo_account ws_test_demo_environment)
    if(support IN_LIST ARG_DEPS)
      set(takes_accounts TRUE)
    endif()
  endforeach()
  # A binary whose tests run their server cases only when a server is named
  # (WARESIDE_PG) takes no account, but needs the server's pass as well.
  if(ARG_SERVER_TWINS)
    set(takes_accounts TRUE)
  endif()
  set(filter "-*Postgres*")
  if(ARG_POSTGRES_FILTER)
    string(APPEND filter ":${ARG_POSTGRES_FILTER}")
  endif()

  if(WARESIDE_TESTS_PER_SUITE)
    wareside_register_suites(${target} suites "" "" "${ARG_SLOW}" "${ARG_FAN_OUT}" "" "${environment}" "")
    if(takes_accounts)
      wareside_register_suites(${target} postgres_suites "Postgres." "${filter}" "${ARG_SLOW}" "${ARG_FAN_OUT}"
                               NEEDS_SERVER "${environment}" "WARESIDE_TEST_ENGINE=set:postgres")
    endif()
    return()
  endif()

  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    NO_PRETTY_VALUES
    PROPERTIES ENVIRONMENT "${environment}"
    TEST_LIST ${target}_TESTS
    DISCOVERY_TIMEOUT 60)

  if(takes_accounts)
    gtest_discover_tests(${target}
      DISCOVERY_MODE PRE_TEST
      NO_PRETTY_VALUES
      TEST_PREFIX "Postgres."
      TEST_FILTER "${filter}"
      # A property of its own, first: the discovery passes the properties on
      # as one flat list, where a second variable of ENVIRONMENT is lost.
      PROPERTIES ENVIRONMENT_MODIFICATION "WARESIDE_TEST_ENGINE=set:postgres" ENVIRONMENT "${environment}"
      TEST_LIST ${target}_POSTGRES_TESTS
      DISCOVERY_TIMEOUT 60)
  endif()

  # The whole binary once more in an order of its own each run, as in
  # per-suite mode (WaresideSuiteTests.cmake).
  add_test(NAME ${target}.Shuffled COMMAND ${target} --gtest_shuffle --gtest_random_seed=0)
  set_tests_properties(${target}.Shuffled PROPERTIES ENVIRONMENT "${environment}" COST 10000)
  if(takes_accounts)
    add_test(NAME Postgres.${target}.Shuffled COMMAND ${target} "--gtest_filter=*${filter}" --gtest_shuffle
                                                      --gtest_random_seed=0)
    set_tests_properties(Postgres.${target}.Shuffled PROPERTIES ENVIRONMENT "${environment}" COST 10000
                         ENVIRONMENT_MODIFICATION "WARESIDE_TEST_ENGINE=set:postgres")
  endif()

  if(ARG_SLOW)
    # Runs in ctest after the discovery above has listed the tests.
    set(cost_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_slow.cmake")
    file(WRITE "${cost_file}"
         "foreach(test IN LISTS ${target}_TESTS ${target}_POSTGRES_TESTS)\n"
         "  if(test MATCHES [==[${ARG_SLOW}]==])\n"
         "    set_tests_properties(\"\${test}\" PROPERTIES COST 10000)\n"
         "  endif()\n"
         "endforeach()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${cost_file}")
  endif()
endfunction()

# wareside_compile_apart(<source> ...)
# Compiles these sources of the folder's targets on their own, outside the
# unity batches (WARESIDE_UNITY_BUILD): each defines file-local names (in an
# anonymous namespace) that other sources of its target define too, and two
# such files cannot share a batch. Renaming the file-local names is the other
# way; this one leaves the sources as they are.
function(wareside_compile_apart)
  set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# wareside_unity_by_folder(<target>)
# In a unity build, the target's sources share batches only with the sources
# of their own subfolder (one batch a folder): a library made of several
# folders keeps the batches each folder compiled in when it was a library of
# its own, so that two folders' file-local names never meet.
function(wareside_unity_by_folder target)
  if(NOT WARESIDE_UNITY_BUILD)
    return()
  endif()
  set_property(TARGET ${target} PROPERTY UNITY_BUILD_MODE GROUP)
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    if(source MATCHES "^([A-Za-z0-9_]+)/[^/]+\\.cpp$")
      set_property(SOURCE ${source} TARGET_DIRECTORY ${target} PROPERTY UNITY_GROUP ${CMAKE_MATCH_1})
    endif()
  endforeach()
endfunction()

# wareside_component(<name> [ENTRY <file> ...] [ORDER <folder> < <folder> ...]
#                    [UNORDERED <file> ...] [FORMS <folder or file> ...]
#                    [USES <component> ...] [LIBRARY <target>] [OFFERS] [DEMO])
# What a component says of itself, in its own CMakeLists.txt, once:
#   ENTRY  the files (their names without .h/.cpp, relative to the component's
#          folder) of its entry class: they open the windows, and sit above
#          every inner folder.
#   ORDER  its inner folders from the bottom up, "." for the files at its root
#          (the session, the procedures, the seams): a folder includes only
#          itself and the folders before it. The entry files and
#          registration.* sit outside the order: they may include any
#          folder, and no folder of the order includes them.
#   UNORDERED  the files (with their suffix, relative to the component's
#          folder) that still include against the order: each is a move
#          still owed. The checker shows their includes without failing, and
#          refuses a file listed here that no longer needs to be.
#   FORMS  where its windows are: folders, or for a component without inner
#          folders its files that are windows (a name without .h/.cpp for
#          both, with it for the one file; "." for a root that is all
#          windows). Only these, the entry files and the root's mod_* include
#          widgets or a file of any component's forms.
#   USES   the neighbouring components it may include.
#   LIBRARY  the library the program links for it (ws_<name> when not
#          given): the one that holds its registration.
#   OFFERS it offers the host's windows something of its own: its
#          registerOffers() registers its group and functions of the
#          portal's menu and its forms' toolbar data, and is called once,
#          after every registerClasses(), whatever classes a process
#          registers (host::registerOffers, apps/wareside).
#   DEMO   it adds demo builders: its registerDemo() is called with its
#          registerClasses() (apps/wareside writes these calls from the
#          declarations, and tests/<name> is its test folder when there is one).
# scripts/check-layers reads these calls from the CMakeLists.txt files as they
# are written, without a build; so every value is a plain word. Here they are
# checked against the folders and kept as global properties
# (WARESIDE_COMPONENTS, WARESIDE_COMPONENT_<name>_<keyword>).
function(wareside_component name)
  cmake_parse_arguments(ARG "OFFERS;DEMO" "LIBRARY" "ENTRY;ORDER;UNORDERED;FORMS;USES" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "wareside_component(${name}): unknown words ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  get_filename_component(folder_name ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  if(NOT folder_name STREQUAL name)
    message(FATAL_ERROR "wareside_component(${name}) is declared in src/${folder_name}")
  endif()
  list(REMOVE_ITEM ARG_ORDER "<")
  foreach(folder IN LISTS ARG_ORDER)
    if(NOT IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
      message(FATAL_ERROR "wareside_component(${name}): ORDER names ${folder}, which is no folder of it")
    endif()
  endforeach()
  foreach(place IN LISTS ARG_FORMS)
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${place} AND NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${place}.h
       AND NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${place}.cpp)
      message(FATAL_ERROR "wareside_component(${name}): FORMS names ${place}, which is no folder or file of it")
    endif()
  endforeach()
  foreach(file IN LISTS ARG_UNORDERED)
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${file})
      message(FATAL_ERROR "wareside_component(${name}): UNORDERED names ${file}, which is no file of it")
    endif()
  endforeach()
  foreach(file IN LISTS ARG_ENTRY)
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${file}.h AND NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${file}.cpp)
      message(FATAL_ERROR "wareside_component(${name}): ENTRY names ${file}, which is no file of it")
    endif()
  endforeach()
  foreach(neighbour IN LISTS ARG_USES)
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/src/${neighbour}/CMakeLists.txt)
      message(FATAL_ERROR "wareside_component(${name}): USES names ${neighbour}, which is no component")
    endif()
  endforeach()
  if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/registration.h)
    message(FATAL_ERROR "wareside_component(${name}): src/${name}/registration.h, its registerClasses(), is missing")
  endif()
  # A hook its registration.h declares and its declaration leaves out would
  # never be called (nor one declared without it be found).
  file(READ ${CMAKE_CURRENT_SOURCE_DIR}/registration.h registration)
  foreach(hook OFFERS:registerOffers DEMO:registerDemo)
    string(REPLACE ":" ";" hook ${hook})
    list(GET hook 0 word)
    list(GET hook 1 function)
    string(REGEX MATCH "void ${function}\\(\\);" declared "${registration}")
    if(declared AND NOT ARG_${word})
      message(FATAL_ERROR "wareside_component(${name}): src/${name}/registration.h declares ${function}(), "
                          "but the declaration has no ${word}")
    elseif(ARG_${word} AND NOT declared)
      message(FATAL_ERROR "wareside_component(${name}): ${word} is declared, "
                          "but src/${name}/registration.h has no ${function}()")
    endif()
  endforeach()
  if(NOT ARG_LIBRARY)
    set(ARG_LIBRARY ws_${name})
  endif()
  set_property(GLOBAL APPEND PROPERTY WARESIDE_COMPONENTS ${name})
  foreach(what ENTRY ORDER UNORDERED FORMS USES LIBRARY OFFERS DEMO)
    set_property(GLOBAL PROPERTY WARESIDE_COMPONENT_${name}_${what} ${ARG_${what}})
  endforeach()
endfunction()
