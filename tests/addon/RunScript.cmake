# Plays a script in the runner and compares what it prints with the expected
# output, line for line. The module's path is shown as <addon>.
#   cmake -DRUNNER=... -DADDON=... -DSCRIPT=... -DEXPECTED=... -DPREFS=...
#         [-DPROJECT=...] -P RunScript.cmake
set(args --addon "${ADDON}" --prefs "${PREFS}")
if(DEFINED PROJECT AND NOT PROJECT STREQUAL "")
  list(APPEND args --project "${PROJECT}")
endif()
file(REMOVE "${PREFS}")
# Scripts write their pictures under build/, as the demo does from the top of the tree.
get_filename_component(workdir "${PREFS}" DIRECTORY)
file(MAKE_DIRECTORY "${workdir}/build")
execute_process(COMMAND "${RUNNER}" ${args} "${SCRIPT}"
  WORKING_DIRECTORY "${workdir}"
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
string(REPLACE "${ADDON}" "<addon>" out "${out}")
file(READ "${EXPECTED}" expected)
if(NOT rc EQUAL 0 OR NOT out STREQUAL expected)
  get_filename_component(name "${SCRIPT}" NAME)
  file(WRITE "${PREFS}.actual" "${out}")
  execute_process(COMMAND diff -u "${EXPECTED}" "${PREFS}.actual")
  message(FATAL_ERROR "${name}: exit status ${rc}, output differs from ${EXPECTED}\n${err}")
endif()
