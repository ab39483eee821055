# The installed tree: the program, the host library, the module and the docs; and
# a Debian package of it (cpack -G DEB in the build folder, or scripts/package).
# The build tree and the installed tree share one run path, which reaches the
# libraries in both. A build run path differing from the install one is padded
# with empty entries, to be rewritten in place on install, and an empty entry is
# the current folder, from which the program would load any library of a needed
# name.
if(TARGET blendcraft)
  set_target_properties(blendcraft PROPERTIES INSTALL_RPATH "$ORIGIN/${BLENDCRAFT_LIB_FROM_BIN}:$ORIGIN"
    BUILD_WITH_INSTALL_RPATH ON)
  install(TARGETS blendcraft RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${BLENDCRAFT_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${BLENDCRAFT_COMPLETION} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions)
endif()
install(TARGETS blendcraft_host LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
if(TARGET blendc)
  set_target_properties(blendc PROPERTIES INSTALL_RPATH "$ORIGIN/${BLENDCRAFT_LIB_FROM_MODULE_DIR}:$ORIGIN"
    BUILD_WITH_INSTALL_RPATH ON)
  install(TARGETS blendc LIBRARY DESTINATION ${BLENDCRAFT_MODULE_INSTALL_DIR})
endif()
# The installed README speaks of the installed commands; the source tree's, of scripts.
install(FILES packaging/README.md DESTINATION ${BLENDCRAFT_DOC_INSTALL_DIR})
install(DIRECTORY docs/ DESTINATION ${BLENDCRAFT_DOC_INSTALL_DIR})
# The browser host's page and the three.js files it loads.
install(FILES web/index.html DESTINATION ${BLENDCRAFT_WEB_INSTALL_DIR})
install(DIRECTORY web/js web/css DESTINATION ${BLENDCRAFT_WEB_INSTALL_DIR})
install(FILES web/node_modules/three/LICENSE DESTINATION ${BLENDCRAFT_WEB_INSTALL_DIR}/node_modules/three OPTIONAL)
install(FILES web/node_modules/three/build/three.module.js web/node_modules/three/build/three.core.js
        DESTINATION ${BLENDCRAFT_WEB_INSTALL_DIR}/node_modules/three/build OPTIONAL)
install(FILES web/node_modules/three/examples/jsm/controls/OrbitControls.js
        DESTINATION ${BLENDCRAFT_WEB_INSTALL_DIR}/node_modules/three/examples/jsm/controls OPTIONAL)

set(CPACK_PACKAGE_NAME blendcraft)
set(CPACK_PACKAGE_VENDOR "Blendcraft")
set(CPACK_PACKAGE_CONTACT "Blendcraft developers <blendcraft@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Multi-channel morph modifier with a small 3D host program")
set(CPACK_PACKAGE_INSTALL_DIRECTORY blendcraft)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# The run-time dependencies come from the shared libraries the installed files
# link (dpkg-shlibdeps), so they name only what the program needs to run.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# blendcraft.distributed runs the package's work on a Dask cluster; Slurm's
# scripts need only Slurm on the cluster.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "python3-distributed, slurm-client")
set(CPACK_GENERATOR DEB)
include(CPack)
