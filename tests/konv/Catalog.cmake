# The texts azimora-konv's sources look up (T and N_), collected by xgettext,
# each in CATALOG and translated there (msgcmp); fails with msgcmp's list.
file(GLOB sources "${SOURCES}/*.cpp")
execute_process(COMMAND "${XGETTEXT}" --from-code=UTF-8 -kT -kN_ -o "${POT}" ${sources}
  RESULT_VARIABLE collected)
if(NOT collected EQUAL 0)
  message(FATAL_ERROR "xgettext failed")
endif()
execute_process(COMMAND "${MSGCMP}" "${CATALOG}" "${POT}" RESULT_VARIABLE compared)
if(NOT compared EQUAL 0)
  message(FATAL_ERROR "${CATALOG} lacks texts of the sources (above)")
endif()
