# The flags of test code (every target under tests/, and the benchmarks): in a sanitizer build it
# compiles without optimisation. The cases' bodies, full of expanded assertions, took most of that
# build's compile time at -O2, and they do little work when they run; a benchmark under a sanitizer
# measures nothing, and that build compiles the benchmarks only so that one that no longer builds is
# seen. The code under test keeps the build's optimisation, and the sanitizers instrument both.
function(calvan_test_code_flags target)
    if(CALVAN_SANITIZE)
        target_compile_options(${target} PRIVATE -O0)
    endif()
endfunction()

# GoogleTest executables as CTest entries. Each executable runs all its cases in one process, or in
# a few processes (shards) when it is large enough that ctest --parallel should spread it: starting
# Qt and the sanitizer runtimes costs far more than most cases do, so a process per case made the
# suite many times slower. With --gtest_brief=1 the output holds only the failing cases, each by its
# name with its messages, and GoogleTest's closing list names them all again.
#
# calvan_add_gtest(<target> [SHARDS <n>] [OWN_PROCESS <case>...])
#   SHARDS       the number of processes the cases are divided among (GoogleTest's sharding), 1 by
#                default; the entries are <target>.shard<i>.
#   OWN_PROCESS  cases (GoogleTest filter patterns, Suite.Case) that need a process to themselves:
#                each runs alone as the entry <target>.<case>, and the other entries leave it out.
#                Give the reason beside the call.
#
# In a sanitizer build the test executable's own sources compile without optimisation (see
# calvan_test_code_flags).
function(calvan_add_gtest target)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "SHARDS" "OWN_PROCESS")
    calvan_test_code_flags(${target})
    if(NOT ARG_SHARDS)
        set(ARG_SHARDS 1)
    endif()
    set(environment "QT_QPA_PLATFORM=offscreen")

    set(filter)
    if(ARG_OWN_PROCESS)
        list(JOIN ARG_OWN_PROCESS ":" excluded)
        set(filter "--gtest_filter=-${excluded}")
    endif()

    if(ARG_SHARDS EQUAL 1)
        add_test(NAME ${target} COMMAND ${target} --gtest_brief=1 ${filter})
        set_tests_properties(${target} PROPERTIES ENVIRONMENT "${environment}")
    else()
        math(EXPR last "${ARG_SHARDS} - 1")
        foreach(index RANGE ${last})
            add_test(NAME ${target}.shard${index} COMMAND ${target} --gtest_brief=1 ${filter})
            set_tests_properties(${target}.shard${index} PROPERTIES ENVIRONMENT
                "${environment};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${index}")
        endforeach()
    endif()

    foreach(case IN LISTS ARG_OWN_PROCESS)
        add_test(NAME ${target}.${case} COMMAND ${target} --gtest_brief=1 --gtest_filter=${case})
        set_tests_properties(${target}.${case} PROPERTIES ENVIRONMENT "${environment}")
    endforeach()
endfunction()
