# Runs `kalvo-cli info --cpuid-dump DUMP` and expects exit status 2 and an error naming the file
# and line LINE. Used as: cmake -DPROGRAM=... -DDUMP=... -DLINE=... -P ExpectDumpError.cmake
execute_process(COMMAND ${PROGRAM} info --cpuid-dump ${DUMP}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE error)
if(NOT status EQUAL 2)
    message(FATAL_ERROR "exit status ${status}, expected 2\n${output}${error}")
endif()
string(FIND "${error}" "kalvo-cli: ${DUMP}:${LINE}: " at)
if(at EQUAL -1)
    message(FATAL_ERROR "the error does not name ${DUMP}:${LINE}:\n${error}")
endif()
