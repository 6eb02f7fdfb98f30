# frasewell_add_test(<name> SOURCES <files...> LIBS <targets...> [TIMEOUT <seconds>])
# One GoogleTest executable linked with the shared test main and sandbox; every
# test case is registered with ctest on its own so that ctest can run them in parallel.
find_package(GTest REQUIRED)
include(GoogleTest)

set(FRASEWELL_TEST_OUTPUT_DIR ${CMAKE_BINARY_DIR}/tests/bin)

function(frasewell_add_test name)
    cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    # A sanitised build runs about three times as long (tests/support/TimeAllowance.h).
    if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=")
        math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * 3")
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE frasewell_test_support ${ARG_LIBS} GTest::gtest GTest::gmock)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${FRASEWELL_TEST_OUTPUT_DIR})
    target_compile_definitions(${name} PRIVATE FRASEWELL_TEST_BIN_DIR="${FRASEWELL_TEST_OUTPUT_DIR}")
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
        PROPERTIES TIMEOUT ${ARG_TIMEOUT})
endfunction()
