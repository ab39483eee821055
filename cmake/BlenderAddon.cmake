# The Blender add-on blendcraft_blender: copied into build/blender/addons (the
# tests enable it from there) and installed where Debian's Blender finds its
# add-ons, /usr/share/blender/scripts/addons under the /usr prefix.
set(BLENDCRAFT_BLENDER_ADDON_DIR ${CMAKE_INSTALL_DATAROOTDIR}/blender/scripts/addons CACHE STRING
  "Where cmake --install puts the Blender add-on, under the prefix")
set(BLENDCRAFT_BLENDER_ADDONS ${CMAKE_BINARY_DIR}/blender/addons)
file(GLOB addon_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/blendcraft_blender/*.py)
foreach(f ${addon_files})
  get_filename_component(name ${f} NAME)
  configure_file(${f} ${BLENDCRAFT_BLENDER_ADDONS}/blendcraft_blender/${name} COPYONLY)
endforeach()
install(FILES ${addon_files} DESTINATION ${BLENDCRAFT_BLENDER_ADDON_DIR}/blendcraft_blender)
