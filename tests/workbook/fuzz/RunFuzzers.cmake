# Runs each fuzzer for a fixed number of inputs from the seed corpus kept in the tests
# (cmake -DFUZZ_DIR=... -DCORPUS_DIR=... -DWORK_DIR=... -DRUNS=... -P RunFuzzers.cmake). New
# inputs go to a fresh folder under WORK_DIR, never into the kept corpus; a crash leaves its
# input there too and fails the test.
foreach(name zip csv xml)
    if(NOT EXISTS ${FUZZ_DIR}/fuzz_${name})
        message(FATAL_ERROR "fuzz_${name} is not built: build the target workbook_fuzzers (the default build does)")
    endif()
    set(out ${WORK_DIR}/${name})
    file(REMOVE_RECURSE ${out})
    file(MAKE_DIRECTORY ${out})
    set(dictionary)
    if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/${name}.dict)
        set(dictionary -dict=${CMAKE_CURRENT_LIST_DIR}/${name}.dict)
    endif()
    execute_process(
        COMMAND ${FUZZ_DIR}/fuzz_${name} ${out} ${CORPUS_DIR}/${name} ${dictionary}
            -runs=${RUNS} -seed=1 -max_total_time=12 -timeout=10 -rss_limit_mb=2048
            -artifact_prefix=${out}/ -print_final_stats=1
        RESULT_VARIABLE result
        OUTPUT_VARIABLE output
        ERROR_VARIABLE output)
    string(REGEX MATCH "stat::number_of_executed_units: *[0-9]+" executed "${output}")
    message(STATUS "fuzz_${name}: ${executed}")
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "fuzz_${name} failed (${result}):\n${output}")
    endif()
endforeach()
