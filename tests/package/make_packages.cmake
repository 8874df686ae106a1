# cmake -DCPACK=... -DCONFIG=.../CPackConfig.cmake -DOUT=DIR -P make_packages.cmake
# Makes the Debian packages into OUT; without dpkg-deb, or dpkg-shlibdeps that finds their
# dependencies, it makes none, and the tests say why.
file(REMOVE_RECURSE ${OUT})
find_program(DPKG_DEB dpkg-deb)
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(NOT DPKG_DEB OR NOT DPKG_SHLIBDEPS)
    message(STATUS "dpkg-deb or dpkg-shlibdeps is not installed: no package is made")
    return()
endif()
execute_process(COMMAND ${CPACK} -G DEB --config ${CONFIG} -B ${OUT}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cpack failed:\n${output}")
endif()
