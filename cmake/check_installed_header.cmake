# Run as: cmake -DBUILD=<build dir> -DCOMPONENT=<library> -DHEADER=<public header>
#               -DCC=<C compiler> -DWORK=<scratch dir> -P check_installed_header.cmake
# An installed engine's include folder must be enough to compile its public
# header, as C, with nothing else on the include path.
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --component ${COMPONENT} --prefix ${WORK}
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "install of ${COMPONENT} failed")
endif()
file(WRITE ${WORK}/probe.c "#include \"${HEADER}\"\nint main(void) { return 0; }\n")
execute_process(COMMAND ${CC} -fsyntax-only -I${WORK}/include/${COMPONENT} ${WORK}/probe.c
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${HEADER} does not compile from the installed folder alone:\n${err}")
endif()
