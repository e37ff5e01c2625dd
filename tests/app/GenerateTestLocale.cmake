# Generates the Polish locale the locale tests use into a folder of the build
# (cmake -DLOCALEDEF=... -DOUTPUT=<folder>/pl_PL.UTF-8 -P GenerateTestLocale.cmake).
# A machine without the locale sources gets no locale; those tests then skip.
get_filename_component(folder "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${folder}")
execute_process(COMMAND "${LOCALEDEF}" -i pl_PL -f UTF-8 "${OUTPUT}"
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
# localedef reports warnings with exit code 1 and still writes the locale.
if(NOT result EQUAL 0 AND NOT result EQUAL 1)
  message(STATUS "pl_PL.UTF-8 test locale not generated (localedef: ${result})")
endif()
file(TOUCH "${folder}/stamp")
