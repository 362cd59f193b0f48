# Runs scripts/make-templates.py into OUT and compares every template it writes with the
# packaged one under SOURCE/resources/Layout.
set(generator ${SOURCE}/scripts/make-templates.py)
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${PYTHON} ${generator} --out ${OUT} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "the template generator failed")
endif()
execute_process(COMMAND ${PYTHON} ${generator} --list OUTPUT_VARIABLE listed RESULT_VARIABLE failed)
string(REPLACE "\n" ";" templates "${listed}")
list(FILTER templates EXCLUDE REGEX "^$")
if(failed OR NOT templates)
  message(FATAL_ERROR "the template generator lists no templates")
endif()
foreach(template IN LISTS templates)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/${template} ${SOURCE}/resources/Layout/${template}
                  RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "${template}: the packaged template differs from what scripts/make-templates.py writes; "
                        "run the script and commit its output")
  endif()
endforeach()
list(LENGTH templates count)
message(STATUS "${count} templates match the generator")
