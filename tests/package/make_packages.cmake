# cmake -DCPACK=... -DCONFIG=.../CPackConfig.cmake -DOUT=DIR -P make_packages.cmake
# Makes the Debian packages into OUT; without dpkg-deb it makes none, and the tests say why.
file(REMOVE_RECURSE ${OUT})
find_program(DPKG_DEB dpkg-deb)
if(NOT DPKG_DEB)
    message(STATUS "dpkg-deb is not installed: no package is made")
    return()
endif()
execute_process(COMMAND ${CPACK} -G DEB --config ${CONFIG} -B ${OUT}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cpack failed:\n${output}")
endif()
